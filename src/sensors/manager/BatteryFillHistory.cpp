#include "sensors/manager/BatteryFillHistory.h"

#include "util/airData.h"

BatteryFillHistory::BatteryFillHistory() {
    fills.values.push_back({1.0, 0.0});
    rates.values.push_back({0.0, 0.0});
}

bool BatteryFillHistory::List::add(double value, double time) {
    if (!values.empty() && !(time - values.back().time > spacing)) return false;
    values.push_back({value, time});
    while (values.size() > capacity) values.pop_front();
    return true;
}

double BatteryFillHistory::List::blurred() const {
    if (values.empty()) return 0.0;
    const double newest = values.back().time;
    double sum = 0.0, weights = 0.0;
    for (const Sample& s : values) {
        const double w = gauss(newest - s.time, sigma);
        sum += w * s.value;
        weights += w;
    }
    return weights > 0.0 ? sum / weights : values.back().value;
}

void BatteryFillHistory::addSample(double fill, double time) {
    const Sample previous = fills.values.empty() ? Sample{fill, time} : fills.values.back();
    if (!fills.add(fill, time) || fills.values.size() < 2) return;
    const double dt = time - previous.time;
    rates.add((fill - previous.value) / dt, 0.5 * (time + previous.time));
}
