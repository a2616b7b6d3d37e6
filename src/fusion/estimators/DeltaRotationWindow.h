// The two-second window of the delta-rotation estimators: the mean
// acceleration the device measured over it holds gravity plus the flight
// path's acceleration, which follows from the speed at both ends of the
// window and from the device's rotation over it (the velocity taken along
// the device's forward axis). Vectors are in the device frame of the
// window's middle, reached by half the window's rotation.
#pragma once

#include "fusion/estimators/DeltaRotation.h"
#include "sensors/manager/ISensor.h"
#include "util/Quaternion.h"

struct DeltaRotationWindow {
    using Vec = irr::core::vector3d<double>;
    static constexpr double kLength = 2.0; // s

    double t0 = 0.0, t1 = 0.0;
    Matrix3x3 rotation; // the device's rotation from t0 to t1
    Quaternion turn;    // the same as a quaternion
    Vec forwardAtStart; // the device's forward axis at t0
    Vec forwardAtEnd;   // and at t1

    // The window that ends at `end`; the rotations that ended before its
    // start leave the list.
    static DeltaRotationWindow endingAt(double end, DeltaRotationList& rotations);
    // The same for a window of any length.
    static DeltaRotationWindow spanning(double start, double end, DeltaRotationList& rotations);

    // The mean acceleration over the window, when the window is not empty and
    // the history has a sample in it; else `mean` keeps its value. The samples
    // older than the window leave the history.
    void takeMeanAcceleration(AccelerationHistory& history, Vec& mean) const;
    // (v1 forwardAtEnd - v0 forwardAtStart) / length, m/s²; zero for an empty window.
    Vec flightPathAcceleration(double v0, double v1) const;
    // Half the window's turn about the vertical seen in the rotation's forward
    // axis, degrees: the gyro's yaw rate in degrees per second.
    double yawRate() const;
    // The window's whole turn, degrees.
    double turnAngle() const;
};

// The level attitude whose down axis is the measured mean acceleration plus
// the flight path's acceleration (gravity in the device frame).
Matrix3x3 attitudeOfGravity(const irr::core::vector3d<double>& meanAcc, const irr::core::vector3d<double>& pathAcc);
// The yaw rotation that turns north into the horizontal track vector w;
// heading north for a zero vector.
Matrix3x3 yawOfTrackVector(const irr::core::vector3d<double>& w);
// The track's rate of change from one track to the next, degrees per second
// (positive clockwise); `previousRate` when both stand for the same time.
double trackRateBetween(double fromTrack, double fromTime, double toTrack, double toTime, double previousRate);
// The warning levels of the delta-rotation kinds: the heading at the GPS
// level; the acceleration good once a sample arrived; the attitude good only
// with good GPS, an acceleration and a delta rotation. A null array is left alone.
void writeDeltaRotationLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel, bool accReceived,
                              bool deltaReceived);
