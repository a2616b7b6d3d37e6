// Position in degrees, longitude first as in ChartPosition.
#pragma once

#include <cstdint>

#include "sensors/AFixedFormData.h"

class Position_Data : public AFixedFormData<20> {
public:
    double longitude;
    double latitude;
    uint32_t timeStamp;

    Position_Data() : longitude(-10.0), latitude(-10.0), timeStamp(0) {}
    Position_Data(double longitude, double latitude, uint32_t timeStamp)
        : longitude(longitude), latitude(latitude), timeStamp(timeStamp) {}

    int getType() const override { return POSITION; }
    void print() const override;

protected:
    void pack(PackedWriter& out) const override;
    void unpack(PackedReader& in) override;
};
