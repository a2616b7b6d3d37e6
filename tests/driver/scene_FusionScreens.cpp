// The on-device fusion's own screens on a real window, as the program's
// environment of the fusion service draws them.
//
//   quarven-test-driver FusionScreens gnss
//   quarven-test-driver FusionScreens message SECONDS
//   quarven-test-driver FusionScreens settings
//
// "gnss" runs the GPS source dialog: says "<id> x y" for its check boxes and
// buttons, then "closed" with the dialog's answer and the stored "mode", or
// "screen changed". "message" shows the gyro rate calibration's progress text
// for that many seconds, redrawn as the calibration does, then says "shown".
// "settings" runs the internal-sensors factory's settings page on the section
// "S1" of the home's configuration: says "<text> x y" for its buttons and
// "edit <key> x y" for the time-out box, and for that box what TextEntryReporter
// says ("text timeout <text>", "ready timeout", "keyboard hidden"), then "ok"
// and "timeout <stored>", or "cancelled"; an Ok saves the configuration.
#include "DriverScenes.h"
#include "PlaceReporter.h"
#include "SceneElements.h"
#include "TextEntryReporter.h"

#include "core/Context.h"
#include "core/ContextSensorManagerHost.h"
#include "core/InternalSensorFusionEnvironment.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "sensors/manager/SensorManager.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"
#include "util/timing.h"

#include <irrlicht.h>

#include <cstdlib>
#include <string>

using namespace irr;

QUARVEN_DRIVER_SCENE(FusionScreens) {
    if (scene.args.empty()) return 2;
    InternalSensorFusion::Environment env = internalSensorFusionEnvironmentOf(scene.context);
    if (scene.args[0] == "message") {
        const double seconds = scene.args.size() > 1 ? std::atof(scene.args[1].c_str()) : 3.0;
        const double t0 = getSecs();
        while (getSecs() - t0 < seconds) {
            env.printMessage(L"Gyro rate calibration in progress...\nDo not touch, move or rotate the tablet.\n" +
                             std::to_wstring(10 - static_cast<int>(getSecs() - t0 + 0.5)) + L" seconds remaining...");
            delay(20);
        }
        driverSay("shown");
        return 0;
    }
    if (scene.args[0] == "settings") {
        SensorManager* sensors = scene.context->sensorManager();
        FlightStateIMUFactory* factory = nullptr;
        for (ISensorFactory* f : sensors ? sensors->getSensorFactories() : std::vector<ISensorFactory*>())
            if (f->getName() == FlightStateIMUFactory::name) factory = static_cast<FlightStateIMUFactory*>(f);
        if (!factory || !factory->getSettingsDialog()) return 4;
        FusionSettingsDialog* page = factory->getSettingsDialog();
        PlaceReporter places;
        TextEntryReporter entry;
        new FrameHook(scene.device->getGUIEnvironment(), [&](int) {
            if (!page->window->isVisible()) return;
            for (irr::gui::IGUIElement* b : {static_cast<irr::gui::IGUIElement*>(page->okButton),
                                             static_cast<irr::gui::IGUIElement*>(page->cancelButton),
                                             static_cast<irr::gui::IGUIElement*>(page->helpButton)})
                places.say(sayable(b->getText()), b);
            places.say("edit timeout", page->timeoutEdit);
            entry.box(scene.device->getGUIEnvironment(), scene.context->inputSystem(), "timeout", page->timeoutEdit);
            entry.keyboard(scene.context->inputSystem());
        });
        const std::string path = scene.context->getPath("data/config.ini");
        IniFile config(path);
        if (!factory->setup(&config, "S1")) {
            driverSay("cancelled");
            return 0;
        }
        config.save(path);
        driverSay("ok");
        driverSay("timeout %s", IniFile(path).get("S1", "timeout").c_str());
        return 0;
    }
    if (scene.args[0] != "gnss") return 2;
    gui::IGUIEnvironment* gui = scene.device->getGUIEnvironment();
    PlaceReporter places;
    new FrameHook(gui, [&](int) {
        std::vector<gui::IGUIElement*> found;
        collect(gui->getRootGUIElement(), gui::EGUIET_CHECK_BOX, found);
        collect(gui->getRootGUIElement(), gui::EGUIET_BUTTON, found);
        for (gui::IGUIElement* e : found)
            if (e->isVisible() && !std::wstring(e->getText()).empty()) places.say(sayable(e->getText()), e);
    });
    InternalSensorFusion::GNSSSourceChoice choice;
    if (!env.chooseGNSSSource(choice)) {
        driverSay("screen changed");
        return 0;
    }
    const IniFile stored(scene.context->getPath("data/extSensorConfig.ini"));
    driverSay("closed external %d mode %s", choice.external ? 1 : 0, stored.get("", "mode").c_str());
    return 0;
}
