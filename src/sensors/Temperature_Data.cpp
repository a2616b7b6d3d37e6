#include "sensors/Temperature_Data.h"

#include <cstdio>

void Temperature_Data::print() const {
    std::fputs(inside ? "Inside" : "Outside", stdout);
    std::printf("Temperature: %f \u00b0C    timeStamp: %i\n", value, static_cast<int>(timeStamp));
}
