#include "fusion/estimators/DeltaRotation.h"

using Vec = irr::core::vector3d<double>;

namespace {
// The rotations of a window take a millisecond of tolerance at both ends.
constexpr double kWindowTolerance = 0.001;
} // namespace

void DeltaRotationList::addSample(const DeltaRotation& sample) {
    mSamples.push_back(sample);
    const double cut = sample.timeFrom - mSpan - 0.001;
    for (auto it = mSamples.begin(); it != mSamples.end();) {
        const bool newest = std::next(it) == mSamples.end();
        if (it->timeTo < cut) {
            it = mSamples.erase(it);
        } else if (it->timeFrom > cut) {
            break;
        } else {
            ++it;
        }
        if (newest) break;
    }
}

Matrix3x3 DeltaRotationList::integrate(double from, double to, double pruneBefore) {
    Matrix3x3 result;
    for (auto it = mSamples.begin(); it != mSamples.end();) {
        if (it->timeFrom >= from - kWindowTolerance && it->timeTo <= to + kWindowTolerance) result = result * it->rotation;
        if (it->timeTo < pruneBefore) {
            it = mSamples.erase(it);
        } else {
            ++it;
        }
    }
    return result;
}

Matrix3x3 DeltaRotationList::integrate(double from, double to) const {
    Matrix3x3 result;
    for (const DeltaRotation& s : mSamples) {
        if (s.timeFrom >= from - kWindowTolerance && s.timeTo <= to + kWindowTolerance) {
            result = result * s.rotation;
        } else if (s.timeFrom >= to + 2.0 * kWindowTolerance) {
            break;
        }
    }
    return result;
}

const DeltaRotation& DeltaRotationList::getLast() const {
    static const DeltaRotation none;
    return mSamples.empty() ? none : mSamples.back();
}

void AccelerationHistory::add(const Vec& acceleration, double time) {
    if (mSamples.empty() || time - mSamples.back().second >= mMinSpacing) mSamples.emplace_back(acceleration, time);
    const double cut = time - mMaxAge;
    while (!mSamples.empty() && mSamples.front().second < cut) mSamples.pop_front();
}

bool AccelerationHistory::meanOver(double t0, double t1, Vec& mean) {
    // Nothing taken lies before t0: only the samples before the window go.
    return meanOverSpan(t0, t1, t0, false, mean);
}

bool AccelerationHistory::meanOverSpan(double lo, double hi, double pruneBefore, bool dropFirst, Vec& mean) {
    while (!mSamples.empty() && mSamples.front().second < lo) mSamples.pop_front();
    if (mSamples.empty()) return false;
    auto it = mSamples.begin();
    Vec last = it->first;
    double e = it->second;
    Vec sum = last * (e - lo);
    // Times never decrease: the samples to drop are the front of those taken.
    size_t taken = 1, consumed = dropFirst && e < pruneBefore ? 1 : 0, keptFirst = consumed ? 0 : 1;
    for (++it; it != mSamples.end() && it->second <= hi; ++it, ++taken) {
        sum += (it->first + last) * (0.5 * (it->second - e));
        last = it->first;
        e = it->second;
        if (e < pruneBefore) consumed = taken + 1;
    }
    sum += last * (hi - e);
    mean = sum * (1.0 / (hi - lo));
    if (consumed > keptFirst)
        mSamples.erase(mSamples.begin() + static_cast<long>(keptFirst), mSamples.begin() + static_cast<long>(consumed));
    return true;
}
