#include "fusion/estimators/GPSAccHighVelNoBlur_RotationEstimation.h"

#include "fusion/estimators/GpsAccAlignment.h"

namespace {
// Shorter than this (m/s²) the blurred reading is no specific force.
constexpr double kNoBlurShortestAcceleration = 0.2;
} // namespace

IRotationEstimation::Vec GPSAccHighVelNoBlur_RotationEstimation::getAxisReliability() {
    return gpsAxisReliability(mGpsFilterResult);
}

void GPSAccHighVelNoBlur_RotationEstimation::setBluredAcc_rel(Vec* acc, double) {
    if (!acc) return;
    mBluredAcc = *acc;
    mBluredAccLength = acc->getLength();
    mAccReceived = true;
}

bool GPSAccHighVelNoBlur_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
    if (!alignAccelerations(mAbsAcc, mBluredAcc, mGroundTrack, out)) return false;
    return mBluredAccLength > kNoBlurShortestAcceleration && gpsResultUsable(mGpsFilterResult);
}

void GPSAccHighVelNoBlur_RotationEstimation::setWarningLevels(ISensor::WarningLevel* levels,
                                                              ISensor::WarningLevel gpsLevel) {
    setGpsAccWarningLevels(levels, gpsLevel, mAccReceived);
}
