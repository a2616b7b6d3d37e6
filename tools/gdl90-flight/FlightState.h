// One moment of a scripted flight: what a GDL90 receiver with a ForeFlight
// AHRS would report. No wind: geometric and pressure altitude are the same.
#pragma once

struct FlightState {
    double latitude = 0.0;  // degrees, north positive
    double longitude = 0.0; // degrees, east positive
    double altitudeFeet = 0.0; // MSL
    double verticalSpeedFpm = 0.0;
    double groundSpeedKnots = 0.0;
    double trackDegrees = 0.0; // true
    double indicatedAirspeedKnots = 0.0;
    double rollDegrees = 0.0;  // positive: right wing down
    double pitchDegrees = 0.0; // positive: nose up
    double headingDegrees = 0.0; // true
    // Per segment, not blended: the segment's values hold all through it.
    double slipSkidDegrees = 0.0; // positive: the ball to the right
    double gLoad = 0.0;           // g; 0: that of a level turn at the roll angle
    // Derived by the script: the heading's rate of change.
    double yawRateDegreesPerSecond = 0.0;
};

// The load factor the AHRS reports: the state's own, else 1 / cos(roll).
double loadFactor(const FlightState& state);

// The angle in [0, 360).
double normalizeDegrees360(double degrees);
// The angle in [-180, 180).
double normalizeDegrees180(double degrees);
