#include "util/RemainingTimeCalculator.h"

#include <cmath>

RemainingTimeCalculator::RemainingTimeCalculator(double startProgress, double startTime, double minInterval)
    : lastProgress(startProgress), lastTime(startTime), minInterval(minInterval),
      minRateInterval(minInterval / 2.0) {}

void RemainingTimeCalculator::update(double progress, double time) {
    if (!(time - lastTime > minInterval))
        return;
    if (!(progress > lastProgress + 0.0001))
        return;
    const double mid = 0.5 * time + 0.5 * lastTime;
    const double rate = (progress - lastProgress) / (time - lastTime);
    if (!hasRate) {
        smoothedRate = rate;
        lastRateTime = mid;
        hasRate = true;
    } else if (mid - lastRateTime > minRateInterval) {
        const double w = std::exp(-(mid - lastRateTime) * rateDecay);
        smoothedRate = rate * (1.0 - w) + smoothedRate * w;
        lastRateTime = mid;
    }
    if (smoothedRate > 0.000001)
        remainingTime = (1.0 - progress) / smoothedRate;
    lastProgress = progress;
    lastTime = time;
}

double RemainingTimeCalculator::getRemainingTime() const {
    return remainingTime;
}

bool RemainingTimeCalculator::hasRemainingTime() const {
    return remainingTime > 0.1;
}
