// Raw samples delivered as batch records (Raw_Data) through setData; their
// rotation rates are integrated into a delta rotation that getDeltaMatrix
// hands out and restarts. No lock: setData and the getters run on one thread,
// or the caller serialises them.
#pragma once

#include "fusion/IRawSource.h"

class Raw_Data;

class ForwardedRawDataSource : public IRawSource {
public:
    ForwardedRawDataSource();

    // Copies the batch's fix, text, vectors and flags; the rate turns the
    // delta through the time since the previous batch, and the delta's end
    // moves to this batch's time. A null batch is ignored.
    void setData(const Raw_Data* batch);

    bool receiveAndLockData(ThreadInfo*, unsigned int) override { return true; }
    void unLock() override {}
    bool getCompatibility() override { return true; }
    bool getAcc(irr::core::vector3d<double>& out) override;
    bool getGyro(irr::core::vector3d<double>& out) override;
    bool getMag(irr::core::vector3d<double>& out) override;
    bool getUnCalibratedMag(irr::core::vector3d<double>&) override { return false; }
    bool getGPS(GPS_Data& out) override;
    bool getIntegratedMatrix(Matrix3x3& out) override;
    // Hands out the delta and restarts it from the end time.
    bool getDeltaMatrix(Matrix3x3& out, double& t0, double& t1) override;
    std::string getRawNMEA() override { return rawNMEA; }
    void setInterpolatedMatrix(ThreadInfo*, const Matrix3x3& attitude) override { integrated = attitude; }
    void setCalibrationBias(ThreadInfo*, double, double, double, double) override {}
    void setMagCalibration(ThreadInfo*, double, double, double) override {}
    void setCalibrationMatrix(ThreadInfo*, const Matrix3x3&) override {}
    bool receiveUnCorrectedAcc(ThreadInfo*, irr::core::vector3d<double>& out) override;
    bool getConnectivity() override { return true; }
    std::string getName() override { return "ForwardedRawDataSource"; }

private:
    irr::core::vector3d<double> acc{0.0, -9.81, 0.0}, gyr, mag{0.0, 0.0, 1.0};
    bool accAvail = true, gyrAvail = true, magAvail = true;
    std::string rawNMEA;
    GPS_Data gps;
    bool gpsAvail = true;
    Matrix3x3 integrated;
    Matrix3x3 delta;
    double deltaT0 = -9999.0, deltaT1 = -9999.0;
    double lastSampleTime;
};
