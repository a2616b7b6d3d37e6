// The map's terrain relief on a real OpenGL device (run under Xvfb): a
// synthetic terrain image packed as the terrain thread packs it, laid over the
// map's view and probed: north up, lit from the light's side as the light
// circles, the warning tint near the aircraft's altitude, nothing with
// "terrainEnable" off, the raster chart's hill shade, and the same picture
// through the render texture tiles as drawn directly.
#include "Map2DTestSupport.h"
#include "PlaceholderMapPixelTest.h"

#include "terrain/TerrainImage.h"

#include <IImage.h>
#include <IVideoDriver.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

using irr::video::SColor;

namespace {

// A 16 x 16 terrain image: sea in the north-west 4 x 4 corner, elsewhere a
// ridge running north-south, from 1000 m at the west and east edges to 1700 m
// along the middle; its western half faces west, its eastern half east.
constexpr irr::u32 kSide = 16;
constexpr int kCrest = 1700, kFoot = 1000;

irr::video::IImage* ridgeImage(irr::video::IVideoDriver* driver) {
    using namespace terrainimage;
    irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(kSide, kSide));
    for (irr::u32 y = 0; y < kSide; ++y) {
        for (irr::u32 x = 0; x < kSide; ++x) {
            const bool sea = x < 4 && y < 4;
            const bool west = x < kSide / 2;
            const int k = int(west ? x : kSide - 1 - x);
            const uint8_t nx = encodeNormalComponent(sea ? 0.0 : west ? -0.6 : 0.6), nz = encodeNormalComponent(0.0);
            image->setPixel(x, y, SColor(packPixel(nx, nz, encodeHeight(sea ? 0 : kFoot + 100 * k))));
        }
    }
    return image;
}

bool water(SColor c) {
    return std::abs(int(c.getRed()) - 0) <= 2 && std::abs(int(c.getGreen()) - 50) <= 2 &&
           std::abs(int(c.getBlue()) - 108) <= 2;
}

std::string str(SColor c) {
    return std::to_string(c.getRed()) + "/" + std::to_string(c.getGreen()) + "/" + std::to_string(c.getBlue());
}

int brightness(SColor c) { return int(c.getRed()) + int(c.getGreen()) + int(c.getBlue()); }

class MapTerrainReliefTest : public PlaceholderMapPixelTest {
protected:
    void SetUp() override {
        PlaceholderMapPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A waypoint on the western slope, drawn over the relief.
        source.addElement(1, 10.9, 47.05);
        source.addLeaf({{1, 3}});
    }

    // The map with the image over its whole view; the light's clock at `seconds`.
    void createMap(bool rtt, const IniFile::Section& extra = {}, double seconds = 0.0) {
        MapPixelTest::createMap(&source, rtt, 0.5, extra);
        map->setClock([this] { return clockSeconds; });
        clockSeconds = seconds;
        giveImage(false);
    }
    // The image over the view as the map's first frame sets it (own ship centred, the panel's size).
    void giveImage(bool wholeImageUndefined) {
        renderFrame([&] { map->render({0, 0, int(frameWidth), int(frameHeight)}); }, map->getPageColour());
        const MapFrame& f = map->getView().getFrame();
        if (wholeImageUndefined)
            map->getTerrainImage()->adopt({f.west, f.north}, {f.east, f.south}, ridgeImage(driver), true, 40000.0f,
                                          0.0f, -40000.0f);
        else
            map->getTerrainImage()->adopt({f.west, f.north}, {f.east, f.south}, ridgeImage(driver), false, 0.0f,
                                          1200.0f, float(kCrest));
    }
    void draw(const std::string& name) {
        drawUntilComplete(name);
        // Once more after the tiles are complete: the picture a pilot sees.
        renderFrame([&] { map->render({0, 0, int(frameWidth), int(frameHeight)}); }, map->getPageColour());
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
            saveFrame(std::string(folder) + "/" + name + ".png");
    }
    // The frame's pixel at the centre of image texel (x, y): the image's
    // corner pixels lie on the view's corners.
    SColor texel(irr::u32 x, irr::u32 y) const {
        return pixel(int(std::lround(x * (frameWidth - 1.0) / (kSide - 1))),
                     int(std::lround(y * (frameHeight - 1.0) / (kSide - 1))));
    }

    double clockSeconds = 0.0;
    // Texels of the slopes away from the own ship at the centre: west and east of the crest.
    static constexpr irr::u32 kWestSlope = 3, kEastSlope = 12, kRow = 11;
};

TEST_F(MapTerrainReliefTest, ReliefLiesNorthUpUnderTheChartElementsLitAsTheLightCircles) {
    // At 0 s the light travels east and lights the west-facing slope; half a
    // turn (20 s) later it travels west.
    createMap(false, {}, 0.0);
    draw("relief-light-east");
    ASSERT_TRUE(map->isTerrainDrawn());
    const SColor west0 = texel(kWestSlope, kRow), east0 = texel(kEastSlope, kRow);
    EXPECT_TRUE(water(texel(1, 1))) << "the sea in the north-west: " << str(texel(1, 1));
    EXPECT_FALSE(water(texel(1, kSide - 2))) << "no sea in the south-west: " << str(texel(1, kSide - 2));
    EXPECT_FALSE(water(texel(kSide - 2, 1))) << "no sea in the north-east: " << str(texel(kSide - 2, 1));
    EXPECT_GT(brightness(west0), brightness(east0) + 60) << str(west0) << " vs " << str(east0);
    // The waypoint's dot over the relief.
    const irr::core::vector2d<int> at = map->calcScreenCoordinates(10.9, 47.05, false);
    EXPECT_GT(countPixels(at.X - 3, at.Y - 3, at.X + 4, at.Y + 4,
                          [](SColor c) { return c.getGreen() > 120 && c.getBlue() > 120 && c.getRed() < 120; }),
              4);

    clockSeconds = 20.0;
    draw("relief-light-west");
    const SColor west20 = texel(kWestSlope, kRow), east20 = texel(kEastSlope, kRow);
    EXPECT_GT(brightness(east20), brightness(west20) + 60) << str(east20) << " vs " << str(west20);
    EXPECT_TRUE(water(texel(1, 1))) << str(texel(1, 1));
}

// The crest at 1700 m and the foot 700 m below it, with the aircraft at
// different altitudes, unknown, and with the terrain switched off.
TEST_F(MapTerrainReliefTest, WarningTintNearTheAircraftsAltitudeAndNothingWhenSwitchedOff) {
    struct Case {
        const char* what;
        bool altitudeKnown;
        double altitude;
        bool terrainEnable;
        bool crestRed;
    };
    const Case cases[] = {
        {"10 m above the crest", true, kCrest + 10.0, true, true},
        {"below the crest", true, kCrest - 300.0, true, true},
        {"well above all terrain", true, kCrest + 1000.0, true, false},
        {"no altitude: no tint", false, 0.0, true, false},
        {"terrain switched off", true, kCrest + 10.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.altitudeKnown)
            setValue(ISensorData::ALTITUDE, c.altitude);
        else
            setValue(ISensorData::ALTITUDE, 0.0, 0);
        createMap(false, {{"terrainEnable", c.terrainEnable ? "1" : "0"}}, 10.0);
        draw("relief-warning");
        const SColor crest = texel(7, kRow), foot = texel(0, kRow), sea = texel(1, 1);
        EXPECT_EQ(map->isTerrainDrawn(), c.terrainEnable);
        if (!c.terrainEnable) {
            // The page colour everywhere but the chart element.
            EXPECT_TRUE(colorNear(crest, map->getPageColour(), 6)) << str(crest);
            EXPECT_TRUE(colorNear(sea, map->getPageColour(), 6)) << str(sea);
            continue;
        }
        const bool red = crest.getRed() > 150 && crest.getRed() > crest.getGreen() + 80 && crest.getBlue() < 60;
        EXPECT_EQ(red, c.crestRed) << str(crest);
        // The sea is never tinted; the foot is tinted only when the aircraft is below 1183 m.
        EXPECT_TRUE(water(sea)) << str(sea);
        EXPECT_LT(foot.getRed(), foot.getGreen() + 40) << str(foot);
    }
}

// Over a raster chart: a grey hill shade, opaque as it is bright, no sea and no
// ramp; in the band the warning colour.
TEST_F(MapTerrainReliefTest, OverARasterChartAGreyHillShadeWithWarningTint) {
    setValue(ISensorData::ALTITUDE, kCrest + 1000.0);
    createMap(false, {{"bgType", "vfr"}}, 0.0);
    draw("relief-raster");
    ASSERT_TRUE(map->isTerrainDrawn());
    const SColor page = map->getPageColour();
    const SColor lit = texel(kWestSlope, kRow), away = texel(kEastSlope, kRow), sea = texel(1, 1);
    EXPECT_GT(brightness(lit), brightness(page) + 90) << str(lit);
    // Grey c at opacity c over the page: each channel 255 c^2 + page (1 - c),
    // c read from the red channel.
    const double pr = page.getRed(), a = 255.0, b = -pr, q = pr - lit.getRed();
    const double c = (-b + std::sqrt(b * b - 4 * a * q)) / (2 * a);
    EXPECT_NEAR(c, 0.6, 0.05) << "the light laid flat meets the slope at cos 0.6";
    EXPECT_NEAR(lit.getGreen(), a * c * c + page.getGreen() * (1 - c), 4) << str(lit) << " over " << str(page);
    EXPECT_NEAR(lit.getBlue(), a * c * c + page.getBlue() * (1 - c), 4) << str(lit) << " over " << str(page);
    // A slope facing away from the light and the sea (flat) are transparent.
    EXPECT_TRUE(colorNear(away, page, 6)) << str(away);
    EXPECT_TRUE(colorNear(sea, page, 6)) << str(sea);

    setValue(ISensorData::ALTITUDE, kCrest + 10.0);
    draw("relief-raster-warning");
    const SColor crest = texel(7, kRow);
    EXPECT_GT(crest.getRed(), crest.getGreen() + 50) << str(crest);
    EXPECT_LT(crest.getBlue(), page.getBlue() + 10) << str(crest);
}

// Through the render texture tiles the relief lies where direct drawing puts
// it (the tiles are transparent over it and flipped by the engine's texture
// matrix, which the relief's program would ignore).
TEST_F(MapTerrainReliefTest, TilesShowTheReliefAsDirectDrawingDoes) {
    for (const char* bg : {"none", "vfr"}) {
        SCOPED_TRACE(bg);
        createMap(false, {{"bgType", bg}});
        draw(std::string("relief-direct-") + bg);
        std::vector<SColor> direct;
        for (irr::u32 y = 0; y < kSide; ++y)
            for (irr::u32 x = 0; x < kSide; ++x) direct.push_back(texel(x, y));
        createMap(true, {{"bgType", bg}});
        draw(std::string("relief-tiles-") + bg);
        ASSERT_TRUE(map->isDrawingIntoTiles()) << "the driver gives render targets";
        ASSERT_TRUE(map->isTerrainDrawn());
        int differing = 0;
        for (irr::u32 y = 0; y < kSide; ++y)
            for (irr::u32 x = 0; x < kSide; ++x)
                if (!colorNear(texel(x, y), direct[y * kSide + x], 12)) {
                    ++differing;
                    ADD_FAILURE() << "texel " << x << "," << y << ": " << str(texel(x, y)) << " tiles, "
                                  << str(direct[y * kSide + x]) << " direct";
                }
        EXPECT_EQ(differing, 0);
    }
}

// Without a terrain image, or with one of no terrain at all, the map is drawn as before.
TEST_F(MapTerrainReliefTest, NoReliefWithoutTerrain) {
    MapPixelTest::createMap(&source, true, 0.5);
    drawUntilComplete("relief-none");
    EXPECT_FALSE(map->isTerrainDrawn());
    EXPECT_TRUE(colorNear(pixel(5, 5), map->getPageColour(), 6));
    giveImage(true);
    drawUntilComplete("relief-undefined");
    EXPECT_FALSE(map->isTerrainDrawn()) << "an image without terrain data is no sea";
    EXPECT_TRUE(colorNear(pixel(5, 5), map->getPageColour(), 6));
}

} // namespace

// On a driver without shaders the image's packed words are never drawn.
TEST_F(Map2DTest, NullDriverDrawsNoRelief) {
    irr::video::IImage* image = context->getIrrlichtDevice()->getVideoDriver()->createImage(irr::video::ECF_A8R8G8B8,
                                                                                            {kSide, kSide});
    const MapFrame& f = map->getView().getFrame();
    map->getTerrainImage()->adopt({f.west, f.north}, {f.east, f.south}, image, false, 0.0f, 500.0f, 1000.0f);
    frame();
    ASSERT_NE(map->getTerrainImage()->getTexture(), nullptr);
    EXPECT_FALSE(map->isTerrainDrawn());
}
