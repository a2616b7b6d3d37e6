// The compass, turn coordinator, slip strip, g-meter, lamps, battery, value
// field and the no-data marking on a real OpenGL device.
#include "InstrumentPixelTest.h"

#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/BatteryPanel.h"
#include "panels/instruments/Compass.h"
#include "panels/instruments/GMeter.h"
#include "panels/instruments/OneSegmentPanel.h"
#include "panels/instruments/SlipIndicator.h"
#include "panels/instruments/TurnRateIndicator.h"
#include "panels/instruments/WarningLamp.h"
#include "sensors/Acceleration_Data.h"


using irr::core::rect;
using irr::video::SColor;

namespace {
bool dark(SColor c) { return c.getRed() < 60 && c.getGreen() < 60 && c.getBlue() < 60; }
bool northMark(SColor c) { return c.getRed() < 80 && c.getGreen() > 150 && c.getBlue() > 200; }
bool markingRed(SColor c) { return c.getRed() > 150 && c.getGreen() < 40 && c.getBlue() < 40; }
}  // namespace

using MoreInstrumentPixelTest = InstrumentPixelTest;

TEST_F(MoreInstrumentPixelTest, CompassCardNorthMarkFollowsTheHeading) {
    std::unique_ptr<IPanel> panel(withTestClock(CompassFactory(context->panelEnvironment()).Create()));
    struct Case {
        double heading, northBearing;
    } cases[] = {{0, 0}, {90, 270}, {225, 135}};
    for (const Case& c : cases) {
        setValue(ISensorData::HEADING, c.heading);
        draw(panel.get(), ("compass-" + std::to_string(int(c.heading))).c_str());
        EXPECT_GT(near(c.northBearing, 70, northMark), 0) << c.heading;
        EXPECT_EQ(near(c.northBearing + 90, 70, northMark), 0) << c.heading;
    }
    // A tap to the right puts the orange heading marker at 3 o'clock.
    panel->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 300, 120));
    draw(panel.get(), "compass-marker");
    auto orange = [](SColor c) { return c.getRed() > 200 && c.getGreen() > 90 && c.getGreen() < 170 && c.getBlue() < 60; };
    EXPECT_GT(near(90, 90, orange), 0);
    EXPECT_EQ(near(0, 90, orange), 0);
}

TEST_F(MoreInstrumentPixelTest, TurnCoordinatorBallAndWingsOnTheirSides) {
    std::unique_ptr<IPanel> panel(withTestClock(TurnRateIndicatorFactory(context->panelEnvironment()).Create()));
    auto& a = sensor->record<Acceleration_Data>(ISensorData::ACCELERATION);
    // Ball 47 pixels below the centre; q = 0.2 moves it by 23.6 pixels.
    for (int side : {1, -1}) {
        a.x = side * 2.0, a.y = -9.81, a.z = 0.0;
        setValue(ISensorData::TURN_RATE, side * 3.0);
        draw(panel.get(), side > 0 ? "turn-right" : "turn-left");
        EXPECT_GT(countPixels(cx + side * 24 - 2, 165, cx + side * 24 + 3, 170, dark), 10) << side;
        EXPECT_EQ(countPixels(cx - side * 24 - 2, 165, cx - side * 24 + 3, 170, dark), 0) << side;
        // The wings bank 20 degrees: 50 pixels out the wing is 17 pixels lower on the turn's side.
        EXPECT_GT(countPixels(cx + side * 47 - 2, 135, cx + side * 47 + 3, 140, bright), 0) << side;
        EXPECT_GT(countPixels(cx - side * 47 - 2, 101, cx - side * 47 + 3, 106, bright), 0) << side;
    }
}

TEST_F(MoreInstrumentPixelTest, SlipStripMarkersOffCentre) {
    SlipIndicatorFactory factory(context->panelEnvironment());
    IniFile layout;
    for (const char* c : {"pfdColor.R", "pfdColor.G", "pfdColor.B", "pfdColor.A"}) layout.set("P0", c, "128");
    layout.set("P0", "pfdColor.A", "255");
    factory.loadSetupFromIni(&layout, "P0");
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    auto& a = sensor->record<Acceleration_Data>(ISensorData::ACCELERATION);
    a.x = 5.0, a.y = -8.66, a.z = 0.0;  // q = 0.5: a quarter of the strip to the right
    setValue(ISensorData::TURN_RATE, 3.0);
    draw(panel.get(), "slip");
    const SlipIndicator::Layout l = SlipIndicator::layout(slot, 0.5, 3.0, {});
    const int slipX = l.slipAt.X + l.markerWidth / 2, turnX = l.turnAt.X + l.markerWidth / 2;
    ASSERT_EQ(slipX, 240);
    EXPECT_GT(countPixels(slipX - 3, l.top + 3, slipX + 4, l.top + 8, bright), 5);
    EXPECT_EQ(countPixels(cx - 3, l.top + 3, cx + 4, l.top + 8, bright), 0);
    EXPECT_GT(countPixels(turnX - 3, l.bottom - 6, turnX + 4, l.bottom - 2, dark), 5);
    EXPECT_EQ(countPixels(cx - 3, l.bottom - 6, cx + 4, l.bottom - 2, dark), 0);
}

TEST_F(MoreInstrumentPixelTest, GMeterNeedleAtItsAngle) {
    std::unique_ptr<IPanel> panel(withTestClock(GMeterFactory(context->panelEnvironment()).Create()));
    auto& a = sensor->record<Acceleration_Data>(ISensorData::ACCELERATION);
    struct Case {
        double y, bearing;  // the needle's bearing: minus its rotation
    } cases[] = {{-9.81, -63}, {9.81, -117}, {-2.5 * 9.81, -22.5}};
    for (const Case& c : cases) {
        a.y = c.y;
        draw(panel.get(), "g-meter");
        EXPECT_GT(near(c.bearing, 55, bright), 0) << c.y;
        EXPECT_EQ(near(c.bearing + 180, 55, bright), 0) << c.y;
    }
}

TEST_F(MoreInstrumentPixelTest, LampsLightInTheirColours) {
    WarningLamp lamp(context->panelEnvironment(), WarningLamp::DEFAULTSENSORS);
    struct Case {
        ISensor::WarningLevel level;
        SColor colour;
    } cases[] = {{ISensor::GOOD, SColor(255, 0, 255, 0)}, {ISensor::MAYBE_WRONG, SColor(255, 255, 255, 0)},
                 {ISensor::WRONG, SColor(255, 255, 0, 0)}};
    for (const Case& c : cases) {
        sensor->warning = c.level;
        context->sensorManager()->Update();
        draw(&lamp, "lamp");
        EXPECT_TRUE(colorNear(pixel(cx + 20, cy + 20), c.colour)) << c.level;
    }
    WarningLamp course(context->panelEnvironment(), WarningLamp::COURSE);
    draw(&course, "lamp-course");
    EXPECT_TRUE(colorNear(pixel(cx + 40, cy + 40), SColor(255, 255, 255, 255))) << "empty plan: white";
}

TEST_F(MoreInstrumentPixelTest, BatteryAndValueField) {
    std::unique_ptr<IPanel> battery(BatteryPanelFactory(context->panelEnvironment()).Create());
    draw(battery.get(), "battery");
    // The symbol's outline spans the drawn rectangle (516 x 240 does not fit: 320 x 149 centred).
    EXPECT_GT(countPixels(0, 40, 320, 200, dark), 1000);

    OneSegmentPanelFactory factory(context->panelEnvironment());
    IniFile layout;
    layout.set("P0", "Color.B", "128");
    layout.set("P0", "Type", "GROUNDSPEED");
    factory.loadSetupFromIni(&layout, "P0");
    std::unique_ptr<IPanel> field(factory.Create());
    setValue(ISensorData::GROUND_SPEED, 88.0);
    draw(field.get(), "value-field");
    EXPECT_TRUE(colorNear(pixel(30, 30), SColor(255, 0, 0, 128), 12)) << "the frame in the panel colour";
}

TEST_F(MoreInstrumentPixelTest, TheNoDataMarkingAppearsAndGoes) {
    std::unique_ptr<IPanel> panel(AttitudeIndicatorFactory(context->panelEnvironment()).Create());
    auto* gauge = static_cast<GaugePanel*>(panel.get());
    double now = 10.0;
    gauge->getLiveSources().clock = [&] { return now; };
    const rect<irr::s32> band = noDataBand(rect<irr::s32>(40, 0, 280, 240));
    auto marked = [&] { return countPixels(45, band.UpperLeftCorner.Y + 2, 60, band.LowerRightCorner.Y - 2, markingRed); };
    draw(panel.get(), "live");
    EXPECT_EQ(marked(), 0);
    sensor->warning = ISensor::WRONG;
    draw(panel.get(), "wrong");
    EXPECT_GT(marked(), 100);
    sensor->warning = ISensor::GOOD;
    draw(panel.get(), "good-again");
    EXPECT_EQ(marked(), 0);
    now += 10.0;  // the record is not renewed
    draw(panel.get(), "stale");
    EXPECT_GT(marked(), 100);
}
