// The preview of an approach offer: the airport diagram, an arrow just before
// the landing threshold pointing in the landing direction, and the own
// aircraft at its place, or, when it is outside the picture, in a light
// square at the border on the side that faces it; no aircraft while the
// position source has no data.
#include "navigation/ApproachProcedureFactory.h"

#include <irrlicht/irrlicht.h>

#include "chart/elements/AirportElement.h"
#include "chart/elements/RunwayThresholds.h"
#include "chart/store/IChart.h"
#include "gui/draw/Drawer2D.h"
#include "gui/widgets/ICommonAppContext.h"
#include "navigation/IProcedureManagerHost.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/StringHelpers.h"
#include "util/angles.h"
#include "util/mathUtils.h"

#include <cmath>

using namespace irr;

namespace {

constexpr double kLocalHalfSize = 10000.0;
constexpr float kTiny = 1e-6f;
// How far the arrow reaches back from the threshold, in its sizes (its pivot
// lies 0.2 above its top edge), with a little room for its outline.
constexpr double kArrowReach = 1.25;

bool near(const core::vector2d<double>& a, const core::vector2d<double>& b) {
    return std::fabs(a.X - b.X) <= kTiny && std::fabs(a.Y - b.Y) <= kTiny;
}

} // namespace

template <class T>
core::vector2d<T> boxIntersection(core::rect<T> box, core::vector2d<T> s, core::vector2d<T> d) {
    const float squared = static_cast<float>(d.X * d.X + d.Y * d.Y);
    if (squared != 0.0f) d /= std::sqrt(static_cast<T>(squared));
    const T x1 = box.UpperLeftCorner.X, y1 = box.UpperLeftCorner.Y;
    const T x2 = box.LowerRightCorner.X, y2 = box.LowerRightCorner.Y;
    const T diagonal = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    const core::vector2d<T> e = s + d * (2 * diagonal);
    const core::vector2d<T> edges[4][2] = {{{x1, y1}, {x1, y2}}, {{x1, y2}, {x2, y2}},
                                           {{x2, y2}, {x2, y1}}, {{x2, y1}, {x1, y1}}};
    for (const auto& edge : edges) {
        const core::vector2d<T>& p = edge[0];
        const core::vector2d<T>& q = edge[1];
        const float V = static_cast<float>((q.Y - p.Y) * (e.X - s.X) - (q.X - p.X) * (e.Y - s.Y));
        const float tn = static_cast<float>((q.X - p.X) * (s.Y - p.Y) - (q.Y - p.Y) * (s.X - p.X));
        const float un = static_cast<float>((s.Y - p.Y) * (e.X - s.X) - (s.X - p.X) * (e.Y - s.Y));
        if (std::fabs(V) > kTiny) {
            const float t = tn / V, u = un / V;
            if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f) return s + (e - s) * static_cast<T>(t);
            continue;
        }
        if (std::fabs(tn) > kTiny || std::fabs(un) > kTiny) continue;
        // Collinear: an end point on the edge's ends, else the middle of the overlap.
        const core::vector2d<double> sd(s.X, s.Y), ed(e.X, e.Y), pd(p.X, p.Y), qd(q.X, q.Y);
        if (near(sd, pd) || near(sd, qd)) return s;
        if (near(ed, qd) || near(ed, pd)) return e;
        // Positions along the probe of the edge's ends, the probe running from 0 to 1.
        const core::vector2d<T> se = e - s;
        const T length2 = se.X * se.X + se.Y * se.Y;
        if (length2 <= 0) continue;
        const T a = ((p - s).X * se.X + (p - s).Y * se.Y) / length2;
        const T b = ((q - s).X * se.X + (q - s).Y * se.Y) / length2;
        const T from = std::max<T>(0, std::min(a, b)), to = std::min<T>(1, std::max(a, b));
        if (from > to) continue;
        return s + se * ((from + to) / 2);
    }
    return s;
}

template core::vector2d<double> boxIntersection<double>(core::rect<double>, core::vector2d<double>,
                                                        core::vector2d<double>);

void ApproachProcedureFactory::drawAircraft(const core::vector2d<int>& at, int size, double heading) {
    Drawer2D* drawer = host->getAppContext() ? host->getAppContext()->getDrawer() : nullptr;
    if (drawer && aircraftTexture)
        drawer->draw(aircraftTexture, at, core::dimension2d<s32>(size, size), static_cast<f32>(-heading),
                     core::vector2d<f32>(0.5f, 0.5f));
}

void ApproachProcedureFactory::renderPreview(IndicatedProcedure* offer, core::rect<int> rect) {
    IChart* chart = host && offer ? host->getChart() : nullptr;
    IChartElement* element = chart ? chart->getChartElement(offer->elementIndex) : nullptr;
    if (!element) return;
    host->renderSketch(element, rect);
    auto* airport = dynamic_cast<AirportElement*>(element);
    if (!airport || element->getType() != IChartElement::AIRPORT || !airport->getSketch()) return;
    const auto rwy = offer->parameters.find("RWY");
    const int index = rwy == offer->parameters.end() ? 0 : convertStringTo<int>(rwy->second);
    if (index < 0 || static_cast<size_t>(index) >= airport->runways.size()) return;
    const Runway& runway = airport->runways[index];
    const auto side = offer->parameters.find("otherSide");
    const bool end0 = side != offer->parameters.end() && side->second == "0";

    const int x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
    const int x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
    const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const float F = airport->getSketch()->calculatePositionFactor(rect);
    const ChartPosition centre = airport->getPosition();
    auto screen = [&](const core::vector3d<double>& local) {
        return core::vector2d<int>(static_cast<int>(std::trunc(F * local.X)) + cx,
                                   static_cast<int>(std::trunc(-F * local.Z)) + cy);
    };

    ChartPosition t0, t1;
    selectThreshholdPosition(airport, &runway, true, t0);
    selectThreshholdPosition(airport, &runway, false, t1);
    core::vector3d<double> g0 = ChartPosition2Vector3df64(centre, t0, 0.0, kLocalHalfSize);
    core::vector3d<double> g1 = ChartPosition2Vector3df64(centre, t1, 0.0, kLocalHalfSize);
    correctThreshholdPosition(&runway, g0, g1);
    const double beta = std::atan2(g1.X - g0.X, g1.Z - g0.Z) * kDegreesPerRadian;
    const double arrowAngle = end0 ? -beta : Angle0to360(-beta + 180.0);

    const int K = static_cast<int>(0.2 * static_cast<int>(std::sqrt(static_cast<double>((x2 - x1) * (y2 - y1)))));
    Drawer2D* drawer = host->getAppContext() ? host->getAppContext()->getDrawer() : nullptr;
    const core::vector2d<int> landing = screen(end0 ? g0 : g1);
    if (drawer && arrowTexture) {
        // The arrow reaches 1.2 of its size back from the threshold; where the
        // diagram leaves less room to the border it is drawn smaller, so that
        // it stays whole inside the picture.
        const double theta = arrowAngle / kDegreesPerRadian;
        const core::vector2d<double> at(landing.X, landing.Y);
        const core::vector2d<double> border = boxIntersection<double>(
            core::rect<double>(x1, y1, x2, y2), at, core::vector2d<double>(std::sin(theta), std::cos(theta)));
        const int room = static_cast<int>((border - at).getLength() / kArrowReach);
        const int size = rect.isPointInside(landing) ? std::max(1, std::min(K, room)) : K;
        drawer->draw(arrowTexture, landing, core::dimension2d<s32>(size, size), static_cast<f32>(arrowAngle),
                     core::vector2d<f32>(0.5f, -0.2f));
    }

    const int O = static_cast<int>(std::sqrt(2.0 * K * K) * 0.5 + 1);
    const core::vector3d<double> corner(static_cast<float>(x1 + O - cx) / F, 0.0, static_cast<float>(y1 + O - cy) / F);
    const double radius = calcDistance2(centre, Vector3df642ChartPosition(centre, corner));

    SensorManager* sensors = host->getSensorManager();
    double heading = 0.0;
    ISensor* headingSensor = sensors ? sensors->getDefaultSensor(ISensorData::HEADING) : nullptr;
    if (auto* h = headingSensor ? dynamic_cast<Heading_Data*>(headingSensor->getData(ISensorData::HEADING)) : nullptr)
        heading = h->value;
    ISensor* positionSensor = sensors ? sensors->getDefaultSensor(ISensorData::POSITION) : nullptr;
    // A source without data (the null sensor that stands for none, a receiver
    // that hears nothing) says so: its empty record is no position to show.
    if (positionSensor && positionSensor->getWarning(ISensorData::POSITION) == ISensor::WRONG) positionSensor = nullptr;
    auto* own = positionSensor ? dynamic_cast<Position_Data*>(positionSensor->getData(ISensorData::POSITION)) : nullptr;
    if (!own) return;
    const ChartPosition P{own->longitude, own->latitude};

    if (calcDistance2(centre, P) <= radius) {
        drawAircraft(screen(ChartPosition2Vector3df64(centre, P, 0.0, kLocalHalfSize)), K, heading);
        return;
    }
    const double b = calcBearing2(centre, P) / kDegreesPerRadian;
    const core::rect<double> box(x1, y1, x2, y2);
    const core::vector2d<double> p1 = boxIntersection<double>(box, core::vector2d<double>((x1 + x2) * 0.5,
                                                                                           (y1 + y2) * 0.5),
                                                              core::vector2d<double>(std::sin(b), -std::cos(b)));
    const core::vector2d<double> p2 =
        boxIntersection<double>(core::rect<double>(p1.X - O, p1.Y - O, p1.X + O, p1.Y + O), p1,
                                core::vector2d<double>(-std::sin(b), std::cos(b)));
    const core::rect<s32> square(static_cast<s32>(p2.X - O), static_cast<s32>(p2.Y - O), static_cast<s32>(p2.X + O),
                                 static_cast<s32>(p2.Y + O));
    if (driver) {
        driver->draw2DRectangle(video::SColor(100, 255, 255, 255), square);
        driver->draw2DRectangleOutline(square, video::SColor(255, 0, 0, 0));
    }
    drawAircraft(core::vector2d<int>(static_cast<int>(std::trunc(p2.X)), static_cast<int>(std::trunc(p2.Y))), K,
                 heading);
}
