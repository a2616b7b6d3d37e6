// The device's inertial sensors, magnetometer, barometer and satellite
// receiver on a scripted trajectory, with the errors of a real device: seeded
// noise, a drifting gyro bias, accelerometer scale errors, a hard-iron offset
// and installation angles. Samples follow the conventions of the raw sample
// sources (fusion/IRawSource.h): the accelerometer reads the negated specific
// force, the magnetometer the negated field in µT. A rate sample is the mean
// rate over the interval behind it, so integrating the rates reproduces the
// truth but for the noise and the bias. The truth goes beside the samples as
// "ref" lines (aircraft attitude, magnetic heading, position, speed, track).
#pragma once

#include <random>
#include <string>

#include "fusion/SampleFile.h"
#include "imu-flight/ImuTrajectory.h"

struct ImuErrors {
    unsigned seed = 1;
    irr::core::vector3d<double> gyroBias{0.010, -0.006, 0.004}; // rad/s at the start
    double gyroBiasWalk = 2e-5;                                 // rad/s per root second
    double gyroNoise = 0.0007; // rad/s per sample (about 0.005 deg/s per root Hz at 50 Hz)
    irr::core::vector3d<double> accScale{1.01, 0.99, 1.005};
    double accNoise = 0.015;                               // m/s²
    irr::core::vector3d<double> hardIron{8.0, -5.0, 12.0}; // µT
    double magNoise = 0.3;                                 // µT
    double installPitchDeg = 3.0, installRollDeg = -2.0, installYawDeg = 1.0;
    double fixNoiseM = 2.0;
    // Correlation time of the fix error (s): 0 draws it afresh for every fix;
    // a receiver's own solution wanders slowly instead (first-order
    // Gauss-Markov with the same standard deviation), so its fixes move little
    // from one to the next.
    double fixNoiseSecs = 0.0;
    int badFixEvery = 37;        // every n-th fix is off by hundreds of metres; 0 none
    double pressureNoise = 0.02; // hPa

    // No error at all: the truth as a perfect device reads it.
    static ImuErrors none();
};

struct ImuRates {
    double imuHz = 100.0;
    double magHz = 25.0;
    double baroHz = 10.0;
    double fixHz = 2.0; // 1 to 5
    double truthHz = 10.0;
};

class ImuSimulator {
public:
    ImuSimulator(ImuTrajectory trajectory, ImuErrors errors, ImuRates rates, double latitude, double longitude);

    // Flies the whole trajectory.
    SampleFile fly();
    // The NMEA sentences (GGA and RMC) of the fixes of a flown file, each line
    // ended by CR LF, with the sample time before it when `timed`.
    static std::string nmeaOf(const SampleFile& file, bool timed);

    // The installation rotation: device axes to aircraft axes.
    Matrix3x3 installation() const;
    // The gyro bias at time t of the last flight (rad/s, device axes).
    irr::core::vector3d<double> biasAt(double t) const;
    // The magnetic field in the level frame (µT) and its declination (degrees east).
    static irr::core::vector3d<double> earthField();
    static constexpr double kDeclinationDeg = 3.0;

private:
    ImuTrajectory trajectory;
    ImuErrors errors;
    ImuRates rates;
    double latitude, longitude;
    std::vector<std::pair<double, irr::core::vector3d<double>>> biasTrack;
};
