// The engine page over the whole window: an aircraft profile with the default
// engine set, fed by the scripted engine run (start, run-up, climb, cruise,
// looping) through the scripted engine sensor as the default engine source.
//
//   quarven-test-driver [--size W H] EnginePage [frames [speed]]
//
// frames: how many frames to draw (default 0: until the window closes or the
// driver's timeout); speed: seconds of the run per second (default 1). At the
// end it says the first frame's time (which builds the round gauges' arcs)
// and the mean time of the others, measured from the start of the scene to
// its end on the screen, without the frame pacing.
#include "DriverScenes.h"

#include "core/Context.h"
#include "gui/draw/EngineCompat.h"
#include "panels/instruments/EngineIndicator.h"
#include "sensors/SensorDataFactories.h"
#include "support/CurrentAircraft.h"
#include "support/ScriptedEngineSensor.h"
#include "util/timing.h"

#include <irrlicht.h>

#include <cstdlib>
#include <memory>

QUARVEN_DRIVER_SCENE(EnginePage) {
    const long frames = scene.args.size() > 0 ? std::strtol(scene.args[0].c_str(), nullptr, 10) : 0;
    const double speed = scene.args.size() > 1 ? std::strtod(scene.args[1].c_str(), nullptr) : 1.0;
    Context* context = scene.context;
    SensorManager* sensors = context->sensorManager();
    if (!sensors->getSensorDataFactory(ISensorData::ENGINE)) {
        auto records = createSensorDataFactories();
        for (size_t t = 0; t < records.size(); ++t)
            sensors->addSensorDataFactory(static_cast<ISensorData::Type>(t), records[t].release());
    }
    ScriptedEngineSensor* engine = installScriptedEngineSensor(sensors);
    if (!engine) {
        driverSay("no scripted engine sensor");
        return 1;
    }
    const double start = getSecs();
    engine->clock = [start, speed] { return (getSecs() - start) * speed; };
    FixedAircraftManager* aircraft = useFixedAircraftManager(context);
    aircraft->addDefaultProfile();
    aircraft->current = 0;

    EngineIndicatorFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> panel(factory.Create());
    irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
    long drawn = 0;
    double firstFrame = 0.0, others = 0.0;
    while ((frames <= 0 || drawn < frames) && scene.device->run()) {
        sensors->Update();
        context->yieldAndUpdate();
        const double begin = getSecs();
        beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 0, 0, 0));
        const irr::core::dimension2d<irr::u32> size = driver->getScreenSize();
        driver->setViewPort(irr::core::rect<irr::s32>(0, 0, size.Width, size.Height));
        panel->render(irr::core::rect<irr::s32>(0, 0, size.Width, size.Height));
        scene.device->getGUIEnvironment()->drawAll();
        driver->endScene();
        const double spent = getSecs() - begin;
        if (drawn == 0) {
            firstFrame = spent;
            driverSay("engine page shown");
        } else {
            others += spent;
        }
        ++drawn;
    }
    driverSay("frames %ld", drawn);
    driverSay("first frame %.2f ms", firstFrame * 1000.0);
    if (drawn > 1) driverSay("frame time %.2f ms", others * 1000.0 / static_cast<double>(drawn - 1));
    return 0;
}
