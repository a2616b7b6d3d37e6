// Acceleration in metres per second squared, in the producing sensor's axes.
#pragma once

#include <cstdint>

#include "sensors/AFixedFormData.h"

class Acceleration_Data : public AFixedFormData<28> {
public:
    double x;
    double y;
    double z;
    uint32_t timeStamp;

    Acceleration_Data() : x(0.0), y(0.0), z(0.0), timeStamp(0) {}
    Acceleration_Data(double x, double y, double z) : x(x), y(y), z(z), timeStamp(0) {}

    int getType() const override { return ACCELERATION; }
    void print() const override;

protected:
    void pack(PackedWriter& out) const override;
    void unpack(PackedReader& in) override;
};
