// Standard atmosphere, airspeeds from pressures, the wind triangle and the
// indicated attitude of a body. Pure functions, safe on any thread.
// Pressures in hPa, temperatures in °C, altitudes in metres, angles in degrees.
#pragma once

#include <irrlicht/vector3d.h>

// hPa: the sea-level pressure of the standard atmosphere, the reference of pressure altitudes.
constexpr double kStandardPressure = 1013.25;

// Measured input never yields NaN or infinity: a pressure ratio or altitude
// outside the formula's domain is clamped to its limit, a negative dynamic
// pressure reads as no airspeed, and a reference pressure (or QNH) that is not
// positive falls back to the standard 1013.25 hPa.

// Altitude of pressure p above the level of reference pressure p0.
double calcAltitudeFromPressure(double p, double p0);
// Pressure at altitude h above the level of reference pressure p0 (0 above 44330 m).
double calcPressureFromAltitude(double h, double p0);
// Altitude above sea level of pressure altitude hp under the given QNH.
double convertPressureAltitude2MSL(double hp, double qnh);
// Sea-level pressure for pressure p measured at altitude h; 0 where the
// formula has no value (at or above 44330 m).
double calcSeaLevelPressure(double h, double p);

// Airspeeds in m/s from total (pitot) and static pressure; 0 when the pitot
// pressure is below the static one.
double calcIndicatedAirspeed(double pt, double ps);
// True airspeed in the unit of ias. Without a usable density (static pressure
// or absolute temperature not positive) the IAS is returned uncorrected.
double calcTrueAirspeedFromIndicated(double ias, double ps, double temperature);
double calcTrueAirspeedFromPressure(double pt, double ps, double temperature);

// Wind from heading/TAS and track/GS: from-direction in [0, 360) and speed in
// the unit of the speeds.
void calcWind(double& direction, double& speed, double heading, double tas, double track, double gs);

// Engine frame: y up, z north, x east. Pitch is the elevation of the forward
// direction, mirrored to 180 - p when upside down.
double CalcIndicatedPitch(const irr::core::vector3d<float>& forward, const irr::core::vector3d<float>& up);
double CalcIndicatedRoll(const irr::core::vector3d<float>& forward, const irr::core::vector3d<float>& up);
// Heading of the level part of forward, [0, 360]; a vertical forward gives 90.
double CalcHeading(const irr::core::vector3d<float>& forward, const irr::core::vector3d<float>& unused);

// Gaussian weight exp(-0.5 (a / b)^2); a zero width gives 1 at a = 0, else 0.
double gauss(double a, double b);
