#include "core/FrameDrawGate.h"

#include "util/mathUtils.h"

bool FrameDrawGate::shouldDraw(irr::u32 nowMillis, const Changes& changes) {
    const bool changed =
        changes.input || changes.record || changes.shownChanges || changes.screenChange || changes.pageSwitch;
    // TimeDiff spans the wrap of the millisecond clock; a clock that went back
    // counts by how far it went, so it too reaches the floor.
    const bool floorReached = TimeDiff(nowMillis, lastDrawnMillis) >= static_cast<int>(kFloorMillis);
    if (drawnOnce && !changed && !floorReached) return false;
    drawnOnce = true;
    lastDrawnMillis = nowMillis;
    return true;
}
