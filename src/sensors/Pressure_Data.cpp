#include "sensors/Pressure_Data.h"

#include <cstdio>

void Pressure_Data::print() const {
    std::fputs(inside ? "Inside" : "Outside", stdout);
    std::printf("Pressure: %f mbars    timeStamp: %i\n", value, static_cast<int>(timeStamp));
}
