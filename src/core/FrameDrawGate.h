// Whether a pass of the frame loop draws. The loop runs at its pace whatever
// the answer (events, sensors, housekeeping, screen changes); only the drawing
// is skipped while nothing the pilot can see has changed. A frame is drawn for
// any change that is reported, and in any case once the floor has passed since
// the last drawn frame: a change that nobody reported then costs drawing time,
// never a frozen screen.
#pragma once

#include <irrTypes.h>

class FrameDrawGate {
public:
    // The longest a shown frame stays up without a redraw: a quarter second,
    // four frames a second. A clock or a "NO DATA" marking that no report
    // announced is then late by at most that, and a pilot glancing at a
    // gauge sees a reading no older than the time a glance takes; the
    // drawing it costs is a seventh of the paced rate.
    static constexpr irr::u32 kFloorMillis = 250;

    // What happened since the last pass.
    struct Changes {
        bool input = false;         // an event of the pointer, the keys, touch or the GUI
        bool record = false;        // a sensor record arrived
        bool shownChanges = false;  // a panel, the menu, an overlay, a dialog or a text input changes
        bool screenChange = false;  // a screen change is pending or was processed
        bool pageSwitch = false;    // the shown page or the layout changed
    };

    // True when this pass draws; a drawn pass restarts the floor at nowMillis.
    // The first pass always draws.
    bool shouldDraw(irr::u32 nowMillis, const Changes& changes);

private:
    bool drawnOnce = false;
    irr::u32 lastDrawnMillis = 0;
};
