// Spherical-harmonic synthesis of the World Magnetic Model: the main field at a
// geodetic position, height above the WGS84 ellipsoid and date. Pure functions
// over a constant coefficient table; safe on any thread.
#pragma once

#include <cstdint>

class WorldMagneticModel {
public:
    struct Coefficient {
        int n;
        int m;
        double g;     // nT at the epoch
        double h;
        double gDot;  // nT per year
        double hDot;
    };
    static constexpr int maxDegree = 12;
    static constexpr int coefficientCount = maxDegree * (maxDegree + 3) / 2;
    static const double epoch;
    static const Coefficient coefficients[coefficientCount];

    // Field components in nT in the local geodetic frame.
    struct Field {
        double north;
        double east;
        double down;
    };

    // Latitude and longitude in degrees, height in metres above the ellipsoid.
    // Dates outside the model's five years are extrapolated linearly; the
    // latitude is kept a hair away from the poles, where east is undefined.
    static Field calculate(double latitude, double longitude, double heightMetres, double decimalYear);

    // Declination in radians, east positive.
    static double declination(const Field& field);

    // Calendar year with the elapsed fraction of it, from Unix seconds (UTC).
    static double decimalYear(int64_t epochSecs);
};
