// The estimator for flight without GPS: bank from the turn rate at the
// fallback speed, tilt from the blurred acceleration, heading from the field.
#include <gtest/gtest.h>

#include "EstimatorTestSupport.h"
#include "fusion/estimators/Gyro_acc_mag_at_Vno_RotationEstimation.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_GyroAccMagAtVnoEstimation {

using namespace estimator_test;

namespace {
using Estimation = Gyro_acc_mag_at_Vno_RotationEstimation;
}

TEST(GyroAccMagAtVnoEstimation, BankFromTheTurnRateAtTheFallbackSpeed) {
    struct Case {
        double rate, speed, roll; // rad/s about the up axis, m/s, expected radians of the roll matrix
    };
    const Case cases[] = {
        {0.1, Estimation::kDefaultFallbackSpeed, -0.5617},
        {-0.1, Estimation::kDefaultFallbackSpeed, 0.5617},
        {0.1, 30.0, -std::atan2(3.0, 9.81)},
        {0.0, 50.0, 0.0},
    };
    for (const Case& c : cases) {
        Estimation e;
        if (c.speed != Estimation::kDefaultFallbackSpeed) e.setFallbackSpeed(c.speed);
        Vec acc(0, -9.81, 0), gyro(0, c.rate, 0);
        e.setBluredAcc_rel(&acc, 1.0);
        e.setBluredGyro_rel(&gyro, 1.0);
        Matrix3x3 out;
        EXPECT_TRUE(e.calculateRotationMatrix(out));
        const Matrix3x3 expected = createRollMatrix(c.roll);
        EXPECT_LT(degreesBetween(out, expected), 0.01) << c.rate << " rad/s at " << c.speed;
    }
    EXPECT_EQ(Estimation().getAxisReliability(), Vec(1.0, 0.1, 0.1));
    EXPECT_FALSE(Estimation().usableForGyroCalibration());
}

TEST(GyroAccMagAtVnoEstimation, ValidOnlyWithAccelerationOfSomeLengthAndATurnRate) {
    struct Case {
        const char* what;
        bool acc, gyro;
        double length;
        bool valid;
    };
    const Case cases[] = {
        {"all there", true, true, 9.81, true},
        {"no rotation rate", true, false, 9.81, false},
        {"no acceleration", false, true, 9.81, false},
        {"acceleration of 0.2 m/s²", true, true, 0.2, false},
        {"acceleration of 0.21 m/s²", true, true, 0.21, true},
    };
    for (const Case& c : cases) {
        Estimation e;
        Vec acc(0, -c.length, 0), gyro(0, 0.05, 0);
        if (c.acc) e.setBluredAcc_rel(&acc, 1.0);
        if (c.gyro) e.setBluredGyro_rel(&gyro, 1.0);
        Matrix3x3 out;
        EXPECT_EQ(e.calculateRotationMatrix(out), c.valid) << c.what;
        EXPECT_TRUE(finite(out)) << c.what;
        if (!c.gyro) {
            EXPECT_LT(degreesBetween(out, Matrix3x3()), 1e-9) << "no bank without a rate";
        }
    }
    // A null acceleration falls back to level, not to the last vector.
    Estimation e;
    Vec tilted(4.0, -9.0, 0.0), gyro;
    e.setBluredAcc_rel(&tilted, 1.0);
    e.setBluredAcc_rel(nullptr, 2.0);
    e.setBluredGyro_rel(&gyro, 2.0);
    Matrix3x3 out;
    EXPECT_FALSE(e.calculateRotationMatrix(out));
    EXPECT_LT(degreesBetween(out, Matrix3x3()), 1e-9);
    EXPECT_EQ(levelsAfter(e, ISensor::GOOD).acceleration, ISensor::WRONG);
}

TEST(GyroAccMagAtVnoEstimation, HeadingFromTheFieldOrTheDevicesOwnForwardAndLevels) {
    Estimation e;
    Vec acc(0, -9.81, 0), gyro(0, 0, 0), mag(1.0, 0.0, 0.0);
    e.setBluredAcc_rel(&acc, 1.0);
    e.setBluredGyro_rel(&gyro, 1.0);
    Matrix3x3 out;
    EXPECT_TRUE(e.calculateRotationMatrix(out));
    EXPECT_NEAR(eulerOf(out).heading, 0.0, 1e-6) << "without a field: the device's forward";
    e.setBluredMag_rel(&mag, 1.0);
    EXPECT_TRUE(e.calculateRotationMatrix(out));
    EXPECT_NEAR(eulerOf(out).heading, 90.0, 1e-6);
    Vec zero;
    e.setBluredMag_rel(&zero, 1.0);
    EXPECT_TRUE(e.calculateRotationMatrix(out));
    EXPECT_TRUE(finite(out)) << "a zero field";
    const ThreeLevels l = levelsAfter(e, ISensor::GOOD);
    EXPECT_EQ(l.attitude, ISensor::WRONG);
    EXPECT_EQ(l.heading, ISensor::WRONG);
    EXPECT_EQ(l.acceleration, ISensor::GOOD);
    EXPECT_TRUE(l.othersUntouched);
}

}  // namespace test_GyroAccMagAtVnoEstimation
