#include "geo/WorldMagneticModel.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "util/angles.h"

namespace {

// WGS84 ellipsoid (km) and the model's reference radius.
constexpr double kSemiMajorAxis = 6378.137;
constexpr double kFlattening = 1.0 / 298.257223563;
constexpr double kReferenceRadius = 6371.2;
constexpr int kN = WorldMagneticModel::maxDegree;

constexpr int index(int n, int m) { return n * (n + 1) / 2 + m; }

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

} // namespace

WorldMagneticModel::Field WorldMagneticModel::calculate(double latitude, double longitude, double heightMetres,
                                                        double decimalYear) {
    latitude = std::clamp(latitude, -89.99999, 89.99999);
    const double lat = latitude * kExactRadiansPerDegree;
    const double lon = longitude * kExactRadiansPerDegree;
    const double heightKm = heightMetres / 1000.0;

    // Geodetic to geocentric spherical coordinates.
    const double e2 = kFlattening * (2.0 - kFlattening);
    const double sinLat = std::sin(lat);
    const double cosLat = std::cos(lat);
    const double rc = kSemiMajorAxis / std::sqrt(1.0 - e2 * sinLat * sinLat);
    const double p = (rc + heightKm) * cosLat;
    const double z = (rc * (1.0 - e2) + heightKm) * sinLat;
    const double r = std::sqrt(p * p + z * z);
    const double geocentricLat = std::asin(z / r);

    // Schmidt semi-normalised associated Legendre functions of cos(colatitude)
    // and their derivatives by the colatitude.
    const double cosT = std::sin(geocentricLat);
    const double sinT = std::cos(geocentricLat);
    double P[index(kN, kN) + 1] = {};
    double dP[index(kN, kN) + 1] = {};
    P[0] = 1.0;
    dP[0] = 0.0;
    for (int n = 1; n <= kN; ++n) {
        for (int m = 0; m <= n; ++m) {
            const int k = index(n, m);
            if (n == m) {
                const double f = n == 1 ? 1.0 : std::sqrt((2.0 * n - 1.0) / (2.0 * n));
                const int prev = index(n - 1, n - 1);
                P[k] = f * sinT * P[prev];
                dP[k] = f * (sinT * dP[prev] + cosT * P[prev]);
            } else {
                const int prev = index(n - 1, m);
                const double a = 2.0 * n - 1.0;
                const double b = n >= 2 && m <= n - 2 ? std::sqrt(double((n - 1) * (n - 1) - m * m)) : 0.0;
                const double pPrev2 = b != 0.0 ? P[index(n - 2, m)] : 0.0;
                const double dPrev2 = b != 0.0 ? dP[index(n - 2, m)] : 0.0;
                const double c = std::sqrt(double(n * n - m * m));
                P[k] = (a * cosT * P[prev] - b * pPrev2) / c;
                dP[k] = (a * (cosT * dP[prev] - sinT * P[prev]) - b * dPrev2) / c;
            }
        }
    }

    const double dt = decimalYear - epoch;
    double north = 0.0, east = 0.0, down = 0.0;
    for (const Coefficient& c : coefficients) {
        const double g = c.g + dt * c.gDot;
        const double h = c.h + dt * c.hDot;
        const double scale = std::pow(kReferenceRadius / r, c.n + 2);
        const double cosM = std::cos(c.m * lon);
        const double sinM = std::sin(c.m * lon);
        const int k = index(c.n, c.m);
        north += scale * (g * cosM + h * sinM) * dP[k];
        east += scale * c.m * (g * sinM - h * cosM) * P[k];
        down -= scale * (c.n + 1) * (g * cosM + h * sinM) * P[k];
    }
    east /= sinT;

    // Back from the geocentric to the geodetic vertical.
    const double psi = geocentricLat - lat;
    Field field;
    field.north = north * std::cos(psi) - down * std::sin(psi);
    field.east = east;
    field.down = north * std::sin(psi) + down * std::cos(psi);
    return field;
}

double WorldMagneticModel::declination(const Field& field) { return std::atan2(field.east, field.north); }

double WorldMagneticModel::decimalYear(int64_t epochSecs) {
    const std::time_t t = static_cast<std::time_t>(epochSecs);
    std::tm utc{};
    gmtime_r(&t, &utc);
    const int year = utc.tm_year + 1900;
    const double days = isLeapYear(year) ? 366.0 : 365.0;
    const double secondOfDay = utc.tm_hour * 3600.0 + utc.tm_min * 60.0 + utc.tm_sec;
    return year + (utc.tm_yday + secondOfDay / 86400.0) / days;
}
