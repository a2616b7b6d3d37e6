// The gauges on a real OpenGL device: where the horizon, the needles and the
// dial face land in pixels. Set QUARVEN_TEST_FRAMES to a folder to keep the frames.
#include "InstrumentPixelTest.h"

#include "gui/draw/FlexibleFont.h"
#include "panels/instruments/Altimeter.h"
#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/SpeedIndicator.h"
#include "panels/instruments/VerticalSpeedIndicator.h"
#include "sensors/Attitude_Data.h"
#include "util/matrix.h"

#include <cmath>
#include <cstdlib>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_InstrumentPixels {

using irr::core::rect;
using irr::video::SColor;

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
const SColor kSky(255, 40, 120, 220);
const SColor kGround(255, 130, 80, 35);
}  // namespace

TEST_F(InstrumentPixelTest, TheHorizonBanksAndPitchesWithTheAttitude) {
    AttitudeIndicatorFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    auto& attitude = sensor->record<Attitude_Data>(ISensorData::ATTITUDE);

    draw(panel.get(), "attitude-level");
    // Level: sky above, ground below on both sides of the aircraft symbol.
    for (int dx : {-55, 55}) {
        EXPECT_TRUE(colorNear(pixel(cx + dx, cy - 20), kSky)) << dx;
        EXPECT_TRUE(colorNear(pixel(cx + dx, cy + 20), kGround)) << dx;
    }

    attitude.matrix = createRollMatrix(30 * kRadiansPerDegree);
    double pitch = 0, roll = 0;
    AttitudeIndicator::readAttitude(context->sensorManager(), pitch, roll);
    ASSERT_NEAR(std::fabs(roll), 30.0, 1e-3);
    draw(panel.get(), "attitude-banked");
    // The horizon line turns by the indicated roll, counter-clockwise for positive values:
    // 55 pixels right of the centre it stands 31.8 pixels higher (positive) or lower.
    const int side = roll > 0 ? 1 : -1;
    EXPECT_TRUE(colorNear(pixel(cx + 55 * side, cy - 15), kGround));
    EXPECT_TRUE(colorNear(pixel(cx - 55 * side, cy - 15), kSky));
    EXPECT_TRUE(colorNear(pixel(cx + 55 * side, cy - 45), kSky));
    EXPECT_TRUE(colorNear(pixel(cx - 55 * side, cy + 45), kGround));

    // Nose up 10 degrees, wings level: the horizon goes down by 152 * 10 / 90 = 16.9 pixels.
    attitude.matrix = createPitchMatrix(10 * kRadiansPerDegree);
    AttitudeIndicator::readAttitude(context->sensorManager(), pitch, roll);
    ASSERT_NEAR(std::fabs(pitch), 10.0, 1e-3);
    draw(panel.get(), "attitude-pitched");
    const int down = pitch > 0 ? 1 : -1;
    EXPECT_TRUE(colorNear(pixel(cx - 70, cy + 10 * down), pitch > 0 ? kSky : kGround));
    EXPECT_TRUE(colorNear(pixel(cx - 70, cy + 24 * down), pitch > 0 ? kGround : kSky));
}

TEST_F(InstrumentPixelTest, AltimeterNeedlesPointAtTheAltitude) {
    setUnit(units::ALTITUDE, 1);
    AltimeterFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    // 2500 ft: hundreds needle at 6 o'clock, thousands at 3 o'clock.
    setValue(ISensorData::ALTITUDE, 2500 * 0.3048);
    draw(panel.get(), "altimeter-2500");
    // Radius 55 passes between the texts around the centre and the numerals.
    const int hundredsDown = brightNear(180, 55), thousandsRight = brightNear(90, 40);
    // 7000 ft: hundreds needle up, thousands at 252 degrees.
    setValue(ISensorData::ALTITUDE, 7000 * 0.3048);
    draw(panel.get(), "altimeter-7000");
    EXPECT_GT(hundredsDown, 20);
    EXPECT_GT(thousandsRight, 20);
    EXPECT_LT(brightNear(180, 55), hundredsDown / 4);
    EXPECT_LT(brightNear(90, 40), thousandsRight / 4);
    EXPECT_GT(brightNear(0, 55), 20);
    EXPECT_GT(brightNear(252, 40), 20);
}

TEST_F(InstrumentPixelTest, SpeedDialIsDrawnUprightWithItsArcsAndTheNeedleFollowsTheAirspeed) {
    setUnit(units::SPEED, 2);
    IniFile layout;
    layout.set("P0", "speedFallOff", "1.0");
    layout.set("P0", "deltaDesc", "20");
    SpeedIndicatorFactory factory(context->panelEnvironment());
    factory.loadSetupFromIni(&layout, "P0");
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    auto* indicator = static_cast<SpeedIndicator*>(panel.get());
    ASSERT_NE(indicator->getDialTexture(), nullptr);
    setValue(ISensorData::AIR_SPEED, 90);  // 20 + 320 * 40 / 160 = 100 degrees
    draw(panel.get(), "speed-90");
    // Dial radius 100: the arcs lie on the rim, the green one (58..140 kt) around 120 degrees,
    // the yellow one (140..200) around 290, the red line at 200 kt = 320 degrees.
    auto isGreen = [](SColor c) { return c.getGreen() > 90 && c.getRed() < 60 && c.getBlue() < 90; };
    auto isYellow = [](SColor c) { return c.getRed() > 190 && c.getGreen() > 170 && c.getBlue() < 90; };
    auto isRed = [](SColor c) { return c.getRed() > 150 && c.getGreen() < 60; };
    auto count = [&](double angle, double radius, const std::function<bool(SColor)>& pred) {
        const double a = angle * kRadiansPerDegree;
        const int x = static_cast<int>(std::lround(cx + radius * std::sin(a)));
        const int y = static_cast<int>(std::lround(cy - radius * std::cos(a)));
        return countPixels(x - 2, y - 2, x + 3, y + 3, pred);
    };
    EXPECT_GT(count(indicator->alpha(100), 97, isGreen), 5);
    EXPECT_GT(count(indicator->alpha(170), 97, isYellow), 5);
    EXPECT_GT(count(indicator->alpha(200), 85, isRed), 5);
    EXPECT_EQ(count(360 - indicator->alpha(100), 97, isGreen), 0);  // mirrored, it would be here
    // The needle stands where the dial's own scale puts the airspeed (the chosen profile sets the scale).
    EXPECT_GT(brightNear(indicator->alpha(90), 60), 10);
    setValue(ISensorData::AIR_SPEED, 170);
    draw(panel.get(), "speed-170");
    EXPECT_LT(brightNear(indicator->alpha(90), 60), 5);
    EXPECT_GT(brightNear(indicator->alpha(170), 60), 10);
}

// The filtered vertical speed takes its first sample as it is: one fresh context per rate.
struct VerticalSpeedCase {
    double feetPerMinute;
    double needleAngle;  // clockwise from 12 o'clock
};
const VerticalSpeedCase kVerticalSpeedCases[] = {{0, 270}, {1500, 0}, {-1500, 180}};

class VerticalSpeedPixelTest : public InstrumentPixelTest, public testing::WithParamInterface<VerticalSpeedCase> {};

TEST_P(VerticalSpeedPixelTest, NeedleFromNineOClockUpForClimbDownForSink) {
    const VerticalSpeedCase c = GetParam();
    VerticalSpeedIndicatorFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    setValue(ISensorData::VERTICAL_SPEED, c.feetPerMinute * 0.3048 / 60);
    context->sensorManager()->Update();
    draw(panel.get(), ("vsi" + std::to_string(static_cast<int>(c.feetPerMinute))).c_str());
    for (const VerticalSpeedCase& other : kVerticalSpeedCases) {
        if (other.needleAngle == c.needleAngle) EXPECT_GT(brightNear(other.needleAngle, 55), 20);
        else EXPECT_LT(brightNear(other.needleAngle, 55), 8) << "at " << other.needleAngle;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, VerticalSpeedPixelTest, testing::ValuesIn(kVerticalSpeedCases),
                         [](const testing::TestParamInfo<VerticalSpeedCase>& info) {
                             const int fpm = static_cast<int>(info.param.feetPerMinute);
                             return fpm == 0 ? std::string("Level")
                                             : (fpm > 0 ? "Climb" : "Sink") + std::to_string(std::abs(fpm));
                         });

// Without an airspeed the dial shows the ground speed under a red caption. At
// the panel font's size on a cockpit screen the caption is about as wide as the
// dial: it must stay inside the numbers, and still be there.
TEST_F(InstrumentPixelTest, TheGroundSpeedCaptionLeavesTheDialNumbersClear) {
    SpeedIndicatorFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    auto* indicator = static_cast<SpeedIndicator*>(panel.get());
    sensor->records.erase(ISensorData::AIR_SPEED);
    setValue(ISensorData::GROUND_SPEED, 90);
    FlexibleFont* font = context->getFlexibleFont();
    ASSERT_NE(font, nullptr);
    const irr::core::vector2d<irr::f32> kept = font->getDefaultScale();
    const double wide = font->getDimension(L"GroundSpeed").Width;
    ASSERT_GT(wide, 0.0);
    font->setDefaultScale(kept * static_cast<irr::f32>(170.0 / wide));
    draw(panel.get(), "speed-ground");
    font->setDefaultScale(kept);
    auto isRed = [](SColor c) { return c.getRed() > 150 && c.getGreen() < 80 && c.getBlue() < 80; };
    // Dial radius 100: the numbers lie between the free middle and 0.75 of it
    // (the red line beyond belongs to the dial).
    const double inner = 100.0 * indicator->getFreeMiddle();
    ASSERT_GT(inner, 20.0);
    ASSERT_LT(inner, 70.0);
    int onNumbers = 0, inside = 0;
    for (int y = cy - 75; y <= cy + 75; ++y)
        for (int x = cx - 75; x <= cx + 75; ++x) {
            if (!isRed(pixel(x, y))) continue;
            const double r = std::hypot(x - cx, y - cy);
            if (r < inner) ++inside;
            else if (r <= 70) ++onNumbers;
        }
    EXPECT_EQ(onNumbers, 0) << "the caption lies over the dial's numbers";
    EXPECT_GT(inside, 20) << "no caption";
}

}  // namespace test_InstrumentPixels
