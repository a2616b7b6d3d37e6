// The on-device fusion service: the ISensorFusion that turns the device's own
// motion sensors (and an external GPS receiver, when one is configured) into
// attitude, heading, turn rate, acceleration, a smoothed position and the rest
// of the flight records. A thread of its own (SocketMain, one FusionThread
// iteration after the other) writes a working set of records; the owning
// sensor's Update on the main thread starts that thread on its first call and
// publishes the working set once per frame after that. The calibration
// (gyro and acceleration biases, installation angles, magnetometer samples)
// lives in "data/calibration.ini": read at the start, written back at the end.
//
// Threads and locks: the fusion thread and the main thread meet only in the
// fields guarded by the five mutexes below, each held alone and briefly. The
// mutexes are members, so every accessor is safe before the start, after a
// failed start and after the thread has ended. Records in mData are written
// only by Update and read only on the main thread, so getData takes no lock.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <irrlicht/vector3d.h>

#include "fusion/ISensorFusion.h"
#include "fusion/estimators/IRotationEstimationFactory.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/Raw_Data.h"
#include "sensors/Temperature_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "sensors/devices/BluetoothDevice.h"
#include "util/SampleList.h"
#include "util/matrix.h"

class FusionThread;
class InternalRawDataSource;
class IRotationEstimation;
class ThreadInfo;

// Told after the service has saved a configuration file.
class IConfigSaveCallback {
public:
    virtual void OnConfigSaved(const std::string& path) = 0;
    virtual ~IConfigSaveCallback() = default;
};

// The twelve records a fusion service delivers.
struct IMUData {
    Acceleration_Data acceleration;
    GPS_Data gps;
    Position_Data position;
    VerticalSpeed_Data verticalSpeed;
    GroundSpeed_Data groundSpeed;
    Altitude_Data altitude;
    Heading_Data heading;
    Attitude_Data attitude;
    TurnRate_Data turnRate;
    Raw_Data raw;
    Pressure_Data pressure;
    Temperature_Data temperature;
};

class InternalSensorFusion : public ISensorFusion {
public:
    // The state the thread keeps per raw source.
    enum ConnectionState {
        CONNECTED = 0,
        // An external source starts here.
        NOT_CONNECTED_YET = 1,
        CONNECTION_LOST = 2,
    };

    // What the service uses of the application; the core fills it over the
    // context (core/InternalSensorFusionEnvironment.h), tests fill their own.
    // Every function may be empty: the service then does without it.
    // The pilot's choice of the GPS source, asked at the start of a service made to ask.
    struct GNSSSourceChoice {
        // In: the choice the service holds; out: whether the external receiver was chosen (and reached).
        bool external = false;
        // In: the receiver of the construction; out: the one chosen.
        BluetoothDevice device{"", ""};
        // Out: the file the choice was saved to; empty when nothing was saved.
        std::string savedFile;
    };

    struct Environment {
        // The full path of a file of the application's home ("data/calibration.ini").
        std::function<std::string(const std::string&)> path;
        // The main thread's handle, for the sensor to pass as the service's
        // thread handle.
        ThreadInfo* mainThread = nullptr;
        // Roll of the screen orientation for the main thread, radians (0 on the desktop).
        std::function<double()> screenOrientationRoll;
        // A line for the program log.
        std::function<void(const std::string&)> log;
        // A modal message box with the text and the single button "OK", 0.75 × 0.75 of the screen.
        std::function<void(const std::wstring&)> messageBox;
        // A full-screen message drawn at once (white on black, centred); it
        // stays until the next frame. Empty: the text goes to standard output.
        std::function<void(const std::wstring&)> printMessage;
        // Lets the window process its events during the calibrations' waits.
        std::function<void()> processEvents;
        // The GPS source dialog (a modal loop on the main thread); false when a
        // screen change closed it without saving, and the next Update asks again.
        // Empty: the service keeps the choice it was made with.
        std::function<bool(GNSSSourceChoice&)> chooseGNSSSource;
        // The clock and the pause of the main thread's waits (the start and
        // checkAvailable): the program clock and a real sleep unless a test
        // replaces them. The fusion thread itself runs on FusionClock.
        std::function<double()> secs;
        std::function<void(uint32_t)> sleepMs;
        // The thread's entry; null runs SocketMain. A test puts in one that
        // never reports running.
        void* (*threadMain)(void*) = nullptr;
    };

    // The longest the main thread waits for the thread to report running, seconds.
    static constexpr double START_TIMEOUT_SECS = 10.0;
    // The thread's stack.
    static constexpr int THREAD_STACK_BYTES = 16 * 1024 * 1024;

    // The estimator array holds IRotationEstimationFactory::TYPE_COUNT
    // pointers (null allowed); the service owns them from here on.
    InternalSensorFusion(Environment environment, ThreadInfo* guiThread, IRotationEstimation** estimators,
                         std::string calibrationFile, int timeoutMs, int externalBufferSize, double slerpPerSecond,
                         double rollContribution, double fallbackSpeed, double accSigma, double magSigma,
                         double angularSigma, bool useGPSFilter, double maxAcc, double gpsK, int fusionModeClass,
                         IRotationEstimationFactory::Type estimatorType, double autoCalibFactor,
                         double restAccThreshold, double restGyrThreshold, double autoCalibRecoveryTime,
                         bool attitudeEnabled, bool askGNSSSource, bool externalGNSS,
                         IConfigSaveCallback* configSaveCallback);
    // Stops and joins the thread (within one of its iterations), writes the
    // calibration back when the start had read it, deletes the estimators.
    ~InternalSensorFusion() override;
    InternalSensorFusion(const InternalSensorFusion&) = delete;
    InternalSensorFusion& operator=(const InternalSensorFusion&) = delete;

    // ISensorFusion
    void setFallbackSpeed(double knots) override;
    ISensorData* getData(ISensorData::Type type) override;
    bool isDataTypeSupported(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override;
    ISensor::WarningLevel getWarning(ISensorData::Type type) override;
    std::string getSensorDetails() override;
    int getCalibrationVersion() override;
    irr::core::vector3d<double> getInstallationCalibration() override;
    void OnCalibrationEvent(CALIBRATION_EVENT event, double* values, unsigned int count) override;
    // The first call starts the thread and returns false; once it runs, every
    // call publishes the newest records and hands out one pending message.
    bool Update(std::string& message, int& displayTimeMs, bool& warning) override;
    bool manualGyroCalibrationDone() override;

    // The publishing half of Update: the pending message out, the working
    // records and warnings to the published ones. Runs that step the thread's
    // iterations themselves (FusionThread under the stepped clock: tests,
    // benchmarks, the replay command) call it in place of Update, which would
    // start the thread.
    void publish(std::string& message, int& displayTimeMs, bool& warning);
    // Posts a message for the overlay; the next Update hands it out.
    void issueMsg(std::string text, bool warning, int displayMs);
    // Stops the thread and waits for it. Only after Update has started it.
    void joinSensorThread();
    // Which sensors the internal source has: waits for the thread to run (at
    // most START_TIMEOUT_SECS), then asks the source once. All false without one.
    void checkAvailable(bool& gyroscope, bool& accelerometer, bool& magnetometer, bool& gps);
    // The fusion thread's report of its sources, made into the details text.
    void setSensorDetails(bool gpsAvailable, bool gpsWarning, bool accAvailable, bool gyroAvailable,
                          bool magAvailable, bool pressureAvailable, bool connected);
    // The installation rotation for the thread.
    void setCalibration(const Matrix3x3& calibration);
    // Rate correction (rad/s), acceleration length correction (m/s²) and the
    // two calibration times (seconds) for the thread.
    void setCalibrationBias(double gyroX, double gyroY, double gyroZ, double accLenBias, int64_t manualTime,
                            int64_t restTime);
    // The gyro rate calibration with the given installation angles (degrees).
    void gyroCalibration(double yaw, double pitch, double roll);
    // Mean raw rotation rate over that many seconds with the source's own corrections off.
    irr::core::vector3d<double> getUnCalibratedAverageGyro(double seconds);
    // The long stability test of the raw gyro.
    void measureGyroQuality();
    // The verdict of the stability test over its block means (rad/s).
    static std::wstring gyroQualityReport(const std::vector<irr::core::vector3d<double>>& blockMeans);
    // The full-screen message, then five one-second screens counting down to the start.
    void waitSeconds(const std::wstring& text);

    // The exit request as the thread reads it (under mExitMutex).
    bool exitRequested();
    // Whether the thread has been started and has reported running.
    bool isThreadStarted() const { return mThreadStarted; }

    // The thread function: set-up, the iterations, tear-down.
    static void* SocketMain(void* service);

private:
    friend class FusionThread;

    // Step 1 of the start: lets the pilot choose the GPS source; false when a
    // screen change ended the choice.
    bool runGNSSSourceDialog();
    // The start path of Update: calibration, thread, hand-over.
    void start();
    // Gyro and acceleration biases, installation angles and magnetometer
    // samples from the calibration file, turned into the screen's frame.
    void readCalibration();
    // Writes them back (in the file's frame); keeps the keys it does not set.
    void saveCalibration();
    void log(const std::string& line) const;
    void printMessage(const std::wstring& text) const;
    // Sets the keys in the calibration file and saves it; a failure goes to
    // the overlay and the log, and the calibration in memory stays.
    // False (and said on the overlay and in the log) when the file was not saved.
    bool storeCalibrationKeys(const std::vector<std::pair<std::string, std::string>>& keys);
    // Hands the installation rotation of these angles (pitch, yaw, roll) to the thread.
    void applyInstallationAngles(const irr::core::vector3d<double>& angles);
    // The internal source as the thread has set it (null before and after the thread).
    InternalRawDataSource* internalSource();
    double waitClockSecs() const;
    void waitMs(uint32_t ms) const;

    Environment mEnvironment;

    bool mAskGNSSSource;
    bool mManualGyroCalibrationDone = false;
    ThreadInfo* mGuiThreadInfo;
    std::vector<ISensorData::Type> mSupportedTypes;
    irr::core::vector3d<double> mInstallationAngles;
    irr::core::vector3d<double> mStoredInstallationAngles;
    pthread_t mThread{};

    std::mutex mOutputMutex;
    double mFallbackSpeed;
    bool mFallbackSpeedChanged = true;
    bool mRawRotationTaken = false;
    IMUData mData;
    IMUData mWorkData;
    ISensor::WarningLevel mWarnings[ISensorData::TYPE_COUNT];
    ISensor::WarningLevel mWorkWarnings[ISensorData::TYPE_COUNT];

    std::mutex mExitMutex;
    bool mExit = false;

    std::mutex mMessageMutex;
    bool mThreadRunning = false;
    bool mMessagePending = false;
    std::string mMessage;
    bool mMessageWarning = false;
    int32_t mMessageDisplayMs = 0;

    std::mutex mDetailsMutex;
    std::string mSensorDetails = "-";

    std::mutex mCalibrationMutex;
    Matrix3x3 mCalibrationMatrix;
    bool mCalibrationMatrixChanged = false;
    irr::core::vector3d<double> mGyroBias;
    double mAccLenBias = 0.0;
    int64_t mManualCalibrationTime;
    int64_t mRestCalibrationTime;
    bool mCalibrationBiasChanged = false;
    bool mGyroCalibrationRunning = false;

    bool mAttitudeEnabled;
    SampleList<double, double> mTrackHistory;
    std::vector<irr::core::vector3d<double>> mMagSamples;
    bool mExternalGNSS;
    BluetoothDevice mGNSSDevice;
    Matrix3x3 mScreenRotation;
    int32_t mTimeout;
    int32_t mFusionModeClass;
    IRotationEstimationFactory::Type mEstimatorType;
    bool mUseGPSFilter;
    double mMaxAcc;
    double mGpsK;
    bool mExternalGNSSSource;
    double mSlerpPerSecond;
    double mRollContribution;
    double mMagSigma;
    double mAccSigma;
    double mAngularSigma;
    IRotationEstimation* mEstimators[IRotationEstimationFactory::TYPE_COUNT];
    int32_t mExternalBufferSize;
    std::string mCalibrationFile;
    // Set and cleared by the thread under mMessageMutex (cleared before it
    // deletes its sources, which it does only after the exit request that the
    // main thread makes and then waits out); the main thread reads it under
    // the same mutex.
    InternalRawDataSource* mInternalSource = nullptr;
    double mAutoCalibFactor;
    double mRestAccThreshold;
    double mRestGyrThreshold;
    double mAutoCalibRecoveryTime;
    bool mThreadStarted = false;
    IConfigSaveCallback* mConfigSaveCallback;

    // The start read the calibration file, so the destructor may write it.
    bool mCalibrationRead = false;
    // A thread exists and must be joined (the start may fail after creating it).
    bool mThreadCreated = false;

    // Tests look at the hand-over fields and write working records.
    friend class InternalSensorFusionTestPeer;
};
