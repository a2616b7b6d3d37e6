// True and magnetic heading together, in degrees; not-a-number until known.
#pragma once

#include <cstdint>
#include <limits>

#include "sensors/AFixedFormData.h"

class ExtendedHeading_Data : public AFixedFormData<12> {
public:
    float trueHeading = std::numeric_limits<float>::quiet_NaN();
    float magneticHeading = std::numeric_limits<float>::quiet_NaN();
    uint32_t timeStamp = 0;

    ExtendedHeading_Data() {}
    ExtendedHeading_Data(float trueHeading, float magneticHeading, uint32_t timeStamp)
        : trueHeading(trueHeading), magneticHeading(magneticHeading), timeStamp(timeStamp) {}

    int getType() const override { return EXTENDED_HEADING; }
    void print() const override;

protected:
    void pack(PackedWriter& out) const override;
    void unpack(PackedReader& in) override;
};
