// The attitude in fast flight with a good GPS: the accelerometer measures
// gravity plus the aircraft's own acceleration (in a turn its centripetal
// part), and the GPS velocity gives that same specific force in the level
// frame. Both are averaged over the same GPS spans and blurred alike; the
// rotation that turns the device's vector into the level one, with the
// forward axis along the ground track, is the attitude of the blurred
// moment, carried forward to the present by the recorded delta rotations.
#pragma once

#include "fusion/estimators/DeltaRotation.h"
#include "fusion/estimators/IRotationEstimationFactory.h"

class Gps_and_Acc_at_high_velocities_RotationEstimation : public IRotationEstimation {
public:
    // Reads the fusion clock once: both lists start a second before it.
    Gps_and_Acc_at_high_velocities_RotationEstimation();

    Vec getAxisReliability() override;
    void setDeltaRotation(Matrix3x3* rotation, double start, double end) override;
    void setAverageAcc_abs(Vec* acc, double t0, double t1) override;
    void setAcc_rel(Vec* acc, double time) override;
    void setAverageGroundtrack(double* track, double, double) override {
        if (track) mGroundTrack = *track;
    }
    void setGPSFilterResult(GPS_Filter::FilterResult result) override { mGpsFilterResult = result; }
    void setGPSSigmaOverT(double k) override;
    bool calculateRotationMatrix(Matrix3x3& out) override;
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) override;
    bool usableForGyroCalibration() override { return true; }

    const SampleList<Vec, double>& getAbsAccList() const { return mAbsAccList; }
    const SampleList<Vec, double>& getRelAccList() const { return mRelAccList; }
    const AccelerationHistory& getAccHistory() const { return mAccHistory; }
    const DeltaRotationList& getDeltaRotations() const { return mDeltaRotations; }
    double getMeanGpsInterval() const { return mMeanGpsInterval; }
    double getSigmaOverT() const { return mSigmaOverT; }

private:
    AccelerationHistory mAccHistory{0.001, 60.0};
    SampleList<Vec, double> mAbsAccList;
    SampleList<Vec, double> mRelAccList;
    double mGpsTimes[4] = {}; // span middles, newest first
    bool mGpsTimesFilled = false;
    double mMeanGpsInterval = 1.0; // s
    double mGroundTrack = 0.0;     // degrees
    GPS_Filter::FilterResult mGpsFilterResult = GPS_Filter::REJECTED;
    bool mAccReceived = false;
    double mSigmaOverT = 3.0;
    DeltaRotationList mDeltaRotations{10.0};
};

class Gps_and_Acc_at_high_velocities_RotationEstimationFactory : public IRotationEstimationFactory {
public:
    IRotationEstimation* create() override { return new Gps_and_Acc_at_high_velocities_RotationEstimation(); }
    std::string getName() override { return "gps+acc at high velocities"; }
    Type getType() override { return GPS_AND_ACC_AT_HIGH_VELOCITIES; }
};
