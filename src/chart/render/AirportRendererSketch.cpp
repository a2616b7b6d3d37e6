// The airport diagram: runways to scale, north up, with lights, surfaces,
// traffic pattern arrows, the reference point and a designator box at every
// runway end, the boxes pushed apart where they would overlap.
#include "chart/render/AirportRenderer.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/AirportSketch.h"
#include "chart/elements/RunwayThresholds.h"
#include "chart/render/OverlapPreventer.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr irr::u32 kSketchWhite = 0xffffffff;
constexpr irr::u32 kSketchLightColor = 0xffffff00;
constexpr irr::u32 kTextColor = 0xff000000;
constexpr int kSolverPasses = 5;
// Where the arrow's tip sits in the pattern arrow texture, unmirrored and mirrored.
const irr::core::vector2d<float> kArrowPivot(0.109375f, 1.0f);
const irr::core::vector2d<float> kMirroredArrowPivot(0.890625f, 1.0f);

struct SketchLabel {
    std::wstring text;
    irr::video::SColor background;
};

} // namespace

void AirportRenderer::renderSketch(IChartElement* element, irr::core::rect<int> rect) {
    auto* airport = static_cast<AirportElement*>(element);
    const bool oneShortRunway = airport->runways.size() == 1 && airport->runways.front().length >= 0 &&
                                airport->runways.front().length <= 150;
    if (airport->runways.empty() || oneShortRunway)
        renderSingleSymbol(airport, rect);
    else
        renderDiagram(airport, rect);
}

void AirportRenderer::renderSingleSymbol(AirportElement* airport, const irr::core::rect<int>& rect) {
    const irr::core::vector2d<int> c = rect.getCenter();
    const int limit = int(std::min(0.1 * screenWidth, 0.1 * screenHeight));
    const int u = std::min({rect.getWidth(), rect.getHeight(), limit});
    const irr::core::vector2d<float> centred(0.5f, 0.5f);
    canvas->setColor(irr::video::SColor(kSketchWhite));
    canvas->draw(airport->towered ? softSurfaceTowered : softSurface, c, {u, u}, 0.0f, centred);
    const irr::core::dimension2d<int> half(u / 2, u / 2);
    if (airport->isPrivate && airport->heliport) {
        const int shift = int(u * 0.25);
        canvas->draw(privateLabel, {c.X - shift, c.Y}, half, 0.0f, centred);
        canvas->draw(heliportLabel, {c.X + shift, c.Y}, half, 0.0f, centred);
    } else if (airport->isPrivate) {
        canvas->draw(privateLabel, c, half, 0.0f, centred);
    } else if (airport->heliport) {
        canvas->draw(heliportLabel, c, half, 0.0f, centred);
    }
    if (airport->glider) canvas->draw(gliderLabel, c, {u, u}, 0.0f, centred);
    if (airport->closed) canvas->draw(closedLabel, c, {u, u}, 0.0f, centred);
}

void AirportRenderer::renderDiagram(AirportElement* airport, const irr::core::rect<int>& rect) {
    const AirportSketch* sketch = airport->getSketch();
    const irr::core::vector2d<int> c = rect.getCenter();
    const int limit = int(std::min(0.1 * screenWidth, 0.1 * screenHeight));
    const int u = std::min({int(0.7 * rect.getWidth()), int(0.7 * rect.getHeight()), limit});
    const int runwayCount = sketch ? sketch->getRunwaySketchCount() : 0;
    const double k = sketch ? sketch->calculatePositionFactor(rect) : 1.0;
    auto point = [&](const irr::core::vector3d<double>& local) {
        return irr::core::vector2d<int>(c.X + int(local.X * k), c.Y + int(local.Z * -k));
    };

    canvas->setColor(irr::video::SColor(kSketchLightColor));
    for (int i = 0; i < runwayCount; ++i) {
        const RunwaySketch& r = sketch->getRunwaySketch(i);
        if (r.runway->lights) canvas->drawLine(line, point(r.localThreshold0), point(r.localThreshold1), u / 3, 0.5f);
    }

    std::vector<std::unique_ptr<SketchLabel>> labels;
    OverlapPreventer solver;
    const bool lowAirportAccuracy = airport->getAccuracy() <= 1;
    for (int i = 0; i < runwayCount; ++i) {
        const RunwaySketch& r = sketch->getRunwaySketch(i);
        const irr::core::vector2d<int> ends[2] = {point(r.localThreshold0), point(r.localThreshold1)};
        canvas->setColor(surfaceColor(r.runway->surface));
        canvas->drawLine(line, ends[0], ends[1], u / 5, 0.5f);
        for (int end = 0; end < 2; ++end) {
            auto label = std::make_unique<SketchLabel>();
            label->text = convertUtf8ToWString(runwayDesignator(*r.runway, end == 0));
            const bool stored = end == 0 ? r.runway->hasThreshold0 : r.runway->hasThreshold1;
            label->background = !stored ? kUnknownEndColor
                                : (lowAirportAccuracy || r.runway->getAccuracy() <= 1) ? kLowAccuracyEndColor
                                                                                        : kKnownEndColor;
            // Signed halves: unsigned ones wrap for a label at the left or top edge.
            const irr::core::dimension2d<int> size = sketchCanvas->textSize(label->text);
            const irr::core::vector2d<int> p = ends[end];
            const irr::core::rect<int> box(p.X - size.Width / 2, p.Y - size.Height / 2, p.X + size.Width / 2,
                                           p.Y + size.Height / 2);
            solver.add(OverlapRecord(toRectf64(box), label.get(), end, 1.0));
            labels.push_back(std::move(label));
        }
    }

    canvas->setColor(irr::video::SColor(kSketchWhite));
    canvas->setTextureWrap(irr::video::ETC_CLAMP_TO_EDGE, irr::video::ETC_CLAMP_TO_EDGE);
    for (int i = 0; i < runwayCount; ++i) {
        const RunwaySketch& r = sketch->getRunwaySketch(i);
        drawPatternArrows(airport, r, point(r.localThreshold0), point(r.localThreshold1), u);
    }
    canvas->setTextureWrap(irr::video::ETC_REPEAT, irr::video::ETC_REPEAT);

    solver.overlapSolver(kSolverPasses);
    for (const OverlapRecord& record : solver.records) {
        const auto* label = static_cast<const SketchLabel*>(record.owner);
        const irr::core::rect<int> box = toRects32(record.rect);
        sketchCanvas->fillRectangle(label->background, box, rect);
        sketchCanvas->drawText(label->text, box, irr::video::SColor(kTextColor), rect);
    }

    canvas->setColor(irr::video::SColor(kSketchWhite));
    const int mark = int(0.0474342 * screenMeasure);
    canvas->draw(georef, c, {mark, mark}, 0.0f, {0.5f, 0.5f});
}

void AirportRenderer::drawPatternArrows(const AirportElement* airport, const RunwaySketch& runway,
                                        irr::core::vector2d<int> end0, irr::core::vector2d<int> end1, int u) {
    ChartPosition t0, t1;
    selectThreshholdPosition(airport, runway.runway, true, t0);
    selectThreshholdPosition(airport, runway.runway, false, t1);
    const double b = calcBearing2(t0, t1);
    const int size = int(u * 0.5);
    // The pattern of end 1 is drawn at end 0 and the other way round, the two
    // arrows half a turn apart.
    const struct { int32_t pattern; irr::core::vector2d<int> at; double rotation; } arrows[2] = {
        {runway.runway->trafficPattern1, end0, 180.0 - b}, {runway.runway->trafficPattern0, end1, 360.0 - b}};
    for (const auto& arrow : arrows) {
        if (arrow.pattern >= Runway::PATTERN_UNKNOWN) continue;
        const bool left = arrow.pattern == Runway::LEFT;
        if (left) sketchCanvas->setMirroring(true, false);
        canvas->draw(patternArrow, arrow.at, {size, size}, float(arrow.rotation),
                     left ? kMirroredArrowPivot : kArrowPivot);
        if (left) sketchCanvas->setMirroring(true, false);
    }
}
