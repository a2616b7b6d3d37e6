#include "InstrumentProcedures.h"
#include "InstrumentTestSupport.h"

#include "panels/instruments/Compass.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"

using irr::core::rect;

class CompassTest : public NullInstrumentTest {
protected:
    void SetUp() override {
        NullInstrumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        compass.reset(static_cast<Compass*>(withTestClock(CompassFactory(context->panelEnvironment()).Create())));
    }
    void TearDown() override {
        compass.reset();
        NullInstrumentTest::TearDown();
    }
    void heading(double degrees) { setValue(ISensorData::HEADING, degrees); }
    std::unique_ptr<Compass> compass;
    IniFile magneticSetup = [] {
        std::string text = "trackMode = Magnetic North\nSensorCount = 2\n";
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) text += "D" + std::to_string(t) + " = 1\n";
        IniFile config;
        config.setFromString((text + "[S1]\nFactoryIndex = 0\n").c_str());
        return config;
    }();
};

TEST_F(CompassTest, TheCardTurnsByTheHeadingAndANewMarkerPointsNorth) {
    for (double h : {0.0, 90.0, 271.5}) {
        heading(h);
        compass->render(rect<irr::s32>(0, 0, 200, 200));
        EXPECT_DOUBLE_EQ(compass->getDisplayedHeading(), h);
        EXPECT_DOUBLE_EQ(compass->cardRotation(), h);
        // The marker turns with the card: it keeps pointing at north.
        EXPECT_DOUBLE_EQ(compass->markerRotation(), h);
    }
}

TEST_F(CompassTest, WithoutAHeadingTheCardStandsNorthUp) {
    heading(123.0);
    compass->render(rect<irr::s32>(0, 0, 200, 200));
    sensor->records.erase(ISensorData::HEADING);
    compass->render(rect<irr::s32>(0, 0, 200, 200));
    EXPECT_EQ(compass->getDisplayedHeading(), 0.0);
    EXPECT_EQ(compass->cardRotation(), 0.0);
}

TEST_F(CompassTest, PointerAnglesInEveryQuadrantAndOnTheAxes) {
    struct Case {
        int dx, dy;
        double angle;
    } cases[] = {{0, 0, 0},    {10, 0, 0},    {0, -10, 90},  {-10, 0, 180}, {0, 10, 270},
                 {10, -10, 45}, {-10, -10, 135}, {-10, 10, 225}, {10, 10, 315}, {17, -10, 30.4655}};
    for (const Case& c : cases) EXPECT_NEAR(Compass::pointerAngle(c.dx, c.dy), c.angle, 1e-3) << c.dx << "," << c.dy;
}

TEST_F(CompassTest, TapsAndDragsSetTheMarkerOnTheTappedCardDirection) {
    const rect<irr::s32> r(100, 100, 300, 300);  // centre (200, 200)
    struct Case {
        double heading;
        irr::EMOUSE_INPUT_EVENT kind;
        irr::u32 buttons;
        int x, y;
        bool passedOn;  // the event goes on to the panels below
        double marker;  // marker value afterwards
    } cases[] = {
        {0, irr::EMIE_LMOUSE_LEFT_UP, 0, 290, 200, false, -90},         // right: marker at 090
        {90, irr::EMIE_LMOUSE_LEFT_UP, 0, 200, 110, false, -90},        // straight up: the heading
        {30, irr::EMIE_MOUSE_MOVED, irr::EMBSM_LEFT, 110, 200, false, 60},  // drag to the left
        {0, irr::EMIE_LMOUSE_LEFT_UP, 0, 300, 300, false, 225},         // corner, borders included
        {0, irr::EMIE_MOUSE_MOVED, 0, 290, 200, true, 0},               // a move without the button
        {0, irr::EMIE_LMOUSE_PRESSED_DOWN, 0, 290, 200, true, 0},       // a press is no tap
        {0, irr::EMIE_LMOUSE_LEFT_UP, 0, 301, 200, true, 0},            // outside the last rectangle
    };
    for (const Case& c : cases) {
        compass.reset(static_cast<Compass*>(withTestClock(CompassFactory(context->panelEnvironment()).Create())));
        heading(c.heading);
        compass->render(r);
        EXPECT_EQ(compass->processEvent(mouseEvent(c.kind, c.x, c.y, c.buttons)), c.passedOn) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(compass->getMarkerValue(), c.marker) << c.x << "," << c.y;
    }
    // After a tap to the right at heading 0 the marker points at 090; turned to 90 it stands straight up.
    compass.reset(static_cast<Compass*>(withTestClock(CompassFactory(context->panelEnvironment()).Create())));
    heading(0);
    compass->render(r);
    compass->processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 290, 200, 0));
    heading(90);
    compass->render(r);
    EXPECT_DOUBLE_EQ(compass->markerRotation(), 0.0);
}

TEST_F(CompassTest, AWideRectangleTakesTapsInItsMarginsBeyondTheDrawnSquare) {
    heading(0);
    compass->render(rect<irr::s32>(0, 0, 400, 100));  // square 150..250; centre of the rectangle (200, 50)
    EXPECT_FALSE(compass->processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 20, 50, 0)));
    EXPECT_DOUBLE_EQ(compass->getMarkerValue(), 90.0);  // left: pointing at 270
    // A panel never drawn has the empty rectangle at (0, 0): a tap elsewhere goes on.
    std::unique_ptr<Compass> fresh(static_cast<Compass*>(withTestClock(CompassFactory(context->panelEnvironment()).Create())));
    EXPECT_TRUE(fresh->processEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, 20, 50, 0)));
}

TEST_F(CompassTest, TheCourseMarkerOnlyWithAProcedureInThePlan) {
    double rotation = 0.0;
    heading(0);
    compass->render(rect<irr::s32>(0, 0, 200, 200));
    EXPECT_FALSE(compass->courseMarkerRotation(rotation)) << "the null procedure has no course";
    PlannedProcedure planned(context->procedureManager());
    planned.procedure.bearing = 270.0;
    compass->render(rect<irr::s32>(0, 0, 200, 200));
    ASSERT_TRUE(compass->courseMarkerRotation(rotation));
    EXPECT_DOUBLE_EQ(rotation, -270.0);  // pointing left, at 270
    heading(270);
    compass->render(rect<irr::s32>(0, 0, 200, 200));
    ASSERT_TRUE(compass->courseMarkerRotation(rotation));
    EXPECT_DOUBLE_EQ(rotation, 0.0);  // straight up
}

TEST_F(CompassTest, SetStyleWithAndWithoutAnOutline) {
    EXPECT_FALSE(compass->hasOutline());
    const irr::video::SColor outline(255, 1, 2, 3), main(255, 9, 8, 7);
    compass->setStyle(main, &outline);
    EXPECT_TRUE(compass->hasOutline());
    EXPECT_EQ(compass->getMainColor(), main);
    compass->render(rect<irr::s32>(0, 0, 200, 200));
    compass->setStyle(main, nullptr);
    EXPECT_FALSE(compass->hasOutline());
    compass->render(rect<irr::s32>(0, 0, 200, 200));
}

TEST_F(CompassTest, TheCourseMarkerFollowsTheMagneticRule) {
    PlannedProcedure planned(context->procedureManager());
    planned.procedure.bearing = 2.0;
    SensorManager* sensors = context->sensorManager();
    auto& position = sensor->record<Position_Data>(ISensorData::POSITION);
    position.longitude = 15.0;
    position.latitude = 78.0;
    setValue(ISensorData::ALTITUDE, 0.0);
    sensors->Update();
    ASSERT_TRUE(sensors->isMagneticVariationAvailable());
    const double variation = sensors->getMagneticVariation();
    ASSERT_GT(variation, 5.0);
    EXPECT_EQ(planned.procedure.getDesiredBearing(sensors), 2.0) << "true north chosen";
    sensors->loadSensorSettingsFromIni(&magneticSetup, false);
    sensor = dynamic_cast<FakeSensor*>(sensors->getSensorInterface(1));
    ASSERT_NE(sensor, nullptr);
    EXPECT_NEAR(planned.procedure.getDesiredBearing(sensors), 2.0 - variation, 1e-9) << "not folded into 0..360";
    // Card and marker in the same frame: the marker stands at the bearing on the card.
    setValue(ISensorData::HEADING, 10.0);
    compass->render(rect<irr::s32>(0, 0, 200, 200));
    double rotation = 0.0;
    ASSERT_TRUE(compass->courseMarkerRotation(rotation));
    EXPECT_NEAR(rotation, compass->getDisplayedHeading() - (2.0 - variation), 1e-9);
}
