// One source of raw motion and position samples for the fusion thread.
//
// Frames and signs: vectors are in the device frame (x to the device's right,
// y its up axis, z its forward axis). Each sensor reads the negation of what
// it physically measures: the accelerometer reads the negated specific force,
// so a device lying level and still reads (0, -9.81, 0) m/s², and the
// magnetometer reads the negated magnetic field (in µT, about 50 in
// magnitude), so a level device pointing north reads a field whose horizontal
// part points along -z. The heading of RotationAndMag2Heading relies on this.
// Rotation rates are in device axes, rad/s, and turn an attitude A (device to
// level frame) by A <- A * R(rate * dt), R being the rotation of
// Quaternion::fromAngleAxis about the rate's direction by its length times
// dt. The axes are left-handed, as the engine's (x right, y up, z forward):
// a positive rate about y turns the forward axis toward the right, so a
// right-handed sensor's reading converts with a change of sign.
//
// Lock protocol: a reader calls receiveAndLockData with its thread handle and
// the current millisecond time (FusionClock), then any getters, then unLock.
// Getters return whether the source has a value of that kind and write the
// out parameter only then.
#pragma once

#include <string>

#include <irrlicht/vector3d.h>

#include "sensors/GPS_Data.h"
#include "util/matrix.h"

class ThreadInfo;

// The getters' rule: the value goes out only when it is present.
template <typename T>
bool offerValue(bool present, const T& value, T& out) {
    if (present) out = value;
    return present;
}

class IRawSource {
public:
    // Brings the values up to date for `nowMs` and locks them; a stream source
    // also keeps its connection here. The result carries no meaning.
    virtual bool receiveAndLockData(ThreadInfo* thread, unsigned int nowMs) = 0;
    virtual void unLock() = 0;
    // Whether the source is usable on this device.
    virtual bool getCompatibility() = 0;
    virtual bool getAcc(irr::core::vector3d<double>& acc) = 0;
    // Bias-corrected by the source.
    virtual bool getGyro(irr::core::vector3d<double>& gyro) = 0;
    // With the source's magnetometer calibration applied.
    virtual bool getMag(irr::core::vector3d<double>& mag) = 0;
    // Without it: the input of the magnetometer fit.
    virtual bool getUnCalibratedMag(irr::core::vector3d<double>& mag) = 0;
    virtual bool getGPS(GPS_Data& fix) = 0;
    // The source's own integrated device attitude.
    virtual bool getIntegratedMatrix(Matrix3x3& attitude) = 0;
    // °C.
    virtual bool getTemperature(double& /*celsius*/) { return false; }
    // Static pressure, hPa.
    virtual bool getPressure(double& /*hPa*/) { return false; }
    // Period of the inertial samples, seconds.
    virtual bool getSamplePeriod(double& /*seconds*/) { return false; }
    // The rotation of the device from t0 to t1 (seconds of the fusion clock).
    virtual bool getDeltaMatrix(Matrix3x3& delta, double& t0, double& t1) = 0;
    // The NMEA text received since the last call; empty when the source has none.
    virtual std::string getRawNMEA() = 0;
    // The fused attitude handed back. Called after unLock.
    virtual void setInterpolatedMatrix(ThreadInfo* thread, const Matrix3x3& attitude) = 0;
    // Rotation-rate corrections (rad/s, the negated rate bias) and the
    // acceleration length correction (m/s²) to add to the raw values. After unLock.
    virtual void setCalibrationBias(ThreadInfo* thread, double x, double y, double z, double accLength) = 0;
    // Offsets to add to the uncalibrated field. Called while the reader holds
    // the lock: an implementation must not take its lock again here.
    virtual void setMagCalibration(ThreadInfo* thread, double x, double y, double z) = 0;
    // The installation rotation. After unLock.
    virtual void setCalibrationMatrix(ThreadInfo* thread, const Matrix3x3& calibration) = 0;
    // Acceleration before the source's corrections.
    virtual bool receiveUnCorrectedAcc(ThreadInfo* thread, irr::core::vector3d<double>& acc) = 0;
    // Connected and delivering.
    virtual bool getConnectivity() = 0;
    // Display name, used in the connection messages.
    virtual std::string getName() = 0;
    virtual ~IRawSource() = default;
};
