#include "raw-feed/RpylSentence.h"

#include <cmath>

namespace {

std::string whole(double value) { return std::to_string(std::lround(value)); }

} // namespace

std::string rpylSentence(const FlightState& state) {
    // The heading in [0, 360) may round up to 3600 tenths: that is north again.
    long heading = std::lround(10.0 * normalizeDegrees360(state.headingDegrees));
    if (heading >= 3600) heading -= 3600;
    return "$RPYL," + whole(10.0 * state.rollDegrees) + "," + whole(10.0 * state.pitchDegrees) + "," +
           std::to_string(heading) + "," + whole(10.0 * state.slipSkidDegrees) + "," +
           whole(10.0 * state.yawRateDegreesPerSecond) + "," + whole(1000.0 * loadFactor(state)) + ",0,0\r\n";
}
