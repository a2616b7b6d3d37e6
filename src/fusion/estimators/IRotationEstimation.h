// A rotation estimator turns part of the fusion thread's sensor picture into
// a reference attitude: an absolute rotation of the device (device frame to
// the level frame, x east, y up, z north) that the gyro fusion blends with
// the attitude it integrates from the rotation rate. Every kind uses another
// subset of the inputs and suits another flight condition.
//
// Device-frame inputs (`_rel`): y is the device's up axis, z its forward axis;
// acceleration in m/s² points to the ground (a device lying still reads
// (0, -9.81, 0)); rotation rates in rad/s. Level-frame inputs (`_abs`):
// velocities in m/s, acceleration from the GPS velocity with 9.81 added on y.
// Tracks in degrees clockwise from north. GPS-derived values (`Average`) come
// with the two times that bound their span. Times are fusion-clock seconds.
//
// A null pointer means that there is no value this time; it is ignored. Only
// the fusion thread calls an estimator. The calling order it relies on:
//   once:            setDebugStream, setFallbackSpeed, setUserConvergenceParameter,
//                    setGPSSigmaOverT (setFallbackSpeed again on every change)
//   every iteration: setIterationTime; with a new acceleration setAcc_rel, then
//                    setBluredAcc_rel; with a new field setMag_rel, setBluredMag_rel;
//                    with a new rotation rate setGyro_rel, setBluredGyro_rel,
//                    setDeltaRotation; then calculateMultiPassConstants
//   after each fix:  setGPSFilterResult, setGPSFilterRating; with new averaged
//                    values setAverageAcc_abs, setAverageVel_abs (span earlier,
//                    later), setAverageGroundtrack, setAverageGroundspeed (span
//                    later, earlier)
//   when asked:      setWarningLevels, calculateRotationMatrix,
//                    getConvergenceParameter, getAxisReliability, and
//                    usableForGyroCalibration for a valid reference
#pragma once

#include <sstream>

#include <irrlicht/vector3d.h>

#include "fusion/GPS_Filter.h"
#include "sensors/manager/ISensor.h"
#include "util/matrix.h"

class IRotationEstimation {
public:
    using Vec = irr::core::vector3d<double>;

    virtual ~IRotationEstimation() = default;

    // How far the reference can be trusted about the axes x, y and z, 0 to 1.
    virtual Vec getAxisReliability() { return Vec(0.0, 0.0, 0.0); }
    // A text stream of the fusion thread for diagnostic lines; not owned.
    virtual void setDebugStream(std::stringstream*) {}
    // The device's rotation from start to end (a device vector at the end
    // times it is the vector at the start), from the rotation-rate sensor.
    virtual void setDeltaRotation(Matrix3x3*, double /*start*/, double /*end*/) {}
    virtual void setAverageAcc_abs(Vec*, double, double) {}
    virtual void setAverageVel_abs(Vec*, double, double) {}
    // m/s.
    virtual void setAverageGroundspeed(double*, double, double) {}
    virtual void setAcc_rel(Vec*, double /*time*/) {}
    virtual void setMag_rel(Vec*, double) {}
    virtual void setGyro_rel(Vec*, double) {}
    // The fusion thread's low-passed samples with the time they stand for.
    virtual void setBluredAcc_rel(Vec*, double) {}
    virtual void setBluredMag_rel(Vec*, double) {}
    virtual void setBluredGyro_rel(Vec*, double) {}
    // The airspeed to assume without a usable GPS speed, m/s.
    virtual void setFallbackSpeed(double) {}
    // Degrees.
    virtual void setAverageGroundtrack(double*, double, double) {}
    virtual void setGPSFilterResult(GPS_Filter::FilterResult) {}
    virtual void setGPSFilterRating(GPS_Filter::QualityRating) {}
    // The blur of GPS-derived values as a multiple of the fix interval.
    virtual void setGPSSigmaOverT(double) {}
    virtual void setIterationTime(double) {}
    // Writes the reference into `out` (the caller passes an identity); true
    // when it is valid for use now. An invalid answer may leave `out` alone.
    virtual bool calculateRotationMatrix(Matrix3x3& out) = 0;
    // Once per iteration after its setters: values shared by several calls
    // of calculateRotationMatrix in the same iteration.
    virtual void calculateMultiPassConstants() {}
    virtual void setUserConvergenceParameter(double value) { mUserConvergenceParameter = value; }
    // The convergence rate of the blend toward this reference.
    virtual double getConvergenceParameter() { return mUserConvergenceParameter; }
    // `levels` is indexed by ISensorData::Type; the kind writes the attitude,
    // heading and acceleration entries and no others. `gpsLevel` is the level
    // the fusion derived from the GPS state.
    virtual void setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) = 0;
    // Whether a valid reference of this kind may correct the gyro bias.
    virtual bool usableForGyroCalibration() { return false; }
    virtual void setCustomData(void*) {}

protected:
    double mUserConvergenceParameter = 0.0;
};
