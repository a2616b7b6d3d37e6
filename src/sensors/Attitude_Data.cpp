#include "sensors/Attitude_Data.h"

#include "sensors/PackedMath.h"
#include "sensors/RecordText.h"
#include "util/StringHelpers.h"

void Attitude_Data::pack(PackedWriter& out) const {
    packMatrix(out, matrix);
    out.i32(reset);
    out.u32(timeStamp);
}

void Attitude_Data::unpack(PackedReader& in) {
    unpackMatrix(in, matrix);
    reset = in.i32();
    timeStamp = in.u32();
}

static const char* resetText(int32_t reset) {
    switch (reset) {
    case 1: return "Reset to Unit Matrices";
    case 2: return "Reset Installation Matrix";
    case 3: return "Reset Orientation Matrix";
    default: return "No Reset";
    }
}

void Attitude_Data::print() const {
    matrix.print();
    writeToStdout("timeStamp: " + convertToString(timeStamp) + "\n" + resetText(reset) + "\n");
}
