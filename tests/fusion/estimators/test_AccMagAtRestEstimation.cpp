// The estimator at rest: tilt from the blurred acceleration, the heading
// from the field or from a recent track while the aircraft moved, carried
// forward by the delta rotations since the blurred samples' time.
#include <gtest/gtest.h>

#include "EstimatorTestSupport.h"
#include "fusion/estimators/Acc_And_Mag_At_0_Velocity_RotationEstimation.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_AccMagAtRestEstimation {

using namespace estimator_test;

namespace {
using Estimation = Acc_And_Mag_At_0_Velocity_RotationEstimation;

// A field that reads as magnetic heading 270 on a level device.
Vec westField() { return Vec(-1.0, 0.0, 0.0); }

double headingOf(Estimation& e) {
    Matrix3x3 out;
    EXPECT_TRUE(e.calculateRotationMatrix(out));
    return eulerOf(out).heading;
}
} // namespace

TEST(AccMagAtRestEstimation, LevelBeforeAnySampleAndAccelerationAloneWithoutFieldOrTrack) {
    Estimation e;
    std::stringstream debug;
    e.setDebugStream(&debug);
    e.setIterationTime(100.0);
    Matrix3x3 out = createYawMatrix(1.0);
    EXPECT_TRUE(e.calculateRotationMatrix(out));
    EXPECT_LT(degreesBetween(out, Matrix3x3()), 1e-9);
    // A tilted device: 10 degrees of roll, no field, no track.
    Vec acc(std::sin(0.1745) * 9.81, -std::cos(0.1745) * 9.81, 0.0);
    e.setBluredAcc_rel(&acc, 99.5);
    Matrix3x3 m = createYawMatrix(0.2);
    e.setDeltaRotation(&m, 99.6, 100.0);
    EXPECT_TRUE(e.calculateRotationMatrix(out));
    EXPECT_NEAR(std::fabs(eulerOf(out).roll), 10.0, 0.01);
    EXPECT_NEAR(eulerOf(out).heading, 0.0, 1e-9) << "no heading and no delta rotations on this path";
    EXPECT_TRUE(debug.str().empty());
    EXPECT_EQ(e.getAxisReliability(), Vec(1.0, 0.1, 1.0));
    EXPECT_TRUE(e.usableForGyroCalibration());
}

TEST(AccMagAtRestEstimation, TrackOrFieldAtTheEdgesOfTheWindowsAndTheSpeedGate) {
    struct Case {
        const char* what;
        double trackAge, movingAge, speed;
        bool field;
        double heading;
    };
    const Case cases[] = {
        {"track and speed 4.9 s old: the track", 4.9, 4.9, 5.0, true, 40.0},
        {"track 5.0 s old: the field", 5.0, 4.9, 5.0, true, 270.0},
        {"speed 5.0 s old: the field", 4.9, 5.0, 5.0, true, 270.0},
        {"4.99 m/s is not moving: the field", 1.0, 1.0, 4.99, true, 270.0},
        {"no field: an old track still serves", 30.0, 30.0, 0.0, false, 40.0},
    };
    for (const Case& c : cases) {
        Estimation e;
        const double now = 1000.0;
        double track = 40.0, speed = c.speed;
        e.setAverageGroundtrack(&track, now - c.trackAge - 0.25, now - c.trackAge + 0.25);
        e.setAverageGroundspeed(&speed, now - c.movingAge + 0.25, now - c.movingAge - 0.25);
        Vec acc(0, -9.81, 0), mag = westField();
        e.setBluredAcc_rel(&acc, now - 0.3);
        if (c.field) e.setBluredMag_rel(&mag, now - 0.3);
        e.setIterationTime(now);
        EXPECT_NEAR(headingOf(e), c.heading, 1e-6) << c.what;
    }
}

TEST(AccMagAtRestEstimation, DebugLineAndWarningLevels) {
    Estimation e;
    std::stringstream debug;
    e.setDebugStream(&debug);
    double track = 10.0, speed = 6.0;
    e.setAverageGroundtrack(&track, 95.0, 96.0);
    e.setAverageGroundspeed(&speed, 96.0, 95.0);
    EXPECT_EQ(levelsAfter(e, ISensor::MAYBE_WRONG).attitude, ISensor::MAYBE_WRONG) << "attitude follows the GPS";
    EXPECT_EQ(levelsAfter(e, ISensor::GOOD).heading, ISensor::WRONG) << "no field";
    EXPECT_EQ(levelsAfter(e, ISensor::GOOD).acceleration, ISensor::WRONG) << "no acceleration";
    Vec acc(0, -9.81, 0), mag = westField();
    e.setBluredAcc_rel(&acc, 99.0);
    e.setBluredMag_rel(&mag, 99.0);
    e.setIterationTime(100.0);
    Matrix3x3 out;
    e.calculateRotationMatrix(out);
    EXPECT_EQ(debug.str(), "useGt: 1 dtgt: 4.5 dtgs: 4.5 timeout: 5\n");
    const ThreeLevels l = levelsAfter(e, ISensor::GOOD);
    EXPECT_EQ(l.attitude, ISensor::GOOD);
    EXPECT_EQ(l.heading, ISensor::MAYBE_WRONG);
    EXPECT_EQ(l.acceleration, ISensor::GOOD);
    EXPECT_TRUE(l.othersUntouched);
    // A null acceleration clears the flag but keeps the vector for the attitude.
    Vec tilted(3.0, -9.0, 0.0);
    e.setBluredAcc_rel(&tilted, 99.5);
    e.setBluredAcc_rel(nullptr, 99.6);
    EXPECT_EQ(levelsAfter(e, ISensor::GOOD).acceleration, ISensor::WRONG);
    e.calculateRotationMatrix(out);
    EXPECT_GT(std::fabs(eulerOf(out).roll), 15.0);
}

TEST(AccMagAtRestEstimation, CarriesTheAttitudeForwardByTheDeltaRotationsSinceTheBlurredTime) {
    Estimation e;
    Vec acc(0, -9.81, 0), mag = westField();
    e.setBluredAcc_rel(&acc, 10.0);
    e.setBluredMag_rel(&mag, 10.0);
    // Turned by 0.1 rad before the blurred time (left out) and by 0.2 rad after it.
    Matrix3x3 before = createYawMatrix(0.1), after = createYawMatrix(0.2);
    e.setDeltaRotation(&before, 9.0, 9.5);
    e.setDeltaRotation(&after, 10.0, 10.4);
    e.setIterationTime(10.4);
    Matrix3x3 out;
    EXPECT_TRUE(e.calculateRotationMatrix(out));
    const Matrix3x3 expected = createYawMatrix(270.0 / kDegreesPerRadian) * after;
    EXPECT_LT(degreesBetween(out, expected), 1e-9);
    // The rotation before the blurred time left the history: the next call is the same.
    Matrix3x3 again;
    e.calculateRotationMatrix(again);
    EXPECT_LT(degreesBetween(again, expected), 1e-9);
}

TEST(AccMagAtRestEstimation, DegenerateVectorsGiveNoNaN) {
    const Vec vectors[] = {Vec(0, 0, 0), Vec(0, 0, 9.81), Vec(0, 0, -9.81), Vec(0, -9.81, 0)};
    for (const Vec& a : vectors)
        for (const Vec& m : vectors) {
            Estimation e;
            Vec acc = a, mag = m;
            e.setBluredAcc_rel(&acc, 1.0);
            e.setBluredMag_rel(&mag, 1.0);
            e.setIterationTime(1.0);
            Matrix3x3 out;
            EXPECT_TRUE(e.calculateRotationMatrix(out));
            EXPECT_TRUE(finite(out)) << a.X << " " << a.Y << " " << a.Z << " / " << m.X << " " << m.Y << " " << m.Z;
        }
}

}  // namespace test_AccMagAtRestEstimation
