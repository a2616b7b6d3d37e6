#include "sensors/Position_Data.h"

#include "sensors/RecordText.h"
#include "util/StringHelpers.h"

void Position_Data::pack(PackedWriter& out) const {
    out.f64(longitude);
    out.f64(latitude);
    out.u32(timeStamp);
}

void Position_Data::unpack(PackedReader& in) {
    longitude = in.f64();
    latitude = in.f64();
    timeStamp = in.u32();
}

void Position_Data::print() const {
    writeToStdout("Longitude: " + convertToString(longitude) + " Latitude: " + convertToString(latitude) +
                  " timeStamp: " + convertToString(timeStamp) + "\n");
}
