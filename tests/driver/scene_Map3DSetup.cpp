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
#include "DriverScenes.h"
#include "SceneElements.h"

#include "core/Context.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "map3d/Map3D.h"
#include "panels/IPanelFactory.h"
#include "panels/LayoutEditor.h"
#include "panels/PanelManager.h"
#include "panels/PanelSetupWindow.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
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

    PanelSetupWindow& ui = *context->layoutEditor()->getSetupWindow();
    const int item = context->getRecommendedButtonHeight();
    const irr::core::rect<irr::s32> list = ui.pagePanels->getAbsolutePosition();
    driverSay("item %d %d", list.getCenter().X, list.UpperLeftCorner.Y + item + item / 2);
    sayCentre("edit", ui.edit);
    sayCentre("ok", ui.ok);

    int selected = -1, checked = -1;
    bool closed = false;
    irr::gui::IGUIElement* root = scene.device->getGUIEnvironment()->getRootGUIElement();
    FrameHook* hook = new FrameHook(scene.device->getGUIEnvironment(), [&](int) {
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
    const bool result = context->layoutEditor()->selectPanelSettings();
    hook->remove();

    driverSay("result %d", result ? 1 : 0);
    IniFile saved(path);
    driverSay("saved renderSpeedBar=%s SensorCount=%s", saved.get("P1", "renderSpeedBar").c_str(),
              saved.get("P1", "SensorCount").c_str());
    Map3D* live = liveMap3D(panels);
    driverSay("live renderSpeedBar=%d", live ? (live->renderSpeedBar ? 1 : 0) : -1);
    return 0;
}
