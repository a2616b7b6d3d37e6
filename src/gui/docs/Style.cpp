#include "gui/docs/Style.h"

#include <cmath>

bool Style::operator==(const Style& other) const {
    return font == other.font && std::fabs(scale - other.scale) < 0.01f && textColor == other.textColor &&
           backgroundColor == other.backgroundColor && hoverColor == other.hoverColor &&
           pressedColor == other.pressedColor && paneColor == other.paneColor && drawBackground == other.drawBackground &&
           drawFrame == other.drawFrame && centered == other.centered;
}
