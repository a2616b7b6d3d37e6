// The terrain programs drawn into a render target and probed. The 3D program
// shades flat synthetic squares seen straight down by an orthographic camera;
// the 2D programs shade a synthetic terrain image packed as the terrain thread
// packs it (height + 12000 m in green and blue, the normal's east component in
// alpha and its north component in red).
#include "gui/materials/MaterialManager.h"
#include "gui/materials/OGLES2TerrainCB.h"
#include "gui/materials/OGLTerrain2DCB.h"
#include "gui/materials/Terrain2DMaterial.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace irr;
using video::SColor;

namespace {

// One byte of a packed normal component: (v * 0.5 + 0.5) * 255, halves away from zero.
u32 normalByte(float v) {
    const float b = std::round((v * 0.5f + 0.5f) * 255.0f);
    return static_cast<u32>(std::clamp(b, 0.0f, 255.0f));
}

// The pixel word of a terrain image: height in whole metres, normal (nx east, nz north).
SColor terrainPixel(int heightMetres, float nx, float nz) {
    const u32 field = static_cast<u32>(heightMetres + 12000);
    return SColor(normalByte(nx), normalByte(nz), field >> 8, field & 0xff);
}

bool near(SColor c, u32 r, u32 g, u32 b, int tolerance) {
    return std::abs(static_cast<int>(c.getRed()) - static_cast<int>(r)) <= tolerance &&
           std::abs(static_cast<int>(c.getGreen()) - static_cast<int>(g)) <= tolerance &&
           std::abs(static_cast<int>(c.getBlue()) - static_cast<int>(b)) <= tolerance;
}

std::string str(SColor c) {
    return std::to_string(c.getAlpha()) + "/" + std::to_string(c.getRed()) + "/" + std::to_string(c.getGreen()) + "/" +
           std::to_string(c.getBlue());
}

float smoothstep01(float x) {
    const float t = std::clamp(x, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

class TerrainPixelsTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        manager = new MaterialManager(device);
        // Low end green 200, high end magenta 200/0/200.
        ramp = makeTexture("ramp", 2, 1, [](u32 x, u32) { return x == 0 ? SColor(255, 0, 200, 0) : SColor(255, 200, 0, 200); });
        white = makeTexture("white", 1, 1, [](u32, u32) { return SColor(255, 255, 255, 255); });
    }
    void TearDown() override {
        delete manager;
        GLDeviceTest::TearDown();
    }

    // A 200 m square at `height` filling the frame, seen straight down; its
    // texture coordinates span `uvSpan` in u and v.
    void drawTerrainSquare(float height, float uvSpan) {
        core::matrix4 projection, view;
        projection.buildProjectionMatrixOrthoLH(200.0f, 200.0f * frameHeight / frameWidth, 1.0f, 20000.0f);
        view.buildCameraLookAtMatrixLH({0, 10000, 0}, {0, 0, 0}, {0, 0, 1});
        driver->setTransform(video::ETS_PROJECTION, projection);
        driver->setTransform(video::ETS_VIEW, view);
        driver->setTransform(video::ETS_WORLD, core::matrix4());
        video::SMaterial m;
        m.MaterialType = manager->getMaterialType("Terrain");
        m.Lighting = false;
        m.BackfaceCulling = false;
        m.setTexture(0, ramp);
        m.setTexture(1, white);
        m.TextureLayer[0].TextureWrapU = video::ETC_CLAMP_TO_EDGE;
        driver->setMaterial(m);
        const core::vector3df up(0, 1, 0);
        const SColor c(255, 255, 255, 255);
        video::S3DVertex v[4] = {{-100, height, -100, 0, 1, 0, c, 0, 0},
                                 {100, height, -100, 0, 1, 0, c, uvSpan, 0},
                                 {100, height, 100, 0, 1, 0, c, uvSpan, uvSpan},
                                 {-100, height, 100, 0, 1, 0, c, 0, uvSpan}};
        const u16 indices[6] = {0, 1, 2, 0, 2, 3};
        driver->drawIndexedTriangleList(v, 4, indices, 2);
    }

    // Draws the image over the whole frame with the named 2D material.
    void drawImage(const char* material, video::ITexture* image) {
        driver->setTransform(video::ETS_PROJECTION, core::matrix4());
        driver->setTransform(video::ETS_VIEW, core::matrix4());
        driver->setTransform(video::ETS_WORLD, core::matrix4());
        video::SMaterial m;
        setUpTerrain2DMaterial(driver, m, manager->getMaterialType(material), image, ramp);
        driver->setMaterial(m);
        drawScreenQuad();
    }

    void drawScreenQuad() {
        const SColor c(255, 255, 255, 255);
        video::S3DVertex v[4] = {{-1, 1, 0.5f, 0, 0, -1, c, 0, 0},
                                 {1, 1, 0.5f, 0, 0, -1, c, 1, 0},
                                 {1, -1, 0.5f, 0, 0, -1, c, 1, 1},
                                 {-1, -1, 0.5f, 0, 0, -1, c, 0, 1}};
        const u16 indices[6] = {0, 1, 2, 0, 2, 3};
        driver->drawIndexedTriangleList(v, 4, indices, 2);
    }

    MaterialManager* manager = nullptr;
    video::ITexture* ramp = nullptr;
    video::ITexture* white = nullptr;
};

// Seen straight down with the light travelling level (no diffuse light, no
// highlight) the brightness is 0.325 + 0.675 * 0.875 = 0.915625; the result is
// smoothstep(brightness * colour).
TEST_F(TerrainPixelsTest, ThreeDimensionalTerrainColoursByHeightWaterAndClearance) {
    const float b = 0.915625f;
    auto shade = [&](float channel) { return static_cast<u32>(std::lround(255.0f * smoothstep01(b * channel))); };
    struct Case {
        const char* what;
        float height;
        float altitude;
        bool warnings;
        u32 r, g, b;
    };
    const float green = 200.0f / 255.0f;
    const float mid = 100.0f / 255.0f;
    const Case cases[] = {
        {"floor of the band: the ramp's low end", 1000, 5000, true, 0, shade(green), 0},
        {"top of the band: the ramp's high end", 2000, 5000, true, shade(green), 0, shade(green)},
        {"above the band: clamped to the high end", 2600, 5000, true, shade(green), 0, shade(green)},
        {"sea level: water", 0, 5000, true, 0, shade(50.0f / 255.0f), shade(108.0f / 255.0f)},
        {"clearance exactly 183 m: untinted", 1000, 1183, true, 0, shade(green), 0},
        {"clearance 10 m: 80 % red", 1000, 1010, true, shade(0.8f), shade(0.2f * green), 0},
        // The middle of the band reads the ramp half way: grey 100.
        {"terrain above the aircraft: 80 % red", 1500, 1000, true, shade(0.8f + 0.2f * mid), shade(0.2f * mid),
         shade(0.2f * mid)},
        {"water close below: tinted like land", 0, 20, true, shade(0.8f), shade(0.2f * 50.0f / 255.0f),
         shade(0.2f * 108.0f / 255.0f)},
        {"warnings off: no tint at 10 m", 1000, 1010, false, 0, shade(green), 0},
    };
    for (const Case& c : cases) {
        manager->terrainCB->setHeightLimits(1000, 1500, 2000, c.altitude);
        manager->terrainCB->setWarningColorsEnabled(c.warnings);
        manager->terrainCB->setLightDirection({1, 0, 0});
        renderFrame([&] { drawTerrainSquare(c.height, 0.002f); });
        const SColor centre = pixel(frameWidth / 2, frameHeight / 2);
        EXPECT_TRUE(near(centre, c.r, c.g, c.b, 4)) << c.what << ": got " << str(centre) << ", want " << c.r << "/"
                                                    << c.g << "/" << c.b;
        EXPECT_EQ(centre.getAlpha(), 255u) << c.what;
    }
}

// One grid cell per 0.01 of texture coordinate, its line where the cell
// coordinate is 0.5: a square spanning one cell shows one dark line across
// the middle each way and none near the edges.
TEST_F(TerrainPixelsTest, ThreeDimensionalTerrainDrawsGridLines) {
    manager->terrainCB->setHeightLimits(1000, 1500, 2000, 5000);
    manager->terrainCB->setLightDirection({1, 0, 0});
    renderFrame([&] { drawTerrainSquare(1000, 0.01f); });
    const int cx = frameWidth / 2, cy = frameHeight / 2;
    const u32 plain = pixel(cx / 4, cy / 3).getGreen();
    EXPECT_LT(pixel(cx, cy / 3).getGreen() + 30, plain) << "no vertical grid line";
    EXPECT_LT(pixel(cx / 4, cy).getGreen() + 30, plain) << "no horizontal grid line";
    EXPECT_NEAR(static_cast<int>(pixel(frameWidth - cx / 4, frameHeight - cy / 3).getGreen()), static_cast<int>(plain), 3);
    if (const char* dir = std::getenv("QUARVEN_SHADER_SHOTS")) saveFrame(std::string(dir) + "/terrain3d-grid.png");
}

class Terrain2DPixelsTest : public TerrainPixelsTest {
protected:
    static constexpr u32 kSize = 8;

    // An 8 x 8 image: sea in the north-west 2 x 2 corner, elsewhere a ridge
    // running north-south along the middle, its western half facing west and
    // its eastern half facing east (60 degrees from level: nx = -+0.6).
    void SetUp() override {
        TerrainPixelsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        video::IImage* img = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(kSize, kSize));
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                if (x < 2 && y < 2) {
                    img->setPixel(x, y, terrainPixel(0, 0, 0));
                } else {
                    const int h = 1000 + 100 * static_cast<int>(x < kSize / 2 ? x : kSize - 1 - x);
                    img->setPixel(x, y, terrainPixel(h, x < kSize / 2 ? -0.6f : 0.6f, 0));
                }
            }
        }
        image = createTerrain2DTexture(driver, "terrain-image", img);
        img->drop();
        ASSERT_NE(image, nullptr);
    }

    // Centre of image texel (x, y) in the frame.
    SColor texel(u32 x, u32 y) const {
        return pixel(static_cast<int>((x + 0.5f) * frameWidth / kSize), static_cast<int>((y + 0.5f) * frameHeight / kSize));
    }

    video::ITexture* image = nullptr;
};

TEST_F(Terrain2DPixelsTest, ReliefIsLitFromTheLightsSideAndTheSeaIsWaterColoured) {
    OGLTerrain2DCB* cb = manager->terrain2DCB;
    cb->setHeightLimits(1000, 1200, 2000, 5000);
    const char* dir = std::getenv("QUARVEN_SHADER_SHOTS");
    // Light travelling east lights the west-facing slope, then the other way round.
    cb->setLightDirection({1, -1, 0});
    renderFrame([&] { drawImage("Terrain2D", image); });
    if (dir) saveFrame(std::string(dir) + "/terrain2d-light-east.png");
    const SColor west1 = texel(2, 5), east1 = texel(5, 5), sea = texel(0, 0);
    cb->setLightDirection({-1, -1, 0});
    renderFrame([&] { drawImage("Terrain2D", image); });
    if (dir) saveFrame(std::string(dir) + "/terrain2d-light-west.png");
    const SColor west2 = texel(2, 5), east2 = texel(5, 5);

    EXPECT_GT(west1.getGreen(), east1.getGreen() + 40) << str(west1) << " vs " << str(east1);
    EXPECT_GT(east2.getGreen(), west2.getGreen() + 40) << str(east2) << " vs " << str(west2);
    // The sea pixel draws in the water colour whatever the light.
    EXPECT_TRUE(near(sea, 0, 50, 108, 1)) << str(sea);
    EXPECT_TRUE(near(texel(1, 1), 0, 50, 108, 1)) << str(texel(1, 1));
    // A pixel 1 m above the sea is land, not water: nothing in the image is at 1 m,
    // but the ridge's foot (1000 m, the band's floor) takes the ramp's low end.
    EXPECT_LT(texel(0, 5).getRed(), 20u) << str(texel(0, 5));
}

// The sea is tested from the stored bytes, so a 1 m pixel is not water.
TEST_F(Terrain2DPixelsTest, OneMetreAboveTheSeaIsLand) {
    video::IImage* img = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(2, 1));
    img->setPixel(0, 0, terrainPixel(0, 0, 0));
    img->setPixel(1, 0, terrainPixel(1, 0, 0));
    video::ITexture* twoPixels = createTerrain2DTexture(driver, "sea-and-shore", img);
    img->drop();
    manager->terrain2DCB->setHeightLimits(0, 10, 2000, 5000);
    renderFrame([&] { drawImage("Terrain2D", twoPixels); });
    EXPECT_TRUE(near(pixel(frameWidth / 4, frameHeight / 2), 0, 50, 108, 1));
    EXPECT_FALSE(near(pixel(3 * frameWidth / 4, frameHeight / 2), 0, 50, 108, 10));
}

TEST_F(Terrain2DPixelsTest, ReliefWarnsBelowTheAircraftAndNotWhenSwitchedOff) {
    OGLTerrain2DCB* cb = manager->terrain2DCB;
    cb->setLightDirection({0, -1, 0});
    // The ridge's crest is 1300 m: 10 m below the aircraft.
    cb->setHeightLimits(1000, 1200, 2000, 1310);
    renderFrame([&] { drawImage("Terrain2D", image); });
    const SColor crest = texel(3, 5), foot = texel(0, 5);
    EXPECT_GT(crest.getRed(), 150u) << str(crest);
    EXPECT_LT(crest.getBlue(), 40u) << str(crest);
    // The foot, 310 m below, is outside the band and keeps the ramp's colour.
    EXPECT_LT(foot.getRed(), 20u) << str(foot);
    // The sea never takes the warning colour.
    EXPECT_TRUE(near(texel(0, 0), 0, 50, 108, 1)) << str(texel(0, 0));

    cb->setWarningColorsEnabled(false);
    renderFrame([&] { drawImage("Terrain2D", image); });
    EXPECT_LT(texel(3, 5).getRed(), texel(3, 5).getBlue() + 10) << str(texel(3, 5));
}

// Over a raster chart: grey as bright as it is opaque, the light laid flat;
// inside the band the warning colour at half opacity.
TEST_F(Terrain2DPixelsTest, RasterOverlayIsAGreyHillShadeWithWarningTint) {
    OGLTerrain2DCB* cb = manager->terrain2DForRasterChartCB;
    cb->setLightDirection({1, -1, 0});
    cb->setHeightLimits(1000, 1200, 2000, 5000);
    renderFrame([&] { drawImage("Terrain2DForRasterChart", image); });
    if (const char* dir = std::getenv("QUARVEN_SHADER_SHOTS")) saveFrame(std::string(dir) + "/terrain2d-raster.png");
    const SColor lit = texel(2, 5), dark = texel(5, 5);
    // Grey: equal channels. Blended over black with alpha = brightness: c * c.
    EXPECT_NEAR(lit.getRed(), lit.getBlue(), 2);
    EXPECT_NEAR(lit.getRed(), lit.getGreen(), 2);
    EXPECT_NEAR(lit.getRed(), std::lround(255.0 * 0.6 * 0.6), 6) << str(lit);
    EXPECT_LT(dark.getRed(), 5u) << str(dark);

    cb->setHeightLimits(1000, 1200, 2000, 1310);
    renderFrame([&] { drawImage("Terrain2DForRasterChart", image); });
    if (const char* dir = std::getenv("QUARVEN_SHADER_SHOTS")) saveFrame(std::string(dir) + "/terrain2d-raster-warn.png");
    const SColor warn = texel(2, 5);
    EXPECT_GT(warn.getRed(), 60u) << str(warn);
    EXPECT_LT(warn.getGreen() + 30, warn.getRed()) << str(warn);
    EXPECT_LT(warn.getBlue(), 5u) << str(warn);
}

// Drawn into a render target, the relief keeps the image's orientation that
// the engine's own textured drawing shows: north (row 0) at the top, west left.
TEST_F(Terrain2DPixelsTest, ReliefKeepsTheOrientationOfDirectDrawing) {
    manager->terrain2DCB->setHeightLimits(1000, 1200, 2000, 5000);
    renderFrame([&] { drawImage("Terrain2D", image); });
    const bool shaderSeaTopLeft = near(texel(0, 0), 0, 50, 108, 1);
    const bool shaderSeaBottomLeft = near(texel(0, kSize - 1), 0, 50, 108, 1);
    renderFrame([&] {
        video::SMaterial m;
        m.Lighting = false;
        m.BackfaceCulling = false;
        m.setTexture(0, image);
        m.TextureLayer[0].BilinearFilter = false;
        driver->setMaterial(m);
        drawScreenQuad();
    });
    // The sea texel's bytes: green 46, blue 224.
    const bool directSeaTopLeft = texel(0, 0).getGreen() == 46 && texel(0, 0).getBlue() == 224;
    EXPECT_TRUE(directSeaTopLeft) << str(texel(0, 0));
    EXPECT_EQ(shaderSeaTopLeft, directSeaTopLeft);
    EXPECT_FALSE(shaderSeaBottomLeft);
}
