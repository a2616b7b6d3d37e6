// Estimates the remaining time of a running task from progress samples.
#pragma once

class RemainingTimeCalculator {
public:
    // progress is a fraction (1 = done), times in seconds.
    RemainingTimeCalculator(double startProgress, double startTime, double minInterval);

    // Feeds one sample; samples that come too soon or do not advance are ignored.
    void update(double progress, double time);

    double getRemainingTime() const;
    bool hasRemainingTime() const;

private:
    double lastProgress;
    double lastTime;
    double remainingTime = 0.0;
    double minInterval;
    double smoothedRate = 0.0;
    double lastRateTime = 0.0;
    bool hasRate = false;
    double rateDecay = 0.23025850929940456; // ln(10) / 10: old rate weighs 1/10 after 10 s
    double minRateInterval;
};
