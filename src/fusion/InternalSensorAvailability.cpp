#include "fusion/InternalSensorAvailability.h"

#include <optional>

namespace {
std::optional<InternalSensorSet> measured;
}  // namespace

void checkInternalSensorAvailability(ISensorFactory*, bool& gyro, bool& acc, bool& mag, bool& gps) {
    // No sample source writes on this platform: nothing delivers.
    if (!measured) measured = InternalSensorSet{};
    gyro = measured->gyro;
    acc = measured->acc;
    mag = measured->mag;
    gps = measured->gps;
}

void setInternalSensorAvailabilityForTesting(const InternalSensorSet* sensors) {
    if (sensors)
        measured = *sensors;
    else
        measured.reset();
}
