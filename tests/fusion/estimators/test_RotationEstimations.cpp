// The estimator interface's defaults, the factories' names and types, the
// fusion's array of estimators and the unit-matrix estimator.
#include <gtest/gtest.h>

#include "EstimatorTestSupport.h"
#include "fusion/estimators/RotationEstimations.h"
#include "fusion/estimators/UnitMatrix_RotationEstimation.h"

using namespace estimator_test;

namespace {
// Only the two operations without a default body.
class Bare : public IRotationEstimation {
public:
    bool calculateRotationMatrix(Matrix3x3&) override { return false; }
    void setWarningLevels(ISensor::WarningLevel*, ISensor::WarningLevel) override {}
};

// Every setter with null pointers and with values.
void feedEverything(IRotationEstimation& e, bool null) {
    Vec v(1, -9, 2);
    Matrix3x3 m = createYawMatrix(0.5);
    double d = 33.0;
    std::stringstream debug;
    e.setDebugStream(null ? nullptr : &debug);
    e.setDeltaRotation(null ? nullptr : &m, 1.0, 2.0);
    e.setAverageAcc_abs(null ? nullptr : &v, 1.0, 2.0);
    e.setAverageVel_abs(null ? nullptr : &v, 1.0, 2.0);
    e.setAverageGroundspeed(null ? nullptr : &d, 2.0, 1.0);
    e.setAcc_rel(null ? nullptr : &v, 2.0);
    e.setMag_rel(null ? nullptr : &v, 2.0);
    e.setGyro_rel(null ? nullptr : &v, 2.0);
    e.setBluredAcc_rel(null ? nullptr : &v, 2.0);
    e.setBluredMag_rel(null ? nullptr : &v, 2.0);
    e.setBluredGyro_rel(null ? nullptr : &v, 2.0);
    e.setFallbackSpeed(40.0);
    e.setAverageGroundtrack(null ? nullptr : &d, 2.0, 1.0);
    e.setGPSFilterResult(GPS_Filter::REJECTED);
    e.setGPSFilterRating(GPS_Filter::BAD);
    e.setGPSSigmaOverT(0.5);
    e.setIterationTime(3.0);
    e.calculateMultiPassConstants();
    e.setCustomData(null ? nullptr : &d);
    e.setDebugStream(nullptr);
    EXPECT_TRUE(debug.str().empty() || !null);
}
} // namespace

TEST(RotationEstimation, DefaultsOfEverySlot) {
    Bare e;
    feedEverything(e, false);
    feedEverything(e, true);
    EXPECT_EQ(e.getAxisReliability(), Vec(0, 0, 0));
    EXPECT_EQ(e.getConvergenceParameter(), 0.0) << "0 until set";
    EXPECT_FALSE(e.usableForGyroCalibration());
    e.setUserConvergenceParameter(0.7);
    EXPECT_EQ(e.getConvergenceParameter(), 0.7);
}

TEST(RotationEstimationFactory, NamesTypesAndTheArrayWithItsNullEntries) {
    const RotationEstimationFactories factories = createRotationEstimationFactories();
    struct Expected {
        IRotationEstimationFactory::Type type;
        int value;
        const char* name;
    };
    const Expected expected[] = {
        {IRotationEstimationFactory::ACC_AND_MAG_AT_0_VELOCITY, 0, "acc+mag at v=0"},
        {IRotationEstimationFactory::GYRO_ACC_MAG_AT_VNO, 2, "gyro+acc+mag at Vno"},
        {IRotationEstimationFactory::DELTA_ROTATIONS, 4, "DeltaRotations: acc+gps+mag+gyro"},
        {IRotationEstimationFactory::FIXED_VELOCITY_DELTA_ROTATIONS, 7, "Fixed Velocity DeltaRotations: acc+gps+mag+gyro"},
        {IRotationEstimationFactory::PARTICLE_DELTA_ROTATIONS, 8, "Particle DeltaRotations: acc+gps+mag+gyro"},
        {IRotationEstimationFactory::NO_DELTA_ROTATIONS, 9, "No DeltaRotations"},
        {IRotationEstimationFactory::UNIT_MATRIX, 10, "unit matrix"},
    };
    ASSERT_EQ(factories.size(), std::size(expected));
    for (size_t i = 0; i < factories.size(); ++i) {
        EXPECT_EQ(factories[i]->getType(), expected[i].type);
        EXPECT_EQ(static_cast<int>(factories[i]->getType()), expected[i].value);
        EXPECT_EQ(factories[i]->getName(), expected[i].name);
        std::unique_ptr<IRotationEstimation> e(factories[i]->create());
        EXPECT_EQ(e->getConvergenceParameter(), 0.0) << expected[i].name;
    }
    // The kinds not built here keep their fixed values.
    EXPECT_EQ(IRotationEstimationFactory::GPS_AND_ACC_AT_HIGH_VELOCITIES, 1);
    EXPECT_EQ(IRotationEstimationFactory::GPS_ACC_HIGH_VEL_NO_BLUR, 3);
    EXPECT_EQ(IRotationEstimationFactory::GPS_ACC_HIGH_VEL_LOW_SD, 5);
    EXPECT_EQ(IRotationEstimationFactory::GPS_ACC_DELTA_ROTATIONS, 6);
    EXPECT_EQ(IRotationEstimationFactory::PARTICLE_DELTA_ROTATIONS, 8);
    EXPECT_EQ(IRotationEstimationFactory::NO_DELTA_ROTATIONS, 9);
    EXPECT_EQ(IRotationEstimationFactory::TYPE_COUNT, 11);

    const RotationEstimations array = createRotationEstimations(factories);
    for (int type = 0; type < IRotationEstimationFactory::TYPE_COUNT; ++type) {
        const bool built = std::any_of(std::begin(expected), std::end(expected),
                                       [type](const Expected& x) { return x.value == type; });
        EXPECT_EQ(array[static_cast<size_t>(type)] != nullptr, built) << "type " << type;
    }
    EXPECT_NE(dynamic_cast<UnitMatrix_RotationEstimation*>(array[10].get()), nullptr);
}

TEST(UnitMatrixEstimation, IdentityWhateverWasSetAndAttitudeAndHeadingWrong) {
    std::unique_ptr<IRotationEstimation> e(UnitMatrix_RotationEstimationFactory().create());
    feedEverything(*e, false);
    Matrix3x3 out = createRollMatrix(0.4) * createYawMatrix(1.0);
    EXPECT_TRUE(e->calculateRotationMatrix(out));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out.m[i], Matrix3x3().m[i]);
    EXPECT_EQ(e->getAxisReliability(), Vec(0, 0, 0));
    EXPECT_FALSE(e->usableForGyroCalibration());
    for (ISensor::WarningLevel fill : {ISensor::GOOD, ISensor::MAYBE_WRONG}) {
        const ThreeLevels l = levelsAfter(*e, ISensor::GOOD, fill);
        EXPECT_EQ(l.attitude, ISensor::WRONG);
        EXPECT_EQ(l.heading, ISensor::WRONG);
        EXPECT_EQ(l.acceleration, fill) << "left unchanged";
        EXPECT_TRUE(l.othersUntouched);
    }
    e->setWarningLevels(nullptr, ISensor::GOOD);
}

TEST(RotationEstimation, EveryKindIgnoresNullInputs) {
    // Null pointers through every setter leave each kind's reference, validity
    // and levels as those of a fresh instance.
    for (const auto& factory : createRotationEstimationFactories()) {
        std::unique_ptr<IRotationEstimation> fed(factory->create()), fresh(factory->create());
        feedEverything(*fed, true);
        fresh->setFallbackSpeed(40.0);
        fresh->setIterationTime(3.0);
        fresh->calculateMultiPassConstants(); // as the fusion does after an iteration's setters
        Matrix3x3 a, b;
        EXPECT_EQ(fed->calculateRotationMatrix(a), fresh->calculateRotationMatrix(b)) << factory->getName();
        EXPECT_LT(degreesBetween(a, b), 1e-9) << factory->getName();
        EXPECT_TRUE(finite(a)) << factory->getName();
        const ThreeLevels l1 = levelsAfter(*fed, ISensor::GOOD), l2 = levelsAfter(*fresh, ISensor::GOOD);
        EXPECT_EQ(l1.attitude, l2.attitude) << factory->getName();
        EXPECT_EQ(l1.heading, l2.heading) << factory->getName();
        EXPECT_EQ(l1.acceleration, l2.acceleration) << factory->getName();
        EXPECT_EQ(fed->getAxisReliability(), fresh->getAxisReliability()) << factory->getName();
    }
}
