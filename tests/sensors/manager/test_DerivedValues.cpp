#include "SensorManagerTestSupport.h"

#include <cmath>
#include <ctime>

#include "geo/Geoid.h"
#include "geo/MagneticVariation.h"
#include "sensors/AirSpeed_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/Temperature_Data.h"

namespace {

constexpr double kMetresPerDegree = 111194.940345393;

} // namespace

struct DerivedFixture : ManagerFixture {
    FakeSensor* fake = nullptr;

    void SetUp() override {
        ManagerFixture::SetUp();
        fake = loadOneSensor({ISensorData::GPS, ISensorData::HEADING, ISensorData::POSITION, ISensorData::ALTITUDE,
                              ISensorData::AIR_SPEED, ISensorData::PRESSURE_INSIDE, ISensorData::PRESSURE_OUTSIDE,
                              ISensorData::TEMPERATURE_OUTSIDE});
        setPressures(0.0, 0.0);
        altitude() = 500.0;
    }
    void setPressures(double outside, double inside) {
        fake->record<Pressure_Data>(ISensorData::PRESSURE_OUTSIDE).value = outside;
        fake->record<Pressure_Data>(ISensorData::PRESSURE_INSIDE).value = inside;
    }
    double& altitude() { return fake->record<Altitude_Data>(ISensorData::ALTITUDE).value; }
    double& heading() { return fake->record<Heading_Data>(ISensorData::HEADING).value; }
    Position_Data& position() { return fake->record<Position_Data>(ISensorData::POSITION); }
};

TEST_F(DerivedFixture, MostSuitablePressurePrefersOutsideFromOneHundredHectopascal) {
    struct Case {
        double outside, inside;
        ISensorData::Type expected;  // GPS stands for none
    };
    const Case cases[] = {
        {99.9, 1000.0, ISensorData::PRESSURE_INSIDE},
        {100.0, 1000.0, ISensorData::PRESSURE_OUTSIDE},
        {980.0, 990.0, ISensorData::PRESSURE_OUTSIDE},
        {0.0, 99.0, ISensorData::GPS},
        {-300.0, -300.0, ISensorData::GPS},
    };
    for (const Case& c : cases) {
        setPressures(c.outside, c.inside);
        Pressure_Data* p = manager->getMostSuitablePressureData();
        if (c.expected == ISensorData::GPS)
            EXPECT_EQ(p, nullptr) << c.outside;
        else
            EXPECT_EQ(p, fake->getData(c.expected)) << c.outside;
    }
}

TEST_F(DerivedFixture, AltitudeAndAltimeterFollowTheForcedFallback) {
    // No barometer: altitude from the record, "GPS/GNSS" even when the fallback is forced.
    manager->setForceAltimeterFallback(true);
    EXPECT_EQ(manager->getIndicatedAltitude(), 500.0);
    EXPECT_EQ(manager->getAltimeterSetting(), L"GPS/GNSS");

    setPressures(1013.25, 0.0);
    manager->setFallbackSeaLevelPressure(1013.25);
    EXPECT_NEAR(manager->getIndicatedAltitude().value(), 0.0, 1e-9);
    EXPECT_EQ(manager->getAltimeterSetting(), L"1013");  // metric units: mbar
    host.units = std::make_unique<units::UnitConverter>(true);  // inches of mercury
    EXPECT_EQ(manager->getAltimeterSetting(), L"29.92");
    host.units.reset();
    manager->setFallbackSeaLevelPressure(1013.5);
    EXPECT_EQ(manager->getAltimeterSetting(), L"1014");
    EXPECT_NEAR(manager->getIndicatedAltitude().value(), 44330.0 * (1.0 - std::pow(1013.25 / 1013.5, 0.19029495718363465)),
                1e-9);

    manager->setForceGNSSAltitude(true);
    EXPECT_EQ(manager->getIndicatedAltitude(), 500.0);
    EXPECT_EQ(manager->getAltimeterSetting(), L"GPS/GNSS");

    manager->setForceAltimeterFallback(false);
    manager->setForceGNSSAltitude(false);
    EXPECT_EQ(manager->getIndicatedAltitude(), 500.0);
}

TEST_F(DerivedFixture, SeaLevelPressureReducesTheBarometerWithTheAltitude) {
    manager->setFallbackSeaLevelPressure(1020.0);
    EXPECT_EQ(manager->getSeaLevelPressure(), 1020.0);  // no barometer
    setPressures(955.0, 0.0);
    EXPECT_NEAR(manager->getSeaLevelPressure(), 955.0 * std::pow(1.0 - 500.0 / 44330.0, -5.255), 1e-9);
    manager->setForceAltimeterFallback(true);
    EXPECT_EQ(manager->getSeaLevelPressure(), 1020.0);
}

TEST_F(DerivedFixture, TrueAirspeedNeedsPressureAirspeedAndTemperature) {
    auto& ias = fake->record<AirSpeed_Data>(ISensorData::AIR_SPEED).value;
    auto& oat = fake->record<Temperature_Data>(ISensorData::TEMPERATURE_OUTSIDE).value;
    ias = 100.0;
    oat = 15.0;
    EXPECT_EQ(manager->getTrueAirspeed(), std::nullopt);  // no barometer
    setPressures(1013.25, 0.0);
    EXPECT_NEAR(manager->getTrueAirspeed().value(), 100.0, 0.01);  // standard sea level
    setPressures(700.0, 0.0);
    oat = -10.0;
    const double rho = 700.0 * 100.0 / ((-10.0 + 273.15) * 287.058);
    EXPECT_NEAR(manager->getTrueAirspeed().value(), 100.0 * std::sqrt(1.225 / rho), 1e-9);
    oat = -280.0;
    EXPECT_EQ(manager->getTrueAirspeed(), std::nullopt);
    oat = 15.0;
    ias = -1.0;
    EXPECT_EQ(manager->getTrueAirspeed(), std::nullopt);
}

TEST_F(DerivedFixture, TracksFollowTheChosenReference) {
    manager->unload();
    fake = loadOneSensor({ISensorData::HEADING, ISensorData::POSITION, ISensorData::ALTITUDE});
    heading() = 5.0;
    // Before any variation is known every angle stays as it is.
    EXPECT_FALSE(manager->isMagneticVariationAvailable());
    EXPECT_EQ(manager->convertToDesiredReference(100.0, SensorManager::MAGNETIC_NORTH), 100.0);

    position().longitude = 15.0;
    position().latitude = 78.0;
    altitude() = 0.0;
    manager->Update();
    ASSERT_TRUE(manager->isMagneticVariationAvailable());
    const double variation = manager->getMagneticVariation();
    ASSERT_GT(variation, 5.0);  // Svalbard: well east
    EXPECT_NEAR(manager->getMagneticTrack().value(), 5.0 - variation + 360.0, 1e-9);
    EXPECT_EQ(manager->getDesiredTrack(), 5.0);  // true north chosen
    EXPECT_EQ(manager->convertToDesiredReference(100.0, SensorManager::TRUE_NORTH), 100.0);
    EXPECT_NEAR(manager->convertToDesiredReference(100.0, SensorManager::MAGNETIC_NORTH), 100.0 + variation, 1e-9);

    manager->unload();
    load("trackMode = Magnetic North\nSensorCount = 2\nD2 = 1\n[S1]\nFactoryIndex = 0\n");
    fake = dynamic_cast<FakeSensor*>(manager->getSensorInterface(1));
    heading() = 5.0;
    EXPECT_NEAR(manager->getDesiredTrack().value(), 5.0 - variation + 360.0, 1e-9);
    EXPECT_NEAR(manager->convertToDesiredReference(3.0, SensorManager::TRUE_NORTH), 3.0 - variation + 360.0, 1e-9);
    EXPECT_EQ(manager->convertToDesiredReference(3.0, SensorManager::MAGNETIC_NORTH), 3.0);
}

// A value of the records is a value whatever it is, a missing record none: an
// altitude of -1 m (below sea level) and a track of 0 (north) are shown as such.
TEST_F(DerivedFixture, AMissingRecordGivesNoValueAndEveryRecordedValueIsOne) {
    altitude() = -1.0;
    heading() = 0.0;
    EXPECT_EQ(manager->getIndicatedAltitude(), -1.0);
    EXPECT_EQ(manager->getMagneticTrack(), 0.0);
    EXPECT_EQ(manager->getDesiredTrack(), 0.0);

    fake->records.erase(ISensorData::ALTITUDE);
    fake->records.erase(ISensorData::HEADING);
    EXPECT_EQ(manager->getIndicatedAltitude(), std::nullopt);
    EXPECT_EQ(manager->getMagneticTrack(), std::nullopt);
    EXPECT_EQ(manager->getDesiredTrack(), std::nullopt);

    // The pressure altitude needs no altitude record.
    setPressures(1013.25, 0.0);
    manager->setForceAltimeterFallback(true);
    manager->setFallbackSeaLevelPressure(1013.25);
    EXPECT_NEAR(manager->getIndicatedAltitude().value(), 0.0, 1e-9);
}

TEST_F(DerivedFixture, MagneticVariationIsRecomputedAfterAMoveOfMoreThanOneKilometre) {
    position().longitude = 15.0;
    position().latitude = 78.0;
    altitude() = 300.0;
    manager->Update();
    const double first = manager->getMagneticVariation();
    const double height = calcWGS84EllipsoidFromMSL(300.0, 15.0, 78.0);
    EXPECT_NEAR(first, calcMagneticVariation(createMagTransform(ChartPosition{15.0, 78.0}, height)) * 57.29577950560105,
                1e-6);

    position().latitude = 78.0 + 999.0 / kMetresPerDegree;
    manager->Update();
    EXPECT_EQ(manager->getMagneticVariation(), first);

    position().latitude = 78.0 + 1001.0 / kMetresPerDegree;
    manager->Update();
    const ChartPosition moved{15.0, position().latitude};
    const double expected =
        calcMagneticVariation(createMagTransform(moved, calcWGS84EllipsoidFromMSL(300.0, 15.0, moved.latitude))) *
        57.29577950560105;
    ASSERT_GT(std::fabs(expected - first), 1e-4);
    EXPECT_NEAR(manager->getMagneticVariation(), expected, 1e-6);

    // A position that is no number leaves the variation alone.
    position().latitude = std::nan("");
    manager->Update();
    EXPECT_NEAR(manager->getMagneticVariation(), expected, 1e-6);
}

TEST_F(DerivedFixture, UtcTimeComesFromTheFixOrTheSystemClock) {
    GPS_Data& gps = fake->record<GPS_Data>(ISensorData::GPS);
    gps.hour = 13;
    gps.minute = 7;
    gps.second = 42;
    gps.timeAvailable = 1;
    int h = -1, m = -1, s = -1;
    manager->getUTCTime(h, m, s);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(m, 7);
    EXPECT_EQ(s, 42);

    gps.timeAvailable = 0;
    const std::time_t before = std::time(nullptr);
    manager->getUTCTime(h, m, s);
    const std::time_t after = std::time(nullptr);
    std::tm a{}, b{};
    gmtime_r(&before, &a);
    gmtime_r(&after, &b);
    const int got = h * 3600 + m * 60 + s;
    EXPECT_TRUE(got == a.tm_hour * 3600 + a.tm_min * 60 + a.tm_sec || got == b.tm_hour * 3600 + b.tm_min * 60 + b.tm_sec);
}
