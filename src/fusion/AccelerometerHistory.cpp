#include "fusion/AccelerometerHistory.h"

#include <algorithm>

void AccelerometerHistory::add(const Vec& value, double time) {
    if (entries.empty() || time - entries.back().time >= kMinSpacing) entries.push_back({value, time});
    // Times only ever grow along the history, so the old ones are at the front.
    const double oldest = time - kMaxAge;
    while (!entries.empty() && entries.front().time < oldest) entries.pop_front();
}

bool AccelerometerHistory::meanOver(double lo, double hi, double keepFrom, Vec& mean) {
    if (hi - lo <= 1e-8) return false;
    while (!entries.empty() && entries.front().time < lo) entries.pop_front();
    if (entries.empty()) return false;
    // The first reading holds from lo; one past hi holds over the whole span.
    const Entry first = entries.front();
    Vec sum = first.value * (std::min(first.time, hi) - lo);
    Entry last = first;
    size_t i = 1, consumed = 1;
    for (; i < entries.size() && entries[i].time <= hi; ++i) {
        const Entry& e = entries[i];
        sum += (last.value + e.value) * (0.5 * (e.time - last.time));
        last = e;
        if (e.time < keepFrom) consumed = i + 1;
    }
    if (last.time < hi) sum += last.value * (hi - last.time);
    // The consumed readings follow the first one without a gap: times grow.
    entries.erase(entries.begin() + 1, entries.begin() + static_cast<long>(consumed));
    mean = sum / (hi - lo);
    return true;
}
