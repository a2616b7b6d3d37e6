#include "sensors/VerticalSpeed_Data.h"

#include <cstdio>

void VerticalSpeed_Data::print() const {
    std::printf("Vertical Speed: %f m/s    timeStamp: %i\n", value, static_cast<int>(timeStamp));
}
