#include "imu-flight/FusionThreadRun.h"

#include <algorithm>
#include <deque>

#include "fusion/AttitudeHelpers.h"
#include "fusion/FusionClock.h"
#include "fusion/FusionThread.h"
#include "fusion/InternalRawDataSource.h"
#include "fusion/SampleReplay.h"
#include "fusion/ThreadInfo.h"
#include "fusion/estimators/RotationEstimations.h"
#include "imu-flight/ImuTrajectory.h"
#include "util/angles.h"
#include "util/mathUtils.h"

namespace {
using Vec = irr::core::vector3d<double>;

constexpr double kSteadySecs = 3.0;
constexpr double kGapSecs = 2.0;

double fusionRunHorizontalMetres(double lonA, double latA, double lonB, double latB) {
    const Vec d = ChartPosition2Vector3df64({lonA, latA}, {lonB, latB}, 0.0, 10000.0);
    return std::sqrt(d.X * d.X + d.Z * d.Z);
}

// The truth of the last seconds: whether bank and pitch held within a degree.
class Steadiness {
public:
    void add(const ReferenceSample& r) {
        history.push_back(r);
        while (history.size() > 1 && history.front().t < r.t - kSteadySecs - 0.5) history.pop_front();
    }
    bool steady() const {
        if (history.empty() || history.back().t - history.front().t < kSteadySecs) return false;
        for (const ReferenceSample& h : history)
            if (std::fabs(h.rollDeg - history.back().rollDeg) > 1.0 ||
                std::fabs(h.pitchDeg - history.back().pitchDeg) > 1.0)
                return false;
        return true;
    }

private:
    std::deque<ReferenceSample> history;
};

// The spans of more than kGapSecs without a fix.
std::vector<std::pair<double, double>> fixGaps(const SampleFile& file) {
    std::vector<std::pair<double, double>> gaps;
    double last = -1.0;
    for (const RawSample& s : file.samples) {
        if (s.kind != RawSample::FIX) continue;
        if (last >= 0.0 && s.t - last > kGapSecs) gaps.emplace_back(last, s.t);
        last = s.t;
    }
    return gaps;
}
} // namespace

EulerAngles eulerAnglesOf(const Matrix3x3& a) {
    const Vec forward = a.getForwardVector(), up = a.getUpVector(), right = a.getColumn(0);
    return {std::atan2(-right.Y, up.Y) * kDegreesPerRadian,
            std::asin(std::clamp(forward.Y, -1.0, 1.0)) * kDegreesPerRadian,
            Angle0to360(std::atan2(forward.X, forward.Z) * kDegreesPerRadian)};
}

std::unique_ptr<InternalSensorFusion> makeFusionService(const FusionServiceSettings& s,
                                                        IRotationEstimation** estimators,
                                                        InternalSensorFusion::Environment environment,
                                                        ThreadInfo* guiThread) {
    // "data/calibration.ini" stays untouched: the service is never started, so it neither reads nor writes it.
    return std::make_unique<InternalSensorFusion>(
        std::move(environment), guiThread, estimators, std::string(), s.timeoutMs, 512, s.slerpPerSecond,
        s.rollContribution, s.fallbackKnots, 0.33, 0.33, 1.5, s.useGPSFilter, 1.0, 1.0, s.modeClass, s.estimatorType,
        0.4, 0.1, 0.24, 36000.0, s.attitudeEnabled, false, s.externalGNSS, nullptr);
}

FusionRunResult runFusionThread(const SampleFile& file, const FusionRunSetup& setup) {
    FusionClock::SteppedScope clock(0.0);
    FusionRunResult result;
    result.duration = file.duration();

    ThreadInfo gui(nullptr);
    std::unique_ptr<InternalSensorFusion> own;
    if (!setup.madeService) {
        static const RotationEstimationFactories factories = createRotationEstimationFactories();
        RotationEstimations made = createRotationEstimations(factories);
        IRotationEstimation* estimators[IRotationEstimationFactory::TYPE_COUNT] = {};
        for (size_t i = 0; i < made.size(); ++i) estimators[i] = made[i].release();
        own = makeFusionService(setup.service, estimators, InternalSensorFusion::Environment(), &gui);
    }
    InternalSensorFusion& service = setup.madeService ? *setup.madeService : *own;

    FusionThread::Seams seams;
    seams.pauseMs = 0;
    seams.internal = [&file](ThreadInfo* handle) {
        auto source = std::make_unique<InternalRawDataSource>(handle, 0);
        source->setFeeder(std::make_unique<SampleReplay>(file, 0.0, false));
        return source;
    };
    FusionThread thread(service, seams);
    thread.setUp();
    if (setup.serviceInstallation != Vec()) service.setCalibration(installationMatrix(setup.serviceInstallation));

    const std::vector<std::pair<double, double>> gaps = fixGaps(file);
    size_t nextRef = 0;
    Steadiness steadiness;
    bool inTurn = false, recovering = false;
    double turnEnd = 0.0;
    for (long i = 1; i * setup.stepSecs <= result.duration + 1e-9; ++i) {
        const double t = i * setup.stepSecs;
        FusionClock::setStepped(t);
        thread.iterate();
        ++result.iterations;
        if (setup.each) setup.each(thread, t);
        const IMUData& data = thread.workData();
        for (; nextRef < file.references.size() && file.references[nextRef].t <= t; ++nextRef) {
            const ReferenceSample& r = file.references[nextRef];
            steadiness.add(r);
            if (t < setup.judgeFrom) continue;
            const Matrix3x3 truth =
                ImuTrajectory::attitudeOf(r.headingDeg, r.pitchDeg, r.rollDeg) * setup.installation;
            const EulerAngles e = eulerAnglesOf(data.attitude.matrix), te = eulerAnglesOf(truth);
            const double roll = e.roll - te.roll, pitch = e.pitch - te.pitch;
            const double heading = Angle180(e.heading - te.heading);
            auto add = [&](AttitudeStat& s) {
                s.roll.add(roll);
                s.pitch.add(pitch);
                s.heading.add(heading);
            };
            add(result.all);
            const bool slip = r.full && std::fabs(r.rollDeg) > 1.0 && std::fabs(Angle180(r.headingDeg - r.trackDeg)) > 1.0;
            const bool steady = steadiness.steady() && !slip;
            if (steady && std::fabs(r.rollDeg) < 1.0) add(result.level);
            if (steady && std::fabs(r.rollDeg) > 10.0) {
                add(result.turns);
                if (std::fabs(r.rollDeg) > 25.0 && std::fabs(r.rollDeg) < 35.0) add(result.turns30);
                ++result.turnSamples;
                if (e.roll * r.rollDeg <= 0.0) ++result.wrongSide;
            }
            // A turn ends when the truth is level again.
            if (std::fabs(r.rollDeg) > 10.0) {
                if (recovering) result.recoverySecs.push_back(-1.0);
                inTurn = true;
                recovering = false;
            } else if (inTurn && std::fabs(r.rollDeg) < 1.0) {
                inTurn = false;
                recovering = true;
                turnEnd = r.t;
            }
            if (recovering && std::fabs(roll) < 2.0 && std::fabs(pitch) < 2.0) {
                result.recoverySecs.push_back(r.t - turnEnd);
                recovering = false;
            }
            if (!r.full) continue;
            const double metres =
                fusionRunHorizontalMetres(data.gps.longitude, data.gps.latitude, r.longitude, r.latitude);
            const auto gap = std::find_if(gaps.begin(), gaps.end(),
                                          [&](const std::pair<double, double>& g) { return r.t > g.first && r.t < g.second; });
            if (gap == gaps.end()) {
                result.positionWorstM = std::max(result.positionWorstM, metres);
                continue;
            }
            result.gapWorstM = std::max(result.gapWorstM, metres);
            const size_t index = static_cast<size_t>(gap - gaps.begin());
            if (result.gapEndM.size() <= index) result.gapEndM.resize(index + 1, 0.0);
            result.gapEndM[index] = metres;
        }
    }
    if (recovering) result.recoverySecs.push_back(-1.0);
    return result;
}
