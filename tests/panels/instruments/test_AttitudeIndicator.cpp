#include "InstrumentTestSupport.h"

#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/GaugeGeometry.h"
#include "sensors/Attitude_Data.h"
#include "util/matrix.h"

using irr::core::rect;

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
}

TEST(GaugeGeometry, DrawsIntoTheLargestCentredSquareWithTheDialAt512Of610) {
    struct Case {
        rect<irr::s32> target;
        rect<irr::s32> square;
        irr::s32 centre, dial;
    } cases[] = {
        {rect<irr::s32>(0, 0, 610, 610), rect<irr::s32>(0, 0, 610, 610), 305, 512},
        {rect<irr::s32>(0, 0, 800, 400), rect<irr::s32>(200, 0, 600, 400), 200, 335},
        {rect<irr::s32>(10, 20, 110, 320), rect<irr::s32>(10, 120, 110, 220), 50, 83},
    };
    for (const Case& c : cases) {
        const GaugeGeometry g(c.target);
        EXPECT_EQ(g.square, c.square);
        EXPECT_EQ(g.centre, irr::core::vector2d<irr::s32>(c.centre, c.centre));
        EXPECT_EQ(g.dialSize, irr::core::dimension2d<irr::s32>(c.dial, c.dial));
    }
}

TEST(AttitudeIndicatorGeometry, TheHorizonSlidesWithPitchAlongTheRollTurnedVertical) {
    const GaugeGeometry gauge(rect<irr::s32>(0, 0, 610, 610));
    struct Case {
        double pitch, roll;
        int x, y;
    } cases[] = {
        {0, 0, 305, 305},
        {30, 0, 305, 434},   // nose up: the horizon goes down the screen
        {-30, 0, 305, 175},
        {120, 0, 305, 564},  // beyond the vertical: drawn like 60
        {60, 0, 305, 564},
        {30, 45, 396, 396},
        {30, -45, 213, 396},
    };
    for (const Case& c : cases) {
        const AttitudeIndicator::HorizonPlacement p = AttitudeIndicator::placeHorizon(gauge, c.pitch, c.roll);
        EXPECT_EQ(p.centre, irr::core::vector2d<irr::s32>(c.x, c.y)) << c.pitch << "/" << c.roll;
        EXPECT_EQ(p.size, irr::core::dimension2d<irr::s32>(389, 389));
    }
}

TEST_F(NullInstrumentTest, AttitudeComesFromTheDefaultAttitudeRecord) {
    SensorManager* sensors = context->sensorManager();
    auto& record = sensor->record<Attitude_Data>(ISensorData::ATTITUDE);
    double pitch = 1, roll = 1;
    AttitudeIndicator::readAttitude(sensors, pitch, roll);  // the default record: identity
    EXPECT_NEAR(pitch, 0.0, 1e-6);
    EXPECT_NEAR(roll, 0.0, 1e-6);

    record.matrix = createPitchMatrix(20 * kRadiansPerDegree) * createRollMatrix(-30 * kRadiansPerDegree);
    AttitudeIndicator::readAttitude(sensors, pitch, roll);
    EXPECT_NEAR(std::fabs(pitch), 20.0, 1e-3);
    EXPECT_NEAR(std::fabs(roll), 30.0, 1e-3);

    // A source without attitude records shows level flight.
    sensor->records.erase(ISensorData::ATTITUDE);
    AttitudeIndicator::readAttitude(sensors, pitch, roll);
    EXPECT_EQ(pitch, 0.0);
    EXPECT_EQ(roll, 0.0);
    AttitudeIndicator::readAttitude(nullptr, pitch, roll);
    EXPECT_EQ(roll, 0.0);
}

TEST_F(NullInstrumentTest, AttitudeIndicatorStyleAndNames) {
    AttitudeIndicatorFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    auto* indicator = dynamic_cast<AttitudeIndicator*>(panel.get());
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(panel->factory, &factory);
    EXPECT_EQ(panel->getName(), "Attitude Indicator");
    EXPECT_EQ(factory.getName(), "AttitudeIndicator");
    EXPECT_FALSE(indicator->hasOutline());

    const irr::video::SColor outline(255, 1, 2, 3);
    indicator->setStyle(irr::video::SColor(255, 9, 9, 9), &outline);
    EXPECT_TRUE(indicator->hasOutline());
    EXPECT_EQ(indicator->getOutlineColor(), outline);
    EXPECT_EQ(indicator->getMainColor(), irr::video::SColor(255, 9, 9, 9));
    indicator->setStyle(irr::video::SColor(255, 7, 7, 7), nullptr);
    EXPECT_FALSE(indicator->hasOutline());

    // Every event goes on; drawing on a driver without pixels must not fail.
    EXPECT_TRUE(panel->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 5, 5)));
    panel->render(rect<irr::s32>(0, 0, 300, 200));
    EXPECT_EQ(driver->getViewPort(), rect<irr::s32>(0, 0, kWidth, kHeight));
}
