// One run of the fusion thread of InternalSensorFusion, step by step: the
// set-up before its loop, one iteration of the loop, and the tear-down after
// it. The thread (InternalSensorFusion::SocketMain) is the loop around
// iterate(); tests and benchmarks call iterate() themselves under the stepped
// fusion clock, so a replay is deterministic and faster than real time.
//
// One iteration: the raw sources are polled and the device's own sensors read
// (pressure filter, calibration at rest, magnetometer fit); the fix is
// smoothed, judged by the GPS filter and classified, and a new fix gives the
// estimators the GPS velocity and acceleration; the GPS record is carried
// forward between fixes; the estimators receive the inertial picture, a small
// state machine picks the reference in the automatic mode, the gyro fusion
// blends it into the source's integration, and the working records, warning
// levels, messages and the details text go to the service.
//
// A fix of quality 0, or one without a position, is no fix: the source is
// asked as if it had none, and until a usable fix came, nothing of the GPS is
// published and its records stay WRONG.
//
// Everything here belongs to the fusion thread; it meets the main thread only
// in the service's fields, under the service's mutexes, each held alone.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <irrlicht/vector3d.h>

#include "fusion/GPSLowPassFilter.h"
#include "fusion/GPS_Filter.h"
#include "fusion/Ransac.h"
#include "fusion/SphereModel.h"
#include "fusion/estimators/EstimatorFeed.h"
#include "sensors/GPS_Data.h"
#include "sensors/manager/ISensor.h"
#include "util/FIFOBuffer.h"
#include "util/SampleList.h"
#include "util/matrix.h"

class Extended_Acceleration_Subfilter;
class GyroFusion;
class IDeviceDescriptor;
class IRawSource;
class IRotationEstimation;
class InternalRawDataSource;
class InternalSensorFusion;
struct IMUData;
class ThreadInfo;

// The seed of the magnetometer fit's generator: the time in seconds on the
// program clock, a fixed one on a stepped clock.
uint32_t magnetometerFitSeed();

class FusionThread {
public:
    using Vec = irr::core::vector3d<double>;

    // What the set-up makes and the pause it takes; tests replace them.
    struct Seams {
        // The external receiver's source (only when the service has one); by
        // default an ExternalRawDataSource on the service's settings.
        std::function<std::unique_ptr<IRawSource>(const IDeviceDescriptor* device, ThreadInfo* thread)> external;
        // The device's own source; by default the platform's
        // (createInternalRawDataSource: the replay the environment names).
        std::function<std::unique_ptr<InternalRawDataSource>(ThreadInfo* thread)> internal;
        // The pause at the start of every iteration, milliseconds.
        uint32_t pauseMs = 1;
    };

    // What the latest iteration decided: for the tests, the benchmarks and the
    // replay command. Written by iterate() only.
    struct Outcome {
        bool gotGps = false;       // a usable fix came from some source
        bool allConnected = true;
        bool accValid = false, gyroValid = false, magValid = false, pressureValid = false;
        GPS_Filter::FilterResult filterResult = GPS_Filter::ACCEPTED;
        GPS_Filter::QualityRating rating = GPS_Filter::GOOD;
        int dtMs = 0;          // since the fix's time stamp last changed
        double sinceGood = 0;  // s since the last good fix
        bool slow = true, gpsGood = false, gpsDegraded = true, fastGood = false, gpsStale = true;
        int gpsWarning = 0;
        bool newFix = false;   // the fix went into the history and gave the estimators spans
        int extrapolationState = 0;
        enum GpsRecord { NOT_WRITTEN, FROM_FIX, DEAD_RECKONED, TIME_ONLY } gpsRecord = NOT_WRITTEN;
        int rState = 0, refResult = -2;
        // The reference: which estimator (null for the grid or none), how it
        // was asked, what it gave.
        IRotationEstimation* referenceSource = nullptr;
        enum Asking { NONE, SINGLE, DELTA, PASSES, GRID, INVALID_STATE } asking = NONE;
        std::list<Matrix3x3> references;
        bool referenceValid = false;
        double convergence = 0.0;
        Vec reliability;
        bool fuseWithGyro = false, useIntegrated = false;
        bool fused = false;    // the gyro fusion made a step
        double factor = 1.0, factorFilter = 1.0;
        std::string debug;     // the iteration's diagnostic text
        std::string messages;  // the text handed to the service, if any
    };

    explicit FusionThread(InternalSensorFusion& service);
    FusionThread(InternalSensorFusion& service, Seams seams);
    // The steps after the loop: the magnetometer samples go back to the
    // service, the service's pointer to the internal source is cleared, and
    // the sources are deleted.
    ~FusionThread();
    FusionThread(const FusionThread&) = delete;
    FusionThread& operator=(const FusionThread&) = delete;

    // Creates the sources, filters and histories the iterations use and
    // configures the estimators. Does not report the thread running:
    // SocketMain does that right after.
    void setUp();
    // One iteration, its pause first. False once it has seen the exit request:
    // then it ends after the output records, before the hand-over.
    bool iterate();

    const Outcome& outcome() const { return out; }
    // The service's working records and warning levels as the latest
    // iteration left them. Only on the thread that iterates.
    const IMUData& workData() const;
    ISensor::WarningLevel workWarning(ISensorData::Type type) const;
    // The smoothed fix of the latest iteration (after the filter).
    const GPS_Data& currentFix() const { return gps; }
    double getMaxSpeed() const { return maxSpeed; }
    const GyroFusion* getGyroFusion() const { return gyroFusion.get(); }
    const SphereModel& getMagSphere() const { return sphere; }

    // Milliseconds of the time constant the dead reckoning lets the GPS
    // acceleration fade with, and its square: the acceleration shrinks by
    // 0.85 per second.
    static constexpr double kFadeSecs = 6.153129380622034;
    static constexpr double kFadeSecsSquared = 37.8610011746741;

private:
    // Set-up and the inertial steps (FusionThread.cpp).
    void pollSources(double now, uint32_t nowMs);
    void readInternalSource(double now);
    void restCalibration(double now);
    void magnetometerFit();
    void smoothInertial(double now);
    // The GPS steps (FusionThreadGps.cpp).
    void changeOfSource(double now);
    void filterFix(double now);
    void classifyFix(double now, uint32_t nowMs);
    void newFix(double now);
    void gpsRecord();
    bool deadReckon();
    // The fusion step and the outputs (FusionThreadFusion.cpp).
    void warningLevels();
    void referenceStateMachine(double now);
    void referenceRotations();
    void convergenceFactor(double now);
    void calibrationAndFusion(double now);
    void outputRecords(double now);
    void handOver();
    void askSingle(IRotationEstimation* e);
    void askDelta(IRotationEstimation* e);
    void askPasses(IRotationEstimation* e);
    void askGrid(IRotationEstimation* e);
    IRotationEstimation* estimator(int type) const;

    InternalSensorFusion& service;
    Seams seams;
    bool setUpDone = false;
    Outcome out;

    // Sources, in the order external (if any), internal.
    std::unique_ptr<ThreadInfo> threadHandle;
    std::unique_ptr<IDeviceDescriptor> device;
    std::vector<std::unique_ptr<IRawSource>> sources;
    std::vector<int> connectionStates;
    InternalRawDataSource* internal = nullptr;

    // The estimators' inputs, derived in one place with the harness.
    std::unique_ptr<EstimatorFeed> feed;
    EstimatorFeed::Estimators estimators;
    std::stringstream debug, messages;

    // GPS.
    std::unique_ptr<GPSLowPassFilter> lowPass;
    std::unique_ptr<GPS_Filter> gpsFilter;
    Extended_Acceleration_Subfilter* accelerationSubfilter = nullptr; // owned by gpsFilter
    GPS_Data gps, rawGps;
    IRawSource* gpsSource = nullptr;
    IRawSource* previousGpsSource = nullptr;
    bool haveFix = false; // a usable fix arrived since the start
    bool recordHoldsFix = false;
    std::string nmeaText;
    double lastGoodGpsTime = 0.0;
    int32_t maxGpsGapMs = 0;
    uint32_t lastNewFixMs = 0, previousTimeStamp = 0;
    GPS_Filter::FilterResult previousFilterResult = GPS_Filter::REJECTED;
    int messageDisplayMs = 30000;
    bool messageWarning = false;
    bool detailsDue = true;

    // The device's own sensors.
    Vec acc{0.0, -9.81, 0.0}, gyro, mag{0.0, 0.0, 1.0};
    double pressure = 1013.25, temperature = 0.0;
    double filteredPressure = 1013.25, pressureTime = 0.0;
    bool pressureInitialised = false, temperatureValid = false;
    double lastInternalTime = 0.0;
    Matrix3x3 integratedMatrix, deltaMatrix, fusedMatrix, rawRotation;
    double deltaStart = 0.0, deltaEnd = 0.0, rawRotationStart = 0.0;
    Vec blurredAcc{0.0, -1.0, 0.0}, blurredGyro;
    std::unique_ptr<SampleList<Vec, double>> accTrendList;
    std::unique_ptr<SampleList<double, double>> trackList;
    double consensusThreshold = 1.0;
    SphereModel sphere;
    std::unique_ptr<Ransac> magRansac;
    std::unique_ptr<GyroFusion> gyroFusion;

    // The fusion step.
    ISensor::WarningLevel warnings[ISensorData::TYPE_COUNT];
    double stateTime = 0.0;
    double factor = 1.0, factorFilter = 1.0, factorMinTime = 0.0, factorFilterTime = 0.0, forcedTime = 0.0;
    double calibrationChangeTime = 0.0;
    bool adaptConvergence = true;
    double maxSpeed = 60.0; // m/s
};
