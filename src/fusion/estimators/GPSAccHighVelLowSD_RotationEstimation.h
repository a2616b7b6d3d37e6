// The GPS-and-accelerometer alignment without blur: the change between the
// last two GPS velocities (track, speed and vertical speed) over their
// interval against the device's reading averaged exactly over that
// interval, with the middle of the two tracks. The attitude stands for the
// interval between the two GPS stamps; nothing is carried forward.
#pragma once

#include "fusion/estimators/DeltaRotation.h"
#include "fusion/estimators/GpsVelocityRings.h"
#include "fusion/estimators/IRotationEstimationFactory.h"

class GPSAccHighVelLowSD_RotationEstimation : public IRotationEstimation {
public:
    Vec getAxisReliability() override;
    void setAcc_rel(Vec* acc, double time) override;
    void setAverageGroundtrack(double* track, double t0, double t1) override { mRings.pushTrack(track, t0, t1); }
    void setAverageGroundspeed(double* speed, double t0, double t1) override { mRings.pushSpeed(speed, t0, t1); }
    void setAverageVel_abs(Vec* velocity, double t0, double t1) override { mRings.pushVelocity(velocity, t0, t1); }
    void setGPSFilterResult(GPS_Filter::FilterResult result) override { mGpsFilterResult = result; }
    bool calculateRotationMatrix(Matrix3x3& out) override;
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) override;
    bool usableForGyroCalibration() override { return true; }

    const AccelerationHistory& getAccHistory() const { return mAccHistory; }

private:
    AccelerationHistory mAccHistory{0.001, 30.0};
    bool mAccReceived = false;
    GpsVelocityRings mRings{0.0};
    GPS_Filter::FilterResult mGpsFilterResult = GPS_Filter::REJECTED;
};

class GPSAccHighVelLowSD_RotationEstimationFactory : public IRotationEstimationFactory {
public:
    IRotationEstimation* create() override { return new GPSAccHighVelLowSD_RotationEstimation(); }
    std::string getName() override { return "gps+acc at high velocities (low standard deviation)"; }
    Type getType() override { return GPS_ACC_HIGH_VEL_LOW_SD; }
};
