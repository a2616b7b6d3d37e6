#include "sensors/links/XPlanePositionStack.h"

#include "util/ChartPosition.h"
#include "util/mathUtils.h"

void XPlanePositionStack::hlp_push() {
    current = (current + 1) % 2;
    slots[current] = Slot();
}

void XPlanePositionStack::OnNewLongitude(double longitude) {
    if (longitude == slots[current].longitude) return;
    if (slots[current].isComplete()) hlp_push();
    slots[current].longitude = longitude;
    bearingKnown = false;
}

void XPlanePositionStack::OnNewLatitude(double latitude) {
    if (latitude == slots[current].latitude) return;
    if (slots[current].isComplete()) hlp_push();
    slots[current].latitude = latitude;
    bearingKnown = false;
}

bool XPlanePositionStack::calculateHeading(double& out) const {
    const Slot& newer = slots[current];
    const Slot& older = slots[(current + 1) % 2];
    if (!newer.isComplete() || !older.isComplete()) return false;
    if (!bearingKnown)
        bearing = calcBearing2(ChartPosition{older.longitude, older.latitude},
                               ChartPosition{newer.longitude, newer.latitude});
    bearingKnown = true;
    out = bearing;
    return true;
}
