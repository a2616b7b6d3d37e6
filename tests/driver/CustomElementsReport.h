// For driver scenes: the menu's window of the pilot's own chart elements and
// the element form that "Create New" opens. Whenever it changes it says:
//   "custom open" / "custom closed";
//   while open, "custom kind <x> <y>" (the kind box), "custom chosen <text>"
//   (its chosen kind), "custom create <x> <y>", and while the kind box's list
//   is open "custom item <text> <x> <y>" for each of its rows;
//   "edit open" / "edit closed" for a settings form (a window with "Ok" and
//   "Cancel"), and while open "edit ok <x> <y>" and "edit field <label> <x> <y>"
//   for each of its visible text boxes, named by the label on its row; the
//   boxes' texts and readiness as TextEntryReporter says them, under the same
//   labels.
#pragma once

#include "PlaceReporter.h"
#include "SceneElements.h"
#include "TextEntryReporter.h"

#include "panels/menu/Menu.h"
#include "util/utf8.h"

#include <IGUIComboBox.h>
#include <IGUIListBox.h>
#include <IGUIWindow.h>

#include <algorithm>
#include <string>
#include <vector>

class CustomElementsReport {
public:
    // rowHeight: the rows of the kind box's list (the menu gives them a button's height).
    void update(irr::gui::IGUIEnvironment* env, Menu* bar, const InputSystem* input, int rowHeight) {
        irr::gui::IGUIWindow* window = bar ? bar->customElementWindow() : nullptr;
        sayState(customOpen, window && trulyVisible(window), "custom open", "custom closed");
        if (customOpen) {
            const Menu::CustomElementControls& c = bar->customElementControls();
            places.say("custom kind", c.kind);
            places.say("custom create", c.create);
            const std::string chosen = c.kind->getSelected() < 0 ? std::string("-") : textOf(c.kind->getItem(c.kind->getSelected()));
            if (chosen != chosenSaid) driverSay("custom chosen %s", chosen.c_str());
            chosenSaid = chosen;
            sayKindList(c.kind, rowHeight);
        } else {
            places.forget("custom kind");
            places.forget("custom create");
            chosenSaid.clear();
            sayKindList(nullptr, rowHeight);
        }
        sayForm(env, input);
    }

private:
    static std::string textOf(const wchar_t* text) { return text ? sayable(text) : std::string(); }

    static void sayState(bool& said, bool now, const char* yes, const char* no) {
        if (now != said) driverSay("%s", now ? yes : no);
        said = now;
    }

    // The list the kind box opens is a child of the box.
    void sayKindList(irr::gui::IGUIComboBox* kind, int rowHeight) {
        irr::gui::IGUIListBox* list = nullptr;
        if (kind)
            for (irr::gui::IGUIElement* child : kind->getChildren())
                if (child->isVisible() && child->getType() == irr::gui::EGUIET_LIST_BOX)
                    list = static_cast<irr::gui::IGUIListBox*>(child);
        std::string rows;
        if (list) {
            const irr::core::rect<irr::s32> r = list->getAbsolutePosition();
            for (irr::u32 i = 0; i < list->getItemCount(); ++i)
                rows += "custom item " + textOf(list->getListItem(i)) + " " +
                        std::to_string(r.UpperLeftCorner.X + r.getWidth() / 2) + " " +
                        std::to_string(r.UpperLeftCorner.Y + static_cast<int>(i) * rowHeight + rowHeight / 2) + "\n";
        }
        if (rows != rowsSaid && !rows.empty()) driverSay("%s", rows.substr(0, rows.size() - 1).c_str());
        rowsSaid = rows;
    }

    // A settings form: a visible window holding both an "Ok" and a "Cancel" button.
    static irr::gui::IGUIElement* findForm(irr::gui::IGUIElement* e, irr::gui::IGUIElement** ok) {
        if (!e->isVisible()) return nullptr;
        if (e->getType() == irr::gui::EGUIET_WINDOW) {
            irr::gui::IGUIElement *okButton = nullptr, *cancel = nullptr;
            for (irr::gui::IGUIElement* child : e->getChildren()) {
                if (child->getType() != irr::gui::EGUIET_BUTTON || !child->isVisible()) continue;
                const std::string text = textOf(child->getText());
                if (text == "Ok") okButton = child;
                if (text == "Cancel") cancel = child;
            }
            if (okButton && cancel) {
                *ok = okButton;
                return e;
            }
        }
        for (irr::gui::IGUIElement* child : e->getChildren())
            if (irr::gui::IGUIElement* found = findForm(child, ok)) return found;
        return nullptr;
    }

    static void visibleBelow(irr::gui::IGUIElement* e, std::vector<irr::gui::IGUIElement*>& out) {
        for (irr::gui::IGUIElement* child : e->getChildren()) {
            if (!child->isVisible()) continue;
            out.push_back(child);
            visibleBelow(child, out);
        }
    }

    void sayForm(irr::gui::IGUIEnvironment* env, const InputSystem* input) {
        irr::gui::IGUIElement* ok = nullptr;
        irr::gui::IGUIElement* form = findForm(env->getRootGUIElement(), &ok);
        sayState(formOpen, form != nullptr, "edit open", "edit closed");
        if (!form) {
            places.forget("edit ok");
            for (const std::string& label : fields) places.forget("edit field " + label);
            fields.clear();
            return;
        }
        places.say("edit ok", ok);
        std::vector<irr::gui::IGUIElement*> all;
        visibleBelow(form, all);
        const irr::core::rect<irr::s32> shown = form->getAbsoluteClippingRect();
        for (irr::gui::IGUIElement* box : all) {
            if (box->getType() != irr::gui::EGUIET_EDIT_BOX) continue;
            const irr::core::rect<irr::s32> r = box->getAbsolutePosition();
            if (!shown.isPointInside(r.getCenter())) continue;  // scrolled out of the form
            // The row's label: a text left of the box whose middle lies within the box's height.
            std::string label;
            for (irr::gui::IGUIElement* e : all) {
                if (e == box || e->getType() == irr::gui::EGUIET_EDIT_BOX || e->getType() == irr::gui::EGUIET_BUTTON)
                    continue;
                const irr::core::rect<irr::s32> l = e->getAbsolutePosition();
                const std::string text = textOf(e->getText());
                if (text.empty() || l.LowerRightCorner.X > r.UpperLeftCorner.X + 2) continue;
                if (l.getCenter().Y < r.UpperLeftCorner.Y || l.getCenter().Y > r.LowerRightCorner.Y) continue;
                label = text;
            }
            if (label.empty()) continue;
            places.say("edit field " + label, box);
            if (std::find(fields.begin(), fields.end(), label) == fields.end()) fields.push_back(label);
            textEntry.box(env, input, label, box);
        }
    }

    bool customOpen = false, formOpen = false;
    std::string chosenSaid, rowsSaid;
    std::vector<std::string> fields;
    PlaceReporter places;
    TextEntryReporter textEntry;
};
