#include "fusion/estimators/UnitMatrix_RotationEstimation.h"

bool UnitMatrix_RotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
    out = Matrix3x3();
    return true;
}

void UnitMatrix_RotationEstimation::setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel) {
    if (!levels) return;
    levels[ISensorData::ATTITUDE] = ISensor::WRONG;
    levels[ISensorData::HEADING] = ISensor::WRONG;
}
