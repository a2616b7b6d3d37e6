#include "fusion/estimators/Gyro_acc_mag_at_Vno_RotationEstimation.h"

#include <cmath>

#include "fusion/AttitudeHelpers.h"
#include "util/angles.h"

namespace {
// An acceleration this short or shorter (m/s²) is no gravity to level by.
constexpr double kVnoShortestAcceleration = 0.2;
constexpr double kVnoGravity = 9.81;
} // namespace

void Gyro_acc_mag_at_Vno_RotationEstimation::setBluredAcc_rel(Vec* acc, double) {
    mHasBluredAcc = acc != nullptr;
    if (!acc) return;
    mBluredAccLength = acc->getLength();
    mBluredAcc = Vec(*acc).normalize();
}

void Gyro_acc_mag_at_Vno_RotationEstimation::setBluredMag_rel(Vec* mag, double) {
    mHasBluredMag = mag != nullptr;
    if (mag) mBluredMag = Vec(*mag).normalize();
}

void Gyro_acc_mag_at_Vno_RotationEstimation::setBluredGyro_rel(Vec* gyro, double) {
    mHasBluredGyro = gyro != nullptr;
    if (gyro) mBluredGyro = *gyro;
}

bool Gyro_acc_mag_at_Vno_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
    // The centripetal acceleration of a coordinated turn is the rate about
    // the device's up axis times the airspeed.
    const double roll = mHasBluredGyro ? -std::atan2(mBluredGyro.Y * mFallbackSpeed, kVnoGravity) : -0.0;
    const Vec a = mHasBluredAcc ? mBluredAcc : Vec(0.0, -1.0, 0.0);
    const Matrix3x3 level = Acceleration2RotationMatrix(a);
    out = level * createRollMatrix(roll);
    if (mHasBluredMag) out = createYawMatrix(RotationAndMag2Heading(level, mBluredMag) / kDegreesPerRadian) * out;
    return mHasBluredAcc && mBluredAccLength > kVnoShortestAcceleration && mHasBluredGyro;
}

void Gyro_acc_mag_at_Vno_RotationEstimation::setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel) {
    if (!levels) return;
    levels[ISensorData::ATTITUDE] = ISensor::WRONG;
    levels[ISensorData::HEADING] = ISensor::WRONG;
    levels[ISensorData::ACCELERATION] = mHasBluredAcc ? ISensor::GOOD : ISensor::WRONG;
}
