#include "sensors/Altitude_Data.h"

#include "sensors/RecordText.h"
#include "util/StringHelpers.h"

void Altitude_Data::print() const {
    writeToStdout("Altitude: " + convertToString(value) + "meters above MSL   timeStamp: " + convertToString(timeStamp) + "\n");
}
