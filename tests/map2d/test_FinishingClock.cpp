// The finishing clock over a simulated driver that queues its draws and
// carries them out only when finished (as a software rasteriser does): a loop
// that draws, reads the clock and stops beyond its budget must stop within
// one draw of the budget, with few finishes, whatever the mix of draws.
#include "map2d/FinishingClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Seconds; a draw takes its CPU time at once and its pixels at the next
// finish, which costs a little of its own even with nothing queued.
struct QueuingDriver {
    static constexpr double kFinishOverhead = 5e-6;

    double now = 0.0, queued = 0.0;
    bool queues = true; // false: draws at once, finishing does nothing (the null driver)

    void draw(double cpu, double pixels) {
        now += cpu;
        if (queues)
            queued += pixels;
        else
            now += pixels;
    }
    void finish() {
        if (!queues) return;
        now += queued + kFinishOverhead;
        queued = 0.0;
    }
};

struct Draw {
    double cpu, pixels;
    double cost() const { return cpu + pixels; }
};

struct Case {
    std::string name;
    double budget;
    std::function<Draw(int)> element; // the i-th element's draw
    bool queues;
    int mostFinishes;
};

// An airspace: 15 us to project and queue, 270 us of pixels.
const Draw kAirspace{15e-6, 270e-6};

std::vector<Case> cases() {
    return {
        {"airspaces_first_frame", 0.03, [](int) { return kAirspace; }, true, 20},
        {"airspaces_largest_budget", 0.15, [](int) { return kAirspace; }, true, 24},
        {"every_tenth_filled",
         0.1,
         [](int i) { return i % 10 == 0 ? Draw{20e-6, 1.2e-3} : kAirspace; },
         true,
         // The filled ones queue more per second of queuing: the estimate takes the larger rate.
         64},
        // Elements of the leaves that lie outside the tile draw nothing.
        {"nothing_drawn_first",
         0.1,
         [](int i) { return i < 400 ? Draw{0.3e-6, 0.0} : kAirspace; },
         true,
         // Until drawing is found, a finish whenever queuing took as long as one (every 17 reads here).
         48},
        // The queue building: loading and pre-testing, no drawing.
        {"cpu_only_first",
         0.1,
         [](int i) { return i < 30 ? Draw{1e-3, 0.0} : kAirspace; },
         true,
         60},
        {"alternating_empty_and_drawn",
         0.1,
         [](int i) { return i % 2 ? Draw{0.3e-6, 0.0} : kAirspace; },
         true,
         24},
        {"one_element_beyond_the_budget",
         0.03,
         [](int i) { return i == 0 ? Draw{1e-3, 0.05} : kAirspace; },
         true,
         4},
        {"growing_elements",
         0.1,
         [](int i) { return Draw{15e-6, 10e-6 * (1 + i)}; },
         true,
         30},
        // Nothing is ever queued: every read may finish, but the loop stops as before.
        {"drawing_at_once", 0.03, [](int) { return kAirspace; }, false, 1000},
    };
}

class FinishingClockTest : public ::testing::TestWithParam<Case> {};

TEST_P(FinishingClockTest, LoopStopsWithinOneDrawOfItsBudget) {
    const Case& c = GetParam();
    QueuingDriver driver;
    driver.queues = c.queues;
    // Something drawn before the loop: the budget starts after it is finished.
    driver.draw(1e-3, 2e-3);
    FinishingClock clock([&] { return driver.now; }, [&] { driver.finish(); }, c.budget);
    const double start = clock.read();
    EXPECT_NEAR(start, 3e-3, 3 * QueuingDriver::kFinishOverhead);
    Draw last{};
    for (int i = 0; i < 100000; ++i) {
        last = c.element(i);
        driver.draw(last.cpu, last.pixels);
        if (clock.read() - start > c.budget) break;
    }
    driver.finish(); // the switch back to the screen carries out the rest
    const double spent = driver.now - start;
    EXPECT_GT(spent, c.budget) << "stopped before its budget";
    EXPECT_LE(spent, c.budget + last.cost() + 2 * QueuingDriver::kFinishOverhead)
        << "beyond the budget by more than the last draw";
    EXPECT_LE(clock.getFinishes(), c.mostFinishes);
}

INSTANTIATE_TEST_SUITE_P(Mixes, FinishingClockTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
