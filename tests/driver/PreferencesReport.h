// For the test driver: what the first-run preferences dialog shows while it
// stands. The dialog runs its own frames inside the start-up's layout load,
// before any scene starts, so this report is a GUI element that the driver
// puts on the GUI root before the context is built; the dialog's frames draw
// it. It says, whenever it changes:
//   "window <X11 id>" once, at the first frame (for xdotool);
//   "preferences open" / "preferences closed";
//   while open, "prefs <id> <x> <y>" for each check box and button of the
//   dialog (again where one moved, a screen change rebuilding the dialog) and
//   "prefs checked <id> 0|1" for each check box;
//   and for a refusal's message box "prefs box <text>" with "prefs boxok <x> <y>",
//   "gone prefs boxok" once it is closed.
#pragma once

#include "PlaceReporter.h"

#include "gui/widgets/GUI.h"
#include "panels/menu/PreferenceDialog.h"

#include <IGUICheckBox.h>
#include <IGUIEnvironment.h>
#include <IVideoDriver.h>

#include <map>
#include <string>
#include <vector>

class PreferencesReport : public irr::gui::IGUIElement {
public:
    explicit PreferencesReport(irr::gui::IGUIEnvironment* env)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1,
                                irr::core::rect<irr::s32>(-10, -10, -9, -9)) {}

    // Takes no taps and no room.
    bool isPointInside(const irr::core::position2d<irr::s32>&) const override { return false; }

    void draw() override {
        if (!windowSaid) {
            windowSaid = true;
            irr::video::IVideoDriver* driver = Environment->getVideoDriver();
            driverSay("window %lu", static_cast<unsigned long>(driver->getExposedVideoData().OpenGLLinux.X11Window));
        }
        const PreferenceDialog* dialog = runningPreferenceDialog();
        GUI* layout = dialog && dialog->window() ? dialog->layout() : nullptr;
        const bool open = layout != nullptr;
        if (open != openSaid) driverSay(open ? "preferences open" : "preferences closed");
        openSaid = open;
        if (!open) {
            for (const std::string& id : ids()) places.forget("prefs " + id);
            places.forget("prefs boxok");
            checked.clear();
            box = nullptr;
            return;
        }
        sayBox();
        for (const std::string& id : ids()) {
            irr::gui::IGUIElement* e = layout->getElement(id);
            if (!e) continue;
            places.say("prefs " + id, e);
            if (e->getType() != irr::gui::EGUIET_CHECK_BOX) continue;
            const int on = static_cast<irr::gui::IGUICheckBox*>(e)->isChecked() ? 1 : 0;
            auto said = checked.find(id);
            if (said != checked.end() && said->second == on) continue;
            checked[id] = on;
            driverSay("prefs checked %s %d", id.c_str(), on);
        }
    }

private:
    void sayBox() {
        CMBox* open = nullptr;
        for (irr::gui::IGUIElement* child : Environment->getRootGUIElement()->getChildren())
            if (auto* found = dynamic_cast<CMBox*>(child)) open = found;
        if (open == box) return;
        box = open;
        places.forget("prefs boxok");
        if (!open) return;
        driverSay("prefs box %s", sayable(open->getTextElement()->getText()).c_str());
        places.say("prefs boxok", open->getPositiveButton());
    }

    static std::vector<std::string> ids() {
        std::vector<std::string> all;
        for (const char* id : PreferenceDialog::kProfileBoxes) all.push_back(id);
        for (const char* id : PreferenceDialog::kStyleBoxes) all.push_back(id);
        for (const char* id : {"caccept", "cremember", "beula", "bok"}) all.push_back(id);
        return all;
    }

    bool windowSaid = false;
    bool openSaid = false;
    std::map<std::string, int> checked;
    CMBox* box = nullptr;
    PlaceReporter places;
};
