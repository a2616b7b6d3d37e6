#include "util/airData.h"

#include "util/angles.h"
#include "util/mathDetail.h"

#include <cmath>

using irr::core::vector3d;
using namespace mathdetail;

namespace {

const double SCALE_HEIGHT = 44330.0;
const double PRESSURE_EXPONENT = 5.255;
const double ALTITUDE_EXPONENT = 0.19029495718363465; // 1 / 5.255
const double SEA_LEVEL_DENSITY = 1.225;
const double GAS_CONSTANT = 287.058;
const double KELVIN_OFFSET = 273.15;
const double HPA_TO_PA = 100.0;

// A reference pressure or QNH that cannot be divided by reads as standard.
double usableReference(double p0) { return p0 > 0.0 && std::isfinite(p0) ? p0 : kStandardPressure; }

// 1 - h / 44330, the base of the pressure formula; 0 above its ceiling.
double altitudeBase(double h) { return std::fmax(0.0, 1.0 - h / SCALE_HEIGHT); }

double altitudeFromRatio(double ratio) {
    return SCALE_HEIGHT * (1.0 - std::pow(std::fmax(0.0, ratio), ALTITUDE_EXPONENT));
}

// Air density in kg/m³, or 0 when pressure and temperature give none.
double density(double ps, double temperature) {
    const double rho = ps * HPA_TO_PA / ((temperature + KELVIN_OFFSET) * GAS_CONSTANT);
    return rho > 0.0 && std::isfinite(rho) ? rho : 0.0;
}

double speedFromDynamicPressure(double pt, double ps, double rho) {
    return std::sqrt(std::fmax(0.0, pt - ps) * 2.0 * HPA_TO_PA / rho);
}

} // namespace

double calcAltitudeFromPressure(double p, double p0) { return altitudeFromRatio(p / usableReference(p0)); }

double calcPressureFromAltitude(double h, double p0) {
    return usableReference(p0) * std::pow(altitudeBase(h), PRESSURE_EXPONENT);
}

double convertPressureAltitude2MSL(double hp, double qnh) {
    return altitudeFromRatio(std::pow(altitudeBase(hp), PRESSURE_EXPONENT) * kStandardPressure / usableReference(qnh));
}

double calcSeaLevelPressure(double h, double p) {
    const double base = altitudeBase(h);
    return base > 0.0 ? p * std::pow(base, -PRESSURE_EXPONENT) : 0.0;
}

double calcIndicatedAirspeed(double pt, double ps) { return speedFromDynamicPressure(pt, ps, SEA_LEVEL_DENSITY); }

double calcTrueAirspeedFromIndicated(double ias, double ps, double temperature) {
    const double rho = density(ps, temperature);
    return rho > 0.0 ? ias * std::sqrt(SEA_LEVEL_DENSITY / rho) : ias;
}

double calcTrueAirspeedFromPressure(double pt, double ps, double temperature) {
    const double rho = density(ps, temperature);
    return speedFromDynamicPressure(pt, ps, rho > 0.0 ? rho : SEA_LEVEL_DENSITY);
}

void calcWind(double& direction, double& speed, double heading, double tas, double track, double gs) {
    const double north = gs * std::cos(track / kDegreesPerRadian) - tas * std::cos(heading / kDegreesPerRadian);
    const double east = gs * std::sin(track / kDegreesPerRadian) - tas * std::sin(heading / kDegreesPerRadian);
    // The air moves toward (north, east); the wind is named for where it comes from.
    direction = std::fmod(std::atan2(east, north) * kDegreesPerRadian + 180.0, 360.0);
    if (direction < 0.0) direction += 360.0;
    speed = std::sqrt(north * north + east * east);
}

double CalcIndicatedPitch(const vector3d<float>& forward, const vector3d<float>& up) {
    const vector3d<double> f = normalised(toDouble(forward));
    const double p = 90.0 - std::acos(clampUnit(f.Y)) * kDegreesPerRadian;
    return up.Y < 0.0f ? 180.0 - p : p;
}

double CalcIndicatedRoll(const vector3d<float>& forward, const vector3d<float>& up) {
    const vector3d<double> f = normalised(toDouble(forward));
    const vector3d<double> u = normalised(toDouble(up));
    const vector3d<double> side = normalised(vector3d<double>(f.Z, 0.0, -f.X)); // world up x forward
    const double r = 90.0 - std::acos(clampUnit(u.dotProduct(side))) * kDegreesPerRadian;
    return side.dotProduct(u.crossProduct(f)) < 0.0 ? 180.0 - r : r;
}

double CalcHeading(const vector3d<float>& forward, const vector3d<float>&) {
    const vector3d<double> h = normalised(vector3d<double>(forward.X, 0.0, forward.Z));
    const double a = std::acos(clampUnit(h.Z)) * kDegreesPerRadian;
    return h.X < 0.0 ? 360.0 - a : a;
}

double gauss(double a, double b) {
    if (b == 0.0) return a == 0.0 ? 1.0 : 0.0;
    const double q = a / b;
    return std::exp(-0.5 * q * q);
}
