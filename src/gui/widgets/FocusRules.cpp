#include "gui/widgets/FocusRules.h"

using namespace irr;

bool isFocusableKind(gui::EGUI_ELEMENT_TYPE type) {
    switch (type) {
    case gui::EGUIET_BUTTON:
    case gui::EGUIET_CHECK_BOX:
    case gui::EGUIET_COMBO_BOX:
    case gui::EGUIET_EDIT_BOX:
    case gui::EGUIET_LIST_BOX:
        return true;
    default:
        return false;
    }
}

namespace {

bool hasAncestor(const gui::IGUIElement* element, const gui::IGUIElement* ancestor) {
    if (!ancestor) return false;
    for (const gui::IGUIElement* p = element->getParent(); p; p = p->getParent())
        if (p == ancestor) return true;
    return false;
}

} // namespace

gui::IGUIElement* getTrueFocus(gui::IGUIEnvironment* environment) {
    gui::IGUIElement* focus = environment ? environment->getFocus() : nullptr;
    if (!focus || !isTrulyVisible(focus) || !focus->getParent()) return nullptr;
    return hasAncestor(focus, environment->getRootGUIElement()) ? focus : nullptr;
}

bool isAcceptableFocus(gui::IGUIElement* element, gui::IGUIElement* root) {
    if (!element) return false;
    const gui::IGUIElement* parent = element->getParent();
    const gui::IGUIElement* grandparent = parent ? parent->getParent() : nullptr;
    if (grandparent && grandparent->getType() == gui::EGUIET_LIST_BOX) return false;
    if (!isTrulyVisible(element) || !element->isEnabled() || !isFocusableKind(element->getType())) return false;
    const core::rect<s32> own = element->getAbsolutePosition();
    for (const gui::IGUIElement* p = parent; p; p = p->getParent())
        if (!own.isRectCollided(p->getAbsolutePosition())) return false;
    return hasAncestor(element, root);
}
