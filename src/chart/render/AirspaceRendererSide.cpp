// The airspace renderer beside the map: the band in the vertical side view
// and the sketch of the details page.
#include "chart/render/AirspaceRenderer.h"

#include "chart/elements/AirspaceElement.h"
#include "chart/render/ChartLook.h"
#include "gui/draw/FlexibleFont.h"
#include "util/utf8.h"

#include <IGUIFont.h>
#include <IVideoDriver.h>

#include <algorithm>

using irr::video::SColor;

void AirspaceRenderer::renderSide(IChartElement* element, int x0, int x1, const irr::core::array<int>& tops,
                                  const irr::core::array<int>& bottoms) {
    if (tops.size() < 2 || bottoms.size() < 2) return;
    auto* airspace = static_cast<AirspaceElement*>(element);
    std::string label = airspace->airspaceClass;
    if (label == "RAS") {
        // Information services are no volume a pilot stays out of.
        label = extractRASLocalType(airspace->name);
        if (label == "FIS" || isIrrelevant(label)) return;
    }
    const Style::ClassStyle& style = getStyle(airspace);

    sidePoints.set_used(0);
    const irr::u32 n = tops.size(), m = bottoms.size();
    const float span = static_cast<float>(x1 - x0);
    float ymin = static_cast<float>(tops[0]), ymax = static_cast<float>(bottoms[0]);
    for (irr::u32 i = 0; i < n; ++i) {
        sidePoints.push_back({x0 + static_cast<float>(i) / static_cast<float>(n - 1) * span, static_cast<float>(tops[i])});
        ymin = std::min(ymin, static_cast<float>(tops[i]));
    }
    for (irr::u32 i = m; i-- > 0;) {
        sidePoints.push_back(
            {x0 + static_cast<float>(i) / static_cast<float>(m - 1) * span, static_cast<float>(bottoms[i])});
        ymax = std::max(ymax, static_cast<float>(bottoms[i]));
    }

    if (style.sideFill)
        canvas->drawFilledPolygon(sidePoints, SColor((style.color.color & 0x00ffffff) | 0x40000000),
                                  {static_cast<float>(x0), ymin}, {static_cast<float>(x1), ymax}, nullptr, 1.0f);

    // The engine's font places text by the render target, not the viewport:
    // draw it over the whole screen, moved by the viewport's corner and cut
    // to the viewport, so a band reaching above the view keeps its label in
    // the visible part.
    if (irr::video::IVideoDriver* video = driver()) {
        const irr::core::rect<irr::s32> saved = video->getViewPort();
        const irr::core::dimension2d<irr::u32> screen = video->getScreenSize();
        video->setViewPort(irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(screen.Width),
                                                     static_cast<irr::s32>(screen.Height)));
        irr::core::rect<irr::s32> box(static_cast<irr::s32>(static_cast<float>(x0 + saved.UpperLeftCorner.X)),
                                      static_cast<irr::s32>(ymin + static_cast<float>(saved.UpperLeftCorner.Y)),
                                      static_cast<irr::s32>(static_cast<float>(x1 + saved.UpperLeftCorner.X)),
                                      static_cast<irr::s32>(ymax + static_cast<float>(saved.UpperLeftCorner.Y)));
        box.clipAgainst(saved);
        canvas->drawText(look->skinFont(), convertUtf8ToWString(label), box, style.color, &box);
        video->setViewPort(saved);
    }

    canvas->drawPolygon(sidePoints, style.color, style.width, bandAdvance(style.textureScale), style.texture, true, 0.5f,
                        style.continuousBand);
}

std::wstring AirspaceRenderer::sketchText(const AirspaceElement& airspace) {
    if (airspace.airspaceClass == "TP") return L"Traffic Pattern";
    if (airspace.airspaceClass == "RAS")
        return convertUtf8ToWString("Class: RAS (" + extractRASLocalType(airspace.name) + ")");
    return convertUtf8ToWString("Class: " + airspace.airspaceClass);
}

void AirspaceRenderer::renderSketch(IChartElement* element, irr::core::rect<int> rect) {
    auto* airspace = static_cast<AirspaceElement*>(element);
    const std::wstring text = sketchText(*airspace);
    irr::gui::IGUIFont* measure = look->skinFont();
    irr::core::dimension2d<irr::u32> size = measure ? measure->getDimension(text.c_str())
                                                    : irr::core::dimension2d<irr::u32>(0, 0);
    const int w = static_cast<int>(size.Width), h = static_cast<int>(size.Height);
    const int cx = (rect.UpperLeftCorner.X + rect.LowerRightCorner.X) / 2;
    const int cy = (rect.UpperLeftCorner.Y + rect.LowerRightCorner.Y) / 2;
    const irr::core::rect<irr::s32> box(cx - w, cy - h, cx + w, cy + h);
    canvas->fillRectangle(SColor(0xff000000), box, &rect);

    FlexibleFont* font = look->getPanelFont();
    if (!font) return;
    font->setDefaultBorderColor(SColor(0xffffffff));
    font->setDefaultBorderSize(0.025f);
    font->setDefaultFatness(0.4f);
    canvas->drawText(font, text, box, getStyle(airspace).color, &rect);
    font->setDefaultFatness(0.5f);
    font->setDefaultBorderSize(0.0f);
    font->setDefaultBorderColor(SColor(0xff000000));
}
