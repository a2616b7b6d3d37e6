#include "sensors/TurnRate_Data.h"

#include <cstdio>

void TurnRate_Data::print() const {
    std::printf("TurnRate: %f \u00b0/s    timeStamp: %i\n", value, static_cast<int>(timeStamp));
}
