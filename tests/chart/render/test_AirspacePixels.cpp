// Airspaces drawn by the 2D map on a real OpenGL device (run under Xvfb),
// directly and through the render texture tiles, in the dark and a light
// theme: the band colour on the side of the outline the offset rule gives
// (strips just inside and just outside one edge of a clockwise outline), the
// translucent fill of a surface control zone and none in a raised one, the
// excluded area's band outside, and the glow of the selected airspace.
#include "GroundFeatures.h"
#include "OwnStorePixelTest.h"

#include "chart/elements/AirspaceElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "core/Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ios>
#include <string>

namespace {

using irr::video::SColor;
using S = IChartElementRenderer::Style2D;

// A grey background, so that dark bands (TMZ) show as well as bright ones.
const SColor kBackground(255, 128, 128, 128);

class AirspacePixelTest : public OwnStorePixelTest {
protected:
    // Labels off, so that only bands and fills lie where the probes look.
    void createMap(bool rtt) {
        MapPixelTest::createMap(store, rtt, 0.4, {{"descriptions", "0"}});
        map->setCentre({11.0, 47.0});
    }
    void draw(const std::string& name) {
        int frames = 0;
        do {
            renderFrame([&] { map->render({0, 0, int(kWidth), int(kHeight)}); }, kBackground);
        } while (map->isRedrawingTiles() && ++frames < 100);
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name + ".png");
    }
    ChartPosition at(int x, int y) const { return map->calcChartPositionFromScreenCoordinates({float(x), float(y)}, false); }
    // A rectangle of the screen as a clockwise outline (north-west first).
    int save(const char* airspaceClass, int bottom, irr::core::rect<int> r, bool excludes = false,
             const char* name = "") {
        AirspaceElement a;
        a.airspaceClass = airspaceClass, a.bottom = bottom, a.top = 5000, a.excludes = excludes, a.name = name;
        a.vertices = {at(r.UpperLeftCorner.X, r.UpperLeftCorner.Y), at(r.LowerRightCorner.X, r.UpperLeftCorner.Y),
                      at(r.LowerRightCorner.X, r.LowerRightCorner.Y), at(r.UpperLeftCorner.X, r.LowerRightCorner.Y)};
        a.recalculateBoundingBox();
        int id = store->saveCustomChartElement(a, 0);
        EXPECT_LT(id, 0);
        return id;
    }
    // The background where nothing is drawn (the tiles clear to their own colour).
    SColor background() const { return pixel(int(kWidth) - 5, int(kHeight) - 5); }
    static int distance(SColor a, SColor b) {
        return std::abs(int(a.getRed()) - int(b.getRed())) + std::abs(int(a.getGreen()) - int(b.getGreen())) +
               std::abs(int(a.getBlue()) - int(b.getBlue()));
    }
    // Pixels leaning clearly from the background towards `band` (thin,
    // textured bands are blended with what lies under them), in the strip of
    // columns [x0, x1) over the middle half of r's height.
    int inColumns(const irr::core::rect<int>& r, int x0, int x1, SColor band) const {
        int h = r.getHeight();
        const int reference = distance(background(), band), margin = std::min(90, reference / 3);
        return countPixels(x0, r.UpperLeftCorner.Y + h / 4, x1, r.LowerRightCorner.Y - h / 4,
                           [&](SColor s) { return distance(s, band) + margin < reference; });
    }
    // Inside (right of the west edge, as the band of a clockwise outline lies)
    // and outside strips of three columns along the west edge.
    int inside(const irr::core::rect<int>& r, SColor c) const {
        return inColumns(r, r.UpperLeftCorner.X, r.UpperLeftCorner.X + 3, c);
    }
    int outside(const irr::core::rect<int>& r, SColor c) const {
        return inColumns(r, r.UpperLeftCorner.X - 3, r.UpperLeftCorner.X, c);
    }
};

struct Zone {
    const char* what;
    const char* airspaceClass;
    int bottom;
    bool excludes;
    const char* name;
    irr::core::rect<int> r;
    SColor dark, light;  // band colours
    int side;             // 1 inside, -1 outside, 0 centred (both)
};

TEST_F(AirspacePixelTest, BandColourAndSideInBothThemesAndBothDrawings) {
    createMap(false);
    const Zone zones[] = {
        {"raised C", "C", 1500, false, "", {20, 20, 100, 110}, SColor(0xfff700f7), SColor(0xff122484), 1},
        {"excluded RA", "RA", 1500, true, "", {120, 20, 200, 110}, SColor(0xffff3c3c), SColor(0xffff003a), -1},
        {"TMZ", "RAS", 1500, false, "Hohenfels TMZ", {220, 20, 300, 110}, SColor(0xff101112), SColor(0xff101112), 1},
        {"RAS FIS", "RAS", 1500, false, "Langen FIS", {20, 130, 100, 220}, SColor(0xff00c602), SColor(0xff00c01d), 1},
        {"surface D", "D", 0, false, "", {120, 130, 200, 220}, SColor(0xff8ac6ff), SColor(0xff122484), 0},
    };
    for (const Zone& z : zones) save(z.airspaceClass, z.bottom, z.r, z.excludes, z.name);
    for (S style : {S::STYLE_DARK, S::STYLE_LIGHT}) {
        context->setStyle2D(style);
        for (bool rtt : {false, true}) {
            createMap(rtt);
            draw(std::string("airspaces-") + (style == S::STYLE_DARK ? "dark" : "light") + (rtt ? "-rtt" : "-direct"));
            for (const Zone& z : zones) {
                SColor c = style == S::STYLE_DARK ? z.dark : z.light;
                int in = inside(z.r, c), out = outside(z.r, c);
                SCOPED_TRACE(std::string(z.what) + " style " + std::to_string(style) + " rtt " + std::to_string(rtt));
                EXPECT_GT(z.side > 0 ? in : z.side < 0 ? out : in + out, 4) << "band on its side";
                if (z.side != 0) EXPECT_EQ(z.side > 0 ? out : in, 0) << "nothing on the other side";
            }
            // The translucent fill: half the fill colour over the background, not the fill itself.
            const SColor fill(0xffff6b3d), bg = background();
            SColor blended(255, (bg.getRed() + 0xff) / 2, (bg.getGreen() + 0x6b) / 2, (bg.getBlue() + 0x3d) / 2);
            const irr::core::rect<int>& surface = zones[4].r;
            irr::core::vector2d<int> c = surface.getCenter();
            EXPECT_GT(countPixels(c.X - 5, c.Y - 5, c.X + 5, c.Y + 5, [&](SColor s) { return colorNear(s, blended, 16); }),
                      90)
                << "style " << style << " rtt " << rtt << " centre " << std::hex << pixel(c.X, c.Y).color
                << " background " << bg.color;
            EXPECT_EQ(countPixels(c.X - 5, c.Y - 5, c.X + 5, c.Y + 5, [&](SColor s) { return colorNear(s, fill, 24); }), 0);
            // No fill inside the raised zone.
            irr::core::vector2d<int> raised = zones[0].r.getCenter();
            EXPECT_TRUE(colorNear(pixel(raised.X, raised.Y), bg, 4))
                << "style " << style << " rtt " << rtt << " " << std::hex << pixel(raised.X, raised.Y).color;
        }
    }
}

TEST_F(AirspacePixelTest, GlowOfTheSelectedAirspace) {
    createMap(false);
    const irr::core::rect<int> r(60, 50, 260, 190);
    int id = save("E", 1500, r);
    const SColor white(0xffffffff);
    for (bool rtt : {false, true}) {
        createMap(rtt);
        draw(rtt ? "airspace-plain-rtt" : "airspace-plain-direct");
        EXPECT_EQ(inside(r, white), 0) << "rtt " << rtt;
        map->setSelectedId(id);
        draw(rtt ? "airspace-selected-rtt" : "airspace-selected-direct");
        EXPECT_GT(inColumns(r, r.UpperLeftCorner.X, r.UpperLeftCorner.X + 3, white), 4) << "rtt " << rtt;
    }
}

// The fixture's Minneapolis region as a pilot sees it, in both styles at three
// zoom levels (frames saved with QUARVEN_TEST_FRAMES for a person to judge):
// the bands are there at every level, and the control zones' fill only close in.
TEST_F(AirspacePixelTest, FixtureRegionInBothStylesAtThreeZooms) {
    for (auto& a : rendertest::fixtureElementsOfKind<AirspaceElement>(IChartElement::AIRSPACE))
        ASSERT_LT(store->saveCustomChartElement(*a, 0), 0);
    // The map follows the aircraft: fly it there.
    auto& position = sensor->record<Position_Data>(ISensorData::POSITION);
    position.longitude = -93.2, position.latitude = 44.95;
    for (S style : {S::STYLE_DARK, S::STYLE_LIGHT}) {
        context->setStyle2D(style);
        for (double span : {0.3, 1.0, 3.0}) {
            MapPixelTest::createMap(store, false, span, {{"descriptions", "1"}});
            map->setCentre({-93.2, 44.95});
            draw("fixture-minneapolis-" + std::string(style == S::STYLE_DARK ? "dark-" : "light-") +
                 std::to_string(int(span * 10)));
            const SColor bg = background();
            int drawn = countPixels(0, 0, int(kWidth), int(kHeight), [&](SColor c) { return !colorNear(c, bg, 12); });
            EXPECT_GT(drawn, 300) << "style " << style << " span " << span;
        }
    }
}

} // namespace
