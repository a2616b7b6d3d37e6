// Short time-stamped histories of the inputs of the estimators that work with
// the gyro's measured rotations and with acceleration averaged over a window:
// the device's rotations between two instants, the device-frame acceleration
// samples with their mean over a window, and the value of a sample list at any
// time. Times are seconds on the fusion clock. Each history belongs to one
// estimator and is used by the fusion thread only.
#pragma once

#include <algorithm>
#include <deque>
#include <list>
#include <utility>

#include <irrlicht/vector3d.h>

#include "util/SampleList.h"
#include "util/matrix.h"

// The rotation of the device frame from timeFrom to timeTo: a device vector at
// timeTo times `rotation` is the same vector in the device frame at timeFrom.
struct DeltaRotation {
    Matrix3x3 rotation;
    double timeFrom = 0.0;
    double timeTo = 0.0;
};

class DeltaRotationList {
public:
    // Holds about `span` seconds of rotations behind the newest one.
    explicit DeltaRotationList(double span) : mSpan(span) {}

    // Appends a copy, then drops the rotations that ended before the newest
    // one's start minus the span (a rotation that straddles that cut stays).
    void addSample(const DeltaRotation& sample);
    // The rotations that lie in [from, to] (1 ms tolerance), oldest leftmost;
    // on the way every rotation that ended before `pruneBefore` is dropped,
    // whether it entered the product or not. Identity when none lies inside.
    Matrix3x3 integrate(double from, double to, double pruneBefore);
    // The same product without dropping anything; the walk ends at the first
    // rotation that starts 2 ms or more after `to`.
    Matrix3x3 integrate(double from, double to) const;
    // The newest rotation; an identity over [0, 0] when the list is empty.
    const DeltaRotation& getLast() const;

    size_t size() const { return mSamples.size(); }
    const std::list<DeltaRotation>& samples() const { return mSamples; }

private:
    double mSpan;
    std::list<DeltaRotation> mSamples;
};

// Device-frame acceleration samples (m/s²) in time order, with their
// time-weighted mean over a window.
class AccelerationHistory {
public:
    AccelerationHistory(double minSpacing, double maxAge) : mMinSpacing(minSpacing), mMaxAge(maxAge) {}

    // Stores the sample when it is at least the minimum spacing newer than
    // the newest one (or the history is empty); then drops the samples older
    // than `time` minus the maximum age, the new one's time deciding even
    // when it was not stored.
    void add(const irr::core::vector3d<double>& acceleration, double time);
    // Drops the samples older than t0. False, with `mean` untouched, when no
    // sample is left; else the trapezoidal mean over [t0, t1], the first
    // sample held back to t0 and the last one taken held up to t1. Callers
    // keep t0 below t1.
    bool meanOver(double t0, double t1, irr::core::vector3d<double>& mean);
    // The same mean over [lo, hi] for GPS spans, which also consumes what it
    // used: of the samples taken, those stamped before `pruneBefore` are
    // dropped, the first one (held back to lo) only when `dropFirst`.
    bool meanOverSpan(double lo, double hi, double pruneBefore, bool dropFirst, irr::core::vector3d<double>& mean);

    size_t size() const { return mSamples.size(); }
    double oldestTime() const { return mSamples.empty() ? 0.0 : mSamples.front().second; }
    const std::deque<std::pair<irr::core::vector3d<double>, double>>& samples() const { return mSamples; }

private:
    // Times never decrease, so the old samples are always at the front.
    std::deque<std::pair<irr::core::vector3d<double>, double>> mSamples;
    double mMinSpacing;
    double mMaxAge;
};

// Two values kept with these histories; nothing reads them yet.
struct AbsVelocity {
    double first = 0.0;
    double second = 0.0;
    AbsVelocity() = default;
    AbsVelocity(double first, double second) : first(first), second(second) {}
};

// The list's value at `time`, linear between the two samples around it and
// extrapolated from the first or last pair beyond the ends; a list of one
// sample gives that sample. Changes nothing.
template <typename T>
T sampleListValueAt(const SampleList<T, double>& list, double time) {
    const std::deque<T>& values = list.getValues();
    const std::deque<double>& times = list.getTimes();
    const size_t n = values.size();
    if (n == 0) return T();
    if (n == 1) return values.front();
    // The first sample after `time`, from the second on; the last pair beyond
    // the newest sample. The times increase, so a binary search finds it.
    size_t i = static_cast<size_t>(std::upper_bound(times.begin() + 1, times.end(), time) - times.begin());
    if (i >= n) i = n - 1;
    const double span = times[i] - times[i - 1];
    if (!(span != 0.0)) return values[i];
    return values[i - 1] * ((times[i] - time) / span) + values[i] * ((time - times[i - 1]) / span);
}
