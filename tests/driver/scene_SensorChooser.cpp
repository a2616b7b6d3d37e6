// The preset chooser of the full start-up's presets on the real window,
// measured: how long building its screen takes (from the call to its first
// drawn frame) and the mean frame time over the next frames; then it is left
// with "Use Last Settings". Run with --full.
//
//   quarven-test-driver --full --size 1280 720 SensorChooser [frames (default 60)]
//
// Says "built <ms>", "frame <ms>" (mean), "columns <n>", and at the end "left".
#include "DriverScenes.h"

#include "core/Context.h"
#include "core/EventReceiver.h"
#include "sensors/manager/SensorManager.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <chrono>
#include <cstdlib>

QUARVEN_DRIVER_SCENE(SensorChooser) {
    const long frames = scene.args.empty() ? 60 : std::strtol(scene.args[0].c_str(), nullptr, 10);
    SensorManager* sensors = scene.context->sensorManager();
    IniFile config;
    config.setFromString("SensorCount = 2\n");
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Clock::time_point first;
    bool left = false;
    // Drawn inside every frame of the chooser's loop.
    new FrameHook(scene.device->getGUIEnvironment(), [&](int frame) {
        const SensorManager::ChooserScreen* screen = sensors->getChooserScreen();
        if (!screen || left) return;
        const auto now = Clock::now();
        if (frame == 1) {
            first = now;
            driverSay("built %.1f", std::chrono::duration<double, std::milli>(now - start).count());
            driverSay("columns %d", screen->columns);
        }
        if (frame < frames) return;
        driverSay("frame %.2f", std::chrono::duration<double, std::milli>(now - first).count() / (frame - 1));
        irr::SEvent click{};
        click.EventType = irr::EET_GUI_EVENT;
        click.GUIEvent.Caller = screen->useLastButton;
        click.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
        scene.context->getEventReceiver()->OnEvent(click);
        left = true;
    });
    sensors->chooseSensorConfigOverride(&config);
    driverSay(left ? "left" : "stopped");
    return left ? 0 : 1;
}
