#include "gui/docs/FigureElement.h"

#include "gui/docs/DocMath.h"
#include "gui/docs/Document.h"
#include "gui/docs/HTMLText.h"
#include "gui/docs/UncachedTexture.h"
#include "util/DebugOutput.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cstdio>

using namespace irr;

FigureElement::FigureElement(Document* document, const std::string& fileName, float hspace, float vspace)
    : document(document),
      driver(document && document->getDevice() ? document->getDevice()->getVideoDriver() : nullptr),
      path(document ? document->getWorkingDir() + fileName : fileName), fileName(fileName), hspace(hspace),
      vspace(vspace), style(nullptr), imageRect(0, 0, 0, 0), figureRect(0, 0, 0, 0) {
    loadTexture();
}

FigureElement::~FigureElement() {
    if (!texture) return;
    debugPrint("removeTexture\n");
    driver->removeTexture(texture);
}

void FigureElement::loadTexture() {
    // A picture named from outside the page folder gets no picture, as a missing one.
    if (!driver || !Document::isSafeRelativeName(fileName)) return;
    texture = loadUncachedTexture(document->getDevice(), path);
}

void FigureElement::print(int depth) const {
    printIndent(depth);
    std::printf("Figure: %s hspace:%f vspace:%f\n", path.c_str(), hspace, vspace);
}

core::rect<s32> FigureElement::calcRelativeViewPort(const Style* given, int width) {
    style = *given;
    const float w = static_cast<float>(width);
    if (!texture) {
        const int x = truncToInt(w * hspace);
        imageRect = core::rect<s32>(x, 0, x, 0);
        figureRect = core::rect<s32>(0, 0, width, 0);
        return figureRect;
    }
    const core::dimension2d<u32> size = texture->getOriginalSize();
    const float tw = static_cast<float>(size.Width), th = static_cast<float>(size.Height);
    const int iw = truncToInt(w - 2.0f * hspace * w);
    const int ih = truncToInt(th / tw * static_cast<float>(iw));
    const int x1 = truncToInt(w * hspace);
    const int x2 = truncToInt(static_cast<float>(iw) + w * hspace);
    const float fh = static_cast<float>(ih);
    const int v = truncToInt((fh / (1.0f - 2.0f * vspace) - fh) * 0.5f);
    imageRect = core::rect<s32>(x1, v, x2, truncToInt(static_cast<double>(ih) + v));
    figureRect = core::rect<s32>(0, 0, width, truncToInt(static_cast<double>(ih) + 2.0 * v));
    return figureRect;
}

void FigureElement::render(const core::rect<s32>& placement, const core::rect<s32>& clip, int clickState,
                           core::position2di cursor) const {
    if (!texture) return;
    const core::rect<s32> image = movedBy(imageRect, placement.UpperLeftCorner);
    if (!overlaps(image, clip)) return;
    const float x1 = static_cast<float>(image.UpperLeftCorner.X), y1 = static_cast<float>(image.UpperLeftCorner.Y);
    const float x2 = static_cast<float>(image.LowerRightCorner.X), y2 = static_cast<float>(image.LowerRightCorner.Y);
    const core::rect<s32> destination(truncToInt(x1 + (x2 - x1) * hspace), truncToInt(y1 + (y2 - y1) * vspace),
                                      truncToInt(x2 - (x2 - x1) * hspace), truncToInt(y2 - (y2 - y1) * vspace));
    const core::rect<s32> figure = movedBy(figureRect, placement.UpperLeftCorner);
    video::SColor tint(255, 255, 255, 255);
    if (style.drawBackground) {
        tint = style.backgroundColor;
        if (contains(figure, cursor))
            tint = clickState == CLICK_PRESSED || clickState == CLICK_HELD ? style.pressedColor : style.hoverColor;
    }
    const video::SColor colors[4] = {tint, tint, tint, tint};
    const core::dimension2d<u32> size = texture->getOriginalSize();
    driver->draw2DImage(texture, destination,
                        core::rect<s32>(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height)), &clip,
                        colors, true);
    if (style.drawFrame) {
        driver->draw2DRectangleOutline(core::rect<s32>(figure.UpperLeftCorner.X + 1, figure.UpperLeftCorner.Y + 1,
                                                       figure.LowerRightCorner.X - 2, figure.LowerRightCorner.Y - 2),
                                       style.textColor);
    }
}

std::string FigureElement::toHTML() const {
    const int h = truncToInt(100.0f * hspace), v = truncToInt(100.0f * vspace);
    return "<div align=\"center\"> <img src=\"" + fileName + "\" hspace=\"" + std::to_string(h) + "%\" vspace=\"" +
           std::to_string(v) + "%\" width=\"" + std::to_string(100LL - h) + "%\" height=\"" +
           std::to_string(100LL - v) + "%\"></div>";
}
