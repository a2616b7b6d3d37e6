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
};

// The angle in [0, 360).
double normalizeDegrees360(double degrees);
// The angle in [-180, 180).
double normalizeDegrees180(double degrees);
