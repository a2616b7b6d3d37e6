#include "chart/render/SketchLimit.h"

#include "core/Context.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>

int sketchSideLimit(Context* context) {
    if (!context || !context->getIrrlichtDevice()) return 0;
    irr::core::dimension2d<irr::u32> screen = context->getIrrlichtDevice()->getVideoDriver()->getScreenSize();
    return int(std::min(0.1 * screen.Height, 0.1 * screen.Width));
}
