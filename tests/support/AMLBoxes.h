// Finding the AML box that an operation opened: boxes hang at the GUI root,
// which owns them, and their openers keep no pointer.
#pragma once

#include "gui/docs/AMLBox.h"

#include <IGUIEnvironment.h>

// The first box among the root's children other than `other`; null when there is none.
inline AMLBox* findAMLBox(irr::gui::IGUIEnvironment* env, const AMLBox* other = nullptr) {
    for (irr::gui::IGUIElement* child : env->getRootGUIElement()->getChildren())
        if (auto* box = dynamic_cast<AMLBox*>(child); box && box != other) return box;
    return nullptr;
}
