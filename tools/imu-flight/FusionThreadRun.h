// The on-device fusion over a flown or recorded sample file, iteration by
// iteration on the stepped fusion clock: a service that is never started, its
// thread's set-up with the file's replay as the internal source, and the
// published records against the file's truth ("ref" lines), judged by
// manoeuvre: level flight, steady turns, the recovery after a turn, and the
// position through the gaps between fixes. For the tests, the benchmarks and
// the replay command.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "fusion/InternalSensorFusion.h"
#include "fusion/SampleFile.h"
#include "fusion/estimators/IRotationEstimationFactory.h"
#include "util/matrix.h"

class FusionThread;

// The fusion settings a replay uses, with the product's defaults.
struct FusionServiceSettings {
    int modeClass = 0;
    IRotationEstimationFactory::Type estimatorType = IRotationEstimationFactory::ACC_AND_MAG_AT_0_VELOCITY;
    bool useGPSFilter = true;
    bool attitudeEnabled = true;
    bool externalGNSS = false;
    double fallbackKnots = 120.0;
    double rollContribution = 0.25;
    double slerpPerSecond = 0.7;
    int timeoutMs = 2000;
};

// A service over the estimators (it owns them) with these settings, not started.
std::unique_ptr<InternalSensorFusion> makeFusionService(const FusionServiceSettings& settings,
                                                        IRotationEstimation** estimators,
                                                        InternalSensorFusion::Environment environment,
                                                        ThreadInfo* guiThread);

struct AngleStat {
    double sum = 0.0, sumSquares = 0.0, worst = 0.0;
    long count = 0;
    void add(double e) {
        sum += e;
        sumSquares += e * e;
        worst = std::fmax(worst, std::fabs(e));
        ++count;
    }
    double rms() const { return count ? std::sqrt(sumSquares / count) : 0.0; }
    // The signed mean: a lean to one side that the rms alone does not tell.
    double mean() const { return count ? sum / count : 0.0; }
};
struct AttitudeStat {
    AngleStat roll, pitch, heading; // degrees, published less true
};

struct FusionRunSetup {
    FusionServiceSettings service;
    double stepSecs = 0.01; // between iterations
    // Device axes to aircraft axes (the simulator's installation): the truth
    // is the aircraft's, the published attitude the device's.
    Matrix3x3 installation;
    // The installation angles (pitch, yaw, roll, degrees) the service holds,
    // handed to the thread as a started service hands over those of its
    // calibration file. Zero: none handed over.
    irr::core::vector3d<double> serviceInstallation;
    // Attitude errors count from this time on (the start settles).
    double judgeFrom = 20.0;
    // Sees every iteration (the thread, the time).
    std::function<void(const FusionThread&, double)> each;
    // A service made elsewhere (a sensor's, as its factory set it up), never
    // started, to run instead of one of `service`'s settings; it keeps its
    // own estimators and stays its owner's.
    InternalSensorFusion* madeService = nullptr;
};

struct FusionRunResult {
    AttitudeStat all, level, turns; // level: |bank| < 1, turns: |bank| > 10, both steady for 3 s, no slip
    AttitudeStat turns30;                // the steady turns of 25 to 35 degrees of bank
    long turnSamples = 0, wrongSide = 0; // in the steady turns: published bank on the other side
    // Per turn end (the truth level again): seconds until roll and pitch are
    // both within 2 degrees of the truth, or -1 when they never were before the next turn.
    std::vector<double> recoverySecs;
    // Horizontal position error (m) at the truth samples in the gaps of more
    // than 2 s between fixes: the worst, and the one at the end of each gap.
    double gapWorstM = 0.0;
    std::vector<double> gapEndM;
    double positionWorstM = 0.0; // outside the gaps, after judgeFrom
    long iterations = 0;
    double duration = 0.0;
};

FusionRunResult runFusionThread(const SampleFile& file, const FusionRunSetup& setup);

// Roll (right wing down), pitch (nose up) and heading of an attitude, degrees.
struct EulerAngles {
    double roll, pitch, heading;
};
EulerAngles eulerAnglesOf(const Matrix3x3& attitude);
