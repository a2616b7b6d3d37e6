#include "sensors/LocGs_Data.h"

#include <cstdio>

void LocGs_Data::pack(PackedWriter& out) const {
    out.f32(amplitude90Hz);
    out.f32(amplitude150Hz);
}

void LocGs_Data::unpack(PackedReader& in) {
    amplitude90Hz = in.f32();
    amplitude150Hz = in.f32();
}

void LocGs_Data::print() const {
    std::printf("%s data: amplitude90Hz: %f, amplitude150Hz: %f\n", type == LOCALIZER ? "Localizer" : "Glideslope",
                double(amplitude90Hz), double(amplitude150Hz));
}
