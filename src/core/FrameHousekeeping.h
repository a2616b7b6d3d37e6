// The clock of the per-frame housekeeping: frame pacing (at most about 28
// frames per second), the screen change that is processed once the screen
// size has stood still for a second, the resize lock that holds it back, and
// the callbacks a processed screen change runs. What it calls out to (the
// services' updates, the screen size, the rebuild after a change) it is
// handed, so it runs without the application. Everything runs on the main
// thread.
#pragma once

#include <dimension2d.h>

#include <functional>
#include <list>
#include <map>

class FrameHousekeeping {
public:
    // The shortest frame.
    static constexpr unsigned int kMinFrameMillis = 36;

    // The pacing and screen change clock; tests step it.
    struct Timing {
        irr::u32 lastFrameMillis = 0;
        // While positive, housekeeping does not wait for the next frame's time:
        // the layout loader holds it, since panels run housekeeping between their
        // loading steps and no frame is shown until the layout is complete.
        int framePacingHolds = 0;
        irr::core::dimension2d<irr::u32> lastScreenSize;
        double screenChangeTime = 0.0;
        bool screenChangePending = false;
    };

    // screenSize answers the screen size now; services runs the per-frame
    // updates of the services; screenChange rebuilds what was laid out for the
    // old size (it runs the callbacks, see runResizeCallbacks).
    FrameHousekeeping(std::function<irr::core::dimension2d<irr::u32>()> screenSize, std::function<void()> services,
                      std::function<void()> screenChange);

    // The services' updates, the pacing and the screen change. 0: no screen
    // change; 1: a screen change was processed in this call (rebuild what was
    // laid out for the old size); 2: a change is pending (skip drawing this frame).
    int yieldAndUpdate();
    Timing& timing() { return clock; }
    void holdFramePacing() { ++clock.framePacingHolds; }
    void releaseFramePacing() { --clock.framePacingHolds; }

    // Called while a screen change is processed; the answer is the key for removal.
    int addResizeCallback(const std::function<void()>& callback);
    void removeResizeCallback(int key);
    // Those registered now, in key order, each only while it is still
    // registered (a callback may add or remove callbacks); empty ones are skipped.
    void runResizeCallbacks();
    void grabResizeLock() { ++resizeLockCount; }
    void dropResizeLock() { --resizeLockCount; }
    bool isResizeLocked() const { return resizeLockCount != 0; }

private:
    std::function<irr::core::dimension2d<irr::u32>()> screenSize;
    std::function<void()> services;
    std::function<void()> screenChange;
    Timing clock;
    int resizeLockCount = 0;
    std::map<int, std::function<void()>> resizeCallbacks;
    int nextResizeCallbackKey = 0;
    std::list<int> freeResizeCallbackKeys;
};

// Milliseconds to sleep so that at least FrameHousekeeping::kMinFrameMillis
// pass between the previous frame's end (lastMillis) and the next (now);
// never more than that.
unsigned int framePacingDelay(irr::u32 nowMillis, irr::u32 lastMillis);
