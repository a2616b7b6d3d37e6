// Opens the panel setup window on a known two-panel layout (run with --full).
// Before the loop it says where to click, window pixels: "item X Y" (the
// second panel in "actual Panels:"), "grab X Y" (a point of that panel's
// middle area right of the window), "ok X Y", "cancel X Y", and
// "rect X1 Y1 X2 Y2" (the panel's running rectangle). While the loop runs it
// says "selected N" when the list's selection changes and "focus none" /
// "focus list" when the GUI focus moves. After it: "result 0|1", "saved SX SY
// TX TY" (the panel's stored viewport), "others unchanged 0|1" (every other
// section of the file), "file unchanged 0|1", "band T B W H" and the new
// "rect ...". Exit code 0 when the loop ended. With the argument "frametime"
// it measures the frame time over the start-up layout instead.
#include "DriverScenes.h"

#include "core/Context.h"
#include "panels/IPanelFactory.h"
#include "panels/PanelManager.h"
#include "panels/PanelSetupWindow.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"
#include "panels/LayoutEditor.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IrrlichtDevice.h>

#include <fstream>
#include <sstream>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void sayRect(PanelManager* panels) {
    const std::vector<irr::core::rect<irr::s32>>& rects = panels->getPanelRectangles();
    if (rects.size() < 2) return driverSay("rect none");
    const irr::core::rect<irr::s32>& r = rects[1];
    driverSay("rect %d %d %d %d", r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y);
}

void sayPanelCentre(const char* what, irr::gui::IGUIElement* e) {
    const irr::core::position2d<irr::s32> c = e->getAbsolutePosition().getCenter();
    driverSay("%s %d %d", what, c.X, c.Y);
}

// The setup window over the page 0 of the layout as loaded at start-up: says
// "frame-ms M" (mean time between frames over 100 frames) and cancels.
int measureFrames(DriverScene& scene) {
    PanelSetupWindow& ui = *scene.context->layoutEditor()->getSetupWindow();
    irr::ITimer* timer = scene.device->getTimer();
    irr::u32 start = 0;
    FrameHook* hook = new FrameHook(scene.device->getGUIEnvironment(), [&](int frame) {
        if (frame == 10) start = timer->getRealTime();
        if (frame != 110) return;
        driverSay("frame-ms %.1f panels %d", (timer->getRealTime() - start) / 100.0,
                  static_cast<int>(ui.pagePanels->getItemCount()));
        irr::SEvent click;
        click.EventType = irr::EET_GUI_EVENT;
        click.GUIEvent.Caller = ui.cancel;
        click.GUIEvent.Element = nullptr;
        click.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
        scene.device->postEventFromUser(click);
    });
    const bool result = scene.context->layoutEditor()->selectPanelSettings();
    hook->remove();
    return result ? 1 : 0;
}

}  // namespace

QUARVEN_DRIVER_SCENE(PanelSetup) {
    Context* context = scene.context;
    PanelManager* panels = context->panelManager();
    if (!panels || panels->getPanelFactories().size() < 2 || !context->layoutEditor()->getSetupWindow()) return 1;
    const std::string path = context->getPath("data/config.ini");
    if (!scene.args.empty() && scene.args[0] == "frametime") return measureFrames(scene);
    IniFile config(path);
    config.set("", "PanelCount", "2");
    const char* viewports[2][4] = {{"0", "0", "0.5", "1"}, {"0.5", "0.1", "0.9", "0.8"}};
    for (int i = 0; i < 2; ++i) {
        const std::string s = "P" + std::to_string(i);
        config.removeSection(s);
        config.set(s, "FactoryIndex", std::to_string(i));
        config.set(s, "FactoryName", panels->getPanelFactories()[i]->getName());
        config.set(s, "Page", "0");
        config.set(s, "Portrait", "0");
        const char* keys[4] = {"ViewPortSX", "ViewPortSY", "ViewPortTX", "ViewPortTY"};
        for (int k = 0; k < 4; ++k) config.set(s, keys[k], viewports[i][k]);
    }
    if (!config.save(path)) return 1;
    panels->unload();
    panels->loadPanelSettingsFromIni(&config, nullptr, false, true);
    const std::string before = readFile(path);

    PanelSetupWindow& ui = *context->layoutEditor()->getSetupWindow();
    const int W = static_cast<int>(scene.device->getVideoDriver()->getScreenSize().Width);
    const int H = static_cast<int>(scene.device->getVideoDriver()->getScreenSize().Height);
    const int t = panels->getPanelBandTop(), b = panels->getPanelBandBottom();
    const int item = context->getRecommendedButtonHeight();
    const irr::core::rect<irr::s32> list = ui.pagePanels->getAbsolutePosition();
    driverSay("item %d %d", list.getCenter().X, list.UpperLeftCorner.Y + item + item / 2);
    // 40% across and 35% down the panel: its middle area, outside the centre box.
    driverSay("grab %d %d", static_cast<int>((0.5 + 0.4 * 0.4) * (W - 1)),
              static_cast<int>((t + (0.1 + 0.35 * 0.7) * (b - t)) / static_cast<double>(H) * (H - 1)));
    sayPanelCentre("ok", ui.ok);
    sayPanelCentre("cancel", ui.cancel);
    sayRect(panels);

    int selected = -1;
    irr::gui::IGUIElement* focus = nullptr;
    irr::gui::IGUIEnvironment* env = scene.device->getGUIEnvironment();
    FrameHook* hook = new FrameHook(env, [&](int) {
        if (ui.pagePanels->getSelected() != selected) driverSay("selected %d", selected = ui.pagePanels->getSelected());
        if (env->getFocus() != focus) {
            focus = env->getFocus();
            if (!focus) driverSay("focus none");
            if (focus == ui.pagePanels) driverSay("focus list");
        }
    });
    const bool result = context->layoutEditor()->selectPanelSettings();
    hook->remove();

    driverSay("result %d", result ? 1 : 0);
    IniFile saved(path);
    driverSay("saved %s %s %s %s", saved.get("P1", "ViewPortSX").c_str(), saved.get("P1", "ViewPortSY").c_str(),
              saved.get("P1", "ViewPortTX").c_str(), saved.get("P1", "ViewPortTY").c_str());
    IniFile others = saved;
    IniFile othersBefore;
    othersBefore.setFromString(before.c_str());
    others.removeSection("P1");
    othersBefore.removeSection("P1");
    driverSay("others unchanged %d", others.sections == othersBefore.sections ? 1 : 0);
    driverSay("file unchanged %d", readFile(path) == before ? 1 : 0);
    driverSay("band %d %d %d %d", t, b, W, H);
    sayRect(panels);
    return 0;
}
