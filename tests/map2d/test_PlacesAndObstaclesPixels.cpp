// Places and obstacles drawn by the 2D map on a real OpenGL device (run under
// Xvfb), directly and through the render texture tiles: a peak tinted at its
// projected pixel with its label below it; obstacles standing on their
// positions, red near the aircraft's altitude, green far below, a group as two
// half-width symbols; and a climb beyond the clearance limit redrawing the
// tiles without the obstacle.
#include "OwnStorePixelTest.h"

#include "chart/elements/ObstructionElement.h"
#include "chart/elements/POIElement.h"
#include "core/Context.h"
#include "util/UnitConverter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using irr::video::SColor;
using Pixel = irr::core::vector2d<int>;

class PlacesAndObstaclesPixelTest : public OwnStorePixelTest {
protected:
    void SetUp() override {
        OwnStorePixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // 3000 ft: 1000 ft above the low mast, level with the high one.
        setValue(ISensorData::ALTITUDE, 3000 * 0.3048);
    }
    ChartPosition obstacle(ChartPosition at, int msl, bool group) {
        ObstructionElement o;
        o.position = at, o.msl = msl, o.agl = 300, o.group = group;
        EXPECT_LT(store->saveCustomChartElement(o, 0), 0);
        return at;
    }
    // Draws a whole view of `span` degrees of latitude until its tiles are
    // complete; with QUARVEN_TEST_FRAMES set the frame is saved there as NAME.png.
    void draw(const std::string& name, bool rtt, double span = 0.3) {
        createMap(store, rtt, span);
        drawUntilComplete(name + (rtt ? "-rtt" : "-direct"));
    }
    Pixel at(const ChartPosition& p) const { return map->calcScreenCoordinates(p.longitude, p.latitude, false); }
    // Pixels of the colour in the box [x0, x1) x [y0, y1).
    int count(int x0, int y0, int x1, int y1, SColor wanted) const {
        return countPixels(std::max(0, x0), std::max(0, y0), std::min<int>(kWidth, x1), std::min<int>(kHeight, y1),
                           [wanted](SColor c) { return colorNear(c, wanted, 40); });
    }
};

const SColor kRed(0xffff0000), kGreen(0xff00ff00);

TEST_F(PlacesAndObstaclesPixelTest, ObstaclesStandOnTheirPositionsInTheClearanceColour) {
    ChartPosition high = obstacle({10.95, 47.03}, 3000, false);
    ChartPosition low = obstacle({11.05, 47.03}, 2000, false);
    ChartPosition group = obstacle({11.0, 46.95}, 3000, true);
    for (bool rtt : {false, true}) {
        draw("obstacles", rtt);
        const int s = int(0.6 * map->getElementSize());
        // Above the projected pixel, inside the symbol's box; nothing of it below.
        Pixel h = at(high), l = at(low);
        EXPECT_GT(count(h.X - s / 2, h.Y - s, h.X + s / 2 + 1, h.Y + 1, kRed), s) << "near: red, rtt " << rtt;
        EXPECT_EQ(count(h.X - s / 2, h.Y + 2, h.X + s / 2 + 1, h.Y + s, kRed), 0) << "rtt " << rtt;
        EXPECT_GT(count(l.X - s / 2, l.Y - s, l.X + s / 2 + 1, l.Y + 1, kGreen), s) << "far below: green, rtt " << rtt;
        EXPECT_EQ(count(l.X - s / 2, l.Y - s, l.X + s / 2 + 1, l.Y + 1, kRed), 0) << "rtt " << rtt;
        // A group: in the symbol's lower half a tower a quarter of the side
        // left and right of the position, none on the position's column.
        Pixel g = at(group);
        int y0 = g.Y - s / 2, y1 = g.Y - 2;
        EXPECT_GT(count(g.X - s / 4 - 1, y0, g.X - s / 4 + 2, y1, kRed), s / 2) << "left tower, rtt " << rtt;
        EXPECT_GT(count(g.X + s / 4 - 1, y0, g.X + s / 4 + 2, y1, kRed), s / 2) << "right tower, rtt " << rtt;
        EXPECT_EQ(count(g.X, y0, g.X + 1, y1, kRed), 0) << "between them, rtt " << rtt;
    }
}

TEST_F(PlacesAndObstaclesPixelTest, ClimbOutOfTheLimitRedrawsTheTilesWithoutTheObstacle) {
    ChartPosition mast = obstacle({11.05, 47.03}, 3000, false);
    draw("climb-before", true);
    const int s = int(0.6 * map->getElementSize());
    Pixel p = at(mast);
    ASSERT_GT(count(p.X - s / 2, p.Y - s, p.X + s / 2 + 1, p.Y + 1, kRed), s);
    // 1200 ft above its top: more than the map's 250 ft step, beyond the 1100 ft limit.
    setValue(ISensorData::ALTITUDE, 4200 * 0.3048);
    int frames = 0;
    do {
        renderFrame([&] { map->render({0, 0, int(kWidth), int(kHeight)}); });
    } while ((frames == 0 || map->isRedrawingTiles()) && ++frames < 100);
    int left = 0;
    for (SColor c : {kRed, kGreen, SColor(0xffffff00)})
        left += count(p.X - s / 2, p.Y - s, p.X + s / 2 + 1, p.Y + 1, c);
    EXPECT_EQ(left, 0) << "the tiles were redrawn without it";
}

TEST_F(PlacesAndObstaclesPixelTest, PeakTintedAtItsPixelWithItsLabelBelow) {
    POIElement peak;
    peak.poiType = POIElement::PEAK;
    peak.name = "Glungezer";
    peak.altitude = 8727;
    peak.position = {11.04, 47.02};
    ASSERT_LT(store->saveCustomChartElement(peak, 0), 0);
    setUnit(units::ALTITUDE, 1); // feet
    for (bool rtt : {false, true}) {
        draw("peak", rtt, 0.15);
        ASSERT_LE(map->currentDegAreaOverScreenArea, 0.095) << "peaks show their names at this zoom";
        Pixel p = at(peak.position);
        const int half = int(0.28f * float(map->getElementSize())) / 4;
        EXPECT_GT(count(p.X - half, p.Y - half, p.X + half + 1, p.Y + half + 1, SColor(0xff4c3f20)), half)
            << "rtt " << rtt;
        bool below = false;
        for (const auto* label : map->getAllLabels())
            below |= label->placed && label->text == L"Glungezer\n8727" && label->rect.UpperLeftCorner.Y >= p.Y;
        EXPECT_TRUE(below) << "its label below it, rtt " << rtt;
    }
}

} // namespace
