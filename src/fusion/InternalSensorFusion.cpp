#include "fusion/InternalSensorFusion.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "fusion/AttitudeHelpers.h"
#include "fusion/FusionClock.h"
#include "fusion/FusionThread.h"
#include "fusion/InternalRawDataSource.h"
#include "fusion/estimators/IRotationEstimation.h"
#include "util/CheckedIniReader.h"
#include "util/IniFile.h"
#include "util/Threading.h"
#include "util/timing.h"

namespace {

// The ground track's history: degrees over seconds, folded at ±180, with its
// derivative (the turn rate) beside it.
SampleList<double, double>* newTrackRateList() {
    return new SampleList<double, double>(0.0, 0.0, nullptr, nullptr, 0.025, 1.0, true, 1.0);
}

// The magnetometer fit holds no more samples than this.
constexpr int MAX_MAG_SAMPLES = 100;

// Numbers as a text stream writes them by default (six significant digits).
std::string numberText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string magKey(size_t index, const char* axis) { return "mag[" + std::to_string(index) + "]." + axis; }

// What stands at a calibration path.
enum class FileState { MISSING, READABLE, UNREADABLE };

FileState fileState(const std::string& path, std::string& reason) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return FileState::MISSING;
        reason = std::strerror(errno);
        return FileState::UNREADABLE;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "not a file";
        return FileState::UNREADABLE;
    }
    std::ifstream probe(path);
    if (!probe) {
        reason = "cannot be opened";
        return FileState::UNREADABLE;
    }
    return FileState::READABLE;
}

bool isPublishedPressure(const Pressure_Data& p) { return p.value >= 0.0; }
bool isPublishedTemperature(const Temperature_Data& t) { return t.value >= -273.15; }

}  // namespace

InternalSensorFusion::InternalSensorFusion(
    Environment environment, ThreadInfo* guiThread, IRotationEstimation** estimators, std::string calibrationFile,
    int timeoutMs, int externalBufferSize, double slerpPerSecond, double rollContribution, double fallbackSpeed,
    double accSigma, double magSigma, double angularSigma, bool useGPSFilter, double maxAcc, double gpsK,
    int fusionModeClass, IRotationEstimationFactory::Type estimatorType, double autoCalibFactor,
    double restAccThreshold, double restGyrThreshold, double autoCalibRecoveryTime, bool attitudeEnabled,
    bool askGNSSSource, bool externalGNSS, IConfigSaveCallback* configSaveCallback)
    : mEnvironment(std::move(environment)),
      mAskGNSSSource(askGNSSSource),
      mGuiThreadInfo(guiThread),
      mSupportedTypes{ISensorData::GPS,         ISensorData::ATTITUDE,      ISensorData::HEADING,
                      ISensorData::ACCELERATION, ISensorData::POSITION,     ISensorData::ALTITUDE,
                      ISensorData::GROUND_SPEED, ISensorData::VERTICAL_SPEED, ISensorData::TURN_RATE,
                      ISensorData::RAW,         ISensorData::TEMPERATURE_INSIDE, ISensorData::PRESSURE_INSIDE},
      mFallbackSpeed(fallbackSpeed),
      mManualCalibrationTime(static_cast<int64_t>(-autoCalibRecoveryTime)),
      mRestCalibrationTime(static_cast<int64_t>(-autoCalibRecoveryTime)),
      mAttitudeEnabled(attitudeEnabled),
      mTrackHistory(0.0, 0.0, nullptr, newTrackRateList(), 0.025, 1.0, true, 1.0),
      mExternalGNSS(externalGNSS),
      mGNSSDevice("", ""),
      mTimeout(timeoutMs),
      mFusionModeClass(fusionModeClass),
      mEstimatorType(estimatorType),
      mUseGPSFilter(useGPSFilter),
      mMaxAcc(maxAcc),
      mGpsK(gpsK),
      mExternalGNSSSource(externalGNSS),
      mSlerpPerSecond(slerpPerSecond),
      mRollContribution(rollContribution),
      mMagSigma(magSigma),
      mAccSigma(accSigma),
      mAngularSigma(angularSigma),
      mExternalBufferSize(externalBufferSize),
      mCalibrationFile(std::move(calibrationFile)),
      mAutoCalibFactor(autoCalibFactor),
      mRestAccThreshold(restAccThreshold),
      mRestGyrThreshold(restGyrThreshold),
      mAutoCalibRecoveryTime(autoCalibRecoveryTime),
      mConfigSaveCallback(configSaveCallback) {
    for (int i = 0; i < ISensorData::TYPE_COUNT; ++i) mWarnings[i] = mWorkWarnings[i] = ISensor::WRONG;
    for (int i = 0; i < IRotationEstimationFactory::TYPE_COUNT; ++i)
        mEstimators[i] = estimators ? estimators[i] : nullptr;
    if (externalGNSS && mEnvironment.path) {
        const IniFile config(mEnvironment.path("data/extSensorConfig.ini"));
        mGNSSDevice = BluetoothDevice(config.get("", "btDevice"), config.get("", "btAddress"));
    }
}

InternalSensorFusion::~InternalSensorFusion() {
    if (mThreadCreated) joinSensorThread();
    saveCalibration();
    for (IRotationEstimation* estimator : mEstimators) delete estimator;
}

void InternalSensorFusion::setFallbackSpeed(double knots) {
    std::lock_guard<std::mutex> lock(mOutputMutex);
    mFallbackSpeed = knots;
    mFallbackSpeedChanged = true;
}

ISensorData* InternalSensorFusion::getData(ISensorData::Type type) {
    switch (type) {
    case ISensorData::GPS: return &mData.gps;
    case ISensorData::ATTITUDE: return &mData.attitude;
    case ISensorData::HEADING: return &mData.heading;
    case ISensorData::ACCELERATION: return &mData.acceleration;
    case ISensorData::POSITION: return &mData.position;
    case ISensorData::ALTITUDE: return &mData.altitude;
    case ISensorData::GROUND_SPEED: return &mData.groundSpeed;
    case ISensorData::VERTICAL_SPEED: return &mData.verticalSpeed;
    case ISensorData::TURN_RATE: return &mData.turnRate;
    case ISensorData::RAW: return &mData.raw;
    case ISensorData::PRESSURE_INSIDE: return isPublishedPressure(mData.pressure) ? &mData.pressure : nullptr;
    case ISensorData::TEMPERATURE_INSIDE:
        return isPublishedTemperature(mData.temperature) ? &mData.temperature : nullptr;
    default: return nullptr;
    }
}

bool InternalSensorFusion::isDataTypeSupported(ISensorData::Type type) {
    if (type == ISensorData::PRESSURE_INSIDE || type == ISensorData::TEMPERATURE_INSIDE)
        return getData(type) != nullptr;
    return (type >= ISensorData::GPS && type <= ISensorData::TURN_RATE) || type == ISensorData::RAW;
}

std::vector<ISensorData::Type> InternalSensorFusion::getSupportedDataTypes() { return mSupportedTypes; }

ISensor::WarningLevel InternalSensorFusion::getWarning(ISensorData::Type type) {
    if (type < 0 || type >= ISensorData::TYPE_COUNT) return ISensor::WRONG;
    return mWarnings[type];
}

std::string InternalSensorFusion::getSensorDetails() {
    std::lock_guard<std::mutex> lock(mDetailsMutex);
    return mSensorDetails;
}

int InternalSensorFusion::getCalibrationVersion() { return 0; }

irr::core::vector3d<double> InternalSensorFusion::getInstallationCalibration() { return mInstallationAngles; }

bool InternalSensorFusion::Update(std::string& message, int& displayTimeMs, bool& warning) {
    if (!mThreadStarted) {
        start();
        return false;
    }
    publish(message, displayTimeMs, warning);
    return true;
}

void InternalSensorFusion::publish(std::string& message, int& displayTimeMs, bool& warning) {
    {
        std::lock_guard<std::mutex> lock(mMessageMutex);
        if (mMessagePending) {
            mMessagePending = false;
            message = mMessage;
            displayTimeMs = mMessageDisplayMs;
            warning = mMessageWarning;
        }
    }
    std::lock_guard<std::mutex> lock(mOutputMutex);
    std::copy(std::begin(mWorkWarnings), std::end(mWorkWarnings), std::begin(mWarnings));
    // Member by member, in the records' order.
    mData = mWorkData;
    mRawRotationTaken = true;
}

void InternalSensorFusion::start() {
    if (mAskGNSSSource && !runGNSSSourceDialog()) return;
    readCalibration();

    std::printf("Creating Fusion Thread...\n");
    {
        std::lock_guard<std::mutex> lock(mExitMutex);
        mExit = false;
    }
    {
        std::lock_guard<std::mutex> lock(mMessageMutex);
        mThreadRunning = false;
    }
    void* (*entry)(void*) = mEnvironment.threadMain ? mEnvironment.threadMain : &InternalSensorFusion::SocketMain;
    if (!createThread(mThread, entry, this, true, THREAD_STACK_BYTES)) {
        log("The fusion thread could not be started.\n");
        if (mEnvironment.messageBox) mEnvironment.messageBox(L"Error: Sensor thread init failed.");
        return;
    }
    mThreadCreated = true;

    const double t0 = waitClockSecs();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mMessageMutex);
            mThreadStarted = mThreadRunning;
        }
        if (mThreadStarted) break;
        if (waitClockSecs() - t0 > START_TIMEOUT_SECS) {
            log("The fusion thread did not report running within 10 s; it is stopped.\n");
            if (mEnvironment.messageBox) mEnvironment.messageBox(L"Error: Sensor thread init failed.");
            joinSensorThread();
            return;
        }
        waitMs(10);
    }

    const Matrix3x3 installation = installationMatrix(mInstallationAngles);
    setCalibration(installation);
    const int64_t recovered = static_cast<int64_t>(-mAutoCalibRecoveryTime);
    std::lock_guard<std::mutex> lock(mCalibrationMutex);
    mCalibrationBiasChanged = true;
    mManualCalibrationTime = recovered;
    mRestCalibrationTime = recovered;
}

bool InternalSensorFusion::manualGyroCalibrationDone() { return mManualGyroCalibrationDone; }

void InternalSensorFusion::issueMsg(std::string text, bool warning, int displayMs) {
    std::lock_guard<std::mutex> lock(mMessageMutex);
    mMessageDisplayMs = displayMs;
    mMessagePending = true;
    mMessage = std::move(text);
    mMessageWarning = warning;
}

void InternalSensorFusion::joinSensorThread() {
    if (!mThreadCreated) return;
    std::printf("joinSensorThread called\n");
    {
        std::lock_guard<std::mutex> lock(mExitMutex);
        mExit = true;
    }
    pthread_join(mThread, nullptr);
    mThreadCreated = false;
}

void InternalSensorFusion::checkAvailable(bool& gyroscope, bool& accelerometer, bool& magnetometer, bool& gps) {
    gyroscope = accelerometer = magnetometer = gps = false;
    InternalRawDataSource* source = nullptr;
    // Without a thread there is nothing to wait for.
    bool running = false;
    const double t0 = waitClockSecs();
    while (mThreadCreated) {
        {
            std::lock_guard<std::mutex> lock(mMessageMutex);
            running = mThreadRunning;
            source = mInternalSource;
        }
        if (running || waitClockSecs() - t0 > START_TIMEOUT_SECS) break;
        waitMs(10);
    }
    if (!running || !source) {
        std::printf("source n/A\n");
        return;
    }
    source->receiveAndLockData(mGuiThreadInfo, FusionClock::getMilliSecs());
    irr::core::vector3d<double> v;
    GPS_Data fix;
    accelerometer = source->getAcc(v);
    gyroscope = source->getGyro(v);
    magnetometer = source->getMag(v);
    gps = source->getGPS(fix);
    source->unLock();
}

void InternalSensorFusion::setSensorDetails(bool gpsAvailable, bool gpsWarning, bool accAvailable,
                                            bool gyroAvailable, bool magAvailable, bool pressureAvailable,
                                            bool connected) {
    auto availability = [](bool available) { return available ? "available\n" : "not available\n"; };
    std::string text;
    if (mExternalGNSSSource && mExternalGNSS) text += "external Bluetooth Sensor: " + mGNSSDevice.name + "\n";
    if (!connected) text += "CONNECTION FAILURE\n";
    text += std::string("Raw Accelerometer: ") + availability(accAvailable);
    text += std::string("Raw Gyroscope: ") + availability(gyroAvailable);
    text += std::string("Raw Magnetometer: ") + availability(magAvailable);
    text += std::string("Pressure Sensor: ") + availability(pressureAvailable);
    text += std::string("GPS: ") +
            (!gpsAvailable ? "not available\n"
                           : gpsWarning ? "available but not reliable\n" : "available and reliable\n");
    std::lock_guard<std::mutex> lock(mDetailsMutex);
    mSensorDetails = std::move(text);
}

void InternalSensorFusion::setCalibration(const Matrix3x3& calibration) {
    std::lock_guard<std::mutex> lock(mCalibrationMutex);
    mCalibrationMatrix = calibration;
    mCalibrationMatrixChanged = true;
}

void InternalSensorFusion::setCalibrationBias(double gyroX, double gyroY, double gyroZ, double accLenBias,
                                              int64_t manualTime, int64_t restTime) {
    std::lock_guard<std::mutex> lock(mCalibrationMutex);
    mGyroBias = irr::core::vector3d<double>(gyroX, gyroY, gyroZ);
    mAccLenBias = accLenBias;
    mManualCalibrationTime = manualTime;
    mRestCalibrationTime = restTime;
    mCalibrationBiasChanged = true;
}

bool InternalSensorFusion::exitRequested() {
    std::lock_guard<std::mutex> lock(mExitMutex);
    return mExit;
}

void* InternalSensorFusion::SocketMain(void* argument) {
    InternalSensorFusion& service = *static_cast<InternalSensorFusion*>(argument);
    FusionThread thread(service);
    thread.setUp();
    {
        std::lock_guard<std::mutex> lock(service.mMessageMutex);
        service.mThreadRunning = true;
    }
    while (thread.iterate()) {
    }
    return nullptr;
}

void InternalSensorFusion::readCalibration() {
    mGyroBias = irr::core::vector3d<double>(0.0, 0.0, 0.0);
    mAccLenBias = 0.0;
    mInstallationAngles = irr::core::vector3d<double>(0.0, 0.0, 0.0);
    mMagSamples.clear();

    std::string reason;
    switch (fileState(mCalibrationFile, reason)) {
    case FileState::MISSING:
        mCalibrationRead = true;
        break;
    case FileState::UNREADABLE:
        log("The calibration file " + mCalibrationFile + " cannot be read (" + reason +
            "): the calibration starts from zero and is not saved.\n");
        mCalibrationRead = false;
        break;
    case FileState::READABLE: {
        const IniFile file(mCalibrationFile);
        const CheckedIniReader reader(file, mCalibrationFile, [this](const std::string& line) { log(line + "\n"); });
        auto number = [&reader](const std::string& key) { return reader.readDouble("", key, -DBL_MAX, DBL_MAX, 0.0); };
        mGyroBias = irr::core::vector3d<double>(number("GyroBias.X"), number("GyroBias.Y"), number("GyroBias.Z"));
        mAccLenBias = number("AccLenBias");
        mInstallationAngles = irr::core::vector3d<double>(number("Pitch"), number("Yaw"), number("Roll"));
        int count = reader.readInt("", "magCount", 0, INT_MAX, 0);
        if (count > MAX_MAG_SAMPLES) {
            log(mCalibrationFile + ": of " + std::to_string(count) + " magnetometer samples the first " +
                std::to_string(MAX_MAG_SAMPLES) + " are read.\n");
            count = MAX_MAG_SAMPLES;
        }
        for (int i = 0; i < count; ++i)
            mMagSamples.emplace_back(number(magKey(i, "X")), number(magKey(i, "Y")), number(magKey(i, "Z")));
        mCalibrationRead = true;
        break;
    }
    }
    mStoredInstallationAngles = mInstallationAngles;

    // The file holds the device frame; the service runs in the screen's.
    const double roll = mEnvironment.screenOrientationRoll ? mEnvironment.screenOrientationRoll() : 0.0;
    mScreenRotation = createRollMatrix(roll);
    mGyroBias = mScreenRotation * mGyroBias;
    for (irr::core::vector3d<double>& sample : mMagSamples) sample = mScreenRotation * sample;
}

void InternalSensorFusion::saveCalibration() {
    // Zero biases of a service that never read the file would overwrite the stored ones.
    if (!mCalibrationRead) return;
    std::string reason;
    IniFile file;
    switch (fileState(mCalibrationFile, reason)) {
    case FileState::MISSING: break;
    case FileState::READABLE: file = IniFile(mCalibrationFile); break;
    case FileState::UNREADABLE:
        log("The calibration file " + mCalibrationFile + " cannot be read (" + reason + "): it is not saved.\n");
        return;
    }
    const Matrix3x3 toFile = mScreenRotation.getTranspose();
    const irr::core::vector3d<double> bias = toFile * mGyroBias;
    file.set("", "GyroBias.X", numberText(bias.X));
    file.set("", "GyroBias.Y", numberText(bias.Y));
    file.set("", "GyroBias.Z", numberText(bias.Z));
    file.set("", "AccLenBias", numberText(mAccLenBias));
    if (!mMagSamples.empty()) {
        file.set("", "magCount", std::to_string(mMagSamples.size()));
        for (size_t i = 0; i < mMagSamples.size(); ++i) {
            const irr::core::vector3d<double> s = toFile * mMagSamples[i];
            file.set("", magKey(i, "X"), numberText(s.X));
            file.set("", magKey(i, "Y"), numberText(s.Y));
            file.set("", magKey(i, "Z"), numberText(s.Z));
        }
    }
    if (!file.save(mCalibrationFile)) {
        log("The calibration could not be saved to " + mCalibrationFile + "; the file stays as it was.\n");
        return;
    }
    if (mConfigSaveCallback) mConfigSaveCallback->OnConfigSaved(mCalibrationFile);
}

void InternalSensorFusion::log(const std::string& line) const {
    if (mEnvironment.log) mEnvironment.log(line);
}

double InternalSensorFusion::waitClockSecs() const { return mEnvironment.secs ? mEnvironment.secs() : getSecs(); }

void InternalSensorFusion::waitMs(uint32_t ms) const {
    if (mEnvironment.sleepMs)
        mEnvironment.sleepMs(ms);
    else
        delay(ms);
}
