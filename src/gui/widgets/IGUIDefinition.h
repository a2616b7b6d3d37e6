// How a dialog finds again the elements and reserved rectangles of its layout.
#pragma once

#include <rect.h>

#include <string>

namespace irr::gui { class IGUIElement; }

class IGUIDefinition {
public:
    virtual ~IGUIDefinition() = default;
    // Null when no element has that Id.
    virtual irr::gui::IGUIElement* getElement(const std::string& id) = 0;
    // (0, 0, 0, 0) when no rectangle has that Id.
    virtual irr::core::rect<int> getSpecialRectangle(const std::string& id) = 0;
};
