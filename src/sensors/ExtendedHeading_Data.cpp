#include "sensors/ExtendedHeading_Data.h"

#include "sensors/RecordText.h"
#include "util/StringHelpers.h"

void ExtendedHeading_Data::pack(PackedWriter& out) const {
    out.f32(trueHeading);
    out.f32(magneticHeading);
    out.u32(timeStamp);
}

void ExtendedHeading_Data::unpack(PackedReader& in) {
    trueHeading = in.f32();
    magneticHeading = in.f32();
    timeStamp = in.u32();
}

void ExtendedHeading_Data::print() const {
    writeToStdout("True Heading: " + convertToString(trueHeading) + "\u00b0  Magnetic Heading: " +
                  convertToString(magneticHeading) + "\u00b0  timeStamp: " + convertToString(timeStamp) + "\n");
}
