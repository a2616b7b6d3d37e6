#include "sensors/GroundSpeed_Data.h"

#include "sensors/RecordText.h"
#include "util/StringHelpers.h"

void GroundSpeed_Data::print() const {
    writeToStdout("GroundSpeed: " + convertToString(value) + "Knots  timeStamp: " + convertToString(timeStamp) + "\n");
}
