// Whole frames of the 3D view on a real OpenGL device (run under Xvfb), over
// a flat square of synthetic terrain and a fake sensor: the cockpit view with
// the terrain below the horizon, the pitch ladder and the centre symbol; the
// chase view with the own-ship model and no ladder; a traffic target's symbol
// and relative altitude label within 25 NM and none beyond; the model tinted
// red when a reading goes wrong. Set QUARVEN_TEST_FRAMES to a folder to keep
// the frames.
#include "FlatSquare.h"
#include "Map3DFixture.h"

#include "sensors/AOneValueData.h"
#include "sensors/Position_Data.h"
#include "sensors/Traffic_Data.h"
#include "util/mathUtils.h"

#include <IMeshSceneNode.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using irr::video::SColor;

const ChartPosition kHere{11.35, 47.26};

bool black(SColor c) { return c.getRed() < 8 && c.getGreen() < 8 && c.getBlue() < 8; }
// The markings' light grey (and the white of their labels).
bool marking(SColor c) {
    return c.getRed() > 150 && std::abs(int(c.getRed()) - int(c.getGreen())) < 30 &&
           std::abs(int(c.getGreen()) - int(c.getBlue())) < 30;
}

} // namespace

class Map3DFramePixelTest : public Map3DPixelTest {
protected:
    void SetUp() override {
        Map3DPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto& position = sensor->record<Position_Data>(ISensorData::POSITION);
        position.longitude = kHere.longitude, position.latitude = kHere.latitude, position.timeStamp = 1000;
        setValue(ISensorData::ALTITUDE, 1000.0);
        setValue(ISensorData::HEADING, 0.0);
        // No ground speed: the terrain's warning colours stay on, as in flight.
        sensor->records.erase(ISensorData::GROUND_SPEED);
    }

    // A panel without the sky box over green terrain 40 km wide, on the plain
    // materials (the fake host's shader numbers mean nothing to this driver).
    std::unique_ptr<Map3D> panelOverTerrain() {
        std::unique_ptr<Map3D> panel = create(std::string("useSkyBox = 0\nterrain = 1\n") + kWithoutFlightDisplay);
        panel->terrainMaterial = irr::video::EMT_SOLID;
        for (irr::u32 i = 0; i < panel->planeNode->getMaterialCount(); ++i)
            panel->planeNode->getMaterial(i).MaterialType = irr::video::EMT_SOLID;
        for (irr::u32 i = 0; i < panel->trafficNode->getMaterialCount(); ++i)
            panel->trafficNode->getMaterial(i).MaterialType = irr::video::EMT_SOLID;
        panel->buildTerrainNode(&ground.mesh, kHere, 0.0, 40000.0);
        return panel;
    }
    void draw(Map3D& panel, const char* name) {
        renderFrame([&] { panel.render(irr::core::rect<irr::s32>(0, 0, kWidth, kHeight)); });
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name);
    }
    // A traffic target at a local offset (metres east, north) and pressure altitude (feet).
    void addTarget(uint32_t address, double east, double north, int feet, float track) {
        auto target = std::make_unique<TrafficElement>();
        const ChartPosition p = Vector3df642ChartPosition(kHere, irr::core::vector3d<double>(east, 0, north));
        target->longitude = p.longitude, target->latitude = p.latitude;
        target->altitude = feet;
        target->track = track;
        target->velocity = 100;
        target->climbRate = 0;
        sensor->record<Traffic_Data>(ISensorData::TRAFFIC).traffic[address] = std::move(target);
    }

    FlatSquare ground{40000.0f, SColor(0xff20a020)};
};

TEST_F(Map3DFramePixelTest, TheCockpitViewShowsTerrainBelowTheHorizonUnderTheLadderAndCentreSymbol) {
    std::unique_ptr<Map3D> panel = panelOverTerrain();
    draw(*panel, "map3d-cockpit.png");
    const int cx = int(kWidth) / 2, cy = int(kHeight) / 2;
    // Beside the markings: the black background above, terrain below.
    EXPECT_EQ(countPixels(0, 0, 100, 100, black), 100 * 100) << "nothing above the horizon";
    EXPECT_EQ(countPixels(0, 140, 100, kHeight, [](SColor c) { return !black(c); }), 100 * (int(kHeight) - 140))
        << "terrain below it";
    // The rungs and their labels stand in the middle column above and below
    // the horizon, the centre symbol on the centre.
    EXPECT_GT(countPixels(cx - 40, 10, cx + 40, cy - 15, marking), 40) << "rungs above";
    EXPECT_GT(countPixels(cx - 40, cy + 15, cx + 40, kHeight - 10, marking), 40) << "rungs below";
    EXPECT_GT(countPixels(cx - 10, cy - 10, cx + 10, cy + 10, [](SColor c) { return !black(c) && c.getGreen() > 100; }),
              20)
        << "the centre symbol";
    EXPECT_EQ(countPixels(0, 0, 60, cy - 10, marking), 0) << "no rung out to the side";
    // The symbol's wings lie on the panel's centre row: it marks the nose, not a point below it.
    int rows = 0, sum = 0;
    for (int y = cy - 20; y < cy + 20; ++y)
        if (pixel(cx - 18, y).getGreen() > 190 && pixel(cx - 18, y).getRed() < 100) ++rows, sum += y;
    ASSERT_GT(rows, 0) << "the symbol's left wing";
    EXPECT_NEAR(double(sum) / rows, cy - 0.5, 1.5) << "the wing's middle row";
    // The frame hands the ladder length to the flight display.
    EXPECT_FLOAT_EQ(panel->frameFacts.ladderLength, std::min(0.32f * kHeight, 0.9f * (kWidth - 4.0f / 7.0f * kWidth)));
    EXPECT_DOUBLE_EQ(panel->frameFacts.indicatedAltitude, 1000.0);
    EXPECT_FLOAT_EQ(panel->camera->getPosition().Y, 1000.0f);
}

TEST_F(Map3DFramePixelTest, TheChaseViewShowsTheModelAndNoLadder) {
    std::unique_ptr<Map3D> panel = panelOverTerrain();
    panel->viewMode = 0;
    panel->chaseDistance = 0.0;
    draw(*panel, "map3d-chase.png");
    const int cx = int(kWidth) / 2, cy = int(kHeight) / 2;
    EXPECT_GT(countPixels(cx - 60, cy - 40, cx + 60, cy + 20, [](SColor c) { return !black(c) && c.getGreen() < 200; }),
              200)
        << "the model ahead of the camera";
    EXPECT_EQ(countPixels(cx - 40, 0, cx + 40, 40, marking), 0) << "no ladder in the chase view";
    // The camera stands behind the model, south of it when heading north, and looks at it.
    EXPECT_LT(panel->camera->getPosition().Z, panel->planeNode->getPosition().Z);
    EXPECT_TRUE(panel->planeNode->isVisible() == false) << "hidden again outside the panel's own pass";
}

TEST_F(Map3DFramePixelTest, TrafficWithin25MilesShowsItsSymbolAndRelativeAltitude) {
    std::unique_ptr<Map3D> panel = panelOverTerrain();
    const int cx = int(kWidth) / 2, cy = int(kHeight) / 2;
    // The frame without traffic, to tell the label's pixels from the ladder's.
    draw(*panel, "map3d-no-traffic.png");
    std::vector<SColor> before;
    for (int y = 0; y < int(kHeight); ++y)
        for (int x = 0; x < int(kWidth); ++x) before.push_back(pixel(x, y));
    // Light pixels that the traffic added (the font's text reads back a soft grey).
    const auto newlyBright = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const SColor c = pixel(x, y), b = before[size_t(y) * kWidth + size_t(x)];
                if (c != b && c.getRed() > 60 && c.getGreen() > 60 && c.getBlue() > 60) ++n;
            }
        return n;
    };

    // 2 km ahead and 1000 ft above the own ship.
    const int ownFeet = int(std::lround(1000.0 / 0.3048));
    addTarget(1, 0.0, 2000.0, ownFeet + 1000, 90.0f);
    // One beyond 25 NM straight ahead, and one of unknown altitude: neither drawn.
    addTarget(2, 0.0, 46400.0, ownFeet, 90.0f);
    addTarget(3, 300.0, 2000.0, TrafficElement::invalidInt, 90.0f);
    draw(*panel, "map3d-traffic.png");
    const auto traffic = [](SColor c) { return c.getBlue() > c.getRed() + 40 && c.getBlue() > 150; };
    // 1000 ft over 2 km: some 8.7 degrees above the horizon, about 30 rows above the centre.
    EXPECT_GT(countPixels(cx - 12, cy - 45, cx + 12, cy - 15, traffic), 20) << "the symbol";
    EXPECT_EQ(countPixels(0, 0, kWidth, cy - 50, traffic), 0) << "nothing else blue";
    EXPECT_EQ(countPixels(cx + 15, cy - 45, kWidth, cy - 15, traffic), 0) << "the target without altitude is left out";
    EXPECT_EQ(countPixels(0, cy - 12, kWidth, cy + 2, traffic), 0) << "the one beyond 25 NM is left out";
    // Its label ("+1000") stands just above the symbol, none below: the target is above us.
    EXPECT_GT(newlyBright(cx - 30, cy - 50, cx + 30, cy - 33), 10) << "the relative altitude";
    EXPECT_EQ(newlyBright(cx - 30, cy - 20, cx + 30, cy), 0) << "nothing below the symbol";
}

TEST_F(Map3DFramePixelTest, AWrongReadingTintsTheModelRed) {
    const auto redness = [&](Map3D& panel, const char* name) {
        draw(panel, name);
        const int cx = int(kWidth) / 2, cy = int(kHeight) / 2;
        return countPixels(cx - 60, cy - 40, cx + 60, cy + 20,
                           [](SColor c) { return c.getRed() > 60 && c.getRed() > 2 * c.getGreen() + 10; });
    };
    std::unique_ptr<Map3D> panel = panelOverTerrain();
    panel->viewMode = 0;
    panel->chaseDistance = 0.0;
    // Give the model a colour the tint recognises, whatever its file holds.
    for (irr::u32 i = 0; i < panel->planeNode->getMaterialCount(); ++i)
        panel->planeNode->getMaterial(i).DiffuseColor = SColor(0xff808080);
    const int normal = redness(*panel, "map3d-model-normal.png");
    sensor->warning = ISensor::WRONG;
    const int wrong = redness(*panel, "map3d-model-red.png");
    EXPECT_LT(normal, 20) << "a grey model when all is well";
    EXPECT_GT(wrong, 200) << "a red model when a reading is wrong";
    for (irr::u32 i = 0; i < panel->planeNode->getMaterialCount(); ++i)
        EXPECT_EQ(panel->planeNode->getMaterial(i).DiffuseColor, SColor(0xff800000));
}

TEST_F(Map3DFramePixelTest, TheFrameEndsWithTheFlightDisplayOverTheScene) {
    // Above the horizon the scene leaves the background black at the sides, where the speed and altitude
    // tapes stand: they are there only when the frame draws the overlay.
    const auto drawn = [](SColor c) { return !black(c); };
    for (const bool overlay : {true, false}) {
        SCOPED_TRACE(overlay ? "with the overlay" : "without it");
        std::unique_ptr<Map3D> panel =
            create(std::string("useSkyBox = 0\n") + (overlay ? "" : kWithoutFlightDisplay));
        draw(*panel, overlay ? "map3d-frame-overlay.png" : "map3d-frame-no-overlay.png");
        const int left = countPixels(0, 20, int(kWidth) / 5, int(kHeight) / 2 - 20, drawn);
        const int right = countPixels(int(kWidth) * 4 / 5, 20, int(kWidth), int(kHeight) / 2 - 20, drawn);
        if (overlay) {
            EXPECT_GT(left, 200) << "the speed tape";
            EXPECT_GT(right, 200) << "the altitude tape";
        } else {
            EXPECT_EQ(left + right, 0);
        }
    }
}
