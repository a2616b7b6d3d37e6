// One pass of a modal dialog's own loop on the main thread. The procedure
// dialogs (and any later modal screen) repeat it until they are done, so they
// all route input, keep the sensors read, pace and draw the same way:
//   1. every queued input event, the panels first (IDialogLoopHost::takeEvent), then the dialog;
//   2. the sensors polled, so overlays and previews stay live;
//   3. while the window has the focus: the frame housekeeping, which the
//      dialog hears of before the frame is drawn (a processed screen change
//      means its elements were rebuilt), then one frame: grey ground cleared
//      with its depth, the GUI, the dialog's own drawing, the panels' overlays,
//      the text input;
//   4. a pause of one millisecond.
#pragma once

#include <functional>

class IDialogLoopHost;
namespace irr { struct SEvent; }

struct DialogLoopPass {
    // Each queued event, after the panels have seen it.
    std::function<void(const irr::SEvent&)> onEvent;
    // What the housekeeping said (0 nothing, 1 a screen change was processed,
    // 2 one is pending), before the frame is drawn.
    std::function<void(int)> onHousekeeping;
    // The dialog's own drawing over the GUI, below the overlays.
    std::function<void()> overGUI;
};

// What a pass found.
enum DialogLoopResult {
    kDialogDeviceStopped = -1, // the device no longer runs; nothing else was done
    kDialogNothing = 0,
    kDialogScreenChanged = 1,  // the housekeeping processed a screen change
    kDialogScreenPending = 2,  // a screen change waits (the resize lock, or the size is not stable yet)
};

// One pass as above; an inactive window reads as kDialogNothing.
DialogLoopResult runDialogLoopPass(IDialogLoopHost& host, const DialogLoopPass& pass);
