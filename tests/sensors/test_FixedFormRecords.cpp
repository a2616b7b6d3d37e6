// The records with fixed packed forms: examples byte by byte, variants and
// the diagnostic texts.
#include "SensorTestSupport.h"

#include <cmath>
#include <functional>

#include "sensors/Acceleration_Data.h"
#include "sensors/AirSpeed_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/AngleOfAttack_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/Engine_Data.h"
#include "sensors/ExtendedHeading_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/LocGs_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/Temperature_Data.h"
#include "sensors/Traffic_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/UATUplink_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "sensors/Wideband_Data.h"

TEST(FixedFormRecords, DefaultConstructorsMarkMissingValues) {
    EXPECT_EQ(Altitude_Data().value, 400.0);
    EXPECT_EQ(Position_Data().longitude, -10.0);
    EXPECT_EQ(Position_Data().latitude, -10.0);
    const Pressure_Data pressure;
    const Temperature_Data temperature;
    EXPECT_EQ(pressure.value, -300.0);
    EXPECT_EQ(pressure.getType(), ISensorData::PRESSURE_INSIDE);
    EXPECT_EQ(temperature.value, -300.0);
    EXPECT_EQ(temperature.getType(), ISensorData::TEMPERATURE_INSIDE);
    EXPECT_EQ(pressure.timeStamp + temperature.timeStamp + Altitude_Data().timeStamp + Position_Data().timeStamp, 0u);
    EXPECT_TRUE(std::isnan(ExtendedHeading_Data().trueHeading));
    EXPECT_TRUE(std::isnan(ExtendedHeading_Data().magneticHeading));
}

TEST(FixedFormRecords, PressureFormCarriesValueAndTimeButNotTheVariant) {
    Pressure_Data outside(1013.25, false, 5);
    EXPECT_EQ(outside.getType(), ISensorData::PRESSURE_OUTSIDE);
    const Bytes expected = {0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x8F, 0x40, 0x05, 0x00, 0x00, 0x00};
    EXPECT_EQ(packed(outside), expected);

    Pressure_Data inside(0.0, true, 0);
    ASSERT_TRUE(unpack(inside, expected));
    EXPECT_EQ(inside.value, 1013.25);
    EXPECT_EQ(inside.timeStamp, 5u);
    EXPECT_EQ(inside.getType(), ISensorData::PRESSURE_INSIDE);
}

TEST(FixedFormRecords, ExampleFormsFieldByField) {
    struct Case {
        const char* name;
        std::function<Bytes()> pack;
        Bytes expected;
    };
    Attitude_Data attitude(Matrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    attitude.reset = 3;
    attitude.timeStamp = 0xFFFFFFFFu; // just before the wrap: an ordinary value
    Position_Data position(11.5, 48.25, 77);
    Acceleration_Data acceleration(0.5, -9.81, 0.25);
    acceleration.timeStamp = 3;
    LocGs_Data glideslope(false);
    glideslope.amplitude90Hz = 0.5f;
    glideslope.amplitude150Hz = -0.25f;
    AngleOfAttack_Data angle(4.5f, 15.0f, AngleOfAttack_Data::DEGREES, 66);
    ExtendedHeading_Data headings(90.5f, 87.25f, 12);
    Wideband_Data wideband;
    wideband.header = 0x01020304;
    const Case cases[] = {
        {"attitude", [&] { return packed(attitude); },
         FormBuilder().f64(1).f64(2).f64(3).f64(4).f64(5).f64(6).f64(7).f64(8).f64(9).i32(3).u32(0xFFFFFFFFu).bytes},
        {"position", [&] { return packed(position); }, FormBuilder().f64(11.5).f64(48.25).u32(77).bytes},
        {"acceleration", [&] { return packed(acceleration); }, FormBuilder().f64(0.5).f64(-9.81).f64(0.25).u32(3).bytes},
        {"glideslope", [&] { return packed(glideslope); }, FormBuilder().f32(0.5f).f32(-0.25f).bytes},
        {"angle of attack", [&] { return packed(angle); }, FormBuilder().f32(4.5f).f32(15.0f).u32(66).u8(0).bytes},
        {"headings", [&] { return packed(headings); }, FormBuilder().f32(90.5f).f32(87.25f).u32(12).bytes},
        {"empty wideband", [&] { return packed(wideband); }, {0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.pack(), c.expected) << c.name;
}

TEST(FixedFormRecords, ChangingAFieldChangesTheBytesBehindTheSamePointer) {
    Heading_Data heading(10.0, 1);
    int length = 0;
    const unsigned char* first = heading.serialize(&length);
    heading.value = 20.0;
    const unsigned char* second = heading.serialize(&length);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Bytes(second, second + length), FormBuilder().f64(20.0).u32(1).bytes);
}

TEST(FixedFormRecords, AngleOfAttackUnitTravelsAsOneByte) {
    AngleOfAttack_Data record;
    ASSERT_TRUE(unpack(record, FormBuilder().f32(1).f32(2).u32(3).u8(7).bytes));
    EXPECT_EQ(static_cast<int>(record.unit), 7);
    EXPECT_EQ(printed(record), "AngleOfAttack: 1 parts maxAngle: 2 parts  timeStamp: 3\n");
}

TEST(FixedFormRecords, LocalizerAndGlideslopeKeepTheirVariant) {
    LocGs_Data localizer(true), glideslope(false);
    EXPECT_EQ(localizer.getType(), ISensorData::LOCALIZER);
    EXPECT_EQ(glideslope.getType(), ISensorData::GLIDESLOPE);
    ASSERT_TRUE(unpack(glideslope, packed(localizer)));
    EXPECT_EQ(glideslope.getType(), ISensorData::GLIDESLOPE);
}

namespace {

struct PrintCase {
    const char* name;
    std::function<std::unique_ptr<ISensorData>()> make;
    std::string expected;
};

template <class R, class... A>
std::function<std::unique_ptr<ISensorData>()> make(A... args) {
    return [=] { return std::unique_ptr<ISensorData>(new R(args...)); };
}

} // namespace

TEST(FixedFormRecords, PrintTexts) {
    const PrintCase cases[] = {
        {"altitude", make<Altitude_Data>(1234.5, 42u), "Altitude: 1234.5meters above MSL   timeStamp: 42\n"},
        {"heading", make<Heading_Data>(90.25, 7u), "Heading: 90.25\u00b0  timeStamp: 7\n"},
        {"ground speed", make<GroundSpeed_Data>(110.0, 3u), "GroundSpeed: 110Knots  timeStamp: 3\n"},
        {"vertical speed", make<VerticalSpeed_Data>(-2.5, 9u), "Vertical Speed: -2.500000 m/s    timeStamp: 9\n"},
        {"turn rate", make<TurnRate_Data>(3.0, 1u), "TurnRate: 3.000000 \u00b0/s    timeStamp: 1\n"},
        {"airspeed, signed time stamp", make<AirSpeed_Data>(95.5, 0xFFFFFFFFu),
         "AirSpeed: 95.500000 Knots    timeStamp: -1\n"},
        {"outside pressure", make<Pressure_Data>(1013.25, false, 5u),
         "OutsidePressure: 1013.250000 mbars    timeStamp: 5\n"},
        {"default pressure", make<Pressure_Data>(), "InsidePressure: -300.000000 mbars    timeStamp: 0\n"},
        {"inside temperature", make<Temperature_Data>(21.5, true, 2u),
         "InsideTemperature: 21.500000 \u00b0C    timeStamp: 2\n"},
        {"outside temperature", make<Temperature_Data>(-4.0, false, 2u),
         "OutsideTemperature: -4.000000 \u00b0C    timeStamp: 2\n"},
        {"position, unsigned time stamp", make<Position_Data>(11.786086, 48.1, 4000000000u),
         "Longitude: 11.7861 Latitude: 48.1 timeStamp: 4000000000\n"},
        {"acceleration", make<Acceleration_Data>(0.5, -9.81, 1e-07),
         "Acceleration: X=0.5, Y=-9.81, Z=1e-07  timeStamp: 0\n"},
        {"glideslope", [] {
             auto* r = new LocGs_Data(false);
             r->amplitude90Hz = 0.5f;
             r->amplitude150Hz = 0.25f;
             return std::unique_ptr<ISensorData>(r);
         },
         "Glideslope data: amplitude90Hz: 0.500000, amplitude150Hz: 0.250000\n"},
        {"localizer", make<LocGs_Data>(true), "Localizer data: amplitude90Hz: 0.000000, amplitude150Hz: 0.000000\n"},
        {"default angle of attack", make<AngleOfAttack_Data>(),
         "AngleOfAttack: 0 parts maxAngle: 1 parts  timeStamp: 0\n"},
        {"angle of attack in degrees", make<AngleOfAttack_Data>(4.5f, 15.0f, AngleOfAttack_Data::DEGREES, 8u),
         "AngleOfAttack: 4.5\u00b0 maxAngle: 15\u00b0  timeStamp: 8\n"},
        {"headings", make<ExtendedHeading_Data>(90.5f, 87.25f, 3u),
         "True Heading: 90.5\u00b0  Magnetic Heading: 87.25\u00b0  timeStamp: 3\n"},
        {"engine", [] {
             auto* r = new Engine_Data();
             const Bytes form(70, 0);
             EXPECT_TRUE(unpack(*r, form));
             return std::unique_ptr<ISensorData>(r);
         },
         "Engine Data package: Size: 70\n"},
        {"wideband", [] {
             auto* r = new Wideband_Data();
             r->blocks.resize(2);
             return std::unique_ptr<ISensorData>(r);
         },
         "Wideband Data package: count: 2\n"},
        {"uat", [] {
             auto* r = new UATUplink_Data();
             r->packages.emplace_back(Bytes(432, 1));
             r->packages.emplace_back(Bytes(10, 2));
             return std::unique_ptr<ISensorData>(r);
         },
         "UAT Package Count: 2\nUAT Package 0 has length 432\nUAT Package 1 has length 10\n"},
        {"traffic", [] {
             auto* r = new Traffic_Data();
             r->version = 2;
             std::unique_ptr<TrafficElement> t(new TrafficElement());
             t->name = "D-EABC";
             t->icaoAddress = 4000;
             t->longitude = 11.5;
             t->latitude = 48.25;
             t->altitude = 3500;
             t->velocity = 95;
             t->climbRate = -200;
             t->squawk = 7000;
             r->traffic[4000] = std::move(t);
             r->traffic[7].reset(new TrafficElement());
             r->traffic[7]->icaoAddress = 7;
             return std::unique_ptr<ISensorData>(r);
         },
         "Traffic data version: 2\n"
         "-> name: , icaoAddress: 7, longitude: -360.000000, latitude: -360.000000, altitude: -100000, velocity: "
         "-100000, climbRate: -100000, squawk: 0, capabilityIndex: 100000\n"
         "-> name: D-EABC, icaoAddress: 4000, longitude: 11.500000, latitude: 48.250000, altitude: 3500, velocity: 95, "
         "climbRate: -200, squawk: 7000, capabilityIndex: 100000\n"},
    };
    for (const PrintCase& c : cases) EXPECT_EQ(printed(*c.make()), c.expected) << c.name;
}

TEST(FixedFormRecords, AttitudePrintsMatrixTimeAndResetText) {
    const Matrix3x3 matrix(0, 1, 0, -1, 0, 0, 0, 0, 1);
    testing::internal::CaptureStdout();
    matrix.print();
    std::fflush(stdout);
    const std::string matrixText = testing::internal::GetCapturedStdout();

    const struct {
        int32_t reset;
        const char* text;
    } cases[] = {{0, "No Reset"}, {1, "Reset to Unit Matrices"}, {2, "Reset Installation Matrix"},
                 {3, "Reset Orientation Matrix"}, {7, "No Reset"}, {-1, "No Reset"}};
    for (const auto& c : cases) {
        Attitude_Data attitude(matrix);
        attitude.reset = c.reset;
        attitude.timeStamp = 5;
        EXPECT_EQ(printed(attitude), matrixText + "timeStamp: 5\n" + c.text + "\n") << c.reset;
    }
}
