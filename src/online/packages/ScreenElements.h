// Small helpers of the package manager's screens: an element of a layout by
// its id and kind, a skin button style applied by id, and showing or hiding
// an element that a layout may lack.
#pragma once

#include "gui/widgets/GUI.h"

#include <IGUIElement.h>

#include <string>

// The element of the layout under the id when it is of the kind; null otherwise,
// so that a layout without it leaves that part of the screen out.
template <typename T>
T* findLayoutElement(GUI* layout, const std::string& id, irr::gui::EGUI_ELEMENT_TYPE type) {
    irr::gui::IGUIElement* element = layout ? layout->getElement(id) : nullptr;
    return element && element->getType() == type ? static_cast<T*>(element) : nullptr;
}

// The skin draws a button in the style its id names.
inline void setButtonStyle(irr::gui::IGUIElement* element, int style) {
    if (element) element->setID(style);
}

inline void showElement(irr::gui::IGUIElement* element, bool visible) {
    if (element) element->setVisible(visible);
}
