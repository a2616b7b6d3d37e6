// The airspace fill over the drawn airspaces of the real-data chart fixture
// (tools/make-chart-fixtures.py: control zones, an excluded class E disc, a
// class E octagon, traffic pattern boxes, class G discs, regulated and
// restricted areas, a CTA of 3000 vertices), against an independent winding
// number test in degrees on paths across both regions. Points within 60 m of
// an outline are left out of the comparison: there rounding decides.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "AirspaceFillFixture.h"
#include "chart/render/GroundFeatures.h"
#include "util/mathUtils.h"

namespace {

// Winding number in degrees, longitudes taken near the point's.
bool windingInside(const std::vector<ChartPosition>& v, const ChartPosition& p) {
    int winding = 0;
    const auto lon = [&](const ChartPosition& q) { return p.longitude + Angle180(q.longitude - p.longitude); };
    for (size_t i = 0; i < v.size(); ++i) {
        const ChartPosition& a = v[i];
        const ChartPosition& b = v[(i + 1) % v.size()];
        const double ax = lon(a), bx = lon(b);
        const double cross = (bx - ax) * (p.latitude - a.latitude) - (b.latitude - a.latitude) * (p.longitude - ax);
        if (a.latitude <= p.latitude) {
            if (b.latitude > p.latitude && cross > 0) ++winding;
        } else if (b.latitude <= p.latitude && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

// Metres from the point to the nearest edge, in the point's local frame.
double edgeDistance(const std::vector<ChartPosition>& v, const ChartPosition& p) {
    double best = 1e18;
    for (size_t i = 0; i < v.size(); ++i) {
        const auto a = ChartPosition2Vector3df64(p, v[i], 0, 50000), b = ChartPosition2Vector3df64(p, v[(i + 1) % v.size()], 0, 50000);
        const double dx = b.X - a.X, dz = b.Z - a.Z, len2 = dx * dx + dz * dz;
        const double t = len2 > 0 ? std::clamp(-(a.X * dx + a.Z * dz) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(a.X + t * dx, a.Z + t * dz));
    }
    return best;
}

TEST(AirspaceFillOnFixtureTest, StretchesAgreeWithAWindingTestAcrossBothRegions) {
    FillChart chart;
    // Leaves over both fixture regions (west of Greenwich, in the tree's 0..360 range).
    static_cast<AreaNode&>(*chart.areas[0]).children = {5, 6};
    chart.addLeaf(5, 266, 268); // Minneapolis lakes
    chart.addLeaf(6, 237, 238); // Seattle
    std::map<int, const AirspaceElement*> byId;
    int id = 500;
    int counted = 0;
    for (auto& a : rendertest::fixtureElementsOfKind<AirspaceElement>(IChartElement::AIRSPACE)) {
        byId[id] = a.get();
        chart.addElement(id++, std::move(a));
        ++counted;
    }
    ASSERT_GE(counted, 15) << "the fixture's drawn airspaces";
    AirspaceFillSource source;
    source.chart = &chart;
    source.log = [](const std::string&) {};

    struct Path {
        const char* region;
        double lat, west, east;
    } const paths[] = {{"minneapolis", 44.78, -93.45, -92.85}, {"minneapolis", 44.88, -93.45, -92.85},
                       {"minneapolis", 44.95, -93.45, -92.85}, {"minneapolis", 45.02, -93.45, -92.85},
                       {"seattle", 47.45, -122.45, -122.13},   {"seattle", 47.50, -122.45, -122.13},
                       {"seattle", 47.53, -122.45, -122.13},   {"seattle", 47.58, -122.45, -122.13}};
    int compared = 0, insideSeen = 0;
    std::set<std::string> classesSeen;
    for (const Path& path : paths) {
        const unsigned n = 400;
        auto call = pathAlong(path.lat, path.west, (path.east - path.west) / (n - 1), n);
        ASSERT_TRUE(call->continueAirspaceFill(source, 1e9));
        // Each airspace's inside points by the records.
        std::map<int, std::vector<bool>> filled;
        for (const PointCall::FilledAirspace& f : call->filledAirspaces) {
            std::vector<bool>& in = filled.try_emplace(f.id, n, false).first->second;
            const int last = f.end == int(n) - 1 && f.first <= f.end ? f.end : f.end - 1;
            for (int j = f.first; j <= last; ++j) in[j] = true;
        }
        for (const auto& [aid, airspace] : byId) {
            // The fill's own rules of what it never processes.
            const bool large = airspace->bbArea > 134511250000.0 && airspace->vertices.size() > 2000 &&
                               (airspace->airspaceClass == "G" ||
                                (airspace->top != AirspaceElement::kUnlimited && airspace->topReference == AirspaceElement::AGL) ||
                                airspace->bottom > 9999);
            const bool never = airspace->airspaceClass == "TP" || airspace->vertices.size() < 3 || large;
            const auto it = filled.find(aid);
            if (never) {
                EXPECT_EQ(it, filled.end()) << "class " << airspace->airspaceClass << " airspace " << aid << " found";
                continue;
            }
            for (unsigned j = 0; j < n; ++j) {
                const ChartPosition& p = call->points[j];
                if (edgeDistance(airspace->vertices, p) < 60.0) continue;
                const bool expected = windingInside(airspace->vertices, p);
                const bool got = it != filled.end() && it->second[j];
                ++compared;
                insideSeen += expected;
                if (expected) classesSeen.insert(airspace->airspaceClass);
                // The last point of a path ending inside is recorded as the end index, and is inside.
                EXPECT_EQ(got, expected) << path.region << " " << path.lat << " point " << j << " airspace " << aid
                                         << " class " << airspace->airspaceClass;
            }
        }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_GT(insideSeen, 300);
    EXPECT_GE(classesSeen.size(), 3u) << "the paths cross airspaces of several classes";
}

} // namespace
