#include "chart/render/PlaceholderChartRenderer.h"

#include "chart/elements/IChartElement.h"
#include "chart/render/ChartLook.h"
#include "gui/draw/Drawer2D.h"
#include "chart/view/MapPass.h"
#include "util/utf8.h"

#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>

PlaceholderChartRenderer::PlaceholderChartRenderer(const ChartLook& look, int drawPriority, int selectPriority,
                                                   irr::video::SColor color)
    : look(&look), drawPriority(drawPriority), selectPriority(selectPriority), color(color) {
    if (look.driver) dot = discTexture(look.driver);
}

irr::video::ITexture* PlaceholderChartRenderer::discTexture(irr::video::IVideoDriver* driver) {
    // One white disc with a soft edge, made once and kept in the driver's cache.
    const char* name = "placeholderDot";
    if (irr::video::ITexture* found = driver->findTexture(name)) return found;
    const int side = 32;
    irr::video::IImage* image =
        driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(side, side));
    if (!image) return nullptr;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float dx = x + 0.5f - side / 2.0f, dy = y + 0.5f - side / 2.0f;
            float edge = side / 2.0f - std::sqrt(dx * dx + dy * dy);
            int alpha = int(255 * std::clamp(edge, 0.0f, 1.0f));
            image->setPixel(x, y, irr::video::SColor(alpha, 255, 255, 255));
        }
    irr::video::ITexture* texture = driver->addTexture(name, image);
    image->drop();
    return texture;
}

void PlaceholderChartRenderer::render3D(IChartElement*, Map3DView*, int) {}

void PlaceholderChartRenderer::render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    // The dot is a third of a symbol in the kind's colour; the highlighted one twice that.
    float scale = highlighted ? 0.66f : 0.33f;
    if (look->drawer) look->drawer->setColor(color);
    pass.drawSingleMapElement(dot, element->getPosition(), nullptr, scale);
    if (look->drawer) look->drawer->setColor(irr::video::SColor(0xffffffff));
    if (pass.handleOneTimeRenderLock(id, highlighted)) return;
    double side = pass.getElementSize() * 0.25;
    std::wstring text = convertUtf8ToWString(element->getIndicatedLabel(false, look->units));
    pass.addRGDText(text, element->getPosition(), 0.0, color, side, side, nullptr, true, 1.0f, true, true, 1.0f);
}

bool PlaceholderChartRenderer::isMouseOver2D(const MapPass& pass, IChartElement* element, int,
                                             irr::core::vector2d<int> const& point) {
    irr::core::vector2d<float> at = pass.calcScreenCoordinatesf32(element->getPosition().longitude,
                                                                  element->getPosition().latitude);
    float dx = at.X - point.X, dy = at.Y - point.Y;
    float reach = pass.getElementSize() / 2.0f;
    return dx * dx + dy * dy <= reach * reach;
}

int PlaceholderChartRenderer::getPriority(IChartElement*) { return drawPriority; }
int PlaceholderChartRenderer::getSelectPriority(IChartElement*) { return selectPriority; }

bool PlaceholderChartRenderer::isPotentiallyRenderable(int, const MapPass& pass, char*) {
    return pass.currentDegAreaOverScreenArea <= kMaxZoomMeasure;
}

bool PlaceholderChartRenderer::isPotentiallyRenderable3D(int, Map3DView*, char*) { return false; }
