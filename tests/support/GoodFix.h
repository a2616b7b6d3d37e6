// A satellite fix that every quality test passes: a 3D fix of nine
// satellites, low PDOP, all values marked available.
#pragma once

#include "sensors/GPS_Data.h"

inline GPS_Data goodFix(double lon, double lat, double alt, double knots, double track) {
    GPS_Data d;
    d.longitude = lon;
    d.latitude = lat;
    d.altitude = alt;
    d.groundSpeed = knots;
    d.groundTrack = track;
    d.pdop = 1.5;
    d.fixQuality = 1;
    d.fixType = 3;
    d.satellites = 9;
    d.status = 1;
    d.altitudeAvailable = d.positionAvailable = d.groundTrackAvailable = d.speedAvailable = 1;
    return d;
}
