// For driver scenes: what of the GUI tree is on the screen.
#pragma once

#include <IGUIElement.h>

#include <vector>

// The element and all its parents are visible (the engine has no call for it).
inline bool trulyVisible(irr::gui::IGUIElement* e) {
    for (; e; e = e->getParent())
        if (!e->isVisible()) return false;
    return true;
}

// The visible elements of a kind below e, in tree order.
inline void collect(irr::gui::IGUIElement* e, irr::gui::EGUI_ELEMENT_TYPE type,
                    std::vector<irr::gui::IGUIElement*>& out) {
    for (irr::gui::IGUIElement* child : e->getChildren()) {
        if (!child->isVisible()) continue;
        if (child->getType() == type) out.push_back(child);
        collect(child, type, out);
    }
}
