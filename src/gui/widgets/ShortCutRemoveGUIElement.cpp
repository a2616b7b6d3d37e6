#include "gui/widgets/ShortCutRemoveGUIElement.h"

#include "gui/widgets/ShortcutManager.h"

using namespace irr;

ShortCutRemoveGUIElement::ShortCutRemoveGUIElement(gui::IGUIEnvironment* env, ShortcutManager* manager_,
                                                   gui::IGUIElement* element_)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, env, nullptr, -1, core::rect<s32>(0, 0, 0, 0)),
      manager(manager_),
      element(element_) {}

ShortCutRemoveGUIElement::~ShortCutRemoveGUIElement() {
    if (manager) manager->removeShortcutsGeneric(element);
}

bool ShortCutRemoveGUIElement::isPointInside(const core::position2d<s32>&) const { return false; }
