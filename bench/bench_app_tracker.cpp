// The usage tracker's per-frame update (inside every frame's housekeeping)
// while no push is due: the window-active query and the time accounting.
// Target: under 5 µs a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "online/stats/QuarvenAppTracker.h"
#include "support/TempDir.h"

namespace {

// Takes the start's push and nothing else; deletes what it is handed.
class NullRPC : public IRPC {
public:
    bool callRemoteProcedure(const std::string&, const std::vector<IRPCValue*>& params, IRemoteProcedureCaller*,
                             unsigned int, bool) override {
        for (IRPCValue* value : params) delete value;
        ++calls;
        return true;
    }
    void registerCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
    void unregisterCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
    void removeProcedureCaller(IRemoteProcedureCaller*) override {}
    void update() override {}
    int calls = 0;
};

void BM_TrackerUpdatePerFrame(benchmark::State& state) {
    TempDir dir;
    NullRPC rpc;
    double mono = 0;
    bool active = true;
    AppTrackerClock clock{[] { return uint64_t{1700000000}; }, [&mono] { return mono; }, [&active] { return active; }};
    QuarvenAppTracker tracker(&rpc, nullptr, dir.path("statistics.ini"), "bench-device", clock);
    const int pushesBefore = rpc.calls;
    for (auto _ : state) {
        // A frame's worth of time, but never the 60 s of a push within the run.
        mono += 1e-6;
        tracker.update();
    }
    if (rpc.calls != pushesBefore) state.SkipWithError("a push happened during the run");
}
BENCHMARK(BM_TrackerUpdatePerFrame);

}  // namespace
