// The scripted engine run and its buffers: every buffer goes back through the
// engine decoders and the default engine set to the values it was made from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "aircraft/Aircraft.h"
#include "engine-data/EngineBuffer.h"
#include "engine-data/EngineScript.h"
#include "sensors/Engine_Data.h"
#include "sensors/IEngineSensorIndication.h"
#include "util/IniFile.h"

namespace {
std::unique_ptr<Engine_Data> recordOf(const EngineBuffer& buffer) {
    auto record = std::make_unique<Engine_Data>();
    record->deserialize(buffer.data(), static_cast<int>(buffer.size()));
    return record;
}
}  // namespace

TEST(EngineBuffer, RawReadingsInvertTheAnalogConversions) {
    for (AnalogType type : {RESISTANCE, VOLTAGE, VOLTAGE_FINE, CURRENT}) {
        for (uint16_t raw : {1, 2, 100, 2047, 3299, 4000, 4095}) {
            EngineBuffer buffer{};
            buffer[p0hw0AnalogIndex2Offset[3]] = static_cast<unsigned char>(raw & 0xFF);
            buffer[p0hw0AnalogIndex2Offset[3] + 1] = static_cast<unsigned char>(raw >> 8);
            double quantity = 0.0;
            ASSERT_TRUE(getAnalogValue(quantity, buffer.data(), ENGINE_BUFFER_LENGTH, 3, type));
            EXPECT_EQ(rawAnalogForQuantity(quantity, type), raw) << type << " " << quantity;
        }
    }
    // Out of range: limited to what 12 bits carry; no reading is 0 ohms or infinite.
    EXPECT_EQ(rawAnalogForQuantity(-5.0, VOLTAGE), 0);
    EXPECT_EQ(rawAnalogForQuantity(50.0, VOLTAGE), 4095);
    EXPECT_EQ(rawAnalogForQuantity(0.0, RESISTANCE), 4095);
    EXPECT_EQ(rawAnalogForQuantity(1e12, RESISTANCE), 1);
    EXPECT_EQ(rawAnalogForQuantity(NAN, CURRENT), 0);
}

TEST(EngineBuffer, TheDecodersAcceptEveryMomentsBuffer) {
    const EngineBuffer buffer = encodeEngineMoment(EngineScript::run().momentAt(150.0));
    EXPECT_EQ(buffer.size(), 70u);
    EXPECT_EQ(buffer[0], 0);  // packet kind
    EXPECT_EQ(buffer[1], 0);  // hardware revision
    EXPECT_EQ(getAnalogValueCount(buffer.data(), ENGINE_BUFFER_LENGTH), 13);
    int16_t coldJunction = 0;
    ASSERT_TRUE(getThermocoupleInternalTemp(coldJunction, buffer.data(), ENGINE_BUFFER_LENGTH, 2));
    EXPECT_EQ(coldJunction, 250);
}

TEST(EngineBuffer, TheDefaultSetShowsTheScriptsValues) {
    IniFile file;
    testing::internal::CaptureStdout();
    Aircraft profile(&file, "A0");
    testing::internal::GetCapturedStdout();
    auto value = [&](unsigned int k, const std::unique_ptr<Engine_Data>& record) {
        return profile.indications[k]->getValue(record.get());
    };
    const EngineScript script = EngineScript::run(false);
    for (double t = 0.0; t <= script.durationSeconds(); t += 7.5) {
        const EngineMoment m = script.momentAt(t);
        const auto record = recordOf(encodeEngineMoment(m));
        SCOPED_TRACE(t);
        // One 12-bit step of the voltage input is 2.96 mV, 8.6 thousandths of an inch on the manifold pressure scale.
        EXPECT_NEAR(value(0, record), m.manifoldPressureInHg, 0.005);
        EXPECT_NEAR(value(1, record), m.fuelLeft, 0.0015);
        EXPECT_NEAR(value(2, record), m.fuelRight, 0.0015);
        EXPECT_NEAR(value(3, record), m.oilPressureBar, 0.0015);
        EXPECT_NEAR(value(4, record), m.oilTemperatureOhms, 0.1);
        EXPECT_NEAR(value(5, record), m.fuelPressureBar, 0.0015);
        EXPECT_NEAR(value(7, record), m.busVolts, 0.0015);
        EXPECT_NEAR(value(10, record), m.coolantTemperatureOhms, 0.1);
        // Thermocouples carry tenths of a degree.
        EXPECT_NEAR(value(12, record), m.cht[0], 0.051);
        EXPECT_NEAR(value(13, record), m.cht[1], 0.051);
        EXPECT_NEAR(value(14, record), m.egt[0], 0.051);
        EXPECT_NEAR(value(15, record), m.egt[1], 0.051);
        // A counter rate step is 360 rpm and 6 gallons per hour in the default set.
        EXPECT_NEAR(value(16, record), m.rpm, 180.5);
        EXPECT_NEAR(value(17, record), m.fuelFlowGph, 3.0);
    }
    // The scripted powers sit on the counter's steps.
    EXPECT_NEAR(value(16, recordOf(encodeEngineMoment(script.momentAt(150.0)))), 2520.0, 0.01);
    EXPECT_NEAR(value(16, recordOf(encodeEngineMoment(script.momentAt(220.0)))), 2160.0, 0.01);
}

TEST(EngineScript, MomentsBetweenAndBeyondItsKeys) {
    EngineMoment a, b;
    a.rpm = 1000.0;
    b.rpm = 2000.0;
    b.egt[1] = 600.0;
    EngineScript script({{10.0, a}, {20.0, b}});
    EXPECT_EQ(script.momentAt(0.0).rpm, 1000.0);
    EXPECT_EQ(script.momentAt(15.0).rpm, 1500.0);
    EXPECT_EQ(script.momentAt(15.0).egt[1], 300.0);
    EXPECT_EQ(script.momentAt(99.0).rpm, 2000.0);
    EngineScript looping({{0.0, a}, {20.0, b}}, true);
    EXPECT_EQ(looping.momentAt(25.0).rpm, 1250.0);
    EXPECT_EQ(looping.momentAt(-5.0).rpm, 1750.0);

    EXPECT_THROW(EngineScript({}), std::invalid_argument);
    EXPECT_THROW(EngineScript({{1.0, a}, {1.0, b}}), std::invalid_argument);
    EXPECT_THROW(EngineScript({{NAN, a}}), std::invalid_argument);
}

TEST(EngineScript, TheRunGoesThroughStartRunUpClimbAndCruise) {
    const EngineScript run = EngineScript::run(false);
    EXPECT_EQ(run.momentAt(0.0).rpm, 0.0);
    EXPECT_EQ(run.momentAt(75.0).rpm, 1800.0);
    EXPECT_GT(run.momentAt(150.0).manifoldPressureInHg, 25.0);
    EXPECT_EQ(run.momentAt(230.0).rpm, 2160.0);
    EXPECT_GT(run.momentAt(230.0).cht[0], run.momentAt(10.0).cht[0]);
    EXPECT_LT(run.momentAt(230.0).fuelLeft, run.momentAt(10.0).fuelLeft);
}
