// A bounded time series of samples (times in seconds) with a Gaussian-smoothed
// last value, and optional chained lists that are fed the series' derivative
// (change per second between the two newest samples, at their middle time) and
// its running integral (trapezoidal rule) as samples arrive. A list always holds
// at least one sample, the one it was constructed with. Value types: double,
// and the engine's vector3d<double> (folding and smoothing work per component).
#pragma once

#include <cmath>
#include <deque>
#include <iterator>
#include <memory>

#include "util/airData.h"
#include "util/mathUtils.h"

template <typename T, typename Time = double>
class SampleList {
public:
    // Takes ownership of both lists (null allowed). The capacity is three sigmas of
    // history at the densest spacing: int(3 * sigma / minSpacing).
    SampleList(T initialValue, Time initialTime, SampleList* integralList, SampleList* derivativeList, Time minSpacing,
               Time sigma, bool wrap180, Time secondSigma)
        : values{initialValue},
          times{initialTime},
          capacity(capacityFor(sigma, minSpacing)),
          integralList(integralList),
          derivativeList(derivativeList),
          minSpacing(minSpacing),
          sigma(sigma),
          secondSigma(secondSigma),
          blurredValue(),
          wrap180(wrap180) {}

    SampleList(const SampleList&) = delete;
    SampleList& operator=(const SampleList&) = delete;

    // Drops a sample that is not more than the minimum spacing after the newest
    // one, an older one included: a series never runs backwards in time.
    void addSample(T value, Time time) {
        if (time - times.back() <= minSpacing) return;
        blurredStale = rateStale = true;
        values.push_back(value);
        times.push_back(time);
        while (static_cast<int>(values.size()) > capacity && values.size() > 1) {
            values.pop_front();
            times.pop_front();
        }
        if (values.size() < 2) return;
        const Time t1 = times.back(), t0 = times[times.size() - 2];
        if (t1 == t0) return;
        const T y1 = values.back(), y0 = values[values.size() - 2];
        if (derivativeList) {
            T d = y1 - y0;
            if (wrap180) d = Angle180(d);
            derivativeList->addSample(d * (1.0 / (t1 - t0)), 0.5 * t0 + 0.5 * t1);
        }
        if (integralList) integralList->addSample(integralList->getNewestValue() + (y1 + y0) * (0.5 * (t1 - t0)), t1);
    }

    // The Gaussian-weighted mean of the held values, weighted by their age
    // behind the newest sample; cached until the next accepted sample.
    T calcLastValueBlured() {
        if (!blurredStale) return blurredValue;
        const Time newest = times.back();
        T sum = T();
        double weights = 0.0;
        Time weightedTime = 0.0;
        // A sigma of 0 or less weighs the newest sample alone. The weight is
        // gauss(newest - time, sigma), written out: this loop visits up to
        // thousands of samples per pass of the fusion thread.
        auto value = values.begin();
        const auto end = times.end();
        for (auto time = times.begin(); time != end; ++time, ++value) {
            double w;
            if (sigma > 0.0) {
                const double q = (newest - *time) / sigma;
                w = std::exp(-0.5 * q * q);
            } else {
                w = *time == newest ? 1.0 : 0.0;
            }
            sum += *value * w;
            weightedTime += w * *time;
            weights += w;
        }
        // A single sample or weights that vanished: the newest value stands.
        blurredValue = weights > 0.0 ? sum * (1.0 / weights) : values.back();
        blurredTime = weights > 0.0 ? weightedTime / weights : newest;
        blurredStale = false;
        return blurredValue;
    }
    // The Gaussian-weighted rate of change per second over the held samples:
    // each interval between two neighbours weighs by its length as well as by
    // the age of its middle behind the newest interval's middle (the derivative
    // list's sigma, else the list's own). The changes add up over elapsed time,
    // so an interval of a few milliseconds counts for what it lasted, not as
    // much as a whole one: a source read at irregular moments gives the rate it
    // changes at, where the mean of the per-interval derivatives is ruled by
    // the shortest ones. On evenly spaced samples it equals the derivative
    // list's smoothed value (the mean of equally long intervals' rates).
    // Cached until the next accepted sample; T() for fewer than two samples.
    T calcLastRateBlured() {
        if (!rateStale) return blurredRate;
        rateStale = false;
        blurredRate = T();
        if (times.size() < 2) return blurredRate;
        const Time width = derivativeList ? derivativeList->sigma : sigma;
        const Time newest = 0.5 * (times.back() + times[times.size() - 2]);
        T change = T();
        double elapsed = 0.0;
        // Neighbours are walked with iterators: indexing a deque costs a
        // division per access, and this loop runs over thousands of samples
        // per pass of the fusion thread.
        auto earlierTime = times.begin();
        auto earlierValue = values.begin();
        auto value = std::next(earlierValue);
        const auto end = times.end();
        for (auto time = std::next(earlierTime); time != end; earlierTime = time++, earlierValue = value++) {
            const Time dt = *time - *earlierTime;
            double w;
            if (width > 0.0) {
                const double q = (newest - 0.5 * (*time + *earlierTime)) / width;
                w = std::exp(-0.5 * q * q);
            } else {
                w = std::next(time) == end ? 1.0 : 0.0;
            }
            T d = *value - *earlierValue;
            if (wrap180) d = Angle180(d);
            change += d * w;
            elapsed += w * dt;
        }
        if (elapsed > 0.0) blurredRate = change * (1.0 / elapsed);
        return blurredRate;
    }

    // The time the smoothed value belongs to (valid after calcLastValueBlured).
    Time getBlurredTime() const { return blurredTime; }

    // Withdraws the newest sample (and the newest of the chained lists); false,
    // with nothing changed, when only one sample is left.
    bool popLastSample() {
        if (values.size() <= 1) return false;
        values.pop_back();
        times.pop_back();
        if (integralList) integralList->popLastSample();
        if (derivativeList) derivativeList->popLastSample();
        blurredStale = rateStale = true;
        return true;
    }

    const T& getNewestValue() const { return values.back(); }
    Time getNewestTime() const { return times.back(); }
    int getCount() const { return static_cast<int>(values.size()); }
    int getCapacity() const { return capacity; }
    const std::deque<T>& getValues() const { return values; }
    const std::deque<Time>& getTimes() const { return times; }
    SampleList* getDerivativeList() const { return derivativeList.get(); }
    SampleList* getIntegralList() const { return integralList.get(); }
    Time getSecondSigma() const { return secondSigma; }
    Time getSigma() const { return sigma; }
    Time getMinSpacing() const { return minSpacing; }

    // A new smoothing width and spacing; the capacity follows them as at
    // construction, and a list that holds more drops its oldest samples with
    // the next accepted one. The smoothed value is computed afresh.
    void setSmoothing(Time newSigma, Time newSecondSigma, Time newMinSpacing) {
        sigma = newSigma;
        secondSigma = newSecondSigma;
        minSpacing = newMinSpacing;
        capacity = capacityFor(sigma, minSpacing);
        blurredStale = rateStale = true;
    }

private:
    // A spacing or sigma of 0 or less (or not a number) has no meaningful
    // window: such a list keeps its newest sample only.
    static int capacityFor(Time sigma, Time minSpacing) {
        if (!(minSpacing > 0.0) || !(sigma > 0.0)) return 1;
        const double samples = 3.0 * sigma / minSpacing;
        if (!(samples < 2147483647.0)) return 2147483647;
        return samples > 0.0 ? static_cast<int>(samples) : 0;
    }

    std::deque<T> values;
    std::deque<Time> times;
    int capacity;
    std::unique_ptr<SampleList> integralList;
    std::unique_ptr<SampleList> derivativeList;
    Time minSpacing;
    Time sigma;
    Time secondSigma;
    T blurredValue;
    Time blurredTime = 0.0;
    bool blurredStale = true;
    T blurredRate = T();
    bool rateStale = true;
    bool wrap180;
};
