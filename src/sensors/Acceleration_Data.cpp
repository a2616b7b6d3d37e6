#include "sensors/Acceleration_Data.h"

#include "sensors/RecordText.h"
#include "util/StringHelpers.h"

void Acceleration_Data::pack(PackedWriter& out) const {
    out.f64(x);
    out.f64(y);
    out.f64(z);
    out.u32(timeStamp);
}

void Acceleration_Data::unpack(PackedReader& in) {
    x = in.f64();
    y = in.f64();
    z = in.f64();
    timeStamp = in.u32();
}

void Acceleration_Data::print() const {
    writeToStdout("Acceleration: X=" + convertToString(x) + ", Y=" + convertToString(y) + ", Z=" +
                  convertToString(z) + "  timeStamp: " + convertToString(timeStamp) + "\n");
}
