// Gravity in the device frame from the last two GPS velocities: the flight
// path's acceleration between them, expressed in the frame of the mean
// flight direction (forward along the path, up as near the vertical as the
// path allows), added to the device's reading over the same interval leaves
// gravity alone, as far as the device's axes follow that frame. The gravity
// directions are blurred over about a second; the level attitude they give,
// turned to the middle of the two tracks, is carried forward to the present
// by the recorded delta rotations. Valid only with steady, good GPS.
#pragma once

#include "fusion/estimators/DeltaRotation.h"
#include "fusion/estimators/GpsVelocityRings.h"
#include "fusion/estimators/IRotationEstimationFactory.h"

class GPSAccDelta_RotationEstimation : public IRotationEstimation {
public:
    GPSAccDelta_RotationEstimation();

    Vec getAxisReliability() override;
    void setDeltaRotation(Matrix3x3* rotation, double start, double end) override;
    void setAcc_rel(Vec* acc, double time) override;
    void setAverageGroundtrack(double* track, double t0, double t1) override { mRings.pushTrack(track, t0, t1); }
    void setAverageGroundspeed(double* speed, double t0, double t1) override { mRings.pushSpeed(speed, t0, t1); }
    void setAverageVel_abs(Vec* velocity, double t0, double t1) override { mRings.pushVelocity(velocity, t0, t1); }
    void setGPSFilterResult(GPS_Filter::FilterResult result) override { mGpsFilterResult = result; }
    void setGPSFilterRating(GPS_Filter::QualityRating rating) override { mGpsFilterRating = rating; }
    void setIterationTime(double time) override { mIterationTime = time; }
    bool calculateRotationMatrix(Matrix3x3& out) override;
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) override;
    bool usableForGyroCalibration() override { return true; }

    const SampleList<Vec, double>& getGravityList() const { return mGravityList; }
    const AccelerationHistory& getAccHistory() const { return mAccHistory; }
    const DeltaRotationList& getDeltaRotations() const { return mDeltaRotations; }

    // The rotation that turns the older flight direction halfway to the newer
    // one, in the older path's frame: in the mean path's frame the older
    // velocity points along transpose(H) * forward, the newer along H * forward.
    static Matrix3x3 halfTurnBetween(const Vec& newerDirection, const Vec& olderDirection);

private:
    ISensor::WarningLevel mLastGpsWarningLevel = ISensor::WRONG;
    double mIterationTime = 0.0;
    AccelerationHistory mAccHistory{0.001, 30.0};
    bool mAccReceived = false;
    GpsVelocityRings mRings{-1.0};
    GPS_Filter::FilterResult mGpsFilterResult = GPS_Filter::REJECTED;
    GPS_Filter::QualityRating mGpsFilterRating = GPS_Filter::GOOD;
    DeltaRotationList mDeltaRotations{10.0};
    SampleList<Vec, double> mGravityList;
    // The list holds a direction of its own (not only its zero start).
    bool mGravitySampled = false;
};

class GPSAccDelta_RotationEstimationFactory : public IRotationEstimationFactory {
public:
    IRotationEstimation* create() override { return new GPSAccDelta_RotationEstimation(); }
    std::string getName() override { return "gps+acc DeltaRotations"; }
    Type getType() override { return GPS_ACC_DELTA_ROTATIONS; }
};
