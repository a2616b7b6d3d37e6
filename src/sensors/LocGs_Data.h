// Amplitudes of the 90 Hz and 150 Hz modulations of a received localizer or
// glideslope signal; which of the two is fixed at construction.
#pragma once

#include <cstdint>

#include "sensors/AFixedFormData.h"

class LocGs_Data : public AFixedFormData<8> {
public:
    float amplitude90Hz = 0.0f;
    float amplitude150Hz = 0.0f;

    explicit LocGs_Data(bool localizer) : type(localizer ? LOCALIZER : GLIDESLOPE) {}

    int getType() const override { return type; }
    void print() const override;

protected:
    void pack(PackedWriter& out) const override;
    void unpack(PackedReader& in) override;

private:
    int32_t type;
};
