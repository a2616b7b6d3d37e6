// The housekeeping clock on its own, over a fake screen: what a frame is told
// about a screen change (0 none, 2 pending, 1 processed), the resize lock that
// holds a due change back, and that the services run in every call. The
// context's own tests cover the same clock with the real rebuild.
#include "core/FrameHousekeeping.h"

#include <gtest/gtest.h>


namespace {

using Size = irr::core::dimension2d<irr::u32>;

struct FakeScreen {
    Size size{1280, 720};
    int services = 0;
    int changes = 0;
    FrameHousekeeping housekeeping{[this] { return size; }, [this] { ++services; }, [this] { ++changes; }};

    // One call as if the previous frame ended long ago (no pacing sleep) and
    // the given seconds passed since the last screen size change.
    int frameAfter(double seconds) {
        housekeeping.timing().lastFrameMillis -= 1000;
        if (housekeeping.timing().screenChangePending) housekeeping.timing().screenChangeTime -= seconds;
        return housekeeping.yieldAndUpdate();
    }
};

}  // namespace

TEST(FrameHousekeeping, ScreenChangeWaitsForOneStableSecondAndTheResizeLock) {
    // Each step: the screen size before the call, whether the resize lock is
    // held, the seconds that pass, and what the frame is told.
    const struct Step {
        Size size;
        bool locked;
        double seconds;
        int answer;
        int changes;
        const char* why;
    } steps[] = {
        {{1280, 720}, false, 0.0, 0, 0, "no change"},
        {{1000, 700}, false, 0.0, 2, 0, "a change is seen: pending"},
        {{1000, 700}, false, 0.5, 2, 0, "half a second: still pending"},
        {{720, 1280}, false, 0.0, 2, 0, "the size moved again: the second starts over"},
        {{720, 1280}, false, 0.9, 2, 0, "0.9 s after the last move"},
        {{720, 1280}, true, 0.5, 2, 0, "due, but the resize lock holds it"},
        {{720, 1280}, true, 3.0, 2, 0, "held however long it takes"},
        {{720, 1280}, false, 0.0, 1, 1, "the lock dropped: processed once"},
        {{720, 1280}, false, 5.0, 0, 1, "nothing more to do"},
    };
    FakeScreen screen;
    int calls = 0;
    for (const Step& step : steps) {
        screen.size = step.size;
        if (step.locked && !screen.housekeeping.isResizeLocked()) screen.housekeeping.grabResizeLock();
        if (!step.locked && screen.housekeeping.isResizeLocked()) screen.housekeeping.dropResizeLock();
        EXPECT_EQ(screen.frameAfter(step.seconds), step.answer) << step.why;
        EXPECT_EQ(screen.changes, step.changes) << step.why;
        EXPECT_EQ(screen.services, ++calls) << "the services run in every call: " << step.why;
    }
    EXPECT_EQ(screen.housekeeping.timing().lastScreenSize, Size(720, 1280));
}
