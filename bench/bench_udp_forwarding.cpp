// Forwarding between two cockpits, per frame: one forward of a sensor whose
// 23 records are all fresh (with 50 traffic targets and an engine buffer),
// and the receiver's Update that reads the datagrams of one such forward and
// renews its records. Both on loopback; the target is 0.2 ms each per frame.
#include "sensors/SensorDataFactories.h"
#include "sensors/Traffic_Data.h"
#include "sensors/links/UDPForwarder.h"
#include "sensors/links/UDPSensor.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/IPAddress.h"
#include "util/SocketSupport.h"
#include "util/UDPSocket.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// Every type fresh on every Update, with the records' default values but for
// the traffic and the engine buffer.
class AllFreshSensor : public ISensor {
public:
    AllFreshSensor() {
        auto factories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) records[t].reset(factories[t]->Create());
        auto& traffic = static_cast<Traffic_Data&>(*records[ISensorData::TRAFFIC]);
        for (uint32_t a = 1; a <= 50; ++a) {
            auto target = std::make_unique<TrafficElement>();
            target->icaoAddress = static_cast<int>(a);
            target->name = "TGT" + std::to_string(a);
            target->longitude = 11.0 + a * 0.01;
            target->latitude = 47.0;
            traffic.traffic[a] = std::move(target);
        }
        std::vector<unsigned char> engine(70, 7);
        records[ISensorData::ENGINE]->deserialize(engine.data(), static_cast<int>(engine.size()));
    }
    std::string getName() override { return "all fresh"; }
    bool Update() override { return true; }
    bool lastTimeUpdated(ISensorData::Type) override { return true; }
    ISensorData* getData(ISensorData::Type type) override { return records[type].get(); }
    bool isDataTypeSupported(ISensorData::Type) override { return true; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    WarningLevel getWarning(ISensorData::Type) override { return GOOD; }

    std::unique_ptr<ISensorData> records[ISensorData::TYPE_COUNT];
};

struct Pair {
    Pair() : manager(&host) {
        auto factories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            manager.addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
        LinkEnvironment env = LinkEnvironment::standalone();
        env.bindAddress = "127.0.0.1";
        env.milliSecs = [this] { return clock; };
        std::vector<ISensorData::Type> types;
        std::map<ISensorData::Type, ISensor*> mapping;
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
            types.push_back(static_cast<ISensorData::Type>(t));
            mapping[static_cast<ISensorData::Type>(t)] = &source;
        }
        receiver = std::make_unique<UDPSensor>(env, &manager, false, 0, 4 << 20, types, 500);
        receiver->Update();
        forwarder = std::make_unique<UDPForwarder>(env, false, false, "127.0.0.1", receiver->getLocalPort(), mapping);
        forwarder->forward(&source);  // makes the socket
    }
    // One frame of the sending cockpit: a period later, the sensor forwarded.
    void forwardOnce() {
        clock += 38;
        forwarder->forward(&source);
    }

    QuietSensorManagerHost host;
    SensorManager manager;
    uint32_t clock = 100000;
    AllFreshSensor source;
    std::unique_ptr<UDPSensor> receiver;
    std::unique_ptr<UDPForwarder> forwarder;
};

void BM_ForwardAllFreshTypes(benchmark::State& state) {
    Pair pair;
    for (auto _ : state) {
        pair.forwardOnce();
        state.PauseTiming();
        pair.receiver->Update();  // keeps the receiving queue short
        state.ResumeTiming();
    }
    state.counters["buffer_bytes"] = pair.forwarder->getBufferSize();
}
BENCHMARK(BM_ForwardAllFreshTypes)->Unit(benchmark::kMicrosecond);

void BM_ReceiveAllFreshTypes(benchmark::State& state) {
    Pair pair;
    size_t renewed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pair.forwardOnce();
        state.ResumeTiming();
        pair.receiver->Update();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            renewed += pair.receiver->lastTimeUpdated(static_cast<ISensorData::Type>(t));
    }
    state.counters["renewed"] = benchmark::Counter(double(renewed), benchmark::Counter::kAvgIterations);
    state.counters["datagrams"] = pair.receiver->getLastReadCount();
}
BENCHMARK(BM_ReceiveAllFreshTypes)->Unit(benchmark::kMicrosecond);

} // namespace
