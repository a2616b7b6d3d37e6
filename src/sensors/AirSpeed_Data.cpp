#include "sensors/AirSpeed_Data.h"

#include <cstdio>

void AirSpeed_Data::print() const {
    std::printf("AirSpeed: %f Knots    timeStamp: %i\n", value, static_cast<int>(timeStamp));
}
