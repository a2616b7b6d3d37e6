#include "fusion/InternalRawDataSource.h"

#include <cmath>

#include "fusion/FusionClock.h"

namespace {
bool finite(const irr::core::vector3d<double>& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}
} // namespace

InternalRawDataSource::InternalRawDataSource(ThreadInfo*, int) {
    deltaT0 = deltaT1 = FusionClock::getSecs();
    std::lock_guard<std::mutex> once(mutex);
}

void InternalRawDataSource::setFeeder(std::unique_ptr<Feeder> newFeeder) {
    std::lock_guard<std::mutex> guard(mutex);
    feeder = std::move(newFeeder);
}

bool InternalRawDataSource::receiveAndLockData(ThreadInfo*, unsigned int) {
    mutex.lock();
    if (feeder) feeder->writeDue(*this, FusionClock::getSecs());
    return true;
}

void InternalRawDataSource::unLock() { mutex.unlock(); }

bool InternalRawDataSource::getAcc(irr::core::vector3d<double>& out) { return offerValue(accAvail, acc, out); }

bool InternalRawDataSource::getGyro(irr::core::vector3d<double>& out) { return offerValue(gyrAvail, gyr, out); }

bool InternalRawDataSource::getMag(irr::core::vector3d<double>& out) { return offerValue(magAvail, mag, out); }

bool InternalRawDataSource::getUnCalibratedMag(irr::core::vector3d<double>& out) {
    return offerValue(magAvail, unCalibratedMag, out);
}

bool InternalRawDataSource::getGPS(GPS_Data& out) {
    // The record is copied whole, as the sources do; the flag says whether it is a fix.
    out = gps;
    return gpsAvail;
}

bool InternalRawDataSource::getIntegratedMatrix(Matrix3x3& out) { return offerValue(gyrAvail, integrated, out); }

bool InternalRawDataSource::getTemperature(double& out) { return offerValue(temperatureAvail, temperature, out); }

bool InternalRawDataSource::getPressure(double& out) { return offerValue(pressureAvail, pressure, out); }

bool InternalRawDataSource::getDeltaMatrix(Matrix3x3& out, double& t0, double& t1) {
    if (gyrAvail) {
        out = delta;
        t0 = deltaT0;
        t1 = deltaT1;
    }
    return gyrAvail;
}

void InternalRawDataSource::setInterpolatedMatrix(ThreadInfo*, const Matrix3x3& attitude) {
    std::lock_guard<std::mutex> guard(mutex);
    handedBack.attitude = attitude;
    handedBack.attitudeNew = true;
}

void InternalRawDataSource::setCalibrationBias(ThreadInfo*, double x, double y, double z, double accLength) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(accLength)) return;
    std::lock_guard<std::mutex> guard(mutex);
    handedBack.gyroCorrection.set(x, y, z);
    handedBack.accLengthCorrection = accLength;
}

void InternalRawDataSource::setMagCalibration(ThreadInfo*, double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    handedBack.magOffset.set(x, y, z);
}

void InternalRawDataSource::setCalibrationMatrix(ThreadInfo*, const Matrix3x3& calibration) {
    for (double v : calibration.m)
        if (!std::isfinite(v)) return;
    std::lock_guard<std::mutex> guard(mutex);
    handedBack.installation = calibration;
}

bool InternalRawDataSource::writeAcc(const irr::core::vector3d<double>& value) {
    if (!finite(value)) return false;
    acc = value;
    accAvail = true;
    return true;
}

bool InternalRawDataSource::writeGyro(const irr::core::vector3d<double>& value) {
    if (!finite(value)) return false;
    gyr = value;
    gyrAvail = true;
    return true;
}

bool InternalRawDataSource::writeMag(const irr::core::vector3d<double>& calibrated,
                                     const irr::core::vector3d<double>& uncalibrated) {
    if (!finite(calibrated) || !finite(uncalibrated)) return false;
    mag = calibrated;
    unCalibratedMag = uncalibrated;
    magAvail = true;
    return true;
}

bool InternalRawDataSource::writePressure(double hPa) {
    if (!std::isfinite(hPa)) return false;
    pressure = hPa;
    pressureAvail = true;
    return true;
}

bool InternalRawDataSource::writeTemperature(double celsius) {
    if (!std::isfinite(celsius)) return false;
    temperature = celsius;
    temperatureAvail = true;
    return true;
}

void InternalRawDataSource::writeGPS(const GPS_Data& fix) {
    gps = fix;
    gpsAvail = true;
}

void InternalRawDataSource::writeDelta(const Matrix3x3& rotation, double t0, double t1) {
    delta = rotation;
    deltaT0 = t0;
    deltaT1 = t1;
}

InternalRawDataSource::HandedBack InternalRawDataSource::takeHandedBack() {
    HandedBack out = handedBack;
    handedBack.attitudeNew = false;
    return out;
}
