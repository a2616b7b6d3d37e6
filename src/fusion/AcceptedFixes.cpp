#include "fusion/AcceptedFixes.h"

#include <cmath>

#include "sensors/GPS_Data.h"
#include "util/mathUtils.h"

namespace {
constexpr double kShortest = 1e-8; // s
constexpr double kFrameHalfSize = 10000.0; // m
} // namespace

bool AcceptedFixes::Spans::degenerate() const {
    return std::fabs(tmt0) <= kShortest || std::fabs(t0mt1) <= kShortest || std::fabs(tmt) <= kShortest ||
           std::fabs(tmt1) <= kShortest;
}

AcceptedFixes::Spans AcceptedFixes::spansAt(double t) const {
    Spans s;
    s.tmt0 = t - newestTime;
    s.t0mt1 = newestTime - previousTime;
    s.tmt = (t + newestTime) / 2.0 - (newestTime + previousTime) / 2.0;
    s.tmt1 = t - previousTime;
    return s;
}

AcceptedFixes::Vec AcceptedFixes::accelerationOf(const Spans& spans, const GPS_Data& fix) const {
    const ChartPosition centre{fix.longitude, fix.latitude};
    const Vec p0 = ChartPosition2Vector3df64(centre, *newest, newestAltitude, kFrameHalfSize);
    const Vec p1 = ChartPosition2Vector3df64(centre, *previous, previousAltitude, kFrameHalfSize);
    const Vec f(0.0, fix.altitude, 0.0);
    const Vec va = (f - p0) / spans.tmt0;
    const Vec vb = (p0 - p1) / spans.t0mt1;
    return (va - vb) / spans.tmt;
}

void AcceptedFixes::shift(const GPS_Data& fix, double t) {
    previous = newest;
    previousAltitude = newestAltitude;
    previousTime = newestTime;
    newest = ChartPosition{fix.longitude, fix.latitude};
    newestAltitude = fix.altitude;
    newestTime = t;
}

void AcceptedFixes::reset() {
    newest.reset();
    previous.reset();
}
