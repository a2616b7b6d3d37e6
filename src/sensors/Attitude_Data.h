// Orientation of the aircraft, with a reset request that producers pass along.
#pragma once

#include <cstdint>

#include "sensors/AFixedFormData.h"
#include "util/matrix.h"

class Attitude_Data : public AFixedFormData<80> {
public:
    Matrix3x3 matrix;
    // 1 reset to unit matrices, 2 reset the installation matrix, 3 reset the
    // orientation matrix; anything else means no reset.
    int32_t reset;
    uint32_t timeStamp;

    Attitude_Data() : reset(0), timeStamp(0) {}
    explicit Attitude_Data(const Matrix3x3& matrix) : matrix(matrix), reset(0), timeStamp(0) {}

    int getType() const override { return ATTITUDE; }
    void print() const override;

protected:
    void pack(PackedWriter& out) const override;
    void unpack(PackedReader& in) override;
};
