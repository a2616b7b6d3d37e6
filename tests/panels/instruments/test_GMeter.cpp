#include "InstrumentTestSupport.h"

#include "panels/instruments/GMeter.h"
#include "panels/instruments/InstrumentReadings.h"
#include "sensors/Acceleration_Data.h"

using irr::core::rect;

TEST_F(NullInstrumentTest, GMeterNeedleAcrossTheLinearAndTheCompressedRange) {
    struct Case {
        double g, angle;
    } cases[] = {{0, 90},      {1, 63},     {-1, 117},   {-2, 144},        {4.99, -44.73},
                 {5, -45},     {-5, 225},   {6, -65.3035}, {10, -87.7596}, {-6, 245.3035}, {1e6, -90}};
    for (const Case& c : cases) EXPECT_NEAR(GMeter::needleAngle(c.g), c.angle, 1e-3) << c.g;
}

TEST_F(NullInstrumentTest, GMeterReadsMinusYOverGAndWritesOneDecimal) {
    auto& a = sensor->record<Acceleration_Data>(ISensorData::ACCELERATION);
    a.y = -9.81;
    EXPECT_DOUBLE_EQ(GMeter::loadFactor(context->sensorManager()), 1.0);
    a.y = 9.81;
    EXPECT_DOUBLE_EQ(GMeter::loadFactor(context->sensorManager()), -1.0);
    EXPECT_EQ(instruments::oneDecimal(1.0), L"1.0");
    EXPECT_EQ(instruments::oneDecimal(-1.0), L"-1.0");
    EXPECT_EQ(GMeter::textRectangle(rect<irr::s32>(100, 100, 500, 500)), rect<irr::s32>(100, 200, 500, 500));
    std::unique_ptr<IPanel> panel(withTestClock(GMeterFactory(context->panelEnvironment()).Create()));
    panel->render(rect<irr::s32>(0, 0, 300, 300));
    sensor->records.erase(ISensorData::ACCELERATION);
    EXPECT_EQ(GMeter::loadFactor(context->sensorManager()), 0.0) << "no record: 0 g";
    panel->render(rect<irr::s32>(0, 0, 300, 300));
}
