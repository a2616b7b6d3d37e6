// The estimator that knows nothing: the identity (level, facing north) as a
// valid reference, with attitude and heading marked wrong so that nothing
// shows it as a real attitude.
#pragma once

#include "fusion/estimators/IRotationEstimationFactory.h"

class UnitMatrix_RotationEstimation : public IRotationEstimation {
public:
    bool calculateRotationMatrix(Matrix3x3& out) override;
    void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) override;
};

class UnitMatrix_RotationEstimationFactory : public IRotationEstimationFactory {
public:
    IRotationEstimation* create() override { return new UnitMatrix_RotationEstimation(); }
    std::string getName() override { return "unit matrix"; }
    Type getType() override { return UNIT_MATRIX; }
};
