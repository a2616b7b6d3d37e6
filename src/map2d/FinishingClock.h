// The clock of a drawing loop with a time budget, for drivers that queue draw
// calls and carry them out later in one go (a software rasteriser fills a
// whole scene inside whichever call or target switch comes next). Reading it
// first finishes the queued drawing whenever that drawing may have grown to
// half of the budget left, so the loop's checks see what its draws cost and
// the loop stops within about one draw of its budget.
//
// What is queued is estimated from the time spent queuing it: the finishes so
// far tell how long carrying out the drawing took per second of queuing (the
// most any finish found, less what a finish with nothing queued costs, which
// the clock measures at its first read). Reads that queue nothing take next
// to no time, so they add next to nothing; CPU work that queues nothing (the
// queue building) teaches no rate. Until a finish has found drawing, the clock
// finishes whenever queuing took as long as a finish; then finishes get rarer
// as the budget left shrinks by half each time, the drawing between two of
// them growing at most twofold, and near the end of the budget every read
// finishes.
#pragma once

#include <functional>

class FinishingClock {
public:
    // clock: seconds, monotonic; finish: waits for the queued drawing;
    // budgetSeconds: counted from the end of the first read.
    FinishingClock(std::function<double()> clock, std::function<void()> finish, double budgetSeconds);

    // Seconds, as the wrapped clock, after finishing the queued drawing when due.
    double read();

    int getFinishes() const { return finishes; }

private:
    bool due(double now) const;

    std::function<double()> clock;
    std::function<void()> finish;
    double budget;
    double start = 0.0;
    double lastFinishEnd = 0.0;
    int finishes = 0;
    // Seconds: a finish with nothing queued; the most drawing a finish found.
    double emptyFinish = 0.0, largestCost = 0.0;
    // The most seconds of drawing per second of queuing a finish found.
    double rate = 0.0;
};
