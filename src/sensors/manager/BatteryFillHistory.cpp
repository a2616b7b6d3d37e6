#include "sensors/manager/BatteryFillHistory.h"

BatteryFillHistory::BatteryFillHistory()
    : fills(1.0, 0.0, nullptr, new SampleList<double>(0.0, 0.0, nullptr, nullptr, spacing, sigma, false, sigma),
            spacing, sigma, false, sigma) {
    static_assert(capacity == static_cast<unsigned>(3.0 * sigma / spacing), "the lists' own capacity");
}
