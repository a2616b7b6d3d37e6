// The cockpit's frame loop: sensors, guidance and updates advanced, the
// queued input handed to the panels, the aircraft and the update manager,
// the housekeeping and pacing, then the frame drawn (panels, dialogs,
// overlays, the on-screen keyboard) when something the pilot can see changed
// and at least four times a second. The program runs it after start-up; the
// test driver's recording scene runs it on a home of its own.
#pragma once

#include "core/FrameDrawGate.h"
#include "gui/widgets/GUIChangeWatch.h"

namespace irr { class IrrlichtDevice; }
class Context;

// Until the window closes or the context asks to exit.
void runFrameLoop(irr::IrrlichtDevice* device, Context* context);

// One pass of the frame loop after the device's run: everything but the
// drawing always, the drawing only when something the pilot can see changed
// (or the gate's floor passed).
class CockpitFramePass {
public:
    CockpitFramePass(irr::IrrlichtDevice* device, Context* context);
    // nowMillis: the program clock's milliseconds; true when the pass drew.
    bool run(irr::u32 nowMillis);

private:
    void draw();

    irr::IrrlichtDevice* device;
    Context* context;
    FrameDrawGate gate;
    GUIChangeWatch guiWatch;
    unsigned long seenRecords = 0;
    unsigned long seenPages = 0;
    int shownFrameRate = -1;
};

// Test runs only: QUARVEN_TEST_FRAME_LIMIT, the drawn frames after which the
// context is asked to exit (0: never).
long frameLimitFromEnvironment();
