// The level attitude implied by one acceleration direction, and the magnetic
// heading implied by an attitude and a magnetometer reading (device frame and
// sign conventions in IRawSource.h).
#pragma once

#include <irrlicht/vector3d.h>

#include "util/matrix.h"

// `a` is the acceleration direction as a unit vector in device axes (not
// normalised here). The result's rows are the side, up and forward directions
// in device coordinates: device vectors times it give level coordinates, y up.
// The forward direction is the one in the device's y-z plane with positive z.
// A zero or non-finite `a` gives the identity; an `a` along the device's z
// axis (nose straight up or down) takes the device's y axis as forward.
Matrix3x3 Acceleration2RotationMatrix(const irr::core::vector3d<double>& a);

// Degrees in [0, 360) for the attitude r (device to level) and the reading m.
double RotationAndMag2Heading(const Matrix3x3& r, const irr::core::vector3d<double>& m);

// The device's installation as one rotation, yaw × pitch × roll, from the
// angles in degrees (x pitch, y yaw, z roll, as the calibration stores them).
Matrix3x3 installationMatrix(const irr::core::vector3d<double>& pitchYawRoll);
