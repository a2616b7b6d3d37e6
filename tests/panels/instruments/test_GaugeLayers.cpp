// The gauges' layer shortcuts (fixed layers copied from a picture filtered
// once, turning layers cut to their visible part) against drawing every layer
// directly and whole: the same picture, for every gauge, at an even and an odd
// size, with the needles turned; pictures are made again only when an input
// changes, and the frame goes on in the frame's own target after one is made.
// Set QUARVEN_TEST_FRAMES to a folder to keep the frames.
#include "InstrumentPixelTest.h"
#include "RoundGauges.h"

#include "sensors/Attitude_Data.h"
#include "gui/draw/Drawer2D.h"
#include "support/OwnTargetFrame.h"
#include "util/matrix.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using irr::core::rect;
using irr::video::SColor;

class GaugeLayersTest : public InstrumentPixelTest {
protected:
    void SetUp() override {
        InstrumentPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Values that turn every needle, card and symbol away from its rest.
        setValue(ISensorData::ALTITUDE, 2345.0);
        setValue(ISensorData::AIR_SPEED, 37.0);
        setValue(ISensorData::GROUND_SPEED, 35.0);
        setValue(ISensorData::VERTICAL_SPEED, 3.1);
        setValue(ISensorData::TURN_RATE, 2.2);
        // Banked and nose up: the horizon off the dial's centre.
        sensor->record<Attitude_Data>(ISensorData::ATTITUDE).matrix = createRollMatrix(0.4) * createPitchMatrix(0.2);
    }
    // `largest`: the largest channel difference allowed.
    void expectEveryGaugeAsDrawnDirectly(int largest);
    // With mipmaps the cut quads' texture coordinates round to up to 5 of 255
    // apart on Mesa's software renderer, far less than a texel left out.
    static constexpr int kLargestWithMipmaps = 6;
    void TearDown() override {
        GaugeLayers::setShortcutsEnabled(true);
        InstrumentPixelTest::TearDown();
    }
    std::vector<SColor> frame(IPanel* panel, const rect<irr::s32>& area, bool shortcuts) {
        GaugeLayers::setShortcutsEnabled(shortcuts);
        renderFrame([&] { panel->render(area); }, SColor(255, 50, 70, 90));
        return pixels;
    }
    struct Difference {
        int pixels = 0;   // pixels that differ at all
        int largest = 0;  // the largest channel difference
    };
    static Difference compare(const std::vector<SColor>& a, const std::vector<SColor>& b) {
        Difference d;
        for (size_t i = 0; i < a.size(); ++i) {
            const int diff = std::max({std::abs(static_cast<int>(a[i].getRed()) - static_cast<int>(b[i].getRed())),
                                       std::abs(static_cast<int>(a[i].getGreen()) - static_cast<int>(b[i].getGreen())),
                                       std::abs(static_cast<int>(a[i].getBlue()) - static_cast<int>(b[i].getBlue()))});
            d.pixels += diff > 0 ? 1 : 0;
            d.largest = std::max(d.largest, diff);
        }
        return d;
    }
};

void GaugeLayersTest::expectEveryGaugeAsDrawnDirectly(int largest) {
    const GaugeMakers gauges = roundGauges(context);
    // An even square, and an odd one whose dial corners fall between pixels.
    const rect<irr::s32> areas[] = {rect<irr::s32>(0, 0, 320, 240), rect<irr::s32>(13, 7, 250, 230)};
    for (const auto& [name, make] : gauges) {
        std::unique_ptr<IPanel> panel(withTestClock(make()));
        auto& layers = static_cast<GaugePanel*>(panel.get())->getLayers();
        for (const rect<irr::s32>& area : areas) {
            const std::vector<SColor> direct = frame(panel.get(), area, false);
            const std::vector<SColor> built = frame(panel.get(), area, true);  // makes the pictures
            const int builds = layers.getPictureBuilds();
            const std::vector<SColor> copied = frame(panel.get(), area, true);
            EXPECT_EQ(layers.getPictureBuilds(), builds) << name << ": an unchanged gauge makes no picture again";
            if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
                saveFrame(std::string(folder) + "/layers-" + name + "-" + std::to_string(area.getWidth()) + ".png");
            EXPECT_EQ(compare(built, copied).pixels, 0) << name;
            const Difference d = compare(direct, copied);
            // Mesa's software renderer: a handful of the 76,800 pixels, by at
            // most 3 of 255 (the cut quads' texture coordinates round differently).
            EXPECT_LE(d.largest, largest) << name << " " << area.getWidth();
            EXPECT_LE(d.pixels, 40) << name << " " << area.getWidth();
            // Not an empty frame that agrees with itself.
            EXPECT_GT(countPixels(0, 0, kWidth, kHeight, bright), 100) << name;
        }
        EXPECT_GE(layers.getPictureBuilds(), 2) << name << ": a new size makes the pictures again";
    }
}

TEST_F(GaugeLayersTest, EveryGaugeDrawsThePictureOfItsLayersDrawnDirectly) { expectEveryGaugeAsDrawnDirectly(3); }

// With mipmaps, as the program loads its images: the filter then also reads
// the coarser levels, whose texels mix a tile's neighbours in.
TEST_F(GaugeLayersTest, EveryGaugeDrawsThePictureOfItsLayersDrawnDirectlyWithMipmaps) {
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);
    expectEveryGaugeAsDrawnDirectly(kLargestWithMipmaps);
}

// Turning layers of synthetic images (sky and ground with rungs, an opaque
// ring with ticks and clear texels inside and out, translucent haze beside
// clear texels) cut to their tiles and drawn directly: the same picture at
// gauge sizes that shrink and magnify, turned, white and tinted, with mipmaps,
// whose coarser levels reach furthest. A tile left out though the filter
// reads a visible texel there shows as pixels that differ.
TEST_F(GaugeLayersTest, TurningLayersCutToTheirTilesDrawAsDirectlyWithMipmaps) {
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);
    const SColor sky(255, 40, 120, 220), ground(255, 128, 82, 42), white(255, 255, 255, 255), clear(0, 0, 0, 0),
        haze(128, 160, 176, 192);
    irr::video::ITexture* horizon = makeTexture("horizon", 256, 256, [&](irr::u32 x, irr::u32 y) {
        if (y % 40 < 3 && x >= 90 && x < 166) return white;
        return y < 128 ? sky : ground;
    });
    irr::video::ITexture* ring = makeTexture("ring", 256, 256, [&](irr::u32 x, irr::u32 y) {
        const int dx = static_cast<int>(x) - 128, dy = static_cast<int>(y) - 128, r2 = dx * dx + dy * dy;
        if (r2 >= 127 * 127 || r2 < 60 * 60) return clear;
        return (x >= 126 && x < 131 && y < 40) ? white : ground;
    });
    irr::video::ITexture* mist = makeTexture("mist", 128, 128, [&](irr::u32 x, irr::u32 y) {
        return x < 50 && y < 90 ? haze : x < 100 ? clear : sky;
    });
    ASSERT_TRUE(horizon && ring && mist);
    Drawer2D* drawer = context->getDrawer();
    GaugeLayers layers(context->panelEnvironment(), drawer, driver);
    struct Case {
        irr::video::ITexture* texture;
        int side;  // of the gauge's square
        float rotation;
        SColor tint;
    };
    const SColor tint(255, 200, 100, 50);
    const Case cases[] = {
        {horizon, 180, 0.0f, white}, {horizon, 240, 33.0f, white}, {horizon, 223, 211.0f, tint},
        {ring, 240, 17.0f, white},   {ring, 163, 290.0f, tint},    {ring, 239, 45.0f, white},
        {mist, 215, 12.0f, white},   {mist, 107, 75.0f, tint},     {mist, 100, 160.0f, white},
    };
    for (const Case& c : cases) {
        const GaugeGeometry gauge(rect<irr::s32>(40, 0, 40 + c.side, c.side));
        auto draw = [&](bool shortcuts) {
            GaugeLayers::setShortcutsEnabled(shortcuts);
            renderFrame([&] {
                driver->setViewPort(gauge.square);
                drawer->setColor(c.tint);
                layers.drawTurning(gauge, c.texture, c.rotation);
                drawer->setColor(white);
            }, SColor(255, 50, 70, 90));
            return pixels;
        };
        const std::vector<SColor> direct = draw(false);
        const Difference d = compare(direct, draw(true));
        const std::string name = c.texture->getName().getPath().c_str() + std::string(" ") + std::to_string(c.side) +
                                 " " + std::to_string(static_cast<int>(c.rotation));
        EXPECT_LE(d.largest, kLargestWithMipmaps) << name;
        EXPECT_LE(d.pixels, 40) << name;
        // Not an empty frame that agrees with itself.
        EXPECT_GT(countPixels(0, 0, kWidth, kHeight, [](SColor p) { return p != SColor(255, 50, 70, 90); }), 1000) << name;
    }
}

// The cut of a turning layer follows what it needs from frame to frame: with
// the covered part moving (the horizon over the background as the nose comes
// up) and the size changing, the layer comes out as from layers that never
// drew it before.
TEST_F(GaugeLayersTest, ACutFollowsTheTilesALayerNeedsFromFrameToFrame) {
    const SColor ground(255, 128, 82, 42), white(255, 255, 255, 255);
    irr::video::ITexture* disk = makeTexture("disk", 256, 256, [&](irr::u32 x, irr::u32 y) {
        const int dx = static_cast<int>(x) - 128, dy = static_cast<int>(y) - 128;
        return dx * dx + dy * dy < 120 * 120 ? ground : SColor(0, 0, 0, 0);
    });
    ASSERT_NE(disk, nullptr);
    Drawer2D* drawer = context->getDrawer();
    GaugeLayers kept(context->panelEnvironment(), drawer, driver);
    struct Step {
        int side;
        rect<irr::f32> covered;
    };
    const Step steps[] = {{240, rect<irr::f32>(0.2f, 0.2f, 0.8f, 0.8f)},
                          {240, rect<irr::f32>(0.2f, 0.45f, 0.8f, 0.95f)},
                          {240, rect<irr::f32>(0.0f, 0.0f, 0.0f, 0.0f)},
                          {170, rect<irr::f32>(0.3f, 0.1f, 0.7f, 0.6f)}};
    for (const Step& step : steps) {
        const GaugeGeometry gauge(rect<irr::s32>(40, 0, 40 + step.side, step.side));
        auto draw = [&](GaugeLayers& layers) {
            renderFrame([&] {
                driver->setViewPort(gauge.square);
                drawer->setColor(white);
                layers.drawTurning(gauge, disk, 21.0f, &step.covered);
            }, SColor(255, 50, 70, 90));
            return pixels;
        };
        const std::vector<SColor> again = draw(kept);
        GaugeLayers fresh(context->panelEnvironment(), drawer, driver);
        EXPECT_EQ(compare(again, draw(fresh)).pixels, 0) << step.side << " " << step.covered.UpperLeftCorner.Y;
    }
}

// Where little of a tile is needed (the rim of a covered part: the
// background beside the horizon's edge), only its needed cells are drawn.
// Without a covering layer drawn over it, the part of the layer left out shows
// the frame: a band just inside the covered rectangle, narrower than a tile,
// is left out, and just outside it the layer is drawn.
TEST_F(GaugeLayersTest, ATileAtTheEdgeOfTheCoveredPartIsDrawnOnlyWhereNeeded) {
    const SColor ground(255, 128, 82, 42), white(255, 255, 255, 255), frameColour(255, 50, 70, 90);
    irr::video::ITexture* plain = makeTexture("plain", 256, 256, [&](irr::u32, irr::u32) { return ground; });
    ASSERT_NE(plain, nullptr);
    Drawer2D* drawer = context->getDrawer();
    GaugeLayers layers(context->panelEnvironment(), drawer, driver);
    // Texels 87 to 169: the tiles (16 texels) wholly inside begin at 96, the
    // cells (4 texels) at 88.
    const rect<irr::f32> covered(0.34f, 0.34f, 0.66f, 0.66f);
    const GaugeGeometry gauge(rect<irr::s32>(40, 0, 40 + 240, 240));
    renderFrame([&] {
        driver->setViewPort(gauge.square);
        drawer->setColor(white);
        layers.drawTurning(gauge, plain, 0.0f, &covered);
    }, frameColour);
    // Screen columns of a band of texels, rows of the covered part's middle.
    const double perTexel = gauge.dialSize.Width / 256.0;
    const irr::s32 left = gauge.square.UpperLeftCorner.X + gauge.centre.X - gauge.dialSize.Width / 2;
    auto band = [&](double from, double to) {
        return rect<irr::s32>(left + static_cast<irr::s32>(std::ceil(from * perTexel)), 110,
                              left + static_cast<irr::s32>(std::floor(to * perTexel)), 130);
    };
    auto count = [&](const rect<irr::s32>& r, SColor colour) {
        return countPixels(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y,
                           [&](SColor p) { return p == colour; });
    };
    const rect<irr::s32> leftOut = band(89.0, 95.0), drawn = band(70.0, 86.0);
    ASSERT_GT(leftOut.getArea(), 40);
    EXPECT_EQ(count(leftOut, frameColour), leftOut.getArea()) << "inside the covered part, within the edge's tile";
    EXPECT_EQ(count(drawn, ground), drawn.getArea()) << "beside the covered part";
}

// A moving layer (the horizon) is drawn without blending only where that
// gives the blended picture: an opaque image in an opaque colour. Images with
// one translucent column or a clear border, or a translucent colour, over a
// frame that shows through, must come out exactly as the drawer draws them.
TEST_F(GaugeLayersTest, MovingLayersComeOutAsTheDrawerDrawsThem) {
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);
    const SColor sky(255, 40, 120, 220), ground(255, 128, 82, 42), haze(128, 160, 176, 192), clear(0, 0, 0, 0);
    irr::video::ITexture* opaque = makeTexture("opaque", 128, 128, [&](irr::u32, irr::u32 y) { return y < 64 ? sky : ground; });
    irr::video::ITexture* hazy = makeTexture("hazy", 128, 128, [&](irr::u32 x, irr::u32 y) {
        return x == 77 ? haze : y < 64 ? sky : ground;
    });
    irr::video::ITexture* framed = makeTexture("framed", 128, 128, [&](irr::u32 x, irr::u32 y) {
        return x == 0 || y == 127 ? clear : y < 64 ? sky : ground;
    });
    ASSERT_TRUE(opaque && hazy && framed);
    Drawer2D* drawer = context->getDrawer();
    GaugeLayers layers(context->panelEnvironment(), drawer, driver);
    const SColor white(255, 255, 255, 255), tint(255, 200, 100, 50), seeThrough(120, 255, 255, 255);
    struct Case {
        irr::video::ITexture* texture;
        SColor colour;
        float rotation;
    };
    const Case cases[] = {{opaque, white, 23.0f}, {opaque, tint, 0.0f},   {opaque, seeThrough, 23.0f},
                          {hazy, white, 0.0f},    {hazy, white, 41.0f},   {framed, white, 0.0f},
                          {framed, tint, 310.0f}};
    for (const Case& c : cases) {
        auto draw = [&](bool shortcuts) {
            GaugeLayers::setShortcutsEnabled(shortcuts);
            renderFrame([&] {
                drawer->setColor(c.colour);
                if (shortcuts) {
                    layers.drawMoving(c.texture, irr::core::vector2d<irr::s32>(150, 110), irr::core::dimension2d<irr::s32>(171, 133), c.rotation);
                } else {
                    // A moving layer is filtered as the drawer filters round footprints.
                    const TrilinearWhereRound plain(drawer);
                    drawer->draw(c.texture, irr::core::vector2d<irr::s32>(150, 110), irr::core::dimension2d<irr::s32>(171, 133),
                                 c.rotation, irr::core::vector2d<irr::f32>(0.5f, 0.5f));
                }
                drawer->setColor(white);
            }, SColor(255, 50, 70, 90));
            return pixels;
        };
        const std::vector<SColor> drawn = draw(false);
        const Difference d = compare(drawn, draw(true));
        const std::string name = c.texture->getName().getPath().c_str() + std::string(" ") +
                                 std::to_string(c.colour.color) + " " + std::to_string(static_cast<int>(c.rotation));
        EXPECT_EQ(d.pixels, 0) << name << ", largest difference " << d.largest;
        EXPECT_GT(countPixels(0, 0, kWidth, kHeight, [](SColor p) { return p != SColor(255, 50, 70, 90); }), 1000) << name;
    }
}

TEST_F(GaugeLayersTest, APictureIsMadeAgainOnlyWhenItsColourImageOrSizeChanges) {
    GMeterFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    GaugeLayers& layers = static_cast<GaugePanel*>(panel.get())->getLayers();
    irr::video::ITexture* dial = driver->getTexture(context->getPath("media/acc.png").c_str());
    irr::video::ITexture* other = driver->getTexture(context->getPath("media/vsi_bg.png").c_str());
    ASSERT_NE(dial, nullptr);
    ASSERT_NE(other, nullptr);
    const GaugeGeometry gauge(rect<irr::s32>(0, 0, 320, 240));
    const SColor white(255, 255, 255, 255), tint(255, 200, 100, 50);
    struct Step {
        irr::video::ITexture* texture;
        SColor colour;
        GaugeLayers::Placement placement;
        int builds;
    };
    const Step steps[] = {
        {dial, white, GaugeLayers::ON_DIAL, 1},  {dial, white, GaugeLayers::ON_DIAL, 1},
        {dial, tint, GaugeLayers::ON_DIAL, 2},   {other, tint, GaugeLayers::ON_DIAL, 3},
        {other, tint, GaugeLayers::OVER_SQUARE, 4}, {other, tint, GaugeLayers::OVER_SQUARE, 4},
    };
    for (const Step& s : steps) {
        renderFrame([&] { layers.drawFixed(gauge, 5, s.texture, s.colour, s.placement); });
        EXPECT_EQ(layers.getPictureBuilds(), s.builds);
    }
    // Tinted: the dial's white numerals come out in the tint, and in the frame's own target.
    EXPECT_GT(countPixels(0, 0, kWidth, kHeight, [&](SColor c) { return colorNear(c, tint, 2); }), 100);
    // Another slot keeps its own picture.
    renderFrame([&] { layers.drawFixed(gauge, 6, other, tint, GaugeLayers::OVER_SQUARE); });
    EXPECT_EQ(layers.getPictureBuilds(), 5);
    renderFrame([&] { layers.drawFixed(gauge, 5, other, tint, GaugeLayers::OVER_SQUARE); });
    EXPECT_EQ(layers.getPictureBuilds(), 5);
}


// A fixed layer drawn with a texture of the test's own bound in the middle of
// a frame, not named as the frame's target or named: the texture receives the
// layer and what is drawn after it, as drawn directly, and the fixture's frame
// keeps its pixels; a picture is made only where the texture is named.
TEST_F(GaugeLayersTest, APictureIsMadeOnlyWhileTheFramesTargetIsBound) {
    irr::video::ITexture* dial = driver->getTexture(context->getPath("media/acc.png").c_str());
    ASSERT_NE(dial, nullptr);
    const irr::u32 side = 128;  // not the fixture frame's size
    irr::video::ITexture* own =
        driver->addRenderTargetTexture(irr::core::dimension2d<irr::u32>(side, side), "ownTarget", irr::video::ECF_A8R8G8B8);
    ASSERT_NE(own, nullptr);
    const SColor frameColour(255, 10, 140, 30), ownColour(255, 50, 70, 90), marker(255, 250, 20, 200);
    const GaugeGeometry gauge(rect<irr::s32>(0, 0, 100, 100));
    const rect<irr::s32> after(110, 110, 120, 120);
    GMeterFactory factory(context->panelEnvironment());
    auto drawIntoOwn = [&](irr::video::ITexture* named, bool shortcuts) {
        std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
        GaugeLayers& layers = static_cast<GaugePanel*>(panel.get())->getLayers();
        GaugeLayers::setShortcutsEnabled(shortcuts);
        const std::vector<SColor> texels = drawIntoOwnTarget(driver, target, frameColour, own, ownColour, named, [&] {
            layers.drawFixed(gauge, 5, dial, SColor(255, 255, 255, 255), GaugeLayers::ON_DIAL);
            driver->draw2DRectangle(marker, after);
        });
        return std::make_pair(texels, layers.getPictureBuilds());
    };
    struct Case {
        const char* name;
        irr::video::ITexture* named;
        int builds;
    };
    const Case cases[] = {{"notNamed", nullptr, 0}, {"namedAsTheFrames", own, 1}};
    for (const Case& c : cases) {
        const std::vector<SColor> expected = drawIntoOwn(c.named, false).first;
        const auto [got, builds] = drawIntoOwn(c.named, true);
        EXPECT_EQ(builds, c.builds) << c.name;
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        ASSERT_EQ(got.size(), static_cast<size_t>(side * side)) << c.name;
        const Difference d = compare(expected, got);
        EXPECT_EQ(d.pixels, 0) << c.name << ", largest difference " << d.largest;
        EXPECT_EQ(got[static_cast<size_t>(115 * side + 115)], marker) << c.name;
        EXPECT_GT(std::count_if(got.begin(), got.end(), [&](SColor p) { return p != ownColour; }), 1000) << c.name;
        const std::vector<SColor> frame = readTexels(driver, target);
        EXPECT_EQ(std::count_if(frame.begin(), frame.end(), [&](SColor p) { return p != frameColour; }), 0) << c.name;
    }
    driver->removeTexture(own);
}


// A fixed layer's copy covers exactly the part of its picture that holds
// texels not all transparent: a copy one pixel short at any side, or a layer
// with nothing visible, shows against the direct drawing. Its opaque parts go
// unblended: one translucent or clear texel in an opaque image, or a ring's
// translucent rim, copied without blending, shows the wrong colour there.
TEST_F(GaugeLayersTest, AFixedLayerIsCopiedToTheEdgesOfWhatItShows) {
    const SColor clear(0, 0, 0, 0), solid(255, 230, 40, 90), haze(100, 20, 220, 160);
    using Texel = std::function<SColor(irr::u32, irr::u32)>;
    struct Case {
        const char* name;
        Texel texel;
    };
    const Case cases[] = {
        {"rightAndBottomEdges", [&](irr::u32 x, irr::u32 y) { return x == 63 || y == 63 ? solid : clear; }},
        {"leftAndTopEdges", [&](irr::u32 x, irr::u32 y) { return x == 0 || y == 0 ? haze : clear; }},
        {"oneCornerTexel", [&](irr::u32 x, irr::u32 y) { return x == 63 && y == 0 ? solid : clear; }},
        {"nothingVisible", [&](irr::u32, irr::u32) { return clear; }},
        {"everywhereHazy", [&](irr::u32, irr::u32) { return haze; }},
        {"opaqueButOneHazyTexel", [&](irr::u32 x, irr::u32 y) { return x == 37 && y == 21 ? haze : solid; }},
        {"opaqueButOneClearTexel", [&](irr::u32 x, irr::u32 y) { return x == 5 && y == 50 ? clear : solid; }},
        {"ringWithHazyRimAndClearMiddle",
         [&](irr::u32 x, irr::u32 y) {
             const int dx = static_cast<int>(x) - 32, dy = static_cast<int>(y) - 32, d2 = dx * dx + dy * dy;
             return d2 < 18 * 18 ? clear : d2 < 26 * 26 ? solid : d2 < 30 * 30 ? haze : clear;
         }},
    };
    Drawer2D* drawer = context->getDrawer();
    GaugeLayers layers(context->panelEnvironment(), drawer, driver);
    const GaugeGeometry gauge(rect<irr::s32>(21, 13, 290, 230));
    const SColor background(255, 50, 70, 90);
    int builds = 0;
    for (const Case& c : cases) {
        irr::video::ITexture* texture = makeTexture(c.name, 64, 64, c.texel);
        ASSERT_NE(texture, nullptr) << c.name;
        for (GaugeLayers::Placement placement : {GaugeLayers::ON_DIAL, GaugeLayers::OVER_SQUARE}) {
            auto draw = [&](bool shortcuts) {
                GaugeLayers::setShortcutsEnabled(shortcuts);
                renderFrame([&] { layers.drawFixed(gauge, 0, texture, SColor(255, 255, 255, 255), placement); },
                            background);
                return pixels;
            };
            const std::vector<SColor> direct = draw(false);
            const Difference d = compare(direct, draw(true));
            EXPECT_EQ(layers.getPictureBuilds(), ++builds) << c.name << " " << placement;
            EXPECT_LE(d.largest, 3) << c.name << " " << placement;
            EXPECT_LE(d.pixels, 40) << c.name << " " << placement;
            const int shown = countPixels(0, 0, kWidth, kHeight, [&](SColor p) { return p != background; });
            if (std::string(c.name) == "nothingVisible") {
                EXPECT_EQ(shown, 0) << placement;
            } else {
                EXPECT_GT(shown, 0) << c.name << " " << placement;
            }
        }
    }
}
