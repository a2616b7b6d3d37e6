// The 2D terrain image: the pixel word of heights and normals on synthetic
// height fields, the statistics and the images left untouched, images over
// landed tiles across a tile edge and across longitude 0, and the real thread
// filling and delivering one.
#include "terrain/TerrainImage.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <limits>

#include "TerrainThreadFixture.h"
#include "util/mathUtils.h"

namespace {

constexpr float kNoData = std::numeric_limits<float>::infinity();

// A null-driver image of the format and size.
struct Image {
    Image(unsigned w, unsigned h, irr::video::ECOLOR_FORMAT format = irr::video::ECF_A8R8G8B8) {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_NULL;
        p.LoggingLevel = irr::ELL_ERROR;
        device = irr::createDeviceEx(p);
        image = device->getVideoDriver()->createImage(format, irr::core::dimension2du(w, h));
        image->fill(irr::video::SColor(0x5A5A5A5A));
    }
    ~Image() {
        image->drop();
        device->drop();
    }
    uint32_t word(int x, int y) const { return image->getPixel(x, y).color; }
    irr::IrrlichtDevice* device;
    irr::video::IImage* image;
};

// The fractions of the rectangle at a pixel, from the image's corners.
struct Frame {
    ChartPosition nw, se;
    int w, h;
    irr::core::vector3d<double> ext() const { return ChartPosition2Vector3df64(nw, se, 0.0, 10000.0); }
    // Metres east and south of the north-west corner of a position.
    double east(const ChartPosition& p) const { return ChartPosition2Vector3df64(nw, p, 0.0, 10000.0).X; }
    double north(const ChartPosition& p) const { return ChartPosition2Vector3df64(nw, p, 0.0, 10000.0).Z; }
};

uint8_t normalByte(double component) { return static_cast<uint8_t>(std::round((component * 0.5 + 0.5) * 255.0)); }

TEST(TerrainImageTest, HeightFieldRoundsHalvesAwayAndClamps) {
    struct Row {
        double metres;
        unsigned field;
    } const rows[] = {{0.0, 12000},     {0.5, 12001},    {-0.5, 11999}, {0.49, 12000},  {-430.0, 11570},
                      {3798.6, 15799},  {53535, 65535},  {60000, 65535}, {-12000, 0},   {-20000, 0},
                      {NAN, 12000}};
    for (const Row& r : rows) EXPECT_EQ(terrainimage::encodeHeight(r.metres), r.field) << r.metres << " m";
    EXPECT_EQ(terrainimage::decodeHeight(terrainimage::packPixel(1, 2, 11570)), -430);
    // Heights in green (high byte) and blue, nx in alpha, nz in red.
    EXPECT_EQ(terrainimage::packPixel(0x11, 0x22, 0x2EE0), 0x11222EE0u);
    EXPECT_EQ(terrainimage::encodeNormalComponent(0.0), 128u);
    EXPECT_EQ(terrainimage::encodeNormalComponent(-1.0), 0u);
    EXPECT_EQ(terrainimage::encodeNormalComponent(1.0), 255u);
    EXPECT_EQ(terrainimage::encodeNormalComponent(2.0), 255u);
}

TEST(TerrainImageTest, PixelsOfSlopesCarryHeightAndNormal) {
    const Frame frame{{10.0, 47.02}, {10.02, 47.0}, 5, 5};
    const double spanX = frame.ext().X / (frame.w - 1), spanZ = -frame.ext().Z / (frame.h - 1); // metres per pixel
    struct Field {
        const char* what;
        // Metres of terrain at metres east and south of the north-west corner.
        std::function<double(double east, double south)> height;
        // Expected normal's east and north components.
        double nx, nz;
    } const fields[] = {
        {"flat", [](double, double) { return 430.0; }, 0.0, 0.0},
        // Rising 1 m per metre to the east: the normal leans west by 45 degrees.
        {"east ramp", [](double e, double) { return 1000.0 + e; }, -std::sqrt(0.5), 0.0},
        // Rising 0.5 m per metre to the south: the normal leans north.
        {"south ramp", [](double, double s) { return 200.0 + 0.5 * s; }, 0.0, 0.5 / std::sqrt(1.25)},
        {"below sea level", [](double, double) { return -430.0; }, 0.0, 0.0},
    };
    for (const Field& f : fields) {
        Image img(frame.w, frame.h);
        const terrainimage::Statistics s =
            terrainimage::fill(img.image, frame.nw, frame.se, [&](const ChartPosition& p, double) {
                return static_cast<float>(f.height(frame.east(p), -frame.north(p)));
            });
        EXPECT_FALSE(s.wholeImageUndefined) << f.what;
        for (int y = 0; y < frame.h; ++y)
            for (int x = 0; x < frame.w; ++x) {
                const uint32_t word = img.word(x, y);
                const double expectedHeight = f.height(x * spanX, y * spanZ);
                EXPECT_NEAR(terrainimage::decodeHeight(word), expectedHeight, 0.5 + 1e-6) << f.what << " at " << x << "," << y;
                // Whole metres make the ramps' differences exact only to a metre:
                // allow the one step that makes in the normal's byte.
                EXPECT_NEAR(int(word >> 24), normalByte(f.nx), 2) << f.what << " nx at " << x << "," << y;
                EXPECT_NEAR(int((word >> 16) & 0xFF), normalByte(f.nz), 2) << f.what << " nz at " << x << "," << y;
            }
        if (std::string(f.what) == "flat" || std::string(f.what) == "below sea level") {
            EXPECT_EQ(img.word(2, 2) >> 16, 0x8080u) << f.what << ": 127.5 goes away from zero";
            EXPECT_FLOAT_EQ(s.lowest, f.height(0, 0));
            EXPECT_FLOAT_EQ(s.highest, f.height(0, 0));
            EXPECT_NEAR(s.average, f.height(0, 0), 1e-3);
        }
    }
}

TEST(TerrainImageTest, TwoByTwoSitsOnTheCornersWithHalvedSteps) {
    const Frame frame{{10.0, 47.01}, {10.01, 47.0}, 2, 2};
    std::vector<ChartPosition> asked;
    Image img(2, 2);
    const double metresEast = frame.ext().X;
    terrainimage::fill(img.image, frame.nw, frame.se, [&](const ChartPosition& p, double) {
        asked.push_back(p);
        // 100 m higher in the east.
        return static_cast<float>(500.0 + 100.0 * frame.east(p) / metresEast);
    });
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_NEAR(asked[0].longitude, 10.0, 1e-9);
    EXPECT_NEAR(asked[0].latitude, 47.01, 1e-9);
    EXPECT_NEAR(Angle0to360(asked[3].longitude), 10.01, 1e-9);
    EXPECT_NEAR(asked[3].latitude, 47.0, 1e-9);
    // One pixel apart is the whole width: rise 100 over the width.
    const double nx = -100.0 / std::hypot(100.0, metresEast);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(terrainimage::decodeHeight(img.word(x, y)), x ? 600 : 500);
            EXPECT_EQ(img.word(x, y) >> 24, normalByte(nx));
            EXPECT_EQ((img.word(x, y) >> 16) & 0xFF, 128u);
        }
}

TEST(TerrainImageTest, StatisticsAndImagesLeftUntouched) {
    const ChartPosition nw{10.0, 47.1}, se{10.1, 47.0};
    {
        // No data anywhere: sea level everywhere, counted as 0 m.
        Image img(8, 4);
        const terrainimage::Statistics s =
            terrainimage::fill(img.image, nw, se, [](const ChartPosition&, double) { return kNoData; });
        EXPECT_TRUE(s.wholeImageUndefined);
        EXPECT_EQ(s.lowest, 0.0f);
        EXPECT_EQ(s.highest, 0.0f);
        EXPECT_EQ(s.average, 0.0f);
        EXPECT_EQ(img.word(3, 2), 0x80802EE0u);
    }
    {
        // Half the pixels without data (NaN from a lookup is no data too) count as 0 m.
        Image img(4, 4);
        const terrainimage::Statistics s = terrainimage::fill(img.image, nw, se, [&](const ChartPosition& p, double) {
            return p.latitude > 47.05 ? 800.0f : (p.longitude < 10.05 ? kNoData : NAN);
        });
        EXPECT_FALSE(s.wholeImageUndefined);
        EXPECT_EQ(s.lowest, 0.0f);
        EXPECT_EQ(s.highest, 800.0f);
        EXPECT_NEAR(s.average, 400.0f, 1e-3);
        EXPECT_EQ(terrainimage::decodeHeight(img.word(0, 3)), 0);
    }
    struct Untouched {
        const char* what;
        unsigned w, h;
        irr::video::ECOLOR_FORMAT format;
        float lowest, highest;
    } const rows[] = {
        {"not 32-bit ARGB", 8, 8, irr::video::ECF_R8G8B8, 0.0f, 0.0f},
        {"16-bit", 8, 8, irr::video::ECF_A1R5G5B5, 0.0f, 0.0f},
        {"one pixel wide", 1, 8, irr::video::ECF_A8R8G8B8, 40000.0f, -40000.0f},
        {"one pixel high", 8, 1, irr::video::ECF_A8R8G8B8, 40000.0f, -40000.0f},
    };
    for (const Untouched& r : rows) {
        Image img(r.w, r.h, r.format);
        const uint32_t before = img.word(0, 0);
        int lookups = 0;
        const terrainimage::Statistics s = terrainimage::fill(img.image, nw, se, [&](const ChartPosition&, double) {
            ++lookups;
            return 100.0f;
        });
        EXPECT_TRUE(s.wholeImageUndefined) << r.what;
        EXPECT_EQ(s.lowest, r.lowest) << r.what;
        EXPECT_EQ(s.highest, r.highest) << r.what;
        EXPECT_EQ(s.average, 0.0f) << r.what;
        EXPECT_EQ(lookups, 0) << r.what;
        EXPECT_EQ(img.word(0, 0), before) << r.what;
    }
    EXPECT_TRUE(terrainimage::fill(nullptr, nw, se, [](const ChartPosition&, double) { return 1.0f; }).wholeImageUndefined);
    // A rectangle that is no rectangle reads as having no data.
    Image img(4, 4);
    EXPECT_TRUE(terrainimage::fill(img.image, {NAN, 47.1}, se, [](const ChartPosition&, double) { return 1.0f; })
                    .wholeImageUndefined);
}

// Heights of a smooth field over the world, written into every level of the
// tree down to the leaves under the given positions, so that whichever level
// a density picks answers the same field.
double field(const ChartPosition& p) {
    const double lon = Angle180(p.longitude);
    return 600.0 + 300.0 * std::fabs(lon) + 100.0 * (p.latitude - 47.0);
}

bool writeFieldTiles(TerrainManager& store, const std::vector<ChartPosition>& under) {
    for (const ChartPosition& p : under) {
        for (ITerrainNode* node = store.getTerrainTree(); node;) {
            const ChartPosition nw = node->getNWEdge(), se = node->getSEEdge();
            MMData data(new short[kTerrainGridSamples]);
            for (int r = 0; r < kTerrainGridSide; ++r)
                for (int c = 0; c < kTerrainGridSide; ++c) {
                    const ChartPosition at{nw.longitude + c / 1200.0 * (se.longitude - nw.longitude),
                                           nw.latitude + r / 1200.0 * (se.latitude - nw.latitude)};
                    data.data[r * kTerrainGridSide + c] =
                        static_cast<short>(std::clamp(std::lround(field(at)), -1000L, 30000L));
                }
            if (!static_cast<MMTerrainNode*>(node)->saveTile(store.getTerrainPath().c_str(), &data)) return false;
            ITerrainNode* below = nullptr;
            const double lon = Angle0to360(p.longitude);
            for (int k = 0; k < node->getChildrenCount(); ++k) {
                ITerrainNode* child = node->getChild(k);
                if (child->getNWEdge().longitude <= lon && lon < child->getSEEdge().longitude &&
                    child->getSEEdge().latitude <= p.latitude && p.latitude < child->getNWEdge().latitude)
                    below = child;
            }
            node = below;
        }
    }
    return true;
}

TEST(TerrainImageTest, NoSeamAcrossATileEdgeOrLongitudeZero) {
    TerrainHome tiles;
    struct Area {
        const char* what;
        ChartPosition nw, se;
    } const areas[] = {
        {"across the tile edge at 11 E", {10.9, 47.6}, {11.1, 47.4}},
        {"across longitude 0", {359.9, 47.6}, {0.1, 47.4}},
        {"across longitude 0, west given negative", {-0.1, 47.6}, {0.1, 47.4}},
    };
    {
        // A store without tiles: the undefined image of sea level.
        TerrainHome empty;
        Image img(6, 6);
        EXPECT_TRUE(terrainimage::fill(img.image, areas[0].nw, areas[0].se, [&](const ChartPosition& p, double density) {
                        return empty.manager->getTerrainTree()->getHeight(p, density, true, false);
                    }).wholeImageUndefined);
        EXPECT_EQ(img.word(2, 3), 0x80802EE0u);
    }
    ASSERT_TRUE(writeFieldTiles(*tiles.manager, {{10.95, 47.5}, {11.05, 47.5}, {359.95, 47.5}, {0.05, 47.5}}));
    for (const Area& a : areas) {
        for (int w : {9, 64}) {
            Image img(w, 33);
            const terrainimage::Statistics s =
                terrainimage::fill(img.image, a.nw, a.se, [&](const ChartPosition& p, double density) {
                    return tiles.manager->getTerrainTree()->getHeight(p, density, true, false);
                });
            ASSERT_FALSE(s.wholeImageUndefined) << a.what;
            const double spanLon = Angle0to360(a.se.longitude - a.nw.longitude);
            for (int y = 0; y < 33; ++y)
                for (int x = 0; x < w; ++x) {
                    const ChartPosition p{a.nw.longitude + spanLon * x / (w - 1),
                                          a.nw.latitude + (a.se.latitude - a.nw.latitude) * y / 32.0};
                    ASSERT_NEAR(terrainimage::decodeHeight(img.word(x, y)), field(p), 2.0)
                        << a.what << ", " << w << " wide, pixel " << x << "," << y;
                }
        }
    }
}

// The thread fills a panel's image over the valley floor and delivers it.
TEST_F(TerrainThreadTest, TheThreadFillsAndDeliversAnImage) {
    start();
    Image img(16, 12);
    int panel = 0;
    manager->requestTerrainImage(&panel, {10.4, 47.6}, {10.6, 47.4}, img.image);
    ASSERT_TRUE(eventually([&] {
        handOver();
        return !host.images.empty();
    }));
    const TerrainImageResult& r = host.images[0].second;
    EXPECT_EQ(r.image, img.image);
    EXPECT_FALSE(r.wholeImageUndefined);
    EXPECT_FLOAT_EQ(r.lowest, kValleyFloor);
    EXPECT_FLOAT_EQ(r.highest, kValleyFloor);
    EXPECT_NEAR(r.average, kValleyFloor, 1e-2);
    EXPECT_EQ(img.word(7, 5), terrainimage::packPixel(128, 128, terrainimage::encodeHeight(kValleyFloor)));
}

} // namespace
