// Airspaces drawn by the 2D map on a real OpenGL device (run under Xvfb),
// directly and through the render texture tiles, in the dark and a light
// theme: the band colour on the side of the outline the offset rule gives
// (strips just inside and just outside one edge of a clockwise outline, along
// at least half of that edge), the translucent fill of a surface control zone
// and none in a raised one, the excluded area's band outside, and the glow of
// the selected airspace.
#include "chart/render/GroundFeatures.h"
#include "OwnStorePixelTest.h"

#include "chart/elements/AirspaceElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "core/Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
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
    using Test = std::function<bool(SColor)>;
    // The band's own colour: the dark style's bands are flat colour.
    static Test flat(SColor band) {
        return [band](SColor s) { return colorNear(s, band, 24); };
    }
    // Pixels leaning clearly from the background towards `band`: the light
    // style's hatchings and shaded lines blend the band with what lies under it.
    Test leaning(SColor band) const {
        const int reference = distance(background(), band), margin = std::min(90, reference / 3);
        return [band, reference, margin](SColor s) { return distance(s, band) + margin < reference; };
    }
    // The rows probed along r's west edge: the middle half of its height.
    static int top(const irr::core::rect<int>& r) { return r.UpperLeftCorner.Y + r.getHeight() / 4; }
    static int bottom(const irr::core::rect<int>& r) { return r.LowerRightCorner.Y - r.getHeight() / 4; }
    // A band along at least half the probed length of the edge (dashes leave gaps).
    static int halfTheEdge(const irr::core::rect<int>& r) { return (bottom(r) - top(r)) / 2; }
    // Pixels for which `is` holds in the strip of columns [x0, x1) over the probed rows.
    int inColumns(const irr::core::rect<int>& r, int x0, int x1, const Test& is) const {
        return countPixels(x0, top(r), x1, bottom(r), is);
    }
    // Inside (right of the west edge, as the band of a clockwise outline lies)
    // and outside strips of three columns along the west edge: the bands are
    // three to four pixels wide on this frame.
    int inside(const irr::core::rect<int>& r, const Test& is) const {
        return inColumns(r, r.UpperLeftCorner.X, r.UpperLeftCorner.X + 3, is);
    }
    int outside(const irr::core::rect<int>& r, const Test& is) const {
        return inColumns(r, r.UpperLeftCorner.X - 3, r.UpperLeftCorner.X, is);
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
        {"raised C", "C", 1500, false, "", {40, 40, 200, 220}, SColor(0xfff700f7), SColor(0xff122484), 1},
        {"excluded RA", "RA", 1500, true, "", {240, 40, 400, 220}, SColor(0xffff3c3c), SColor(0xffff003a), -1},
        {"TMZ", "RAS", 1500, false, "Hohenfels TMZ", {440, 40, 600, 220}, SColor(0xff101112), SColor(0xff101112), 1},
        {"RAS FIS", "RAS", 1500, false, "Langen FIS", {40, 260, 200, 440}, SColor(0xff00c602), SColor(0xff00c01d), 1},
        {"surface D", "D", 0, false, "", {240, 260, 400, 440}, SColor(0xff8ac6ff), SColor(0xff122484), 0},
    };
    for (const Zone& z : zones) save(z.airspaceClass, z.bottom, z.r, z.excludes, z.name);
    for (S style : {S::STYLE_DARK, S::STYLE_LIGHT}) {
        context->setStyle2D(style);
        for (bool rtt : {false, true}) {
            createMap(rtt);
            draw(std::string("airspaces-") + (style == S::STYLE_DARK ? "dark" : "light") + (rtt ? "-rtt" : "-direct"));
            for (const Zone& z : zones) {
                const Test is = style == S::STYLE_DARK ? flat(z.dark) : leaning(z.light);
                int in = inside(z.r, is), out = outside(z.r, is);
                SCOPED_TRACE(std::string(z.what) + " style " + std::to_string(style) + " rtt " + std::to_string(rtt));
                EXPECT_GE(z.side > 0 ? in : z.side < 0 ? out : in + out, halfTheEdge(z.r)) << "band on its side";
                if (z.side != 0) {
                    EXPECT_EQ(z.side > 0 ? out : in, 0) << "nothing on the other side";
                } else if (style == S::STYLE_DARK) {
                    // Centred on the outline: the flat band shows on both sides of it.
                    EXPECT_GE(std::min(in, out), halfTheEdge(z.r)) << "centred";
                }
            }
            // The translucent fill: half the fill colour over the background, not the fill itself.
            const SColor fill(0xffff6b3d), bg = background();
            SColor blended(255, (bg.getRed() + 0xff) / 2, (bg.getGreen() + 0x6b) / 2, (bg.getBlue() + 0x3d) / 2);
            const irr::core::rect<int>& surface = zones[4].r;
            irr::core::vector2d<int> c = surface.getCenter();
            EXPECT_GT(countPixels(c.X - 10, c.Y - 10, c.X + 10, c.Y + 10,
                                  [&](SColor s) { return colorNear(s, blended, 16); }),
                      360)
                << "style " << style << " rtt " << rtt << " centre " << std::hex << pixel(c.X, c.Y).color
                << " background " << bg.color;
            EXPECT_EQ(countPixels(c.X - 10, c.Y - 10, c.X + 10, c.Y + 10, [&](SColor s) { return colorNear(s, fill, 24); }),
                      0);
            // No fill inside the raised zone.
            irr::core::vector2d<int> raised = zones[0].r.getCenter();
            EXPECT_TRUE(colorNear(pixel(raised.X, raised.Y), bg, 4))
                << "style " << style << " rtt " << rtt << " " << std::hex << pixel(raised.X, raised.Y).color;
        }
    }
}

TEST_F(AirspacePixelTest, GlowOfTheSelectedAirspace) {
    createMap(false);
    const irr::core::rect<int> r(120, 100, 520, 380);
    int id = save("E", 1500, r);
    const SColor white(0xffffffff);
    for (bool rtt : {false, true}) {
        createMap(rtt);
        draw(rtt ? "airspace-plain-rtt" : "airspace-plain-direct");
        EXPECT_EQ(inside(r, leaning(white)), 0) << "rtt " << rtt;
        map->setSelectedId(id);
        draw(rtt ? "airspace-selected-rtt" : "airspace-selected-direct");
        EXPECT_GE(inside(r, leaning(white)), halfTheEdge(r)) << "rtt " << rtt;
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
            EXPECT_GT(drawn, 1200) << "style " << style << " span " << span;
        }
    }
}

} // namespace
