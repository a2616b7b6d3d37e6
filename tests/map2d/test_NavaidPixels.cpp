// Waypoints, reporting points, the four VOR kinds and an NDB drawn by the 2D
// map on a real OpenGL device (run under Xvfb), directly and through the
// render texture tiles, in the dark and a light theme: the symbol's colour at
// the projected pixel (the VORs tinted in the light theme) and the ring under
// the selected station.
#include "OwnStorePixelTest.h"

#include "chart/elements/NDBElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "core/Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using irr::video::SColor;
using S = IChartElementRenderer::Style2D;

class NavaidPixelTest : public OwnStorePixelTest {
protected:
    // Labels off, so that only symbols lie where the probes look.
    void createMap(bool rtt) {
        MapPixelTest::createMap(store, rtt, 0.4, {{"descriptions", "0"}});
        map->setCentre({11.0, 47.0});
    }
    void draw(const std::string& name) { drawUntilComplete(name); }
    // Pixels like `wanted` within `reach` of the element's projected pixel.
    int near(const ChartPosition& p, int reach, SColor wanted) const {
        irr::core::vector2d<int> c = map->calcScreenCoordinates(p.longitude, p.latitude, false);
        return countPixels(std::max(0, c.X - reach), std::max(0, c.Y - reach), std::min(int(kWidth), c.X + reach + 1),
                           std::min(int(kHeight), c.Y + reach + 1),
                           [wanted](SColor s) { return colorNear(s, wanted, 50); });
    }
    ChartPosition at(int x, int y) const { return map->calcChartPositionFromScreenCoordinates({float(x), float(y)}, false); }
};

TEST_F(NavaidPixelTest, SymbolColoursAtTheProjectedPixelsInBothThemesAndBothDrawings) {
    struct Item { int x, y; int kind; SColor dark, light; };  // kind: 0-3 VOR kinds, 4 NDB, 5 waypoint, 6 reporting point
    const SColor white(0xffffffff), tinted(0xff0019b4);
    const Item items[] = {
        {100, 140, VORElement::KIND_VOR, white, tinted},    {260, 140, VORElement::KIND_VORTAC, white, tinted},
        {420, 140, VORElement::KIND_VORDME, white, tinted}, {560, 140, VORElement::KIND_TACAN, white, tinted},
        {120, 340, 4, SColor(0xfffba7ff), SColor(0xffa0209a)}, {320, 340, 5, white, white},
        {520, 340, 6, SColor(0xff33f8ff), SColor(0xff0012b4)},
    };
    createMap(false);
    std::vector<ChartPosition> positions;
    for (const Item& item : items) {
        ChartPosition p = at(item.x, item.y);
        positions.push_back(p);
        if (item.kind <= VORElement::KIND_TACAN) {
            VORElement vor;
            vor.ident = "V" + std::to_string(item.kind), vor.vorType = item.kind, vor.position = p;
            ASSERT_LT(store->saveCustomChartElement(vor, 0), 0);
        } else if (item.kind == 4) {
            NDBElement ndb;
            ndb.ident = "N", ndb.position = p;
            ASSERT_LT(store->saveCustomChartElement(ndb, 0), 0);
        } else {
            WaypointElement waypoint;
            waypoint.ident = "W", waypoint.rp = item.kind == 6, waypoint.position = p;
            ASSERT_LT(store->saveCustomChartElement(waypoint, 0), 0);
        }
    }
    for (S style : {S::STYLE_DARK, S::STYLE_LIGHT}) {
        context->setStyle2D(style);
        for (bool rtt : {false, true}) {
            createMap(rtt);
            draw(std::string("navaids-") + (style == S::STYLE_DARK ? "dark" : "light") + (rtt ? "-rtt" : "-direct"));
            int reach = map->getElementSize() * 3 / 8;
            for (size_t i = 0; i < positions.size(); ++i) {
                SColor wanted = style == S::STYLE_DARK ? items[i].dark : items[i].light;
                EXPECT_GT(near(positions[i], reach, wanted), 4)
                    << "kind " << items[i].kind << " style " << style << " rtt " << rtt;
            }
            // The light theme tints the VOR symbols: no white stroke is left.
            if (style == S::STYLE_LIGHT) {
                EXPECT_EQ(near(positions[0], reach, white), 0) << "rtt " << rtt;
            }
        }
    }
}

TEST_F(NavaidPixelTest, RingUnderTheSelectedStation) {
    createMap(false);
    NDBElement ndb;
    ndb.ident = "N", ndb.position = at(160, 120);  // away from the own ship in the middle
    int id = store->saveCustomChartElement(ndb, 0);
    ASSERT_LT(id, 0);
    const SColor ring(0xffffd000);
    for (bool rtt : {false, true}) {
        createMap(rtt);
        draw("ndb-plain");
        int reach = map->getElementSize();
        EXPECT_EQ(near(ndb.position, reach, ring), 0) << "rtt " << rtt;
        map->setSelectedId(id);  // the pilot's own beacon, selected on the map
        draw(rtt ? "ndb-selected-rtt" : "ndb-selected-direct");
        EXPECT_GT(near(ndb.position, reach, ring), 10) << "rtt " << rtt;
        EXPECT_GT(near(ndb.position, 3, SColor(0xfffba7ff)), 0) << "the symbol above the ring, rtt " << rtt;
    }
}

} // namespace
