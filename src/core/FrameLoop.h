// The cockpit's frame loop: sensors, guidance and updates advanced, the
// queued input handed to the panels, the aircraft and the update manager,
// the housekeeping and pacing, then the frame drawn (panels, dialogs,
// overlays, the on-screen keyboard). The program runs it after start-up; the
// test driver's recording scene runs it on a home of its own.
#pragma once

namespace irr { class IrrlichtDevice; }
class Context;

// Until the window closes or the context asks to exit.
void runFrameLoop(irr::IrrlichtDevice* device, Context* context);

// Test runs only: QUARVEN_TEST_FRAME_LIMIT, the frames after which the
// context is asked to exit (0: never).
long frameLimitFromEnvironment();
