// Makes the estimators of one kind. The kind's value is its index in the
// fusion's array of estimators and the value the fusion settings store for
// the chosen estimator, so the values never change.
#pragma once

#include <string>

#include "fusion/estimators/IRotationEstimation.h"

class IRotationEstimationFactory {
public:
    enum Type {
        ACC_AND_MAG_AT_0_VELOCITY = 0,
        GPS_AND_ACC_AT_HIGH_VELOCITIES = 1,
        GYRO_ACC_MAG_AT_VNO = 2,
        GPS_ACC_HIGH_VEL_NO_BLUR = 3,
        DELTA_ROTATIONS = 4,
        GPS_ACC_HIGH_VEL_LOW_SD = 5,
        GPS_ACC_DELTA_ROTATIONS = 6,
        FIXED_VELOCITY_DELTA_ROTATIONS = 7,
        PARTICLE_DELTA_ROTATIONS = 8,
        NO_DELTA_ROTATIONS = 9,
        UNIT_MATRIX = 10,
    };
    static constexpr int TYPE_COUNT = 11;

    virtual ~IRotationEstimationFactory() = default;
    // A new estimator in its initial state; the caller owns it.
    virtual IRotationEstimation* create() = 0;
    // The kind's name as the settings list shows it.
    virtual std::string getName() = 0;
    virtual Type getType() = 0;
};
