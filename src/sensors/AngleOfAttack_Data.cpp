#include "sensors/AngleOfAttack_Data.h"

#include "sensors/RecordText.h"
#include "util/StringHelpers.h"

void AngleOfAttack_Data::pack(PackedWriter& out) const {
    out.f32(angle);
    out.f32(maxAngle);
    out.u32(timeStamp);
    out.u8(static_cast<uint8_t>(unit));
}

void AngleOfAttack_Data::unpack(PackedReader& in) {
    angle = in.f32();
    maxAngle = in.f32();
    timeStamp = in.u32();
    unit = static_cast<Unit>(in.u8());
}

void AngleOfAttack_Data::print() const {
    const std::string unitText = unit == DEGREES ? "\u00b0" : " parts";
    writeToStdout("AngleOfAttack: " + convertToString(angle) + unitText + " maxAngle: " + convertToString(maxAngle) +
                  unitText + "  timeStamp: " + convertToString(timeStamp) + "\n");
}
