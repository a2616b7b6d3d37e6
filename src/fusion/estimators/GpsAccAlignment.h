// What the estimators that pair a GPS-derived acceleration with the device's
// own share: the alignment of the two vectors with the ground track, and the
// trust they put in the GPS.
//
// The alignment takes the rotation that turns the device-frame specific force
// (the negated reading b) into the level-frame one (a, which holds gravity as
// +9.81 on y) and the device's forward axis into the horizontal direction of
// the track, each first made perpendicular to its vector: it assumes that the
// device points along the track. Only the directions of a and b count.
#pragma once

#include <irrlicht/vector3d.h>

#include "fusion/GPS_Filter.h"
#include "sensors/manager/ISensor.h"
#include "util/matrix.h"

// False, with `out` untouched, when either vector has almost no vertical
// part (|y| of the unit reading or of a itself below 0.02): its
// perpendicular forward direction is then undefined. Else `out` is a
// rotation (device to level) and the answer true.
bool alignAccelerations(const irr::core::vector3d<double>& a, const irr::core::vector3d<double>& b, double trackDeg,
                        Matrix3x3& out);

// The middle of two tracks on the circle, degrees: 350 and 10 give 360.
double middleTrack(double newerDeg, double olderDeg);

// A fix that the GPS filter accepted, or the same fix again.
inline bool gpsResultUsable(GPS_Filter::FilterResult result) {
    return result == GPS_Filter::ACCEPTED || result == GPS_Filter::SAME_TIME_STAMP;
}
// Full trust in all axes with a usable fix; a little in x only without.
irr::core::vector3d<double> gpsAxisReliability(GPS_Filter::FilterResult result);
// Acceleration good once a reading arrived, heading as good as the GPS,
// attitude good only with a good GPS and readings.
void setGpsAccWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel, bool accReceived);
