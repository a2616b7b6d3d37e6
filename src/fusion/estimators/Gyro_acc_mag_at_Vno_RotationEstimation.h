// The attitude in flight without GPS: a coordinated turn at the fallback
// airspeed banks by the turn rate (tan bank = speed * rate / g); pitch and the
// rest of the roll come from the blurred acceleration, the heading from the
// blurred magnetic field. No history.
#pragma once

#include "fusion/estimators/IRotationEstimationFactory.h"

class Gyro_acc_mag_at_Vno_RotationEstimation : public IRotationEstimation {
public:
    static constexpr double kDefaultFallbackSpeed = 61.73333328; // m/s, 120 knots

    Vec getAxisReliability() override { return Vec(1.0, 0.1, 0.1); }
    void setFallbackSpeed(double speed) override { mFallbackSpeed = speed; }
    void setBluredAcc_rel(Vec* acc, double time) override;
    void setBluredMag_rel(Vec* mag, double time) override;
    void setBluredGyro_rel(Vec* gyro, double time) override;
    bool calculateRotationMatrix(Matrix3x3& out) override;
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) override;

private:
    Vec mBluredAcc{0.0, -1.0, 0.0};
    Vec mBluredMag{0.0, 0.0, 1.0};
    Vec mBluredGyro{0.0, 0.0, 0.0};
    bool mHasBluredAcc = false;
    bool mHasBluredMag = false;
    bool mHasBluredGyro = false;
    double mBluredAccLength = 9.81;
    double mFallbackSpeed = kDefaultFallbackSpeed;
};

class Gyro_acc_mag_at_Vno_RotationEstimationFactory : public IRotationEstimationFactory {
public:
    IRotationEstimation* create() override { return new Gyro_acc_mag_at_Vno_RotationEstimation(); }
    std::string getName() override { return "gyro+acc+mag at Vno"; }
    Type getType() override { return GYRO_ACC_MAG_AT_VNO; }
};
