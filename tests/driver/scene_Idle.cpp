// Draws the skin's background with the GUI for a number of frames (first
// argument, default 50) or until the window closes: the driver's smoke test.
#include "DriverScenes.h"

#include "core/Context.h"
#include "gui/draw/EngineCompat.h"

#include <irrlicht.h>

#include <cstdlib>

QUARVEN_DRIVER_SCENE(Idle) {
    const long frames = scene.args.empty() ? 50 : std::strtol(scene.args[0].c_str(), nullptr, 10);
    irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
    long drawn = 0;
    while (drawn < frames && scene.device->run()) {
        scene.context->yieldAndUpdate();
        beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 0, 0, 0));
        scene.device->getGUIEnvironment()->drawAll();
        driver->endScene();
        ++drawn;
    }
    driverSay("frames %ld", drawn);
    return 0;
}
