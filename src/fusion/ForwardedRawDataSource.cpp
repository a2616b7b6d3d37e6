#include "fusion/ForwardedRawDataSource.h"

#include "fusion/FusionClock.h"
#include "sensors/Raw_Data.h"
#include "util/Quaternion.h"

ForwardedRawDataSource::ForwardedRawDataSource() : lastSampleTime(FusionClock::getSecs()) {}

void ForwardedRawDataSource::setData(const Raw_Data* batch) {
    if (!batch) return;
    gps = batch->gps;
    rawNMEA = batch->nmea;
    acc = batch->acc;
    gyr = batch->gyr;
    mag = batch->mag;
    accAvail = batch->accAvail != 0;
    gyrAvail = batch->gyrAvail != 0;
    magAvail = batch->magAvail != 0;
    gpsAvail = batch->gpsAvail != 0;
    const double now = FusionClock::getSecs();
    const double dt = now - lastSampleTime;
    lastSampleTime = now;
    const double w = gyr.getLength();
    // A zero rate leaves the delta as it is (the axis would be undefined).
    if (w > 0.0) {
        const irr::core::vector3d<double> axis = gyr / w;
        Quaternion q;
        q.fromAngleAxis(axis.X, axis.Y, axis.Z, dt * w);
        delta = delta * q.toMatrix();
    }
    deltaT1 = now;
}

bool ForwardedRawDataSource::getAcc(irr::core::vector3d<double>& out) { return offerValue(accAvail, acc, out); }

bool ForwardedRawDataSource::getGyro(irr::core::vector3d<double>& out) { return offerValue(gyrAvail, gyr, out); }

bool ForwardedRawDataSource::getMag(irr::core::vector3d<double>& out) { return offerValue(magAvail, mag, out); }

bool ForwardedRawDataSource::getGPS(GPS_Data& out) {
    out = gps;
    return gpsAvail;
}

bool ForwardedRawDataSource::getIntegratedMatrix(Matrix3x3& out) { return offerValue(gyrAvail, integrated, out); }

bool ForwardedRawDataSource::getDeltaMatrix(Matrix3x3& out, double& t0, double& t1) {
    if (gyrAvail) {
        out = delta;
        t0 = deltaT0;
        t1 = deltaT1;
    }
    delta = Matrix3x3();
    deltaT0 = deltaT1 - 0.000001;
    return gyrAvail;
}

bool ForwardedRawDataSource::receiveUnCorrectedAcc(ThreadInfo*, irr::core::vector3d<double>& out) {
    out.set(0.0, -9.81, 0.0);
    return accAvail;
}
