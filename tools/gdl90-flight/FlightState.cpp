#include "gdl90-flight/FlightState.h"

#include <cmath>

double normalizeDegrees360(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    // A tiny negative angle plus 360 rounds to 360.
    return d >= 360.0 ? 0.0 : d;
}

double normalizeDegrees180(double degrees) {
    // Shifting by 180 and back would cost the last bits of an angle already in range.
    if (degrees >= -180.0 && degrees < 180.0) return degrees;
    return normalizeDegrees360(degrees + 180.0) - 180.0;
}

double loadFactor(const FlightState& state) {
    if (state.gLoad > 0.0) return state.gLoad;
    const double c = std::cos(state.rollDegrees * 0.017453292519943295);
    // Beyond 84 degrees of bank a level turn is no longer flown; keep the figure finite.
    return c > 0.1 ? 1.0 / c : 10.0;
}
