// The input device's "Built In Settings" form as the menu will open it: the
// context's own device manager runs the form over "data/builtInConfig.ini".
// The scene says where Ok and Cancel are ("ok x y", "cancel x y"), and after
// the form closes what the file holds ("saved serialPort=<value>", or
// "no file" when nothing was written).
#include "DriverScenes.h"

#include "core/Context.h"
#include "gui/draw/EngineCompat.h"
#include "sensors/devices/HWInputManager.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <filesystem>
#include <string>

namespace {

// Says where the form's Ok and Cancel are once the form is drawn; it draws
// nothing and never takes a tap, so a pilot or a test works the form.
class FormReport : public irr::gui::IGUIElement {
public:
    explicit FormReport(irr::gui::IGUIEnvironment* env)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1,
                                irr::core::rect<irr::s32>(0, 0, 0, 0)) {
        drop();
    }
    bool isPointInside(const irr::core::position2d<irr::s32>&) const override { return false; }
    void draw() override {
        if (said) return;
        said = report(Environment->getRootGUIElement());
    }

private:
    bool report(irr::gui::IGUIElement* e) {
        bool found = false;
        for (irr::gui::IGUIElement* child : e->getChildren()) {
            const std::wstring text = child->getText() ? child->getText() : L"";
            if (child->getType() == irr::gui::EGUIET_BUTTON && isTrulyVisible(child) &&
                (text == L"Ok" || text == L"Cancel")) {
                const auto p = child->getAbsolutePosition().getCenter();
                driverSay("%s %d %d", text == L"Ok" ? "ok" : "cancel", p.X, p.Y);
                found = true;
            }
            found |= report(child);
        }
        return found;
    }
    bool said = false;
};

} // namespace

QUARVEN_DRIVER_SCENE(BuiltInSettings) {
    HWInputManager* manager = scene.context->hwInputManager();
    if (!manager) return 4;
    FormReport* report = new FormReport(scene.device->getGUIEnvironment());
    manager->edit();
    report->remove();
    const std::string path = scene.context->getPath("data/builtInConfig.ini");
    if (!std::filesystem::exists(path)) driverSay("no file");
    else driverSay("saved serialPort=%s", IniFile(path).get("", "serialPort", "None").c_str());
    return 0;
}
