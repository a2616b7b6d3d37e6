#include "panels/instruments/EngineIndicatorPrivate.h"
#include "panels/instruments/InstrumentColours.h"

#include "gui/draw/FlexibleFont.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/GaugeGeometry.h"
#include "util/StringHelpers.h"

#include <IImage.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {
using instrument_colours::kWhite;
// The scale runs from the lower left through the top to the lower right:
// 270 degrees, reaching R above the centre and 0.7071 R below it.
constexpr double kScaleDegrees = 270.0;
constexpr double kGaugeHeightInRadii = 1.7071067811140326;
constexpr double kEndDirection = 0.70710678;  // the components of the scale ends' directions
constexpr f32 kBackgroundArcShare = 0.04f;  // of the cell size s
constexpr f32 kBackgroundBarShare = 0.1f;   // of the bar's cross size S

// Pixel size of an image file, without making a texture of it.
core::dimension2d<u32> imageFileSize(video::IVideoDriver* driver, const std::string& path) {
    video::IImage* image = driver->createImageFromFile(path.c_str());
    if (!image) return core::dimension2d<u32>(0, 0);
    const core::dimension2d<u32> size = image->getDimension();
    image->drop();
    return size;
}

void markStatic(Drawer2D::MeshBuffer& buffer) {
    buffer.setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
    buffer.setDirty(scene::EBT_VERTEX_AND_INDEX);
}
}  // namespace

const video::SColor EngineIndicatorPrivate::arcColors[IEngineSensorIndication::LIMIT_COUNT] = {
    video::SColor(255, 0, 255, 0), video::SColor(255, 255, 255, 0), video::SColor(255, 255, 255, 0),
    video::SColor(255, 255, 0, 0), video::SColor(255, 255, 0, 0)};
const video::SColor EngineIndicatorPrivate::greyColor(255, 96, 96, 96);
const f32 EngineIndicatorPrivate::arcThickness[IEngineSensorIndication::LIMIT_COUNT] = {0.04f, 0.06f, 0.06f, 0.1f,
                                                                                          0.1f};
const f32 EngineIndicatorPrivate::barThickness[IEngineSensorIndication::LIMIT_COUNT] = {0.1f, 0.15f, 0.15f, 0.25f,
                                                                                          0.25f};

EngineIndicatorPrivate::EngineIndicatorPrivate(PanelEnvironment& environment, video::IVideoDriver* driver)
    : environment(environment),
      drawer(environment.getDrawer()),
      needle(loadInstrumentTexture(environment, "media/alt_100.png")),
      pointer(loadInstrumentTexture(environment, "media/aoaPointer.png")) {
    const core::dimension2d<u32> size = imageFileSize(driver, environment.getPath("media/aoaPointer.png"));
    if (size.Width > 0 && size.Height > 0) pointerAspect = static_cast<f32>(size.Width) / static_cast<f32>(size.Height);
}

core::rect<s32> EngineIndicatorPrivate::cellRect(const core::rect<s32>& panel, const core::rect<int>& location) {
    auto grid = [](int value) { return std::clamp(value, 1, 10); };
    const int c0 = std::min(grid(location.UpperLeftCorner.X), grid(location.LowerRightCorner.X));
    const int c1 = std::max(grid(location.UpperLeftCorner.X), grid(location.LowerRightCorner.X));
    const int r0 = std::min(grid(location.UpperLeftCorner.Y), grid(location.LowerRightCorner.Y));
    const int r1 = std::max(grid(location.UpperLeftCorner.Y), grid(location.LowerRightCorner.Y));
    const s32 x0 = panel.UpperLeftCorner.X, y0 = panel.UpperLeftCorner.Y;
    const s32 w = panel.getWidth(), h = panel.getHeight();
    return core::rect<s32>(x0 + ((c0 - 1) * w) / 10, y0 + ((r0 - 1) * h) / 10, x0 + (c1 * w) / 10, y0 + (r1 * h) / 10);
}

EngineIndicatorPrivate::RoundGeometry EngineIndicatorPrivate::roundGeometry(const core::rect<s32>& cell) {
    const s32 w = cell.getWidth(), h = cell.getHeight();
    RoundGeometry g;
    g.cellSize = std::sqrt(static_cast<double>(w * h));
    const double x0 = cell.UpperLeftCorner.X, y0 = cell.UpperLeftCorner.Y;
    if (w * 0.5 > h / kGaugeHeightInRadii) {
        g.centre = core::vector2d<f32>(static_cast<f32>(x0 + w * 0.5), static_cast<f32>(y0 + h / kGaugeHeightInRadii));
        g.radius = static_cast<f32>(h / kGaugeHeightInRadii - 0.03 * g.cellSize);
    } else {
        g.centre = core::vector2d<f32>(static_cast<f32>(x0 + w * 0.5), static_cast<f32>(y0 + h * 0.5));
        g.radius = static_cast<f32>(w * 0.5 - 0.03 * g.cellSize);
    }
    const double cx = g.centre.X, cy = g.centre.Y, r = kEndDirection * g.radius;
    const s32 left = static_cast<s32>(cx - r + 1), right = static_cast<s32>(cx + r - 1);
    g.captionRect = core::rect<s32>(left, static_cast<s32>(cy - r), right, static_cast<s32>(cy));
    g.valueRect = core::rect<s32>(left, static_cast<s32>(cy), right, static_cast<s32>(cy + r));
    return g;
}

EngineIndicatorPrivate::BarGeometry EngineIndicatorPrivate::horizontalBar(const core::rect<s32>& cell) {
    BarGeometry bar;
    const s32 x0 = cell.UpperLeftCorner.X, y0 = cell.UpperLeftCorner.Y;
    const s32 x1 = cell.LowerRightCorner.X, y1 = cell.LowerRightCorner.Y;
    const f32 ym = (y0 + y1) * 0.5f;
    bar.origin = core::vector2d<f32>(static_cast<f32>(x0), ym);
    bar.length = static_cast<f32>(x1 - x0);
    bar.direction = core::vector2d<f32>(bar.length != 0.0f ? 1.0f : 0.0f, 0.0f);
    bar.crossSize = static_cast<f32>(y1 - y0);
    bar.textRect = core::rect<s32>(x0, y0, x1, static_cast<s32>(ym - 0.05f * bar.crossSize));
    return bar;
}

EngineIndicatorPrivate::BarGeometry EngineIndicatorPrivate::verticalBar(const core::rect<s32>& cell) {
    BarGeometry bar;
    const s32 x0 = cell.UpperLeftCorner.X, y0 = cell.UpperLeftCorner.Y;
    const s32 x1 = cell.LowerRightCorner.X, y1 = cell.LowerRightCorner.Y;
    const s32 yb = y1 + (y0 - y1) / 5;  // the text takes the lowest fifth
    bar.vertical = true;
    bar.origin = core::vector2d<f32>((x0 + x1) * 0.5f, static_cast<f32>(yb));
    bar.length = static_cast<f32>(yb - y0);
    bar.direction = core::vector2d<f32>(0.0f, bar.length != 0.0f ? -1.0f : 0.0f);
    bar.crossSize = static_cast<f32>(x1 - x0);
    bar.textRect = core::rect<s32>(x0, yb, x1, y1);
    return bar;
}

core::vector2d<f32> EngineIndicatorPrivate::BarGeometry::pointOf(double value, const Limits& limits) const {
    const double perUnit = length / (limits.maximum - limits.minimum);
    return origin + direction * static_cast<f32>((value - limits.minimum) * perUnit);
}

core::vector2d<f32> EngineIndicatorPrivate::BarGeometry::pointerPlace(double value, const Limits& limits) const {
    return pointOf(value, limits) + core::vector2d<f32>(-direction.Y, direction.X) * (0.05f * crossSize);
}

f32 EngineIndicatorPrivate::BarGeometry::pointerRotation() const { return vertical ? 0.0f : -90.0f; }

std::wstring EngineIndicatorPrivate::valueText(double value) {
    if (!std::isfinite(value)) return L"n/A";
    const double size = std::fabs(value);
    return roundToString<wchar_t>(value, size < 10.0 ? 2 : size < 100.0 ? 1 : 0);
}

void EngineIndicatorPrivate::buildArcs(Arcs& arcs, const Limits& limits, const core::rect<s32>& cell) {
    arcs.geometry = roundGeometry(cell);
    const f32 R = arcs.geometry.radius;
    const f32 s = static_cast<f32>(arcs.geometry.cellSize);
    const core::vector2d<f32> origin(0.0f, 0.0f);
    drawer->fillArcMeshBuffer(&arcs.background, nullptr, origin, R, -45.0f, 225.0f, 3.0f, greyColor,
                              kBackgroundArcShare * s, 0.5f, 0.01f, true, 0.4f);
    markStatic(arcs.background);
    if (hasScale(limits)) {
        const double k = kScaleDegrees / (limits.maximum - limits.minimum);
        for (int j = 0; j < IEngineSensorIndication::LIMIT_COUNT; ++j) {
            const IEngineSensorIndication::Arc& arc = limits.arcs[j];
            if (!arc.used) continue;
            drawer->fillArcMeshBuffer(&arcs.ranges[j], nullptr, origin, R - (arcThickness[j] - kBackgroundArcShare) * 0.5f * s,
                                      static_cast<f32>((arc.start - limits.minimum) * k - 45.0),
                                      static_cast<f32>((arc.end - limits.minimum) * k - 45.0), 3.0f, arcColors[j],
                                      s * arcThickness[j], 0.5f, 0.01f, true, 0.016f / arcThickness[j]);
            markStatic(arcs.ranges[j]);
        }
    }
    arcs.built = true;
}

void EngineIndicatorPrivate::drawText(const std::wstring& text, const core::rect<s32>& box) {
    if (FlexibleFont* font = environment.panelFont())
        font->drawWithOptimalScale(core::stringw(text.c_str()), kWhite, box, nullptr, false);
}

void EngineIndicatorPrivate::drawRoundIndication(double value, const IEngineSensorIndication& indication, int position,
                                                 const core::rect<s32>& cell) {
    const Limits& limits = indication.getLimits();
    Arcs& arcs = arcCache[position];
    if (!arcs.built) buildArcs(arcs, limits, cell);
    const RoundGeometry& g = arcs.geometry;
    const core::vector2d<f32> unit(1.0f, 1.0f), noPivot(0.0f, 0.0f);
    drawer->draw2DMeshBuffer(&arcs.background, g.centre, unit, 0.0f, noPivot);
    for (Drawer2D::MeshBuffer& range : arcs.ranges)
        if (range.getVertexCount() > 0) drawer->draw2DMeshBuffer(&range, g.centre, unit, 0.0f, noPivot);

    if (hasScale(limits) && std::isfinite(value)) {
        const double k = kScaleDegrees / (limits.maximum - limits.minimum);
        const double shown = std::clamp(value, limits.minimum, limits.maximum);
        drawer->setColor(kWhite);
        drawer->draw(needle, g.centre, core::dimension2d<f32>(2.5f * g.radius, 2.5f * g.radius),
                     static_cast<f32>(-225.0 - (shown - limits.minimum) * k), core::vector2d<f32>(0.5f, 0.5f));
    }
    FlexibleFont* font = environment.panelFont();
    if (!font) return;
    font->setDefaultBorderSize(0.04f);
    font->setDefaultFatness(0.4f);
    drawText(valueText(value), g.valueRect);
    drawText(indication.getName(), g.captionRect);
    font->setDefaultBorderSize(0.0f);
    font->setDefaultFatness(0.5f);
}

void EngineIndicatorPrivate::drawBar(double value, const IEngineSensorIndication& indication, const BarGeometry& bar,
                                     const std::wstring& text) {
    const Limits& limits = indication.getLimits();
    const f32 S = bar.crossSize;
    drawer->setColor(greyColor);
    drawer->drawLine(nullptr, bar.origin, bar.origin + bar.direction * bar.length, kBackgroundBarShare * S, 0.5f);
    if (hasScale(limits)) {
        for (int j = 0; j < IEngineSensorIndication::LIMIT_COUNT; ++j) {
            const IEngineSensorIndication::Arc& arc = limits.arcs[j];
            if (!arc.used) continue;
            drawer->setColor(arcColors[j]);
            drawer->drawLine(nullptr, bar.pointOf(arc.start, limits), bar.pointOf(arc.end, limits), S * barThickness[j],
                             0.5f);
        }
    }
    drawer->setColor(kWhite);
    if (hasScale(limits) && std::isfinite(value)) {
        const double shown = std::clamp(value, limits.minimum, limits.maximum);
        drawer->draw(pointer, bar.pointerPlace(shown, limits), core::dimension2d<f32>(0.5f * S, 0.5f * S / pointerAspect),
                     bar.pointerRotation(), core::vector2d<f32>(0.2f, 0.5f));
    }
    drawText(text, bar.textRect);
}

void EngineIndicatorPrivate::drawHorizontalIndication(double value, const IEngineSensorIndication& indication,
                                                      const core::rect<s32>& cell) {
    drawBar(value, indication, horizontalBar(cell), indication.getName() + L": " + valueText(value));
}

void EngineIndicatorPrivate::drawVerticalIndication(double value, const IEngineSensorIndication& indication,
                                                    const core::rect<s32>& cell) {
    drawBar(value, indication, verticalBar(cell), indication.getName() + L"\n" + valueText(value));
}

void EngineIndicatorPrivate::drawTextIndication(double value, const IEngineSensorIndication& indication,
                                                const core::rect<s32>& cell) {
    const s32 m = static_cast<s32>(0.01 * std::sqrt(static_cast<double>(cell.getWidth() * cell.getHeight())));
    drawText(indication.getName() + L"\n" + valueText(value),
             core::rect<s32>(cell.UpperLeftCorner.X + m, cell.UpperLeftCorner.Y + m, cell.LowerRightCorner.X - m,
                             cell.LowerRightCorner.Y - m));
}
