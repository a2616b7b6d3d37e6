// The GPS-and-accelerometer alignment without time alignment: the latest
// averaged level-frame acceleration as it comes, the fusion's blurred device
// reading and the latest ground track. No history, nothing carried forward.
#pragma once

#include "fusion/estimators/IRotationEstimationFactory.h"

class GPSAccHighVelNoBlur_RotationEstimation : public IRotationEstimation {
public:
    Vec getAxisReliability() override;
    void setBluredAcc_rel(Vec* acc, double time) override;
    void setAverageAcc_abs(Vec* acc, double, double) override {
        if (acc) mAbsAcc = *acc;
    }
    void setAverageGroundtrack(double* track, double, double) override {
        if (track) mGroundTrack = *track;
    }
    void setGPSFilterResult(GPS_Filter::FilterResult result) override { mGpsFilterResult = result; }
    bool calculateRotationMatrix(Matrix3x3& out) override;
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) override;
    bool usableForGyroCalibration() override { return true; }

private:
    Vec mBluredAcc{0.0, -9.81, 0.0};
    double mBluredAccLength = 0.0;
    bool mAccReceived = false;
    Vec mAbsAcc{0.0, 9.81, 0.0};
    double mGroundTrack = 0.0; // degrees
    GPS_Filter::FilterResult mGpsFilterResult = GPS_Filter::REJECTED;
};

class GPSAccHighVelNoBlur_RotationEstimationFactory : public IRotationEstimationFactory {
public:
    IRotationEstimation* create() override { return new GPSAccHighVelNoBlur_RotationEstimation(); }
    std::string getName() override { return "unblured gps+acc at high velocities"; }
    Type getType() override { return GPS_ACC_HIGH_VEL_NO_BLUR; }
};
