// The service's calibrations on the main thread: the gyro rate calibration,
// the long gyro quality measurement and the four calibration events. They take
// the internal source from the fusion thread for a while (the thread holds
// back pending hand-overs while mGyroCalibrationRunning is set), sample it
// directly and show their progress as full-screen messages. All times are of
// the fusion clock, so a stepped clock runs a ten-second sampling at once.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fusion/FusionClock.h"
#include "fusion/InternalRawDataSource.h"
#include "fusion/InternalSensorFusion.h"
#include "fusion/AttitudeHelpers.h"
#include "util/IniFile.h"
#include "util/angles.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

namespace {

using Vec = irr::core::vector3d<double>;

constexpr double NOMINAL_GRAVITY = 9.81;
constexpr int SAMPLING_MS = 10000;
constexpr uint32_t SAMPLE_PAUSE_MS = 2;
// Fewer valid samples than this make no calibration: a bias from a handful
// of reads (or none) would be stored as if it had been measured.
constexpr size_t MIN_VALID_SAMPLES = 100;
// Signs that the device moved while it was sampled (a still device's noise
// stays far below them, and no gyro's bias comes near the mean limit): the
// rotation rate spread beyond 1 deg/s on an axis, a mean rate above 5 deg/s
// (a steady turn), or an acceleration length spread beyond 0.5 m/s^2.
constexpr double MOTION_RATE_SPREAD = 0.017453292519943295;
constexpr double MOTION_MEAN_RATE = 0.08726646259971647;
constexpr double MOTION_ACC_SPREAD = 0.5;
constexpr int QUALITY_BLOCKS = 1440;
constexpr double QUALITY_BLOCK_SECS = 20.0;
constexpr double BIAS_LIMIT = 0.017453292522222223;
constexpr double DEVIATION_LIMIT = 0.002268928027888889;
constexpr double LIMIT_FLOOR = 1e-08;
constexpr int COUNTDOWN_STEPS = 5;
constexpr int COUNTDOWN_PASSES_PER_STEP = 25;
constexpr uint32_t COUNTDOWN_PASS_MS = 40;
constexpr int SAVE_FAILURE_DISPLAY_MS = 8000;

Vec average(const std::vector<Vec>& samples) {
    Vec sum(0.0, 0.0, 0.0);
    for (const Vec& v : samples) sum += v;
    return samples.empty() ? sum : sum / static_cast<double>(samples.size());
}

std::wstring axes(const Vec& v, double scale) {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << v.X * scale << L", " << v.Y * scale << L", " << v.Z * scale;
    return out.str();
}

bool within(double value, double limit) { return value > LIMIT_FLOOR && value < limit; }

// The largest standard deviation of the samples' axes around their mean.
double largestSpread(const std::vector<Vec>& samples, const Vec& mean) {
    Vec sum(0.0, 0.0, 0.0);
    for (const Vec& v : samples) {
        const Vec d = v - mean;
        sum += Vec(d.X * d.X, d.Y * d.Y, d.Z * d.Z);
    }
    const Vec variance = samples.empty() ? sum : sum / static_cast<double>(samples.size());
    return std::sqrt(std::max({variance.X, variance.Y, variance.Z}));
}

double spread(const std::vector<double>& samples, double mean) {
    double sum = 0.0;
    for (double v : samples) sum += (v - mean) * (v - mean);
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace

void InternalSensorFusion::OnCalibrationEvent(CALIBRATION_EVENT event, double* values, unsigned int count) {
    switch (event) {
    case GYRO_RATE_CALIBRATION:
        gyroCalibration(mInstallationAngles.Y, mInstallationAngles.X, mInstallationAngles.Z);
        break;
    case SET_INSTALLATION_ANGLES:
        if (!values || count < 3) return;
        mInstallationAngles = Vec(values[0], values[1], values[2]);
        applyInstallationAngles(mInstallationAngles);
        break;
    case REVERT_INSTALLATION_ANGLES:
        mInstallationAngles = mStoredInstallationAngles;
        applyInstallationAngles(mInstallationAngles);
        break;
    case STORE_INSTALLATION_CALIBRATION:
        mStoredInstallationAngles = mInstallationAngles;
        storeCalibrationKeys({{"Pitch", convertToString(mInstallationAngles.X)},
                              {"Yaw", convertToString(mInstallationAngles.Y)},
                              {"Roll", convertToString(mInstallationAngles.Z)}});
        break;
    default: break;
    }
}

void InternalSensorFusion::gyroCalibration(double yaw, double pitch, double roll) {
    {
        std::lock_guard<std::mutex> lock(mCalibrationMutex);
        mGyroCalibrationRunning = true;
    }
    waitSeconds(L"The gyro rate calibration is");

    const uint32_t t0 = FusionClock::getMilliSecs();
    const Matrix3x3 installation = installationMatrix(Vec(pitch, yaw, roll));
    InternalRawDataSource* source = internalSource();
    if (source) {
        source->setCalibrationMatrix(mGuiThreadInfo, Matrix3x3());
        source->setCalibrationBias(mGuiThreadInfo, 0.0, 0.0, 0.0, 0.0);
    }
    std::vector<Vec> gyros;
    std::vector<double> accLengths;
    int elapsed = TimeDiff(FusionClock::getMilliSecs(), t0);
    while (source && elapsed < SAMPLING_MS) {
        source->receiveAndLockData(mGuiThreadInfo, FusionClock::getMilliSecs());
        Vec acc(0.0, 0.0, 0.0);
        Vec gyro(0.0, 0.0, 0.0);
        // A read that answered false holds no sample: it would pull the means to zero.
        if (source->getAcc(acc)) accLengths.push_back(acc.getLength());
        if (source->getGyro(gyro)) gyros.push_back(gyro);
        source->unLock();
        waitMs(SAMPLE_PAUSE_MS);
        const long remaining = 10 - std::lround(elapsed / 1000.0);
        printMessage(L"Gyro rate calibration in progress...\nDo not touch, move or rotate the tablet.\n" +
                     std::to_wstring(remaining) + L" seconds remaining...");
        elapsed = TimeDiff(FusionClock::getMilliSecs(), t0);
    }

    // A refused calibration stores nothing, does not count as done, and says why.
    auto refuse = [&](const std::string& line, const std::wstring& why) {
        log(line);
        std::printf("%s", line.c_str());
        if (mEnvironment.messageBox)
            mEnvironment.messageBox(L"Gyro rate calibration failed: " + why + L"\nThe previous calibration stays in use.");
        // The source runs without its corrections since the sampling began:
        // the thread gives it back the installation and the biases it had.
        std::lock_guard<std::mutex> lock(mCalibrationMutex);
        mCalibrationMatrix = installation;
        mCalibrationMatrixChanged = true;
        mCalibrationBiasChanged = true;
        mGyroCalibrationRunning = false;
    };
    if (gyros.size() < MIN_VALID_SAMPLES || accLengths.size() < MIN_VALID_SAMPLES) {
        refuse("The gyro rate calibration got " + std::to_string(gyros.size()) + " rotation-rate and " +
                   std::to_string(accLengths.size()) + " acceleration samples, fewer than " +
                   std::to_string(MIN_VALID_SAMPLES) + ": nothing is stored.\n",
               L"the sensors delivered too few samples.");
        return;
    }

    const Vec g = average(gyros);
    double a = 0.0;
    for (double length : accLengths) a += length;
    a /= static_cast<double>(accLengths.size());
    const double rateSpread = largestSpread(gyros, g);
    const double accSpread = spread(accLengths, a);
    if (!(rateSpread <= MOTION_RATE_SPREAD && g.getLength() <= MOTION_MEAN_RATE && accSpread <= MOTION_ACC_SPREAD)) {
        std::ostringstream line;
        line.imbue(std::locale::classic());
        line << "The gyro rate calibration saw the device move (rotation rate spread " << rateSpread * kDegreesPerRadian
             << " deg/s, mean rate " << g.getLength() * kDegreesPerRadian << " deg/s, acceleration spread "
             << accSpread << " m/s^2): nothing is stored.\n";
        refuse(line.str(), L"the device moved while it was measured.\n"
                           L"Lay it still, or keep the aircraft still, and calibrate again.");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mCalibrationMutex);
        mCalibrationBiasChanged = true;
        mGyroBias = -g;
        mAccLenBias = NOMINAL_GRAVITY - a;
        mManualCalibrationTime = static_cast<int64_t>(FusionClock::getSecs());
        mRestCalibrationTime = static_cast<int64_t>(-mAutoCalibRecoveryTime);
    }
    {
        std::lock_guard<std::mutex> lock(mCalibrationMutex);
        mCalibrationMatrix = installation;
        mCalibrationMatrixChanged = true;
    }
    const Vec fileBias = -(mScreenRotation.getTranspose() * g);
    const bool saved = storeCalibrationKeys({{"GyroBias.X", convertToString(fileBias.X)},
                          {"GyroBias.Y", convertToString(fileBias.Y)},
                          {"GyroBias.Z", convertToString(fileBias.Z)},
                          {"AccLenBias", convertToString(NOMINAL_GRAVITY - a)}});
    mManualGyroCalibrationDone = true;
    if (mEnvironment.messageBox)
        mEnvironment.messageBox(L"Gyro rate calibration done.\nRotation rate at rest (deg/s): " +
                                axes(g, kDegreesPerRadian) +
                                (saved ? L"\nIt is corrected from now on and after a restart."
                                       : L"\nIt is corrected until Quarven ends: it could not be saved."));
    std::lock_guard<std::mutex> lock(mCalibrationMutex);
    mGyroCalibrationRunning = false;
}

irr::core::vector3d<double> InternalSensorFusion::getUnCalibratedAverageGyro(double seconds) {
    {
        std::lock_guard<std::mutex> lock(mCalibrationMutex);
        mGyroCalibrationRunning = true;
    }
    const double t0 = FusionClock::getSecs();
    const Matrix3x3 installation = installationMatrix(mInstallationAngles);
    std::vector<Vec> gyros;
    InternalRawDataSource* source = internalSource();
    if (source) {
        source->setCalibrationMatrix(mGuiThreadInfo, Matrix3x3());
        source->setCalibrationBias(mGuiThreadInfo, 0.0, 0.0, 0.0, 0.0);
        while (FusionClock::getSecs() - t0 <= seconds) {
            source->receiveAndLockData(mGuiThreadInfo, FusionClock::getMilliSecs());
            Vec gyro(0.0, 0.0, 0.0);
            if (source->getGyro(gyro)) gyros.push_back(gyro);
            source->unLock();
            waitMs(SAMPLE_PAUSE_MS);
            if (mEnvironment.processEvents) mEnvironment.processEvents();
        }
    }
    {
        std::lock_guard<std::mutex> lock(mCalibrationMutex);
        mCalibrationMatrix = installation;
        mCalibrationMatrixChanged = true;
    }
    // The thread gives the source back its matrix and its current biases.
    std::lock_guard<std::mutex> lock(mCalibrationMutex);
    mCalibrationBiasChanged = true;
    mGyroCalibrationRunning = false;
    return average(gyros);
}

void InternalSensorFusion::measureGyroQuality() {
    waitSeconds(L"The quality measurements are");
    std::vector<Vec> means;
    for (int k = QUALITY_BLOCKS; k >= 1; --k) {
        printMessage(L"Quality measurements in progress...\nTime remaining: " +
                     roundToString<wchar_t>(k * QUALITY_BLOCK_SECS / 60.0, 1) + L"min");
        means.push_back(getUnCalibratedAverageGyro(QUALITY_BLOCK_SECS));
    }
    const std::wstring report = gyroQualityReport(means);
    if (mEnvironment.messageBox) mEnvironment.messageBox(report);
    log(convertWStringToUtf8String(report));
}

std::wstring InternalSensorFusion::gyroQualityReport(const std::vector<irr::core::vector3d<double>>& blockMeans) {
    Vec mean(0.0, 0.0, 0.0);
    Vec meanOfSquares(0.0, 0.0, 0.0);
    Vec minimum(1000.0, 1000.0, 1000.0);
    Vec maximum(-1000.0, -1000.0, -1000.0);
    for (const Vec& m : blockMeans) {
        mean += m;
        meanOfSquares += m * m;
        minimum = Vec(std::min(minimum.X, m.X), std::min(minimum.Y, m.Y), std::min(minimum.Z, m.Z));
        maximum = Vec(std::max(maximum.X, m.X), std::max(maximum.Y, m.Y), std::max(maximum.Z, m.Z));
    }
    if (!blockMeans.empty()) {
        mean /= static_cast<double>(blockMeans.size());
        meanOfSquares /= static_cast<double>(blockMeans.size());
    }
    const Vec variance = meanOfSquares - mean * mean;
    // A negative variance gives NaN, which no limit test passes.
    const Vec deviation(std::sqrt(variance.X), std::sqrt(variance.Y), std::sqrt(variance.Z));

    std::wstring text = L"Average Bias [°/s]: " + axes(mean, kDegreesPerRadian) + L"\n";
    text += L"Max. Bias: " + axes(maximum, kDegreesPerRadian) + L"; Min. Bias: " +
            axes(minimum, kDegreesPerRadian) + L"\n";
    text += L"Bias Std. Deviation [°/s]: " + axes(deviation, kDegreesPerRadian) + L"\n";
    const bool biasOk = within(std::fabs(mean.X), BIAS_LIMIT) && within(std::fabs(mean.Y), BIAS_LIMIT) &&
                        within(std::fabs(mean.Z), BIAS_LIMIT);
    const bool varianceOk = within(deviation.X, DEVIATION_LIMIT) && within(deviation.Y, DEVIATION_LIMIT) &&
                            within(deviation.Z, DEVIATION_LIMIT);
    if (biasOk && varianceOk) {
        text += L"Result: Sensors are likely good enough for AHRS.\n";
    } else {
        if (!biasOk) text += L"Average Bias is outside predefined limits.\n";
        if (!varianceOk) text += L"Variance is outside predefined limits.\n";
        text += L"Result: Your sensors may cause an inaccurate attitude estimation. Although it may still be "
                L"sufficient.\n";
    }
    text += L"Please keep in mind that you get a better accuracy with calibrated sensors.\n";
    return text;
}

void InternalSensorFusion::waitSeconds(const std::wstring& text) {
    for (int n = COUNTDOWN_STEPS; n >= 1; --n) {
        printMessage(text + L" starting in " + std::to_wstring(n) + L" seconds...");
        for (int pass = 0; pass < COUNTDOWN_PASSES_PER_STEP; ++pass) {
            waitMs(COUNTDOWN_PASS_MS);
            if (mEnvironment.processEvents) mEnvironment.processEvents();
        }
    }
}

void InternalSensorFusion::printMessage(const std::wstring& text) const {
    if (mEnvironment.printMessage) {
        mEnvironment.printMessage(text);
        return;
    }
    std::printf("%s\n", convertWStringToUtf8String(text).c_str());
}

void InternalSensorFusion::applyInstallationAngles(const irr::core::vector3d<double>& angles) {
    setCalibration(installationMatrix(angles));
}

InternalRawDataSource* InternalSensorFusion::internalSource() {
    std::lock_guard<std::mutex> lock(mMessageMutex);
    return mInternalSource;
}

bool InternalSensorFusion::storeCalibrationKeys(const std::vector<std::pair<std::string, std::string>>& keys) {
    // A file that is there but cannot be read would be replaced by these keys alone.
    std::error_code error;
    const bool present = std::filesystem::exists(mCalibrationFile, error);
    if (present && !std::ifstream(mCalibrationFile)) {
        log("The calibration file " + mCalibrationFile + " cannot be read: the calibration is not saved.\n");
        issueMsg("Calibration not saved: " + mCalibrationFile + " cannot be read.", true, SAVE_FAILURE_DISPLAY_MS);
        return false;
    }
    IniFile file = present ? IniFile(mCalibrationFile) : IniFile();
    for (const auto& key : keys) file.set("", key.first, key.second);
    if (!file.save(mCalibrationFile)) {
        log("The calibration could not be saved to " + mCalibrationFile + "; it stays in use until the end of the run.\n");
        issueMsg("Calibration not saved to " + mCalibrationFile + ".", true, SAVE_FAILURE_DISPLAY_MS);
        return false;
    }
    if (mConfigSaveCallback) mConfigSaveCallback->OnConfigSaved(mCalibrationFile);
    return true;
}
