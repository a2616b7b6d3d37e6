// Angle of attack and its maximum, both in degrees or both in parts.
#pragma once

#include <cstdint>

#include "sensors/AFixedFormData.h"

class AngleOfAttack_Data : public AFixedFormData<13> {
public:
    // Any value other than DEGREES means parts; the form keeps the low byte.
    enum Unit : int32_t { DEGREES = 0, PARTS = 1 };

    float angle = 0.0f;
    float maxAngle = 1.0f;
    uint32_t timeStamp = 0;
    Unit unit = PARTS;

    AngleOfAttack_Data() {}
    AngleOfAttack_Data(float angle, float maxAngle, Unit unit, uint32_t timeStamp)
        : angle(angle), maxAngle(maxAngle), timeStamp(timeStamp), unit(unit) {}

    int getType() const override { return ANGLE_OF_ATTACK; }
    void print() const override;

protected:
    void pack(PackedWriter& out) const override;
    void unpack(PackedReader& in) override;
};
