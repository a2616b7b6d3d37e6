#include "fusion/estimators/GpsValueRing.h"

namespace {
// How far (s) a span's first time may lie before the newest stamp.
constexpr double kTolerance = 0.0001;
} // namespace

GpsValueRing::GpsValueRing(double olderTime) { entries[1].time = olderTime; }

void GpsValueRing::push(double value, double t0, double t1) {
    if (t0 < newest().time - kTolerance) return;
    newestIndex = 1 - newestIndex;
    entries[newestIndex] = {value, 0.5 * t0 + 0.5 * t1};
}
