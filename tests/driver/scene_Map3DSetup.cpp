// The 3D view's settings page reached as a pilot reaches it, from the panel
// setup window (run with --full) over a layout of an attitude indicator and a
// 3D view. Before the loop it says where to click, window pixels: "item X Y"
// (the 3D view in "actual Panels:"), "edit X Y" and "ok X Y" (the setup
// window's buttons). While the loop runs it says "selected N" when the list's
// selection changes, and once the settings page shows "speedbox X Y" (its
// "Render SpeedBar" box) and "formok X Y" (its Ok button), then "speedbar
// checked 0|1" when the box changes and "form closed" when the page is gone. After it: "result 0|1", "saved
// renderSpeedBar=V SensorCount=C" (the stored section) and "live
// renderSpeedBar=V" (the 3D view of the running page). Exit code 0 when the loop ended.
//
// With the argument "menu" the cockpit's frame loop runs instead, and the
// setup window is reached through the menu as the pilot reaches it: the scene
// says "bar menu X Y" (the bar's menu button), "setup gear X Y" once the setup
// icons show, "setup entry Panel Setup X Y" while the setup list shows it,
// "setup window open" once the panel setup window shows, "setup window shown
// 0|1" as it hides for a settings page and shows again, each time with its
// item, edit and ok places, and "setup
// window closed" once the menu's command has ended; then the loop ends
// and the "saved" and "live" lines follow (no "result" line).
#include "DriverScenes.h"
#include "SceneElements.h"

#include "core/Context.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "map3d/Map3D.h"
#include "panels/IPanelFactory.h"
#include "panels/LayoutEditor.h"
#include "panels/PanelManager.h"
#include "panels/PanelSetupWindow.h"
#include "panels/menu/Menu.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IGUIWindow.h>
#include <IrrlichtDevice.h>

#include <cwchar>

namespace {

void sayCentre(const char* what, irr::gui::IGUIElement* e) {
    const irr::core::position2d<irr::s32> c = e->getAbsolutePosition().getCenter();
    driverSay("%s %d %d", what, c.X, c.Y);
}

// The first truly visible element below e that the test accepts.
template <class Test>
irr::gui::IGUIElement* find(irr::gui::IGUIElement* e, Test test) {
    for (irr::gui::IGUIElement* child : e->getChildren()) {
        if (!child->isVisible()) continue;
        if (test(child)) return child;
        if (irr::gui::IGUIElement* found = find(child, test)) return found;
    }
    return nullptr;
}

Map3D* liveMap3D(PanelManager* panels) {
    for (IPanel* p : panels->getPanels())
        if (auto* map = dynamic_cast<Map3D*>(p)) return map;
    return nullptr;
}

} // namespace

QUARVEN_DRIVER_SCENE(Map3DSetup) {
    Context* context = scene.context;
    PanelManager* panels = context->panelManager();
    if (!panels || panels->getPanelFactories().size() < 4 || !context->layoutEditor()->getSetupWindow()) return 1;
    const std::string path = context->getPath("data/config.ini");
    IniFile config(path);
    config.set("", "PanelCount", "2");
    const char* viewports[2][4] = {{"0", "0", "0.5", "1"}, {"0.5", "0", "1", "1"}};
    const int kinds[2] = {0, 3};
    for (int i = 0; i < 2; ++i) {
        const std::string s = "P" + std::to_string(i);
        config.removeSection(s);
        config.set(s, "FactoryIndex", std::to_string(kinds[i]));
        config.set(s, "FactoryName", panels->getPanelFactories()[kinds[i]]->getName());
        config.set(s, "Page", "0");
        config.set(s, "Portrait", "0");
        const char* keys[4] = {"ViewPortSX", "ViewPortSY", "ViewPortTX", "ViewPortTY"};
        for (int k = 0; k < 4; ++k) config.set(s, keys[k], viewports[i][k]);
    }
    config.set("P1", "renderSpeedBar", "1");
    config.set("P1", "SensorCount", "3");
    if (!config.save(path)) return 1;
    panels->unload();
    panels->loadPanelSettingsFromIni(&config, nullptr, false, true);

    const bool fromMenu = !scene.args.empty() && scene.args[0] == "menu";
    const auto setupWindowShown = [context] {
        PanelSetupWindow* ui = context->layoutEditor()->getSetupWindow();
        return ui && ui->window && trulyVisible(ui->window);
    };
    // The window as the editor holds it now (it may be laid out anew when it opens).
    const auto setupWindow = [context]() -> PanelSetupWindow& { return *context->layoutEditor()->getSetupWindow(); };
    const auto sayPlaces = [&] {
        PanelSetupWindow& ui = setupWindow();
        const int item = context->getRecommendedButtonHeight();
        const irr::core::rect<irr::s32> list = ui.pagePanels->getAbsolutePosition();
        driverSay("item %d %d", list.getCenter().X, list.UpperLeftCorner.Y + item + item / 2);
        sayCentre("edit", ui.edit);
        sayCentre("ok", ui.ok);
    };
    if (!fromMenu) sayPlaces();

    int selected = -1, checked = -1;
    bool closed = false, barSaid = false, gearSaid = false, windowOpen = false, windowShown = false,
         placesSaid = false;
    std::string entryLine;
    irr::gui::IGUIElement* root = scene.device->getGUIEnvironment()->getRootGUIElement();
    // The menu's way to the setup window, and the window's opening and closing.
    const auto followMenu = [&] {
        if (Menu* bar = panels->getMenu()) {
            if (!barSaid && bar->barButton(Menu::kMenu) && trulyVisible(bar->barButton(Menu::kMenu)))
                sayCentre("bar menu", bar->barButton(Menu::kMenu)), barSaid = true;
            if (!gearSaid && bar->setupWindow() && bar->setupWindow()->isVisible() && bar->setupIcon("bsetup"))
                sayCentre("setup gear", bar->setupIcon("bsetup")), gearSaid = true;
            for (irr::gui::IGUIButton* entry : bar->setupListButtons()) {
                if (std::wcscmp(entry->getText(), L"Panel Setup") != 0) continue;
                const irr::core::position2d<irr::s32> c = entry->getAbsolutePosition().getCenter();
                const std::string line = std::to_string(c.X) + " " + std::to_string(c.Y);
                if (line != entryLine) driverSay("setup entry Panel Setup %s", (entryLine = line).c_str());
            }
        }
        const bool open = setupWindowShown();
        if (open && !windowOpen) driverSay("setup window open"), windowOpen = true;
        // Its places again whenever it shows (it is laid out anew after a settings page).
        if (open != windowShown) driverSay("setup window shown %d", (windowShown = open) ? 1 : 0);
        if (open && windowShown && !placesSaid) sayPlaces(), placesSaid = true;
        if (!open) placesSaid = false;
        return windowOpen;
    };
    FrameHook* hook = new FrameHook(scene.device->getGUIEnvironment(), [&](int) {
        if (fromMenu && !followMenu()) return;
        PanelSetupWindow& ui = setupWindow();
        if (ui.pagePanels->getSelected() != selected) driverSay("selected %d", selected = ui.pagePanels->getSelected());
        auto* box = static_cast<BeautifulCheckBox*>(find(root, [](irr::gui::IGUIElement* e) {
            auto* b = dynamic_cast<BeautifulCheckBox*>(e);
            return b && std::wcsstr(b->getText(), L"SpeedBar") && !std::wcsstr(b->getText(), L"Vertical");
        }));
        if (!box || !trulyVisible(box)) {
            if (checked >= 0 && !closed) driverSay("form closed"), closed = true;
            return;
        }
        if (checked < 0) {
            sayCentre("speedbox", box);
            irr::gui::IGUIElement* ok = find(root, [&](irr::gui::IGUIElement* e) {
                return e != ui.ok && e->getType() == irr::gui::EGUIET_BUTTON && std::wcscmp(e->getText(), L"Ok") == 0;
            });
            if (ok) sayCentre("formok", ok);
        }
        if (int(box->isChecked()) != checked) driverSay("speedbar checked %d", checked = box->isChecked() ? 1 : 0);
    });
    if (fromMenu) {
        // The window's own loop runs inside a frame (the menu's command): back here, it has ended.
        while (scene.device->run() && !context->shallExit() && !(windowOpen && !setupWindowShown()))
            driverRunProgramFrame(scene);
        hook->remove();
        driverSay("setup window closed");
    } else {
        const bool result = context->layoutEditor()->selectPanelSettings();
        hook->remove();
        driverSay("result %d", result ? 1 : 0);
    }
    IniFile saved(path);
    driverSay("saved renderSpeedBar=%s SensorCount=%s", saved.get("P1", "renderSpeedBar").c_str(),
              saved.get("P1", "SensorCount").c_str());
    Map3D* live = liveMap3D(panels);
    driverSay("live renderSpeedBar=%d", live ? (live->renderSpeedBar ? 1 : 0) : -1);
    return 0;
}
