#include "sensors/AOneValueData.h"

void AOneValueData::pack(PackedWriter& out) const {
    out.f64(value);
    out.u32(timeStamp);
}

void AOneValueData::unpack(PackedReader& in) {
    value = in.f64();
    timeStamp = in.u32();
}
