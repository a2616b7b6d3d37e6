#include "core/FrameDrawGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Changes = FrameDrawGate::Changes;

Changes none() { return Changes{}; }

// One row: the passes before it (at their clock, with no change), then the
// pass in question with its change and whether it must draw.
struct Row {
    std::string name;
    std::vector<irr::u32> quietPassesAt;
    irr::u32 at;
    Changes changes;
    bool draws;
};

Changes with(bool Changes::*kind) {
    Changes c;
    c.*kind = true;
    return c;
}

}  // namespace

TEST(FrameDrawGateTest, DrawsOnEveryKindOfChangeAndOnTheFloorAlone) {
    const irr::u32 floor = FrameDrawGate::kFloorMillis;
    const irr::u32 start = 1000;
    const std::vector<Row> rows = {
        {"no change, one paced pass later", {}, start + 36, none(), false},
        {"no change, just before the floor", {start + 36, start + 72}, start + floor - 1, none(), false},
        {"no change, the floor reached", {start + 36, start + 72}, start + floor, none(), true},
        {"no change, past the floor", {}, start + floor + 100, none(), true},
        {"input", {}, start + 36, with(&Changes::input), true},
        {"record", {}, start + 36, with(&Changes::record), true},
        {"a panel, an overlay or a dialog changes", {}, start + 36, with(&Changes::shownChanges), true},
        {"screen change", {}, start + 36, with(&Changes::screenChange), true},
        {"page switch", {}, start + 36, with(&Changes::pageSwitch), true},
        {"change in the same millisecond", {}, start, with(&Changes::input), true},
        // A clock that went back must not hold the screen until it catches up.
        {"clock went back by more than the floor", {}, start - floor - 5, none(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrameDrawGate gate;
        ASSERT_TRUE(gate.shouldDraw(start, none())) << "the first pass draws";
        for (irr::u32 quiet : row.quietPassesAt) ASSERT_FALSE(gate.shouldDraw(quiet, none()));
        EXPECT_EQ(gate.shouldDraw(row.at, row.changes), row.draws);
    }
}

TEST(FrameDrawGateTest, TheFloorCountsFromTheLastDrawnFrameAcrossTheClockWrap) {
    // Paced passes every 36 ms over the wrap of the 32-bit clock; a change
    // every now and then. No stretch without a drawn frame may exceed the floor.
    FrameDrawGate gate;
    irr::u32 now = 0xFFFFFFFFu - 2000;
    irr::u32 lastDrawn = now;
    ASSERT_TRUE(gate.shouldDraw(now, none()));
    int drawn = 0;
    for (int pass = 1; pass <= 200; ++pass) {
        now += 36;
        Changes c;
        c.record = pass % 50 == 0;
        if (gate.shouldDraw(now, c)) {
            ++drawn;
            EXPECT_LE(static_cast<irr::u32>(now - lastDrawn), FrameDrawGate::kFloorMillis + 36) << "pass " << pass;
            lastDrawn = now;
        } else {
            EXPECT_FALSE(c.record) << "a record drew no frame at pass " << pass;
            EXPECT_LT(static_cast<irr::u32>(now - lastDrawn), FrameDrawGate::kFloorMillis) << "pass " << pass;
        }
    }
    // 200 passes of 36 ms with no change but the floor: about 7.2 s / 0.252 s.
    EXPECT_GE(drawn, 25);
    EXPECT_LE(drawn, 35);
}
