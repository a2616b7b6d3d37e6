// Base of the records holding one double value and a time stamp.
#pragma once

#include <cstdint>

#include "sensors/AFixedFormData.h"

class AOneValueData : public AFixedFormData<12> {
public:
    double value;
    uint32_t timeStamp;

protected:
    AOneValueData(double value, uint32_t timeStamp) : value(value), timeStamp(timeStamp) {}

    void pack(PackedWriter& out) const override;
    void unpack(PackedReader& in) override;
};
