// The service's calibrations on the main thread, under a stepped fusion clock
// that each of their pauses moves on: the gyro rate calibration of a source at
// rest with a known rate (what is handed to the thread and written, the
// screens, the thread held back meanwhile), the calibrations that get too few
// samples, the installation-angle events with the file, a failed save of
// either, and the verdicts of the gyro quality measurement from block means,
// computed alone and measured from a fed source.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "FusionServiceRig.h"

#include <functional>
#include "fusion/InternalRawDataSource.h"
#include "util/IniFile.h"
#include "util/timing.h"
#include "util/utf8.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_InternalSensorFusionCalibration {

using Vec = irr::core::vector3d<double>;

namespace {

constexpr double DEG = 57.29577950560105;

// A device lying still: the same rate and acceleration on every read, from
// read `firstRead` on (none before).
class StillDevice : public InternalRawDataSource::Feeder {
public:
    StillDevice(Vec gyro, Vec acc, int firstGyroRead = 0, int firstAccRead = 0)
        : gyro(gyro), acc(acc), firstGyroRead(firstGyroRead), firstAccRead(firstAccRead) {}
    void writeDue(InternalRawDataSource& source, double) override {
        if (reads == firstGyroRead) source.writeGyro(gyro);
        if (reads == firstAccRead) source.writeAcc(acc);
        ++reads;
    }
    int reads = 0;

private:
    Vec gyro, acc;
    int firstGyroRead, firstAccRead;
};

struct CalibrationRig : FusionServiceRig {
    CalibrationRig() {
        // The start's wait for the thread runs on the program clock (the
        // pauses do not sleep, so it spins until the thread reports).
        pausesStepFusionClock = true;
        threadMain = &idleFusionThread;
    }
    // A started service (the calibration file read) with the source in place.
    std::unique_ptr<InternalSensorFusion> started(InternalRawDataSource* source) {
        auto service = make();
        EXPECT_FALSE(startService(*service));
        EXPECT_TRUE(service->isThreadStarted());
        InternalSensorFusionTestPeer(*service).setInternalSource(source);
        return service;
    }
    FusionClock::SteppedScope clock{1000.0};
};

void expectVec(const Vec& a, const Vec& b, double tolerance, const std::string& what) {
    EXPECT_NEAR(a.X, b.X, tolerance) << what;
    EXPECT_NEAR(a.Y, b.Y, tolerance) << what;
    EXPECT_NEAR(a.Z, b.Z, tolerance) << what;
}

double fileNumber(const IniFile& file, const std::string& key) { return std::stod(file.get("", key)); }

void expectMatrix(const Matrix3x3& a, const Matrix3x3& b, const std::string& what) {
    const Vec probes[] = {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)};
    for (const Vec& p : probes) expectVec(a * p, b * p, 1e-12, what);
}

Matrix3x3 installation(double pitch, double yaw, double roll) {
    return createYawMatrix(yaw / DEG) * createPitchMatrix(pitch / DEG) * createRollMatrix(roll / DEG);
}

// A save that failed: a line in the log and a warning on the overlay for a while.
void expectSaveFailureReported(FusionServiceRig& rig, InternalSensorFusion& service) {
    EXPECT_NE(rig.allLog().find("could not be saved"), std::string::npos) << rig.allLog();
    std::string message;
    int ms = 0;
    bool warning = false;
    service.publish(message, ms, warning);
    EXPECT_NE(message.find("Calibration not saved"), std::string::npos) << message;
    EXPECT_TRUE(warning);
    EXPECT_GT(ms, 0);
}

}  // namespace

TEST(InternalSensorFusionCalibration, GyroRateCalibrationHandsOverAndStoresTheMeasuredBias) {
    // The screen turned a quarter: the file keeps the device's frame.
    for (double roll : {0.0, M_PI / 2}) {
        SCOPED_TRACE(roll);
        CalibrationRig rig;
        rig.roll = roll;
        {
            IniFile file;
            file.set("", "Pitch", "3");
            file.set("", "Yaw", "-4");
            file.set("", "Roll", "5");
            file.set("", "magCount", "0");
            ASSERT_TRUE(file.save(rig.calibrationPath()));
        }
        const Vec rate(0.01, -0.02, 0.003);
        const Vec acc(0.0, -9.79, 0.0);
        InternalRawDataSource source(nullptr, 0);
        source.setFeeder(std::make_unique<StillDevice>(rate, acc));
        auto service = rig.started(&source);
        InternalSensorFusionTestPeer peer(*service);

        // The thread is held back on every screen of the calibration.
        bool heldBackThroughout = true;
        rig.onScreen = [&](const std::wstring&) { heldBackThroughout = heldBackThroughout && peer.gyroCalibrationRunning(); };
        const double startSecs = FusionClock::getSecs();
        service->OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);

        EXPECT_TRUE(heldBackThroughout);
        EXPECT_FALSE(peer.gyroCalibrationRunning());
        EXPECT_TRUE(service->manualGyroCalibrationDone());
        ASSERT_EQ(rig.boxes.size(), 1u) << "the result is said";
        EXPECT_NE(rig.boxes[0].find(L"Gyro rate calibration done"), std::wstring::npos);
        EXPECT_NE(rig.boxes[0].find(L"0.572958, -1.14592, 0.171887"), std::wstring::npos) << "in deg/s";
        EXPECT_NE(rig.boxes[0].find(L"after a restart"), std::wstring::npos) << "saved";
        // Five countdown screens, then one progress screen per sample.
        ASSERT_GT(rig.screens.size(), 5u + 4000u);
        for (int n = 5; n >= 1; --n)
            EXPECT_EQ(rig.screens[5 - n],
                      L"The gyro rate calibration is starting in " + std::to_wstring(n) + L" seconds...");
        const std::wstring progress =
            L"Gyro rate calibration in progress...\nDo not touch, move or rotate the tablet.\n";
        EXPECT_EQ(rig.screens[5], progress + L"10 seconds remaining...");
        EXPECT_EQ(rig.screens.back(), progress + L"0 seconds remaining...");
        EXPECT_NEAR(FusionClock::getSecs() - startSecs, 15.0, 0.01) << "5 s countdown, 10 s sampling";

        // In the service's (screen) frame to the thread, with the installation.
        expectVec(peer.gyroBias(), -rate, 1e-12, "gyro bias");
        EXPECT_NEAR(peer.accLenBias(), 0.02, 1e-9);
        EXPECT_TRUE(peer.calibrationBiasChanged());
        EXPECT_TRUE(peer.calibrationMatrixChanged());
        expectMatrix(peer.calibrationMatrix(), installation(3, -4, 5), "installation");
        EXPECT_EQ(peer.manualCalibrationTime(), static_cast<int64_t>(FusionClock::getSecs()));
        EXPECT_EQ(peer.restCalibrationTime(), -30);
        // The source's own corrections were switched off for the sampling.
        std::lock_guard<std::mutex> lock(source.writerMutex());
        const InternalRawDataSource::HandedBack back = source.takeHandedBack();
        expectVec(back.gyroCorrection, Vec(0, 0, 0), 0.0, "source bias off");
        expectMatrix(back.installation, Matrix3x3(), "source matrix off");

        const IniFile file(rig.calibrationPath());
        const Vec stored = -(createRollMatrix(roll).getTranspose() * rate);
        expectVec(Vec(fileNumber(file, "GyroBias.X"), fileNumber(file, "GyroBias.Y"), fileNumber(file, "GyroBias.Z")),
                  stored, 1e-6, "file");
        EXPECT_NEAR(fileNumber(file, "AccLenBias"), 0.02, 1e-9);
        EXPECT_EQ(file.get("", "Pitch"), "3") << "other keys kept";
    }
}

TEST(InternalSensorFusionCalibration, TooFewValidSamplesStoreNothingAndSayWhy) {
    struct Case {
        const char* what;
        bool withSource;
        int firstGyroRead;
        int firstAccRead;
    };
    // About 5000 reads in the ten seconds.
    const Case cases[] = {
        {"no internal source", false, 0, 0},
        {"no rotation rate at all", true, 1 << 30, 0},
        {"no acceleration at all", true, 0, 1 << 30},
        {"rotation rate only in the last few reads", true, 4950, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalibrationRig rig;
        InternalRawDataSource source(nullptr, 0);
        source.setFeeder(std::make_unique<StillDevice>(Vec(0.01, 0.01, 0.01), Vec(0, -9.0, 0), c.firstGyroRead,
                                                       c.firstAccRead));
        auto service = rig.started(c.withSource ? &source : nullptr);
        InternalSensorFusionTestPeer peer(*service);
        peer.setGyroBias(Vec(0.5, 0.6, 0.7));

        service->OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);

        ASSERT_EQ(rig.boxes.size(), 1u);
        EXPECT_NE(rig.boxes[0].find(L"Gyro rate calibration failed"), std::wstring::npos);
        EXPECT_NE(rig.allLog().find("nothing is stored"), std::string::npos);
        EXPECT_FALSE(service->manualGyroCalibrationDone()) << "a failed calibration is not done";
        expectVec(peer.gyroBias(), Vec(0.5, 0.6, 0.7), 0.0, "previous bias kept");
        EXPECT_DOUBLE_EQ(peer.accLenBias(), 0.0);
        EXPECT_FALSE(std::filesystem::exists(rig.calibrationPath())) << "nothing written";
        EXPECT_FALSE(peer.gyroCalibrationRunning());
        // The thread gives the source its corrections back.
        EXPECT_TRUE(peer.calibrationBiasChanged());
        EXPECT_TRUE(peer.calibrationMatrixChanged());
    }
}

namespace {

// A device that moves: every read gives the rate and acceleration of a function of the read's number.
class MovingDevice : public InternalRawDataSource::Feeder {
public:
    explicit MovingDevice(std::function<std::pair<Vec, Vec>(int)> motion) : motion(std::move(motion)) {}
    void writeDue(InternalRawDataSource& source, double) override {
        const std::pair<Vec, Vec> now = motion(reads++);
        source.writeGyro(now.first);
        source.writeAcc(now.second);
    }

private:
    std::function<std::pair<Vec, Vec>(int)> motion;
    int reads = 0;
};

}  // namespace

TEST(InternalSensorFusionCalibration, AMovingDeviceIsRefusedAndNothingIsStored) {
    const Vec still(0.0, -9.81, 0.0);
    struct Case {
        const char* what;
        std::function<std::pair<Vec, Vec>(int)> motion;
    };
    // About 5000 reads in the ten seconds.
    const Case cases[] = {
        {"rocked about its roll axis", [&](int i) { return std::make_pair(Vec(0.0, 0.0, 0.2 * std::sin(i * 0.01)), still); }},
        {"a steady turn of 6 deg/s", [&](int) { return std::make_pair(Vec(0.0, 0.105, 0.0), still); }},
        {"carried: the acceleration bumps",
         [&](int i) { return std::make_pair(Vec(0.001, 0.0, 0.0), Vec(0.0, -9.81 + (i % 100 < 50 ? 1.5 : -1.5), 0.0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalibrationRig rig;
        InternalRawDataSource source(nullptr, 0);
        source.setFeeder(std::make_unique<MovingDevice>(c.motion));
        auto service = rig.started(&source);
        InternalSensorFusionTestPeer peer(*service);
        peer.setGyroBias(Vec(0.5, 0.6, 0.7));

        service->OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);

        ASSERT_EQ(rig.boxes.size(), 1u);
        EXPECT_NE(rig.boxes[0].find(L"Gyro rate calibration failed: the device moved"), std::wstring::npos)
            << std::string(rig.boxes[0].begin(), rig.boxes[0].end());
        EXPECT_NE(rig.allLog().find("saw the device move"), std::string::npos) << rig.allLog();
        EXPECT_FALSE(service->manualGyroCalibrationDone());
        expectVec(peer.gyroBias(), Vec(0.5, 0.6, 0.7), 0.0, "previous bias kept");
        EXPECT_FALSE(std::filesystem::exists(rig.calibrationPath())) << "nothing written";
        EXPECT_FALSE(peer.gyroCalibrationRunning());
        EXPECT_TRUE(peer.calibrationMatrixChanged()) << "the source gets its corrections back";
    }
}

TEST(InternalSensorFusionCalibration, InstallationAngleEventsSetRevertAndStore) {
    CalibrationRig rig;
    auto service = rig.started(nullptr);
    InternalSensorFusionTestPeer peer(*service);

    double angles[] = {2.5, 10.0, -7.25};
    service->OnCalibrationEvent(ISensorFusion::SET_INSTALLATION_ANGLES, angles, 3);
    EXPECT_EQ(service->getInstallationCalibration(), Vec(2.5, 10.0, -7.25));
    expectMatrix(peer.calibrationMatrix(), installation(2.5, 10.0, -7.25), "event 1");
    EXPECT_FALSE(std::filesystem::exists(rig.calibrationPath())) << "setting is not storing";

    // Back to what the start read (nothing: zero).
    service->OnCalibrationEvent(ISensorFusion::REVERT_INSTALLATION_ANGLES, nullptr, 0);
    EXPECT_EQ(service->getInstallationCalibration(), Vec(0, 0, 0));
    expectMatrix(peer.calibrationMatrix(), Matrix3x3(), "event 2");

    service->OnCalibrationEvent(ISensorFusion::SET_INSTALLATION_ANGLES, angles, 3);
    service->OnCalibrationEvent(ISensorFusion::STORE_INSTALLATION_CALIBRATION, nullptr, 0);
    {
        const IniFile file(rig.calibrationPath());
        EXPECT_EQ(file.get("", "Pitch"), "2.5");
        EXPECT_EQ(file.get("", "Yaw"), "10");
        EXPECT_EQ(file.get("", "Roll"), "-7.25");
    }
    EXPECT_EQ(peer.storedInstallationAngles(), Vec(2.5, 10.0, -7.25));
    double other[] = {1.0, 1.0, 1.0};
    service->OnCalibrationEvent(ISensorFusion::SET_INSTALLATION_ANGLES, other, 3);
    service->OnCalibrationEvent(ISensorFusion::REVERT_INSTALLATION_ANGLES, nullptr, 0);
    EXPECT_EQ(service->getInstallationCalibration(), Vec(2.5, 10.0, -7.25)) << "the stored ones";

    // Events outside the four change nothing.
    service->OnCalibrationEvent(static_cast<ISensorFusion::CALIBRATION_EVENT>(4), other, 3);
    service->OnCalibrationEvent(static_cast<ISensorFusion::CALIBRATION_EVENT>(-1), other, 3);
    EXPECT_EQ(service->getInstallationCalibration(), Vec(2.5, 10.0, -7.25));
    service.reset();

    // A new service starts with the stored angles.
    auto next = rig.started(nullptr);
    EXPECT_EQ(next->getInstallationCalibration(), Vec(2.5, 10.0, -7.25));
}

TEST(InternalSensorFusionCalibration, AFailedSaveGoesToTheOverlayAndTheLogAndKeepsTheCalibration) {
    CalibrationRig rig;
    auto service = rig.started(nullptr);
    // Nowhere to write: the folder is gone.
    std::filesystem::remove_all(rig.home.path("data"));

    double angles[] = {1.0, 2.0, 3.0};
    service->OnCalibrationEvent(ISensorFusion::SET_INSTALLATION_ANGLES, angles, 3);
    service->OnCalibrationEvent(ISensorFusion::STORE_INSTALLATION_CALIBRATION, nullptr, 0);

    expectSaveFailureReported(rig, *service);
    EXPECT_EQ(service->getInstallationCalibration(), Vec(1, 2, 3));
    EXPECT_EQ(InternalSensorFusionTestPeer(*service).storedInstallationAngles(), Vec(1, 2, 3));
}

TEST(InternalSensorFusionCalibration, AFailedSaveOfTheRateCalibrationIsReportedAndTheMeasuredBiasStaysInUse) {
    CalibrationRig rig;
    const Vec rate(0.01, -0.02, 0.003);
    InternalRawDataSource source(nullptr, 0);
    source.setFeeder(std::make_unique<StillDevice>(rate, Vec(0.0, -9.79, 0.0)));
    auto service = rig.started(&source);
    InternalSensorFusionTestPeer peer(*service);
    std::filesystem::remove_all(rig.home.path("data"));

    service->OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);

    expectSaveFailureReported(rig, *service);
    // The measurement itself succeeded; its result says it was not saved.
    ASSERT_EQ(rig.boxes.size(), 1u);
    EXPECT_NE(rig.boxes[0].find(L"Gyro rate calibration done"), std::wstring::npos);
    EXPECT_NE(rig.boxes[0].find(L"could not be saved"), std::wstring::npos);
    // Measured and handed to the thread all the same.
    expectVec(peer.gyroBias(), -rate, 1e-12, "gyro bias");
    EXPECT_NEAR(peer.accLenBias(), 0.02, 1e-9);
    EXPECT_TRUE(peer.calibrationBiasChanged());
    EXPECT_FALSE(peer.gyroCalibrationRunning());
    EXPECT_TRUE(service->manualGyroCalibrationDone());
}

TEST(InternalSensorFusionCalibration, UncalibratedAverageGyroSamplesTheRawRateAndGivesTheSourceBack) {
    CalibrationRig rig;
    InternalRawDataSource source(nullptr, 0);
    source.setFeeder(std::make_unique<StillDevice>(Vec(0.001, 0.002, -0.003), Vec(0, -9.81, 0)));
    auto service = rig.started(&source);
    InternalSensorFusionTestPeer peer(*service);

    expectVec(service->getUnCalibratedAverageGyro(20.0), Vec(0.001, 0.002, -0.003), 1e-15, "block mean");
    EXPECT_FALSE(peer.gyroCalibrationRunning());
    EXPECT_TRUE(peer.calibrationBiasChanged());
    EXPECT_TRUE(peer.calibrationMatrixChanged());
    EXPECT_FALSE(service->manualGyroCalibrationDone()) << "a measurement is not a calibration";

    auto without = rig.started(nullptr);
    EXPECT_EQ(without->getUnCalibratedAverageGyro(20.0), Vec(0, 0, 0));
}

namespace {

// Block means alternating μ ± σ per axis: exactly that mean and deviation.
std::vector<Vec> qualityBlocks(Vec meanDeg, Vec sigmaDeg) {
    std::vector<Vec> means;
    for (int k = 0; k < 1440; ++k) means.push_back((meanDeg + sigmaDeg * (k % 2 ? 1.0 : -1.0)) / DEG);
    return means;
}

const std::wstring kGood = L"Result: Sensors are likely good enough for AHRS.\n";
const std::wstring kBad = L"Result: Your sensors may cause an inaccurate attitude estimation. Although it may "
                          L"still be sufficient.\n";
const std::wstring kBiasOut = L"Average Bias is outside predefined limits.\n";
const std::wstring kVarianceOut = L"Variance is outside predefined limits.\n";
const std::wstring kClosing = L"Please keep in mind that you get a better accuracy with calibrated sensors.\n";

struct QualityCase {
    const char* what;
    Vec meanDeg, sigmaDeg;
    std::wstring verdict;
};
const QualityCase kQualityCases[] = {
    {"within both", Vec(0.5, 0.5, 0.5), Vec(0.05, 0.05, 0.05), kGood},
    {"negative bias within", Vec(-0.9, 0.2, -0.1), Vec(0.1, 0.12, 0.01), kGood},
    {"a sensor that reads exactly zero", Vec(0.5, 0.0, 0.5), Vec(0.05, 0.0, 0.05), kBiasOut + kVarianceOut + kBad},
    {"bias just over 1 deg/s", Vec(1.001, 0.5, 0.5), Vec(0.05, 0.05, 0.05), kBiasOut + kBad},
    {"noisy", Vec(0.5, 0.5, 0.5), Vec(0.05, 0.2, 0.05), kVarianceOut + kBad},
    {"both", Vec(2.0, 0.5, 0.5), Vec(0.05, 0.05, 0.5), kBiasOut + kVarianceOut + kBad},
};

bool endsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A device whose rate is the mean of the block being measured, each block
// counted from its progress screen; every read moves the fusion clock on by
// `secondsPerRead`, so a twenty-second block takes a few reads.
class BlockMeanDevice : public InternalRawDataSource::Feeder {
public:
    BlockMeanDevice(const std::vector<Vec>& means, const int& block, double secondsPerRead)
        : means(means), block(block), secondsPerRead(secondsPerRead) {}
    void writeDue(InternalRawDataSource& source, double) override {
        if (block >= 0 && block < static_cast<int>(means.size())) source.writeGyro(means[block]);
        source.writeAcc(Vec(0.0, -9.81, 0.0));
        FusionClock::step(secondsPerRead);
    }

private:
    const std::vector<Vec>& means;
    const int& block;
    double secondsPerRead;
};

}  // namespace

TEST(InternalSensorFusionCalibration, QualityVerdictsFromBlockMeans) {
    for (const QualityCase& c : kQualityCases) {
        const std::wstring report = InternalSensorFusion::gyroQualityReport(qualityBlocks(c.meanDeg, c.sigmaDeg));
        EXPECT_TRUE(endsWith(report, c.verdict + kClosing)) << c.what;
    }
    EXPECT_EQ(InternalSensorFusion::gyroQualityReport(qualityBlocks(Vec(0.5, 0.5, 0.5), Vec(0.05, 0.05, 0.05))),
              L"Average Bias [°/s]: 0.5, 0.5, 0.5\n"
              L"Max. Bias: 0.55, 0.55, 0.55; Min. Bias: 0.45, 0.45, 0.45\n"
              L"Bias Std. Deviation [°/s]: 0.05, 0.05, 0.05\n" +
                  kGood + kClosing);
}

TEST(InternalSensorFusionCalibration, TheQualityMeasurementSamplesEveryBlockAndShowsAndLogsItsVerdict) {
    for (const QualityCase& c : kQualityCases) {
        SCOPED_TRACE(c.what);
        CalibrationRig rig;
        const std::vector<Vec> means = qualityBlocks(c.meanDeg, c.sigmaDeg);
        int block = -1;
        InternalRawDataSource source(nullptr, 0);
        source.setFeeder(std::make_unique<BlockMeanDevice>(means, block, 7.0));
        auto service = rig.started(&source);
        InternalSensorFusionTestPeer peer(*service);
        bool releasedBetweenBlocks = true;
        int blockScreens = 0;
        rig.onScreen = [&](const std::wstring& text) {
            if (text.rfind(L"Quality measurements in progress...\nTime remaining: ", 0) != 0) return;
            ++block;
            ++blockScreens;
            releasedBetweenBlocks = releasedBetweenBlocks && !peer.gyroCalibrationRunning();
        };
        const double startSecs = FusionClock::getSecs();

        service->measureGyroQuality();

        EXPECT_EQ(blockScreens, 1440);
        EXPECT_TRUE(releasedBetweenBlocks) << "the thread is let go between the blocks";
        ASSERT_GE(rig.screens.size(), 5u + 1440u);
        EXPECT_EQ(rig.screens[0], L"The quality measurements are starting in 5 seconds...");
        EXPECT_EQ(rig.screens[5], L"Quality measurements in progress...\nTime remaining: 480.0min");
        EXPECT_EQ(rig.screens.back(), L"Quality measurements in progress...\nTime remaining: 0.3min");
        EXPECT_GE(FusionClock::getSecs() - startSecs, 5.0 + 1440 * 20.0) << "every block ran its twenty seconds";
        ASSERT_EQ(rig.boxes.size(), 1u);
        EXPECT_EQ(rig.boxes[0], InternalSensorFusion::gyroQualityReport(means)) << "the block means as fed";
        EXPECT_TRUE(endsWith(rig.boxes[0], c.verdict + kClosing));
        EXPECT_NE(rig.allLog().find(convertWStringToUtf8String(c.verdict)), std::string::npos) << rig.allLog();
        EXPECT_FALSE(peer.gyroCalibrationRunning());
    }
}

}  // namespace test_InternalSensorFusionCalibration
