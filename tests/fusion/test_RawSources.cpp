// The internal and the forwarded raw sample sources: what a new one offers,
// the internal source's lock between a writer and readers on other threads,
// what it keeps of what the fusion hands back, and the forwarded source's
// integration of the batches' rates.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "fusion/ForwardedRawDataSource.h"
#include "fusion/FusionClock.h"
#include "fusion/InternalRawDataSource.h"
#include "fusion/ThreadInfo.h"
#include "sensors/Raw_Data.h"

using Vec = irr::core::vector3d<double>;

namespace {
void expectMatrix(const Matrix3x3& a, const Matrix3x3& b, double tolerance = 1e-12) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}
} // namespace

TEST(InternalRawDataSource, NewSourceOffersNothingButItsName) {
    FusionClock::SteppedScope clock(42.5);
    ThreadInfo thread(nullptr);
    InternalRawDataSource source(&thread, 2000);
    source.receiveAndLockData(&thread, FusionClock::getMilliSecs());
    const Vec marker(7, 7, 7);
    Vec v = marker;
    double d = -1.0;
    EXPECT_FALSE(source.getAcc(v));
    EXPECT_FALSE(source.getGyro(v));
    EXPECT_FALSE(source.getMag(v));
    EXPECT_FALSE(source.getUnCalibratedMag(v));
    EXPECT_EQ(v, marker) << "an absent sample leaves the out parameter";
    Matrix3x3 m(2, 0, 0, 0, 2, 0, 0, 0, 2);
    EXPECT_FALSE(source.getIntegratedMatrix(m));
    EXPECT_FALSE(source.getTemperature(d));
    EXPECT_FALSE(source.getPressure(d));
    EXPECT_FALSE(source.getSamplePeriod(d));
    EXPECT_EQ(d, -1.0);
    GPS_Data fix;
    EXPECT_FALSE(source.getGPS(fix)) << "a default record is not a position";
    EXPECT_TRUE(source.getCompatibility());
    EXPECT_TRUE(source.getConnectivity());
    EXPECT_EQ(source.getRawNMEA(), "");
    EXPECT_EQ(source.getName(), "Internal Sensors");
    EXPECT_FALSE(source.receiveUnCorrectedAcc(&thread, v));
    source.unLock();
    // Once a rate is written, the delta is there: identity over the construction time.
    {
        std::lock_guard<std::mutex> write(source.writerMutex());
        source.writeGyro(Vec(0, 0, 0));
    }
    source.receiveAndLockData(&thread, 0);
    double t0 = 0, t1 = 0;
    EXPECT_TRUE(source.getDeltaMatrix(m, t0, t1));
    expectMatrix(m, Matrix3x3());
    EXPECT_EQ(t0, 42.5);
    EXPECT_EQ(t1, 42.5);
    source.unLock();
}

TEST(InternalRawDataSource, WrittenSamplesAreReadWithTheirFlagsAndNonFiniteOnesRefused) {
    InternalRawDataSource source(nullptr, 0);
    {
        std::lock_guard<std::mutex> write(source.writerMutex());
        EXPECT_TRUE(source.writeAcc(Vec(0, -9.81, 0)));
        EXPECT_FALSE(source.writeAcc(Vec(NAN, 0, 0)));
        EXPECT_TRUE(source.writeMag(Vec(1, 2, 3), Vec(4, 5, 6)));
        EXPECT_FALSE(source.writeMag(Vec(1, 2, 3), Vec(INFINITY, 5, 6)));
        EXPECT_TRUE(source.writePressure(1013.25));
        EXPECT_FALSE(source.writeTemperature(NAN));
        GPS_Data fix;
        fix.latitude = 47.0;
        fix.fixQuality = 1;
        source.writeGPS(fix);
    }
    source.receiveAndLockData(nullptr, 0);
    Vec v;
    EXPECT_TRUE(source.getAcc(v));
    EXPECT_EQ(v, Vec(0, -9.81, 0));
    EXPECT_TRUE(source.getMag(v));
    EXPECT_EQ(v, Vec(1, 2, 3));
    EXPECT_TRUE(source.getUnCalibratedMag(v));
    EXPECT_EQ(v, Vec(4, 5, 6));
    double d = 0;
    EXPECT_TRUE(source.getPressure(d));
    EXPECT_EQ(d, 1013.25);
    EXPECT_FALSE(source.getTemperature(d));
    EXPECT_FALSE(source.getGyro(v));
    GPS_Data fix;
    EXPECT_TRUE(source.getGPS(fix));
    EXPECT_EQ(fix.latitude, 47.0);
    source.unLock();
}

TEST(InternalRawDataSource, KeepsWhatTheFusionHandsBack) {
    InternalRawDataSource source(nullptr, 0);
    const Matrix3x3 fused = createYawMatrix(0.3);
    const Matrix3x3 installation = createRollMatrix(0.1);
    source.setInterpolatedMatrix(nullptr, fused);
    source.setCalibrationBias(nullptr, 0.01, -0.02, 0.03, 0.2);
    source.setCalibrationMatrix(nullptr, installation);
    source.receiveAndLockData(nullptr, 0);
    source.setMagCalibration(nullptr, -5, 6, -7); // under the reader's lock: must not lock again
    source.unLock();
    std::lock_guard<std::mutex> writer(source.writerMutex());
    InternalRawDataSource::HandedBack back = source.takeHandedBack();
    EXPECT_TRUE(back.attitudeNew);
    expectMatrix(back.attitude, fused);
    EXPECT_EQ(back.gyroCorrection, Vec(0.01, -0.02, 0.03));
    EXPECT_EQ(back.accLengthCorrection, 0.2);
    EXPECT_EQ(back.magOffset, Vec(-5, 6, -7));
    expectMatrix(back.installation, installation);
    EXPECT_FALSE(source.takeHandedBack().attitudeNew) << "a fused attitude is taken once";
}

// A platform thread writes acceleration and rate pairs under the lock while
// two readers lock and read: a reader never sees a torn pair. Run under the
// ThreadSanitizer build too (QUARVEN_TSAN).
TEST(InternalRawDataSource, LockKeepsAWriterAndReadersApart) {
    InternalRawDataSource source(nullptr, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, reads{0};
    std::thread writer([&] {
        // At least 20000 pairs, and on until both readers have read some.
        for (int i = 1; i <= 20000 || reads < 200; ++i) {
            std::lock_guard<std::mutex> write(source.writerMutex());
            source.writeAcc(Vec(i, -i, 2.0 * i));
            source.writeGyro(Vec(i, i, i));
            source.writeDelta(Matrix3x3(), i, i + 1);
        }
        stop = true;
    });
    auto reader = [&] {
        ThreadInfo thread(nullptr);
        while (!stop) {
            source.receiveAndLockData(&thread, 0);
            Vec a, g;
            Matrix3x3 m;
            double t0 = 0, t1 = 0;
            if (source.getAcc(a) && source.getGyro(g) && source.getDeltaMatrix(m, t0, t1)) {
                if (a.X != g.X || a.Y != -g.Y || a.Z != 2.0 * g.Z || t0 != g.X || t1 != t0 + 1) ++torn;
                ++reads;
            }
            source.unLock();
            // The fused attitude goes back after the lock is released.
            source.setInterpolatedMatrix(&thread, m);
        }
    };
    std::thread first(reader), second(reader);
    writer.join();
    first.join();
    second.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
}

TEST(ForwardedRawDataSource, NewSourceOffersALevelDeviceAtRest) {
    ForwardedRawDataSource source;
    Vec v;
    EXPECT_TRUE(source.getAcc(v));
    EXPECT_EQ(v, Vec(0, -9.81, 0));
    EXPECT_TRUE(source.getGyro(v));
    EXPECT_EQ(v, Vec(0, 0, 0));
    EXPECT_TRUE(source.getMag(v));
    EXPECT_EQ(v, Vec(0, 0, 1));
    EXPECT_FALSE(source.getUnCalibratedMag(v));
    EXPECT_TRUE(source.receiveUnCorrectedAcc(nullptr, v));
    EXPECT_EQ(v, Vec(0, -9.81, 0));
    Matrix3x3 m;
    double t0 = 0, t1 = 0;
    EXPECT_TRUE(source.getDeltaMatrix(m, t0, t1));
    expectMatrix(m, Matrix3x3());
    EXPECT_EQ(t0, -9999.0);
    EXPECT_EQ(t1, -9999.0);
    EXPECT_EQ(source.getName(), "ForwardedRawDataSource");
}

TEST(ForwardedRawDataSource, IntegratesTheBatchRatesIntoADeltaThatRestarts) {
    FusionClock::SteppedScope clock(100.0);
    ForwardedRawDataSource source;
    Raw_Data batch;
    batch.gyr.set(0, 0, M_PI);
    batch.gyrAvail = batch.accAvail = batch.magAvail = 1;
    batch.nmea = "$GPGGA";
    FusionClock::step(0.5);
    source.setData(&batch);
    source.setData(nullptr); // ignored
    Matrix3x3 m;
    double t0 = 0, t1 = 0;
    EXPECT_TRUE(source.getDeltaMatrix(m, t0, t1));
    expectMatrix(m, createRollMatrix(0.5 * M_PI), 1e-12);
    EXPECT_EQ(t1, 100.5) << "the delta ends at the batch's time";
    EXPECT_EQ(source.getRawNMEA(), "$GPGGA");
    EXPECT_TRUE(source.getDeltaMatrix(m, t0, t1));
    expectMatrix(m, Matrix3x3());
    EXPECT_NEAR(t0, 100.5 - 0.000001, 1e-12);
    // A zero rate leaves the delta; the next interval starts at the last end.
    batch.gyr.set(0, 0, 0);
    FusionClock::step(0.25);
    source.setData(&batch);
    EXPECT_TRUE(source.getDeltaMatrix(m, t0, t1));
    expectMatrix(m, Matrix3x3());
    EXPECT_EQ(t1, 100.75);
    GPS_Data fix;
    EXPECT_FALSE(source.getGPS(fix)) << "the batch's flag";
    const Matrix3x3 fused = createPitchMatrix(0.2);
    source.setInterpolatedMatrix(nullptr, fused);
    EXPECT_TRUE(source.getIntegratedMatrix(m));
    expectMatrix(m, fused);
}
