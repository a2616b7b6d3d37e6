// The menu's windows opened over the running cockpit through the menu, as the
// bar and the setup list will open them:
//
//   quarven-test-driver --full --home DIR [--size W H] Radios|FlightPlanWindow|Forwarding|Playback [--shot PNG]
//
// Says "window <x1> <y1> <x2> <y2>" and "button <text> <x> <y>" for each of
// its shown buttons, then runs the cockpit's frames; "window closed" when the
// window closes. FlightPlanWindow first gives an empty plan two direct-to legs
// (to 11.25 47.25 and 11.5 47.5). With --shot the scene saves the screen after
// some frames as the PNG ("wrote <png>") and ends.
#include "DriverScenes.h"
#include "TourTree.h"

#include "core/Context.h"
#include "core/StartUp.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelManager.h"
#include "panels/menu/Menu.h"
#include "util/ChartPosition.h"

#include <irrlicht.h>

#include <functional>
#include <string>

using namespace irr;

namespace {

void sayButtons(gui::IGUIElement* element) {
    for (gui::IGUIElement* child : element->getChildren()) {
        if (!child->isVisible()) continue;
        if (child->getType() == gui::EGUIET_BUTTON) {
            const core::position2d<s32> c = child->getAbsolutePosition().getCenter();
            driverSay("button %ls %d %d", child->getText(), c.X, c.Y);
        }
        sayButtons(child);
    }
}

bool writeShot(DriverScene& scene, const std::string& path) {
    const bool written = tour::savePng(scene.device, tour::captureWindow(scene.device), path);
    driverSay(written ? "wrote %s" : "cannot write %s", path.c_str());
    return written;
}

// window: the scene's window of the menu now in the shell (a screen change rebuilds it).
int runMenuWindow(DriverScene& scene, const std::function<void(Menu&)>& open,
                  const std::function<gui::IGUIWindow*(Menu&)>& window) {
    PanelManager* shell = scene.context->panelManager();
    if (!shell || !shell->getMenu()) {
        driverSay("no menu");
        return 1;
    }
    // The window is drawn over a cockpit that has run for a moment.
    for (int i = 0; i < 3 && scene.device->run(); ++i) driverRunProgramFrame(scene);
    open(*shell->getMenu());
    gui::IGUIWindow* shown = window(*shell->getMenu());
    const core::rect<s32> r = shown->getAbsolutePosition();
    driverSay("window %d %d %d %d", r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X,
              r.LowerRightCorner.Y);
    sayButtons(shown);
    const bool shot = scene.args.size() >= 2 && scene.args[0] == "--shot";
    int frames = 0;
    bool told = false;
    while (scene.device->run()) {
        driverRunProgramFrame(scene);
        if (shot && ++frames == 10) return writeShot(scene, scene.args[1]) ? 0 : 1;
        Menu* menu = shell->getMenu();
        if (!told && (!menu || !window(*menu)->isVisible())) {
            driverSay("window closed");
            told = true;
        }
    }
    return 0;
}

}  // namespace

QUARVEN_DRIVER_SCENE(Radios) {
    return runMenuWindow(
        scene, [](Menu& menu) { menu.showRadioWindow(); }, [](Menu& menu) { return menu.radioWindow(); });
}

QUARVEN_DRIVER_SCENE(FlightPlanWindow) {
    ProcedureManager* plan = scene.context->procedureManager();
    if (plan && plan->getProcedureCount() == 0) {
        if (plan->getProcedureFactoryCount() == 0) registerProcedureFactories(plan);
        plan->addDirectTo(ChartPosition{11.25, 47.25}, false);
        plan->addDirectTo(ChartPosition{11.5, 47.5}, false);
    }
    return runMenuWindow(
        scene, [](Menu& menu) { menu.showFlightPlanWindow(); }, [](Menu& menu) { return menu.flightPlanWindow(); });
}

QUARVEN_DRIVER_SCENE(Forwarding) {
    return runMenuWindow(
        scene, [](Menu& menu) { menu.showForwardingWindow(); }, [](Menu& menu) { return menu.forwardingWindow(); });
}

QUARVEN_DRIVER_SCENE(Playback) {
    return runMenuWindow(
        scene, [](Menu& menu) { menu.showPlaybackGUI(); }, [](Menu& menu) { return menu.playbackWindow(); });
}
