#include "chart/render/SketchLimit.h"

#include "chart/render/ChartLook.h"

#include <algorithm>

int sketchSideLimit(const ChartLook& look) {
    if (!look.driver) return 0;
    irr::core::dimension2d<irr::u32> screen = look.screenSize();
    return int(std::min(0.1 * screen.Height, 0.1 * screen.Width));
}
