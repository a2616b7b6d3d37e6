// An invisible child hung under a button for each of its shortcut bindings.
// The button holds its only reference, so it dies with the button and then
// tells the manager to drop the button's bindings.
#pragma once

#include <IGUIElement.h>

class ShortcutManager;

class ShortCutRemoveGUIElement : public irr::gui::IGUIElement {
public:
    ShortCutRemoveGUIElement(irr::gui::IGUIEnvironment* env, ShortcutManager* manager, irr::gui::IGUIElement* element);
    ~ShortCutRemoveGUIElement() override;

    // Never hit by the pointer: the element sits on its button's corner with a
    // zero-size rectangle and must not take the button's presses or focus.
    bool isPointInside(const irr::core::position2d<irr::s32>& point) const override;

    // Null once the manager is gone or the binding was removed: nothing to tell.
    void disarm() { manager = nullptr; }
    irr::gui::IGUIElement* getBoundElement() const { return element; }

private:
    ShortcutManager* manager;
    irr::gui::IGUIElement* element;
};
