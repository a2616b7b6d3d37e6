// GeneralSetup: the general settings form opened through the menu over the
// running cockpit, as the setup list will open it.
//
//   quarven-test-driver --full --home DIR [--size W H] GeneralSetup [--shot PNG]
//
// With --shot the form's screen is saved as the PNG some frames after it
// opened ("wrote <png>") and the device is closed, which ends the form like Cancel.
// Says "form open" with "form button <text> <x> <y>" for the form's Ok and
// Cancel once it is drawn, then "general setup ok" (saved and applied: the
// panels were rebuilt) or "general setup cancelled" when it closes. After OK
// the cockpit runs on with the new settings until the window closes, saying
// "menu rebuilt" once the shell holds its new menu.
#include "DriverScenes.h"
#include "TourTree.h"

#include "core/Context.h"
#include "panels/PanelManager.h"
#include "panels/menu/Menu.h"

#include <irrlicht.h>

#include <string>

using namespace irr;

namespace {

// Drawn inside the form's own frames: says where the form's buttons are once.
class FormReporter : public gui::IGUIElement {
public:
    FormReporter(IrrlichtDevice* device, std::string shot)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, device->getGUIEnvironment(),
                           device->getGUIEnvironment()->getRootGUIElement(), -1, core::rect<s32>(0, 0, 0, 0)),
          device(device),
          shot(std::move(shot)) {}
    bool isPointInside(const core::position2d<s32>&) const override { return false; }
    void draw() override {
        // The window holds the last whole frame of the form.
        if (told && !shot.empty() && ++frames == 10) {
            const bool written = tour::savePng(device, tour::captureWindow(device), shot);
            driverSay(written ? "wrote %s" : "cannot write %s", shot.c_str());
            device->closeDevice();
        }
        if (told) return;
        std::vector<gui::IGUIElement*> buttons;
        collect(Environment->getRootGUIElement(), buttons);
        if (buttons.empty()) return;
        driverSay("form open");
        for (gui::IGUIElement* b : buttons) {
            const core::position2d<s32> c = b->getAbsolutePosition().getCenter();
            driverSay("form button %ls %d %d", b->getText(), c.X, c.Y);
        }
        told = true;
    }

private:
    void collect(gui::IGUIElement* e, std::vector<gui::IGUIElement*>& out) {
        for (gui::IGUIElement* child : e->getChildren()) {
            if (!child->isVisible()) continue;
            const std::wstring text = child->getText();
            if (child->getType() == gui::EGUIET_BUTTON && (text == L"Ok" || text == L"Cancel")) out.push_back(child);
            collect(child, out);
        }
    }
    bool told = false;
    IrrlichtDevice* device;
    std::string shot;
    int frames = 0;
};

}  // namespace

QUARVEN_DRIVER_SCENE(GeneralSetup) {
    PanelManager* shell = scene.context->panelManager();
    if (!shell || !shell->getMenu()) {
        driverSay("no menu");
        return 1;
    }
    // Kept grabbed: the reload after OK may clear the GUI it hangs in.
    const std::string shot = scene.args.size() >= 2 && scene.args[0] == "--shot" ? scene.args[1] : "";
    auto* reporter = new FormReporter(scene.device, shot);
    Menu* before = shell->getMenu();
    const bool ok = before->generalSetup();
    reporter->remove();
    reporter->drop();
    driverSay(ok ? "general setup ok" : "general setup cancelled");
    if (!ok) return 0;
    bool told = false;
    while (scene.device->run()) {
        driverRunProgramFrame(scene);
        if (!told && shell->getMenu()) {
            driverSay("menu rebuilt");
            told = true;
        }
    }
    return 0;
}
