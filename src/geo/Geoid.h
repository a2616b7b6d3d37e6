// Heights above mean sea level (the EGM96 geoid) and above the WGS84
// ellipsoid. The geoid comes from the 15' grid built into the program,
// interpolated bilinearly. Pure functions; safe on any thread.
#pragma once

// Geoid height above the ellipsoid in metres at longitude, latitude (degrees;
// any longitude, latitudes beyond the poles are clamped).
double getInterpolatedUndulation(double longitude, double latitude);

// Height h in metres above mean sea level to height above the ellipsoid.
double calcWGS84EllipsoidFromMSL(double h, double longitude, double latitude);
// Height h in metres above the ellipsoid to height above mean sea level.
double calcMSLFromWGS84Ellipsoid(double h, double longitude, double latitude);
