#include "fusion/InternalSensorFusion.h"

#include <cstdio>
#include <utility>

#include "fusion/FusionClock.h"
#include "fusion/InternalRawDataSource.h"
#include "fusion/estimators/IRotationEstimation.h"
#include "util/IniFile.h"
#include "util/timing.h"

namespace {

// The ground track's history: degrees over seconds, folded at ±180, with its
// derivative (the turn rate) beside it.
SampleList<double, double>* newTrackRateList() {
    return new SampleList<double, double>(0.0, 0.0, nullptr, nullptr, 0.025, 1.0, true, 1.0);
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

void InternalSensorFusion::OnCalibrationEvent(CALIBRATION_EVENT, double*, unsigned int) {}

bool InternalSensorFusion::Update(std::string&, int&, bool&) { return mThreadStarted; }

bool InternalSensorFusion::manualGyroCalibrationDone() { return mManualGyroCalibrationDone; }

void InternalSensorFusion::issueMsg(std::string text, bool warning, int displayMs) {
    std::lock_guard<std::mutex> lock(mMessageMutex);
    mMessageDisplayMs = displayMs;
    mMessagePending = true;
    mMessage = std::move(text);
    mMessageWarning = warning;
}

void InternalSensorFusion::joinSensorThread() {}

void InternalSensorFusion::checkAvailable(bool& gyroscope, bool& accelerometer, bool& magnetometer, bool& gps) {
    gyroscope = accelerometer = magnetometer = gps = false;
}

void InternalSensorFusion::setSensorDetails(bool, bool, bool, bool, bool, bool, bool) {}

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

void InternalSensorFusion::gyroCalibration(double, double, double) {}

irr::core::vector3d<double> InternalSensorFusion::getUnCalibratedAverageGyro(double) {
    return irr::core::vector3d<double>(0.0, 0.0, 0.0);
}

void InternalSensorFusion::measureGyroQuality() {}

bool InternalSensorFusion::exitRequested() {
    std::lock_guard<std::mutex> lock(mExitMutex);
    return mExit;
}

void* InternalSensorFusion::SocketMain(void*) { return nullptr; }

bool InternalSensorFusion::runGNSSSourceDialog() { return true; }

void InternalSensorFusion::readCalibration() {}

void InternalSensorFusion::saveCalibration() {}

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
