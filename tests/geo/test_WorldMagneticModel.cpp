#include <gtest/gtest.h>

#include "geo/MagneticVariation.h"
#include "geo/WorldMagneticModel.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kDegPerRad = 57.29577950560105;

// NOAA's WMM2025 test values: date, height (km above the ellipsoid), latitude,
// longitude, X, Y, Z (nT), H, F, inclination, declination (degrees).
struct TestValue {
    double year, heightKm, latitude, longitude, x, y, z, declination;
};

std::vector<TestValue> loadTestValues() {
    std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/tests/geo/data/wmm2025-testvalues.csv");
    std::vector<TestValue> values;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<double> f;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ',')) f.push_back(std::stod(field));
        if (f.size() < 11) continue;
        values.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[10]});
    }
    return values;
}

} // namespace

TEST(WorldMagneticModel, MatchesTheOfficialTestValues) {
    const std::vector<TestValue> values = loadTestValues();
    ASSERT_EQ(values.size(), 100u);
    for (const TestValue& v : values) {
        SCOPED_TRACE(testing::Message() << v.year << " " << v.heightKm << " km " << v.latitude << ", " << v.longitude);
        const WorldMagneticModel::Field f =
            WorldMagneticModel::calculate(v.latitude, v.longitude, v.heightKm * 1000.0, v.year);
        EXPECT_NEAR(f.north, v.x, 0.05);
        EXPECT_NEAR(f.east, v.y, 0.05);
        EXPECT_NEAR(f.down, v.z, 0.05);

        const ChartPosition position{v.longitude, v.latitude};
        const Matrix3x3 transform = createMagTransform(position, v.heightKm * 1000.0, v.year);
        EXPECT_NEAR(calcMagneticVariation(transform) * kDegPerRad, v.declination, 0.01);
    }
}

TEST(WorldMagneticModel, TransformIsARotationWithTheFieldAsForward) {
    // Boulder, Colorado: about 7.5 degrees east, 65 degrees down.
    const Matrix3x3 m = createMagTransform(ChartPosition{-105.27, 40.01}, 1600.0, 2026.9);
    const auto east = m.getColumn(0), up = m.getColumn(1), forward = m.getColumn(2);
    for (const auto& v : {east, up, forward}) EXPECT_NEAR(v.getLength(), 1.0, 1e-12);
    EXPECT_NEAR(east.dotProduct(up), 0.0, 1e-12);
    EXPECT_NEAR(east.dotProduct(forward), 0.0, 1e-12);
    EXPECT_NEAR(up.dotProduct(forward), 0.0, 1e-12);
    EXPECT_NEAR(east.Y, 0.0, 1e-12);
    EXPECT_LT(forward.Y, -0.85);  // pointing down, as in the northern hemisphere
    const double declination = calcMagneticVariation(m) * kDegPerRad;
    EXPECT_GT(declination, 6.0);
    EXPECT_LT(declination, 9.0);
}

TEST(WorldMagneticModel, DeclinationIsReadFromEastEvenWhereTheFieldIsVertical) {
    // The identity has no declination; a transform turned 30 degrees east reads 30.
    EXPECT_DOUBLE_EQ(calcMagneticVariation(Matrix3x3()), 0.0);
    const double d = 30.0 / kDegPerRad;
    Matrix3x3 m;
    m.setColumn(0, irr::core::vector3d<double>(std::cos(d), 0.0, -std::sin(d)));
    m.setColumn(2, irr::core::vector3d<double>(0.0, -1.0, 0.0));
    EXPECT_NEAR(calcMagneticVariation(m) * kDegPerRad, 30.0, 1e-12);

    // At the poles the model still gives finite values.
    for (double latitude : {90.0, -90.0}) {
        const Matrix3x3 pole = createMagTransform(ChartPosition{0.0, latitude}, 0.0, 2026.0);
        EXPECT_TRUE(std::isfinite(calcMagneticVariation(pole)));
    }
}

TEST(WorldMagneticModel, DecimalYearCountsTheDaysOfTheYear) {
    EXPECT_DOUBLE_EQ(WorldMagneticModel::decimalYear(1735689600), 2025.0);  // 2025-01-01 00:00 UTC
    // 2028 is a leap year: 2028-07-02 00:00 UTC has 183 of its 366 days behind it.
    EXPECT_NEAR(WorldMagneticModel::decimalYear(1846108800), 2028.5, 1e-9);
    // 2026-12-17 12:00 UTC.
    EXPECT_NEAR(WorldMagneticModel::decimalYear(1797508800), 2026.0 + 350.5 / 365.0, 1e-9);
}
