// The battery fill over time and its rate of change: samples at least 1 s
// apart, the newest 9 kept, and the change per second between consecutive
// samples, smoothed with a Gaussian of 3 s over the newest rates.
#pragma once

#include "util/SampleList.h"

class BatteryFillHistory {
public:
    static constexpr double spacing = 1.0;
    static constexpr double sigma = 3.0;
    static constexpr unsigned capacity = 9; // int(3 * sigma / spacing)

    // Starts with the fill 1.0 and the rate 0, both at time 0.
    BatteryFillHistory();

    // Ignored when not more than `spacing` after the newest sample (also when older).
    void addSample(double fill, double time) { fills.addSample(fill, time); }
    double getNewestValue() const { return fills.getNewestValue(); }
    // Time of the newest fill sample.
    double getNewestTime() const { return fills.getNewestTime(); }
    // Rates weighted by exp(-0.5 ((newest time - time) / sigma)^2), fill fraction per second.
    double getBlurredRate() { return fills.getDerivativeList()->calcLastValueBlured(); }

private:
    SampleList<double> fills;
};
