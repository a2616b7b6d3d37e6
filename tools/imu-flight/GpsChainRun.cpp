#include "imu-flight/GpsChainRun.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "fusion/Extended_Acceleration_Subfilter.h"
#include "fusion/FusionClock.h"
#include "fusion/GPSLowPassFilter.h"
#include "fusion/GPS_Filter.h"
#include "fusion/Ransac.h"
#include "fusion/SampleReplay.h"
#include "fusion/SphereModel.h"
#include "sensors/Altitude_Data.h"
#include "sensors/GPSExtrapolation.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Position_Data.h"
#include "util/mathUtils.h"

using Vec = irr::core::vector3d<double>;

namespace {
constexpr double kChainG = 9.81;

long msOf(double t) { return std::lround(t * 1000.0); }

double horizontalMetres(double lonA, double latA, double lonB, double latB) {
    const Vec d = ChartPosition2Vector3df64({lonA, latA}, {lonB, latB}, 0.0, 10000.0);
    return std::sqrt(d.X * d.X + d.Z * d.Z);
}
} // namespace

GpsChainResult runGpsChain(const SampleFile& file, const GpsChainSetup& setup) {
    FusionClock::SteppedScope clock(0.0);
    GpsChainResult result;
    result.duration = file.duration();
    std::map<long, const ReferenceSample*> truth;
    for (const ReferenceSample& r : file.references)
        if (r.full) truth[msOf(r.t)] = &r;

    GPSLowPassFilter lowPass(0.3333333333333333);
    GPS_Filter filter;
    auto* subfilter = new Extended_Acceleration_Subfilter(kChainG * setup.maxAcc);
    filter.addSubFilter(subfilter);
    Ransac ransac(10.0, 100, setup.seed);
    SphereModel sphere;

    GPS_Data latest; // the source's fix: the default record until one arrives
    Vec acc(0.0, -kChainG, 0.0);
    uint32_t lastStamp = 0;
    for (const RawSample& s : file.samples) {
        FusionClock::setStepped(s.t);
        if (s.kind == RawSample::FIX) {
            latest = fixRecord(file.fixes[static_cast<size_t>(s.fix)], s.t);
            GpsVerdict v;
            v.t = s.t;
            v.jump = latest.satellites <= 4;
            result.verdicts.push_back(v);
            continue;
        }
        if (s.kind == RawSample::MAG) {
            if (!setup.fitMagnetometer) continue;
            ransac.addSample(s.a);
            if (!sphere.isInsideConsensusSet(s.a, 1.0)) {
                ++result.refits;
                if (!ransac.detectModel(&sphere, 1.0, 100).empty()) result.centres.emplace_back(s.t, sphere.getCentre());
            }
            continue;
        }
        if (s.kind != RawSample::IMU || !setup.filterGps) continue;
        // One pass of the thread: smoothing, the filter, withdrawal of a refused fix.
        acc = s.a;
        GPS_Data smoothed = lowPass.filter(&latest);
        subfilter->setRelativeAcceleration(acc, s.t);
        const GPS_Filter::FilterResult verdict = filter.filter(&smoothed, s.t);
        if (verdict == GPS_Filter::REJECTED) {
            lowPass.popLast();
            if (!result.verdicts.empty()) result.verdicts.back().refused = true;
        }
        if (latest.timeStamp == lastStamp || result.verdicts.empty()) continue;
        lastStamp = latest.timeStamp;
        const GpsVerdict& v = result.verdicts.back();
        auto r = truth.find(msOf(v.t));
        if (verdict == GPS_Filter::ACCEPTED && r != truth.end() && std::fabs(r->second->rollDeg) > 10.0) {
            const GPS_Data& current = *filter.getCurrentData();
            result.turnLagM.push_back(
                horizontalMetres(r->second->longitude, r->second->latitude, current.longitude, current.latitude));
        }
    }
    return result;
}

ExtrapolationErrors runExtrapolation(const SampleFile& file) {
    double now = 0.0;
    GPSExtrapolation extrapolation([&now] { return now; },
                                   [&now] { return static_cast<uint32_t>(std::floor(now * 1000.0)); });
    ExtrapolationErrors errors;
    size_t next = 0;
    double lastFix = -1.0;
    for (const ReferenceSample& r : file.references) {
        for (; next < file.samples.size() && file.samples[next].t <= r.t; ++next) {
            const RawSample& s = file.samples[next];
            if (s.kind != RawSample::FIX) continue;
            now = s.t;
            GPS_Data fix = fixRecord(file.fixes[static_cast<size_t>(s.fix)], s.t);
            extrapolation.update(true, &fix, nullptr, nullptr, nullptr);
            lastFix = s.t;
        }
        if (!r.full || lastFix < 0.0 || r.t - lastFix < 1e-6) continue;
        now = r.t;
        GPS_Data gps;
        Position_Data position;
        Altitude_Data altitude;
        if (!extrapolation.update(false, &gps, &position, nullptr, &altitude)) continue;
        errors.horizontalM.push_back(horizontalMetres(r.longitude, r.latitude, position.longitude, position.latitude));
        errors.verticalM.push_back(std::fabs(altitude.value - r.altitudeM));
    }
    return errors;
}

Spread spreadOf(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (double v : values) sum += v;
    s.mean = sum / static_cast<double>(values.size());
    s.p95 = values[static_cast<size_t>(0.95 * static_cast<double>(values.size() - 1))];
    s.max = values.back();
    return s;
}
