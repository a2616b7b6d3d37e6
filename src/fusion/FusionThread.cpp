// The set-up, the order of one iteration and its first steps: the sources
// polled, the device's own sensors read, the pressure filter, the calibration
// at rest, the magnetometer fit and the smoothing of the inertial samples.
#include "fusion/FusionThread.h"

#include <ctime>

#include <cmath>
#include <cstdio>
#include <iomanip>

#include "fusion/ExternalRawDataSource.h"
#include "fusion/Extended_Acceleration_Subfilter.h"
#include "fusion/FusionClock.h"
#include "fusion/GyroFusion.h"
#include "fusion/InternalRawDataSource.h"
#include "fusion/InternalSensorFusion.h"
#include "fusion/SampleReplay.h"
#include "fusion/ThreadInfo.h"
#include "sensors/devices/BluetoothDevice.h"
#include "util/angles.h"
#include "util/timing.h"
#include "util/units.h"

namespace {
using Vec = irr::core::vector3d<double>;
constexpr double kGravity = 9.81;
// The pressure filter keeps a fifth of the old value per second.
constexpr double kPressureDecay = -1.6094379124341003;
// The magnetometer fit's seed on a stepped clock (tests and replays), so
// that such a run fits the same way every time.
constexpr uint32_t kSteppedRansacSeed = 1;

// A record the GPS may be judged by: a fix with a position.
bool usableFix(const GPS_Data& fix) { return fix.fixQuality != 0 && fix.positionAvailable; }

SampleList<Vec, double>* trendList(double sigma) {
    auto* derivative = new SampleList<Vec, double>(Vec(), 0.0, nullptr, nullptr, 0.001, 0.667, false, 0.667);
    return new SampleList<Vec, double>(Vec(0.0, -1.0, 0.0), 0.0, nullptr, derivative, 0.001, sigma, false, sigma);
}
} // namespace

uint32_t magnetometerFitSeed() {
    // In flight each start draws its own samples for the fit, so that one
    // unlucky draw is not repeated on every start.
    if (FusionClock::isStepped()) return kSteppedRansacSeed;
    return static_cast<uint32_t>(std::time(nullptr));
}

FusionThread::FusionThread(InternalSensorFusion& service) : FusionThread(service, Seams()) {}

FusionThread::FusionThread(InternalSensorFusion& service, Seams seams) : service(service), seams(std::move(seams)) {
    for (auto& w : warnings) w = ISensor::WRONG;
}

FusionThread::~FusionThread() {
    if (!setUpDone) return;
    // The destructor of the service stores these once it has joined the thread.
    service.mMagSamples = magRansac->getMeasurements();
    {
        std::lock_guard<std::mutex> lock(service.mMessageMutex);
        service.mInternalSource = nullptr;
    }
    internal = nullptr;
    sources.clear();
    device.reset();
}

const IMUData& FusionThread::workData() const { return service.mWorkData; }

ISensor::WarningLevel FusionThread::workWarning(ISensorData::Type type) const { return service.mWorkWarnings[type]; }

void FusionThread::setUp() {
    std::printf("SocketMain start\n");
    const double now = FusionClock::getSecs();
    threadHandle = std::make_unique<ThreadInfo>(nullptr);
    rawRotationStart = now;

    if (service.mExternalGNSSSource) {
        if (service.mExternalGNSS) device = std::make_unique<BluetoothDevice>(service.mGNSSDevice);
        std::unique_ptr<IRawSource> external =
            seams.external ? seams.external(device.get(), threadHandle.get())
                           : std::make_unique<ExternalRawDataSource>(device.get(), threadHandle.get(),
                                                                     service.mExternalBufferSize, service.mTimeout,
                                                                     2 * service.mTimeout);
        sources.push_back(std::move(external));
        connectionStates.push_back(InternalSensorFusion::NOT_CONNECTED_YET);
    }
    std::unique_ptr<InternalRawDataSource> own = seams.internal
                                                     ? seams.internal(threadHandle.get())
                                                     : createInternalRawDataSource(threadHandle.get(), 2 * service.mTimeout);
    internal = own.get();
    sources.push_back(std::move(own));
    connectionStates.push_back(InternalSensorFusion::CONNECTED);
    {
        std::lock_guard<std::mutex> lock(service.mMessageMutex);
        service.mInternalSource = internal;
    }

    lowPass = std::make_unique<GPSLowPassFilter>(1.0 / 3.0);
    gpsFilter = std::make_unique<GPS_Filter>();
    accelerationSubfilter = new Extended_Acceleration_Subfilter(kGravity * service.mMaxAcc);
    gpsFilter->addSubFilter(accelerationSubfilter);
    lastGoodGpsTime = now;
    maxGpsGapMs = static_cast<int32_t>(3 * service.mTimeout);
    stateTime = now;
    deltaStart = deltaEnd = now;
    factorFilterTime = now;
    forcedTime = now - 2.0;
    magRansac = std::make_unique<Ransac>(10.0, 100, magnetometerFitSeed());

    EstimatorFeedSettings settings;
    settings.accSigma = service.mAccSigma;
    settings.magSigma = service.mMagSigma;
    settings.angularSigma = service.mAngularSigma;
    settings.slerpPerSecond = service.mSlerpPerSecond;
    settings.gpsK = service.mGpsK;
    estimators.assign(service.mEstimators, service.mEstimators + IRotationEstimationFactory::TYPE_COUNT);
    {
        std::lock_guard<std::mutex> lock(service.mOutputMutex);
        settings.fallbackSpeedKnots = service.mFallbackSpeed;
        feed = std::make_unique<EstimatorFeed>(settings, now);
        feed->configure(estimators, &debug);
    }

    for (const Vec& sample : service.mMagSamples) magRansac->addSample(sample);
    magRansac->detectModel(&sphere, 1.0, 100);
    internal->setMagCalibration(threadHandle.get(), -sphere.getCentre().X, -sphere.getCentre().Y,
                                -sphere.getCentre().Z);

    gyroFusion = std::make_unique<GyroFusion>(service.mAutoCalibFactor, service.mRestAccThreshold,
                                              service.mRestGyrThreshold, service.mAutoCalibRecoveryTime);
    accTrendList.reset(trendList(service.mAccSigma));
    auto* trackRate = new SampleList<double, double>(0.0, 0.0, nullptr, nullptr, 0.025, 1.0, false, 1.0);
    trackList = std::make_unique<SampleList<double, double>>(0.0, 0.0, nullptr, trackRate, 0.025, 1.0, true, 1.0);
    setUpDone = true;
}

bool FusionThread::iterate() {
    if (seams.pauseMs) delay(seams.pauseMs);
    debug.str("");
    debug.clear();
    messages.str("");
    messages.clear();

    bool exit;
    {
        std::lock_guard<std::mutex> lock(service.mExitMutex);
        exit = service.mExit;
    }
    if (exit) std::printf("SocketMain mExit true\n");

    const uint32_t nowMs = FusionClock::getMilliSecs();
    const double now = FusionClock::getSecs();
    gps = GPS_Data();
    out.newFix = false;
    out.gpsRecord = Outcome::NOT_WRITTEN;

    pollSources(now, nowMs);
    rawGps = gps;
    // Without a usable fix the smoothed one of the last fix stands.
    gps = lowPass->filter(out.gotGps ? &gps : nullptr);
    if (internal) readInternalSource(now);
    for (auto& source : sources) source->unLock();

    if (gpsSource != previousGpsSource) changeOfSource(now);
    filterFix(now);
    out.rating = gpsFilter->getGPSQualityRating();
    feed->judged(estimators, out.filterResult, out.rating);
    classifyFix(now, nowMs);
    newFix(now);
    smoothInertial(now);
    gpsRecord();

    warningLevels();
    referenceStateMachine(now);
    referenceRotations();
    convergenceFactor(now);
    calibrationAndFusion(now);
    outputRecords(now);
    out.debug = debug.str();
    if (exit) return false;

    handOver();
    detailsDue = false;
    previousFilterResult = out.filterResult;
    previousTimeStamp = gps.timeStamp;
    previousGpsSource = gpsSource;
    return true;
}

void FusionThread::pollSources(double /*now*/, uint32_t nowMs) {
    gpsSource = nullptr;
    out.gotGps = false;
    out.allConnected = true;
    messageWarning = false;
    for (size_t i = 0; i < sources.size(); ++i) {
        IRawSource& source = *sources[i];
        source.receiveAndLockData(threadHandle.get(), nowMs);
        if (source.getConnectivity()) {
            if (connectionStates[i] != InternalSensorFusion::CONNECTED)
                messages << "Connection established: " << source.getName() << "\n";
            connectionStates[i] = InternalSensorFusion::CONNECTED;
            if (!gpsSource) {
                GPS_Data fix;
                if (source.getGPS(fix) && usableFix(fix)) {
                    gps = fix;
                    out.gotGps = true;
                    haveFix = true;
                    gpsSource = &source;
                }
                nmeaText = source.getRawNMEA();
            }
        } else {
            out.allConnected = false;
            if (connectionStates[i] != InternalSensorFusion::CONNECTION_LOST) {
                messages << "Connection lost: " << source.getName() << "\n";
                connectionStates[i] = InternalSensorFusion::CONNECTION_LOST;
                messageWarning = true;
            }
        }
    }
}

void FusionThread::readInternalSource(double now) {
    double period = 0.0;
    if (internal->getSamplePeriod(period)) debug << "samplePeriod: " << period << "\n";
    temperatureValid = internal->getTemperature(temperature);
    out.pressureValid = internal->getPressure(pressure);
    if (out.pressureValid) {
        if (!pressureInitialised) {
            filteredPressure = pressure;
            pressureTime = now;
            pressureInitialised = true;
        } else if (now - pressureTime > 0.001) {
            const double k = std::exp(kPressureDecay * (now - pressureTime));
            filteredPressure = (1.0 - k) * pressure + k * filteredPressure;
            pressureTime = now;
        }
    }
    out.accValid = internal->getAcc(acc);
    out.gyroValid = internal->getGyro(gyro);
    out.magValid = internal->getMag(mag);
    internal->getIntegratedMatrix(integratedMatrix);
    double t0 = 0.0, t1 = 0.0;
    internal->getDeltaMatrix(deltaMatrix, t0, t1);
    // The source's interval, moved onto this thread's clock.
    deltaEnd = now;
    deltaStart = now - (t1 - t0);

    if (out.accValid && out.gyroValid) restCalibration(now);
    if (out.magValid) magnetometerFit();
    lastInternalTime = now;
}

void FusionThread::restCalibration(double now) {
    if (gyroFusion->detectRest(acc, mag, gyro, gps.groundSpeed, now, true, true, out.magValid) !=
        GyroFusion::REST_WINDOW_DONE)
        return;
    Vec offset;
    double lengthOffset = 0.0;
    gyroFusion->getRestParams(offset, lengthOffset);
    {
        std::lock_guard<std::mutex> lock(service.mCalibrationMutex);
        // The previous correction has not reached the source yet: this window's
        // offset was measured against the old one.
        if (service.mCalibrationBiasChanged) return;
        service.mGyroBias += offset;
        service.mAccLenBias += lengthOffset;
        service.mManualCalibrationTime = -static_cast<int64_t>(service.mAutoCalibRecoveryTime);
        service.mRestCalibrationTime = static_cast<int64_t>(now);
        service.mCalibrationBiasChanged = true;
    }
    std::ostringstream line;
    line << "Rest calib offset: " << offset.X << ", " << offset.Y << ", " << offset.Z << "\n";
    service.log(line.str());
}

void FusionThread::magnetometerFit() {
    Vec raw;
    if (!internal->getUnCalibratedMag(raw)) return;
    magRansac->addSample(raw);
    if (sphere.isInsideConsensusSet(raw, consensusThreshold)) return;
    if (magRansac->detectModel(&sphere, 1.0, 100).empty()) return;
    const Vec& c = sphere.getCentre();
    internal->setMagCalibration(threadHandle.get(), -c.X, -c.Y, -c.Z);
}

void FusionThread::smoothInertial(double now) {
    InertialReading reading;
    reading.acc = acc;
    reading.gyro = gyro;
    reading.mag = mag;
    reading.accValid = out.accValid;
    reading.gyroValid = out.gyroValid;
    reading.magValid = out.magValid;
    reading.delta = deltaMatrix;
    reading.deltaFrom = deltaStart;
    reading.deltaTo = deltaEnd;
    feed->inertial(estimators, reading, now);
    blurredAcc = feed->blurredAcceleration();
    accTrendList->addSample(blurredAcc, feed->blurredAccelerationTime());
    blurredGyro = feed->blurredRotationRate();
    if (!out.gyroValid) {
        // No rotation rate: the turn rate from the track.
        trackList->addSample(gps.groundTrack, gps.timeStamp / 1000.0);
        blurredGyro = Vec(0.0, trackList->getDerivativeList()->getNewestValue() / kDegreesPerRadian, 0.0);
    }
}
