// The scripted flights of the inertial simulator, by name:
//   "demo"          a closed circuit of 4.5 minutes in the air that ends where
//                   and as it began (a climb, a slip, a descent, four turns),
//                   so a looping replay has no jump
//   "rest-takeoff"  standing still, taxi with a turn, take-off and climb
//   "rest-level"    standing still (long enough to take the mount from
//                   gravity), taxi, take-off, climb and a level leg of 40 s
//   "turns"         coordinated turns at 15, 30 and 45 degrees of bank, a
//                   slip, a climb and a descent, and a GPS outage
//   "drift"         150 s of straight flight with gentle turns, for the gyro
//                   drift estimate
//   "ten-minutes"   the demo circuit flown for ten minutes and more
#pragma once

#include <string>
#include <vector>

#include "imu-flight/ImuTrajectory.h"

struct ImuFlight {
    std::vector<ImuSegment> segments;
    double startTrackDeg = 0.0;
    double startAltitudeM = 0.0;
    double latitude = 47.26, longitude = 11.35;
};

// Throws std::invalid_argument for an unknown name.
ImuFlight imuFlightByName(const std::string& name);
std::vector<std::string> imuFlightNames();

// The turn rate (degrees per second) of a coordinated turn at that bank and speed.
double turnRateForBank(double bankDeg, double speedKnots);
