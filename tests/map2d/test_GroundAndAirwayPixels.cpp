// Ground features, airways and the translucent place symbols of the second
// light theme drawn by the 2D map on a real OpenGL device (run under Xvfb),
// directly and through the render texture tiles: an apron filled in its
// colour with its black outline, a highway in the theme's colour (at its
// two-pixel minimum and at its real width), a lake opaque in theme 1 and
// translucent in theme 2; an airway in its family colour along its segment
// with the arrow at the middle of a one-way leg and the glow under the
// selected one. The probe of theme 2's translucent place symbols waits,
// disabled, for the symbol quads to take their tint's alpha (see there).
#include "chart/render/GroundFeatures.h"
#include "OwnStorePixelTest.h"

#include "chart/elements/POIElement.h"
#include "core/Context.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using irr::video::SColor;
using Pixel = irr::core::vector2d<int>;
using S = IChartElementRenderer::Style2D;

class GroundAndAirwayPixelTest : public OwnStorePixelTest {
protected:
    void TearDown() override {
        if (context) context->setStyle2D(S::STYLE_DARK);
        OwnStorePixelTest::TearDown();
    }
    int save(const IChartElement& element) {
        int id = store->saveCustomChartElement(element, 0);
        EXPECT_LT(id, 0);
        return id;
    }
    void draw(const std::string& name, bool rtt, double span, const IniFile::Section& extra = {}) {
        createMap(store, rtt, span, extra);
        drawUntilComplete(name + (rtt ? "-rtt" : "-direct"));
    }
    Pixel at(const ChartPosition& p) const { return map->calcScreenCoordinates(p.longitude, p.latitude, false); }
    int count(int x0, int y0, int x1, int y1, const std::function<bool(SColor)>& test) const {
        return countPixels(std::max(0, x0), std::max(0, y0), std::min<int>(kWidth, x1), std::min<int>(kHeight, y1),
                           test);
    }
    static std::function<bool(SColor)> near(SColor wanted, int tolerance) {
        return [wanted, tolerance](SColor c) { return colorNear(c, wanted, tolerance); };
    }
    // The colour drawn at `alpha` / 255 over the ground.
    static SColor over(SColor ground, SColor colour, int alpha) {
        auto mix = [alpha](int g, int c) { return (g * (255 - alpha) + c * alpha) / 255; };
        return SColor(255, mix(ground.getRed(), colour.getRed()), mix(ground.getGreen(), colour.getGreen()),
                      mix(ground.getBlue(), colour.getBlue()));
    }
    static std::string rgb(SColor c) {
        return std::to_string(c.getRed()) + "," + std::to_string(c.getGreen()) + "," + std::to_string(c.getBlue());
    }
};

TEST_F(GroundAndAirwayPixelTest, ApronHighwayAndLakeInTheirColours) {
    using rendertest::groundFeature;
    using rendertest::squareAt;
    save(groundFeature(13, 1, squareAt(10.955, 47.02, 0.04)));        // lake
    save(groundFeature(4, 1, squareAt(10.965, 47.01, 0.02)));         // apron inside it
    save(groundFeature(9, 0, {{11.02, 46.9}, {11.02, 47.1}}));        // highway line without width
    save(groundFeature(9, 0, {{11.003, 47.0005}, {11.003, 47.002}})); // a short one near the centre
    const ChartPosition lakeOnly{10.96, 47.015}, apronMiddle{10.975, 47.0}, roadMiddle{11.02, 47.0};
    auto red = [](SColor c) { return c.getRed() >= 0xc0 && c.getGreen() < 0x30 && c.getBlue() < 0x30; };
    for (bool rtt : {false, true}) {
        // 23 m a pixel, the scale at which a highway needs its pixel minimum.
        context->setStyle2D(S::STYLE_LIGHT);
        draw("ground-theme1", rtt, 0.1);
        ASSERT_LE(map->currentDegAreaOverScreenArea, 0.085) << "airport surfaces show at this zoom";
        Pixel lake = at(lakeOnly), apron = at(apronMiddle), road = at(roadMiddle);
        EXPECT_TRUE(colorNear(pixel(lake.X, lake.Y), SColor(0xffa1cfe6), 8))
            << "opaque lake, rtt " << rtt << ": " << rgb(pixel(lake.X, lake.Y));
        EXPECT_TRUE(colorNear(pixel(apron.X, apron.Y), SColor(0xff191919), 8))
            << "apron fill, rtt " << rtt << ": " << rgb(pixel(apron.X, apron.Y));
        // Its western edge: the black outline between the lake and the fill.
        Pixel edge = at({10.965, 47.0});
        EXPECT_GE(count(edge.X - 2, edge.Y, edge.X + 3, edge.Y + 1, near(SColor(0xff000000), 6)), 1)
            << "outline, rtt " << rtt;
        // 12 m is half a pixel here: the band's two-pixel minimum keeps a full red pixel.
        EXPECT_GE(count(road.X - 4, road.Y, road.X + 5, road.Y + 1, red), 1) << "highway at its minimum, rtt " << rtt;

        context->setStyle2D(S::STYLE_LIGHT_2);
        draw("ground-theme2", rtt, 0.1);
        EXPECT_EQ(count(apron.X - 1, apron.Y - 1, apron.X + 2, apron.Y + 2, near(SColor(0xff191919), 8)), 9)
            << "the apron is opaque in every theme, rtt " << rtt;
        // A quarter of the lake's colour over the ground (the map's corner, outside every feature).
        SColor thin = pixel(lake.X, lake.Y), expected = over(pixel(5, 5), SColor(0xffa1cfe6), 0x40);
        EXPECT_TRUE(colorNear(thin, expected, 10))
            << "translucent lake, rtt " << rtt << ": " << rgb(thin) << " for " << rgb(expected);

        // Zoomed in, the highway's 12 m are about ten pixels, six of them full red.
        context->setStyle2D(S::STYLE_LIGHT);
        draw("highway-near", rtt, 0.005);
        road = at({11.003, 47.0015});
        EXPECT_GE(count(road.X - 6, road.Y, road.X + 7, road.Y + 1, red), 5) << "12 m wide, rtt " << rtt;
    }
}

TEST_F(GroundAndAirwayPixelTest, AirwayInItsFamilyColourWithArrowAndGlow) {
    using rendertest::airwaySegment;
    const ChartPosition a0{10.96, 47.01}, a1{11.04, 47.01}, b0{10.96, 46.99}, b1{11.04, 46.99};
    save(airwaySegment(a0, a1, "T161", true, false, true));  // one-way, blue
    const int selected = save(airwaySegment(b0, b1, "I21")); // two-way, tan
    const SColor blue(0xff3c96e1), tan(0xffcdaa78);
    for (bool rtt : {false, true}) {
        createMap(store, rtt, 0.05, {{"airways", "1"}});
        map->setSelectedId(selected);
        drawUntilComplete(std::string("airways") + (rtt ? "-rtt" : "-direct"));
        // The line is round(0.00442715 x 640) = 3 pixels wide here.
        Pixel s = at(a0), e = at(a1), mid = (s + e) / 2, quarter = (s * 3 + e) / 4;
        // Along the segment: its colour on the line at the quarter (at least
        // two of its rows across seven columns), nothing a few pixels off it.
        EXPECT_GE(count(quarter.X - 3, quarter.Y - 1, quarter.X + 4, quarter.Y + 2, near(blue, 40)), 14)
            << "along the segment, rtt " << rtt;
        EXPECT_EQ(count(quarter.X - 3, quarter.Y - 8, quarter.X + 4, quarter.Y - 4, near(blue, 40)), 0)
            << "rtt " << rtt;
        // Three columns across the line: at the middle the arrow covers four
        // line widths and more; at the quarter only the line's three rows.
        const int across = count(mid.X - 1, mid.Y - 10, mid.X + 2, mid.Y + 11, near(blue, 60));
        EXPECT_GE(across, 36) << "the arrow at the middle, rtt " << rtt;
        EXPECT_LE(count(quarter.X - 1, quarter.Y - 10, quarter.X + 2, quarter.Y + 11, near(blue, 60)), 9)
            << "rtt " << rtt;

        // The selected segment: its own colour on the line, the amber glow on
        // both sides of it (two rows each across seven columns).
        Pixel q2 = (at(b0) * 3 + at(b1)) / 4;
        EXPECT_GE(count(q2.X - 3, q2.Y - 1, q2.X + 4, q2.Y + 2, near(tan, 40)), 14) << "rtt " << rtt;
        auto amber = [](SColor c) {
            return c.getRed() > 90 && c.getRed() >= c.getGreen() && c.getBlue() < c.getGreen() / 2 + 10 &&
                   !colorNear(c, SColor(0xffcdaa78), 20);
        };
        EXPECT_GE(count(q2.X - 3, q2.Y - 4, q2.X + 4, q2.Y - 1, amber), 14) << "the glow above it, rtt " << rtt;
        EXPECT_GE(count(q2.X - 3, q2.Y + 2, q2.X + 4, q2.Y + 5, amber), 14) << "the glow below it, rtt " << rtt;
        EXPECT_EQ(count(quarter.X - 3, quarter.Y - 4, quarter.X + 4, quarter.Y + 5, amber), 0)
            << "no glow under the other, rtt " << rtt;
    }
}

// The place symbols of the second light theme carry the alpha 0xc4 in their
// tint; the engine's alpha-channel material alone would take alpha from the
// texture and draw them as opaque as in theme 1.
TEST_F(GroundAndAirwayPixelTest, SecondLightThemeLetsTheGroundShowThroughPlaceSymbols) {
    POIElement city;
    city.poiType = POIElement::CITY;
    city.name = "Hall";
    city.position = {11.01, 47.005};
    save(city);
    for (bool rtt : {false, true}) {
        SColor seen[2], ground;
        for (int i = 0; i < 2; ++i) {
            context->setStyle2D(i == 0 ? S::STYLE_LIGHT : S::STYLE_LIGHT_2);
            draw(std::string("city-theme") + (i == 0 ? "1" : "2"), rtt, 0.1);
            ASSERT_LE(map->currentDegAreaOverScreenArea, 0.87) << "cities show at this zoom";
            // Inside the symbol's yellow disc, between its centre dot and its rim.
            Pixel p = at(city.position);
            const int r = int(0.4f * float(map->getElementSize()) * 12.0f / 64.0f);
            seen[i] = pixel(p.X + r, p.Y);
            ground = pixel(5, 5);
            bool below = false;
            for (const auto* label : map->getAllLabels())
                below |= label->placed && label->text == L"Hall" && label->rect.UpperLeftCorner.Y >= p.Y;
            EXPECT_TRUE(below) << "its name below it, theme " << i + 1 << ", rtt " << rtt;
        }
        // Theme 1 draws the symbol opaque; theme 2 at 0xc4 / 255 over the ground.
        ASSERT_GT(seen[0].getRed(), 150) << rgb(seen[0]);
        const SColor expected = over(ground, seen[0], 0xc4);
        EXPECT_TRUE(colorNear(seen[1], expected, 8))
            << "rtt " << rtt << ": " << rgb(seen[0]) << " then " << rgb(seen[1]) << " for " << rgb(expected);
    }
}

} // namespace
