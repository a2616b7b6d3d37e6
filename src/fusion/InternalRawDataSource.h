// The latest samples of the device's own sensors. It acquires nothing: a
// platform layer (on Linux only the sample replay) writes them under the
// source's mutex, and readers take the same mutex through receiveAndLockData
// and unLock. What the fusion hands back (fused attitude, rate and length
// corrections, magnetometer offsets, installation rotation) is kept under the
// same mutex for the writer to apply. Without a writer every sample is
// absent, the fix too: a default record is not a position.
#pragma once

#include <memory>
#include <mutex>

#include "fusion/IRawSource.h"

class InternalRawDataSource : public IRawSource {
public:
    // Writes the samples that are due: called by every reader right after it
    // took the lock (the lock is held during the call), so a reader sees what
    // was due up to its time, and a replay under a stepped clock plays the same
    // way every time.
    class Feeder {
    public:
        virtual void writeDue(InternalRawDataSource& source, double nowSecs) = 0;
        virtual ~Feeder() = default;
    };

    // What the fusion handed back, for the writer to apply.
    struct HandedBack {
        bool attitudeNew = false; // a fused attitude arrived since the writer last took it
        Matrix3x3 attitude;
        irr::core::vector3d<double> gyroCorrection; // rad/s, added to the raw rates
        double accLengthCorrection = 0.0;           // m/s², added to the acceleration's length
        irr::core::vector3d<double> magOffset;      // added to the uncalibrated field
        Matrix3x3 installation;                     // applied to the corrected vectors
    };

    // Both arguments are ignored.
    InternalRawDataSource(ThreadInfo* thread, int timeoutMs);

    // The writer of the samples, owned; null removes it. Set before readers start.
    void setFeeder(std::unique_ptr<Feeder> feeder);

    bool receiveAndLockData(ThreadInfo* thread, unsigned int nowMs) override;
    void unLock() override;
    bool getCompatibility() override { return true; }
    bool getAcc(irr::core::vector3d<double>& acc) override;
    bool getGyro(irr::core::vector3d<double>& gyro) override;
    bool getMag(irr::core::vector3d<double>& mag) override;
    bool getUnCalibratedMag(irr::core::vector3d<double>& mag) override;
    bool getGPS(GPS_Data& fix) override;
    bool getIntegratedMatrix(Matrix3x3& attitude) override;
    bool getTemperature(double& celsius) override;
    bool getPressure(double& hPa) override;
    // Not reset by reading: the writer hands out adjacent intervals.
    bool getDeltaMatrix(Matrix3x3& delta, double& t0, double& t1) override;
    std::string getRawNMEA() override { return std::string(); }
    void setInterpolatedMatrix(ThreadInfo* thread, const Matrix3x3& attitude) override;
    void setCalibrationBias(ThreadInfo* thread, double x, double y, double z, double accLength) override;
    // The reader holds the lock: stored without locking.
    void setMagCalibration(ThreadInfo* thread, double x, double y, double z) override;
    void setCalibrationMatrix(ThreadInfo* thread, const Matrix3x3& calibration) override;
    bool receiveUnCorrectedAcc(ThreadInfo*, irr::core::vector3d<double>&) override { return false; }
    bool getConnectivity() override { return true; }
    std::string getName() override { return "Internal Sensors"; }

    // The writer's side. A platform thread takes writerMutex() around its
    // writes; a Feeder already runs under the lock. A value that is not finite
    // is refused (false) and leaves the sample as it was.
    std::mutex& writerMutex() { return mutex; }
    bool writeAcc(const irr::core::vector3d<double>& acc);
    bool writeGyro(const irr::core::vector3d<double>& gyro);
    bool writeMag(const irr::core::vector3d<double>& calibrated, const irr::core::vector3d<double>& uncalibrated);
    bool writePressure(double hPa);
    bool writeTemperature(double celsius);
    void writeGPS(const GPS_Data& fix);
    void clearGPS() { gpsAvail = false; }
    void writeIntegratedMatrix(const Matrix3x3& attitude) { integrated = attitude; }
    void writeDelta(const Matrix3x3& rotation, double t0, double t1);
    // Under the lock. Taking it clears attitudeNew.
    HandedBack takeHandedBack();

private:
    std::mutex mutex;
    std::unique_ptr<Feeder> feeder;
    irr::core::vector3d<double> acc, gyr, mag, unCalibratedMag;
    bool accAvail = false, gyrAvail = false, magAvail = false;
    double pressure = 0.0, temperature = -300.0;
    bool pressureAvail = false, temperatureAvail = false;
    GPS_Data gps;
    bool gpsAvail = false;
    Matrix3x3 integrated;
    Matrix3x3 delta;
    double deltaT0, deltaT1;
    HandedBack handedBack;
};
