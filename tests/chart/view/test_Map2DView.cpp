// The map's projection and view measures, as tables of views and positions.
#include "chart/view/Map2DView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

MapFrame frame(double west, double east, double north, double south, int w, int h) {
    MapFrame f;
    f.west = west, f.east = east, f.north = north, f.south = south, f.width = w, f.height = h;
    return f;
}

struct ProjectionCase {
    const char* what;
    MapFrame frame;
    double lon, lat;
    float x, y;
    int rx, ry;
};

TEST(Map2DViewTest, ProjectsIntoFramesAndBack) {
    const ProjectionCase cases[] = {
        {"middle", frame(10, 12, 48, 46, 200, 100), 11, 47, 100, 50, 100, 50},
        {"north-west corner", frame(10, 12, 48, 46, 200, 100), 10, 48, 0, 0, 0, 0},
        {"half a pixel rounds away from zero", frame(0, 200, 100, 0, 200, 100), 10.5, 99.5, 10.5f, 0.5f, 11, 1},
        {"negative half rounds away from zero", frame(0, 200, 100, 0, 200, 100), -0.5, 100.5, -0.5f, -0.5f, -1, -1},
        {"across the date line, east side", frame(179, 181, 1, -1, 200, 200), -179.5, 0, 150, 100, 150, 100},
        {"across the date line, west side", frame(179, 181, 1, -1, 200, 200), 179.5, 0, 50, 100, 50, 100},
        {"copy nearest the middle", frame(-10, 10, 10, -10, 100, 100), 365, 0, 75, 50, 75, 50},
        {"render texture tile", frame(11, 11.5, 47.5, 47, 512, 512), 11.25, 47.25, 256, 256, 256, 256},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        irr::core::vector2d<float> p = Map2DView::project(c.frame, c.lon, c.lat);
        EXPECT_NEAR(p.X, c.x, 1e-3);
        EXPECT_NEAR(p.Y, c.y, 1e-3);
        irr::core::vector2d<int> r = Map2DView::projectRounded(c.frame, c.lon, c.lat);
        EXPECT_EQ(r.X, c.rx);
        EXPECT_EQ(r.Y, c.ry);
        ChartPosition back = Map2DView::unproject(c.frame, p);
        double lonError = std::fmod(back.longitude - c.lon + 540.0, 360.0) - 180.0;
        EXPECT_NEAR(lonError, 0.0, 1e-6);
        EXPECT_NEAR(back.latitude, c.lat, 1e-6);
    }
}

// The projection as it was first written (remainder and two divisions for
// every position), the reference the per-vertex fast path must equal exactly.
irr::core::vector2d<float> projectedWithRemainder(const MapFrame& f, double longitude, double latitude) {
    double d = std::fmod(longitude - (f.west + f.east) / 2 + 180.0, 360.0);
    if (d < 0) d += 360.0;
    const double x = f.width / 2.0 + f.width * (d - 180.0) / (f.east - f.west);
    const double y = f.height * (f.north - latitude) / (f.north - f.south);
    return {float(x), float(y)};
}

// Frames on both sides of the date line, at the poles, wider than half the
// globe, a tile and one upside down (north below south: y of -0 at its top
// edge); longitudes at, a hair off and many turns beyond +-180.
std::vector<MapFrame> awkwardFrames() {
    return {
        frame(10, 12, 48, 46, 200, 100),     frame(179, 181, 1, -1, 200, 200),
        frame(-181, -179, 1, -1, 640, 480),  frame(-10, 350, 90, -90, 1280, 720),
        frame(-30, 30, 90, 60, 512, 512),    frame(150, 210, -60, -90, 300, 700),
        frame(11, 11.5, 47.5, 47, 512, 512), frame(-179.999, 180.001, 45, 44, 3, 1),
        frame(10, 12, 46, 48, 200, 100),
    };
}

std::vector<double> awkwardLongitudes(const MapFrame& f) {
    const double hair = std::ldexp(1.0, -40), middle = (f.west + f.east) / 2;
    return {0.0, -0.0, 180.0, -180.0, 180.0 - hair, -180.0 + hair, 179.999, -179.999, 360.0, -360.0,
            540.0, -540.0 + hair, 1e6 + 0.3, -1e6 - 0.3, middle + 180.0, middle - 180.0,
            middle + 180.0 - hair, middle - 180.0 - hair, middle + 180.0 + hair, middle, f.west,
            f.east, 11.25, std::nan("")};
}

std::vector<double> awkwardLatitudes(const MapFrame& f) {
    return {90.0, -90.0, 0.0, 47.25, 89.9999999, -89.9999999, f.north, f.south};
}

TEST(Map2DViewTest, ProjectionEqualsTheRemainderFormExactly) {
    for (const MapFrame& f : awkwardFrames()) {
        for (double lon : awkwardLongitudes(f))
            for (double lat : awkwardLatitudes(f)) {
                const irr::core::vector2d<float> expected = projectedWithRemainder(f, lon, lat);
                const irr::core::vector2d<float> got = Map2DView::project(f, lon, lat);
                SCOPED_TRACE(testing::Message() << "frame " << f.west << ".." << f.east << " lon " << lon << " lat "
                                                << lat);
                if (std::isnan(expected.X)) EXPECT_TRUE(std::isnan(got.X));
                else EXPECT_EQ(expected.X, got.X);
                EXPECT_EQ(expected.Y, got.Y);
            }
    }
}

std::uint32_t bitsOf(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Outlines are projected a whole vertex list at a time: the same bits as one
// position at a time, the sign of a zero included, and nothing written beyond the list.
TEST(Map2DViewTest, ProjectingAListEqualsProjectingEachPositionBitForBit) {
    for (const MapFrame& f : awkwardFrames()) {
        std::vector<ChartPosition> positions;
        for (double lon : awkwardLongitudes(f))
            for (double lat : awkwardLatitudes(f)) positions.push_back({lon, lat});
        positions.push_back({11.25, std::nan("")});
        positions.push_back({std::numeric_limits<double>::infinity(), 47.0});
        const irr::core::vector2d<float> untouched(-12345.f, -6789.f);
        std::vector<irr::core::vector2d<float>> out(positions.size() + 1, untouched);
        Map2DView::projectAll(f, positions.data(), positions.size(), out.data());
        for (size_t i = 0; i < positions.size(); ++i) {
            const irr::core::vector2d<float> want = Map2DView::project(f, positions[i].longitude, positions[i].latitude);
            SCOPED_TRACE(testing::Message() << "frame " << f.west << ".." << f.east << " north " << f.north << " lon "
                                            << positions[i].longitude << " lat " << positions[i].latitude);
            if (std::isnan(want.X)) EXPECT_TRUE(std::isnan(out[i].X));
            else EXPECT_EQ(bitsOf(out[i].X), bitsOf(want.X)) << out[i].X << " for " << want.X;
            if (std::isnan(want.Y)) EXPECT_TRUE(std::isnan(out[i].Y));
            else EXPECT_EQ(bitsOf(out[i].Y), bitsOf(want.Y)) << out[i].Y << " for " << want.Y;
        }
        EXPECT_EQ(bitsOf(out.back().X), bitsOf(untouched.X));
        EXPECT_EQ(bitsOf(out.back().Y), bitsOf(untouched.Y));
        Map2DView::projectAll(f, positions.data(), 0, out.data()); // nothing to do, nothing read
    }
}

TEST(Map2DViewTest, InsideWithMarginsModulo360) {
    struct Case {
        const char* what;
        MapFrame frame;
        double lon, lat, marginLon, marginLat;
        bool inside;
    } cases[] = {
        {"inside", frame(10, 12, 48, 46, 100, 100), 11, 47, 0, 0, true},
        {"east of the frame", frame(10, 12, 48, 46, 100, 100), 12.5, 47, 0, 0, false},
        {"east, within the margin", frame(10, 12, 48, 46, 100, 100), 12.5, 47, 1, 0, true},
        {"north, within the margin", frame(10, 12, 48, 46, 100, 100), 11, 48.4, 0, 0.5, true},
        {"south of the margin", frame(10, 12, 48, 46, 100, 100), 11, 45.4, 0, 0.5, false},
        {"a copy 360 degrees on", frame(10, 12, 48, 46, 100, 100), 371, 47, 0, 0, true},
        {"over the date line", frame(179, 181, 1, -1, 100, 100), -179.5, 0, 0, 0, true},
        {"over the date line, outside", frame(179, 181, 1, -1, 100, 100), -178.5, 0, 0, 0, false},
        {"a frame wider than the world", frame(-200, 200, 10, -10, 100, 100), 123, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Map2DView::isInside(c.frame, {c.lon, c.lat}, c.marginLon, c.marginLat), c.inside);
    }
}

TEST(Map2DViewTest, ViewMeasures) {
    struct Case {
        const char* what;
        ChartPosition centre;
        double span;
        int panelW, panelH, screenW, screenH;
        double lonSpan, zoom, resolution, elementSize;
    } cases[] = {
        // Equator, a square panel filling the screen: longitude span = latitude span.
        {"equator", {0, 0}, 1.0, 500, 500, 500, 500, 1.0, 1.0, 111194.94 / 500, 25},
        // Half the screen: the zoom measure doubles.
        {"half the screen", {0, 0}, 1.0, 500, 500, 1000, 500, 1.0, 2.0, 111194.94 / 500, 35},
        // 60 degrees north: cos = 0.5 doubles the longitude span.
        {"sixty north", {11, 60}, 2.0, 400, 200, 400, 200, 8.0, 16.0, 2 * 111194.94 / 200, 14},
        // At the pole the cosine stays at 0.01.
        {"pole", {0, 90}, 1.0, 100, 100, 100, 100, 100.0, 100.0, 111194.94 / 100, 5},
        // Spans are clamped to [0.005, 90].
        {"too close", {0, 0}, 0.001, 100, 100, 100, 100, 0.005, 0.005 * 0.005, 0.005 * 111194.94 / 100, 5},
        {"too far", {0, 0}, 200, 100, 100, 100, 100, 90, 8100, 90 * 111194.94 / 100, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map2DView view;
        view.setScreenSize(c.screenW, c.screenH);
        view.setPanelSize(c.panelW, c.panelH);
        view.setCentre(c.centre);
        view.setLatitudeSpan(c.span);
        EXPECT_NEAR(view.getLongitudeSpan(), c.lonSpan, 1e-6 * c.lonSpan);
        EXPECT_NEAR(view.zoomMeasure(), c.zoom, 1e-6 * c.zoom);
        EXPECT_NEAR(view.verticalResolution(), c.resolution, 1e-6 * c.resolution);
        EXPECT_EQ(view.elementSize(0.05), c.elementSize);
        EXPECT_NEAR(view.getFrame().north - view.getFrame().south, view.getLatitudeSpan(), 1e-9);
    }
}

TEST(Map2DViewTest, VisibleAreaAlongTheNorthernEdge) {
    Map2DView view;
    view.setScreenSize(200, 100);
    view.setPanelSize(200, 100);
    view.setCentre({11, 47});
    view.setLatitudeSpan(1.0);
    double north = 47.5 * 0.017453292522222223;
    double expected = view.getLongitudeSpan() * std::cos(north) * 111194.94 * 111194.94;
    EXPECT_NEAR(view.visibleAreaSqm(), expected, expected * 1e-9);
}

TEST(Map2DViewTest, RefusesSpansThatAreNotNumbers) {
    Map2DView view;
    view.setLatitudeSpan(2.0);
    view.setLatitudeSpan(std::nan(""));
    EXPECT_EQ(view.getLatitudeSpan(), 2.0);
}

} // namespace
