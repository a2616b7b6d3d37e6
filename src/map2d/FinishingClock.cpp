#include "map2d/FinishingClock.h"

#include <algorithm>
#include <utility>

namespace {
// The share of the budget left that the drawing queued until the next finish may cost.
constexpr double kShareOfBudgetLeft = 0.5;
// How much more than the most a finish has waited for the drawing queued until the next may cost.
constexpr double kGrowth = 2.0;
// A finish found drawing when it took this many times as long as one with nothing queued.
constexpr double kFoundDrawing = 2.0;
} // namespace

FinishingClock::FinishingClock(std::function<double()> clock, std::function<void()> finish, double budgetSeconds)
    : clock(std::move(clock)), finish(std::move(finish)), budget(budgetSeconds) {}

double FinishingClock::read() {
    if (finishes == 0) {
        // What was drawn before the loop is not the loop's: the budget starts after it.
        finish();
        const double before = clock();
        // A finish with nothing queued: what finishing costs by itself.
        finish();
        lastFinishEnd = start = clock();
        emptyFinish = start - before;
        finishes = 2;
        return start;
    }
    const double now = clock();
    if (!due(now)) return now;
    finish();
    const double after = clock();
    ++finishes;
    const double cost = after - now, queuing = now - lastFinishEnd;
    emptyFinish = std::min(emptyFinish, cost);
    if (cost >= kFoundDrawing * emptyFinish && queuing > 0.0) {
        rate = std::max(rate, (cost - emptyFinish) / queuing);
        largestCost = std::max(largestCost, cost - emptyFinish);
    }
    lastFinishEnd = after;
    return after;
}

bool FinishingClock::due(double now) const {
    const double queuing = now - lastFinishEnd;
    // Before any drawing was found: finish once queuing took as long as a finish does.
    if (rate <= 0.0) return queuing >= emptyFinish;
    const double queued = rate * queuing;
    return queued >= kGrowth * largestCost || queued >= kShareOfBudgetLeft * (budget - (now - start));
}
