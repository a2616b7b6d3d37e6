#include "sensors/Heading_Data.h"

#include "sensors/RecordText.h"
#include "util/StringHelpers.h"

void Heading_Data::print() const {
    writeToStdout("Heading: " + convertToString(value) + "\u00b0  timeStamp: " + convertToString(timeStamp) + "\n");
}
