// The X-Plane link's Update draining a flood: as many full datagrams (509
// bytes, 14 records: every index the sensor reads, two aircraft) as it reads in
// one frame, each with new positions. On loopback; the target is 0.2 ms per frame.
#include "sensors/SensorDataFactories.h"
#include "sensors/links/XPlaneDatagram.h"
#include "sensors/links/XPlaneSensor.h"
#include "sensors/links/XPlaneSensorFactory.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/IPAddress.h"
#include "util/UDPSocket.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

xplane::Record record(int32_t index, std::array<float, 8> values) {
    xplane::Record r;
    r.index = index;
    r.values = values;
    return r;
}

std::vector<uint8_t> fullDatagram(int n) {
    const float step = 0.0001f * static_cast<float>(n);
    return xplane::encode({record(1, {0, 0, 0, 0, 0, 14.5f}), record(3, {100, 100, 100, 105}),
                           record(6, {29.92f, 0, 15}), record(16, {0, 0, 0.05f}), record(17, {2, -10, 90}),
                           record(18, {0, 0, 0, 0, 0, 0, 0, 1.5f}), record(20, {47.26f + step, 11.34f, 3000}),
                           record(21, {0, 0, 0, 0, 2.5f}), record(99, {0, 0, 0, 0, 0, 0.5f, -0.5f}),
                           record(22, {47.28f + step, 47.3f - step}), record(23, {11.35f, 11.4f + step}),
                           record(24, {4500, 6000}), record(17, {2, -10, 91}),
                           record(20, {47.26f + step, 11.34f + step, 3000})});
}

struct Flood {
    Flood() : manager(&host) {
        auto factories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            manager.addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
        LinkEnvironment env = LinkEnvironment::standalone();
        env.bindAddress = "127.0.0.1";
        env.xPlanePort = 0;
        // Frames at 60 per second: the smoothing lists hold what a cockpit's would.
        env.secs = [this] { return frames / 60.0; };
        env.milliSecs = [this] { return static_cast<uint32_t>(frames * 1000 / 60); };
        factory = std::make_unique<XPlaneSensorFactory>(&manager, env);
        sensor.reset(static_cast<XPlaneSensor*>(factory->Create()));
        sender.setUDPTarget(IPv4Address("127.0.0.1", sensor->getLocalPort()));
        sensor->Update();
    }
    // One frame's worth of datagrams waiting.
    void fill() {
        ++frames;
        for (unsigned i = 0; i < XPlaneSensor::MAX_READS_PER_UPDATE; ++i) {
            const std::vector<uint8_t> bytes = fullDatagram(++sent);
            sender.send(bytes.data(), static_cast<unsigned>(bytes.size()));
        }
        usleep(1000);
    }

    QuietSensorManagerHost host;
    SensorManager manager;
    std::unique_ptr<XPlaneSensorFactory> factory;
    std::unique_ptr<XPlaneSensor> sensor;
    IPv4UDPSocket sender;
    int sent = 0;
    long frames = 0;
};

void BM_XPlaneUpdateDrainsAFrameOfFullDatagrams(benchmark::State& state) {
    Flood flood;
    for (auto _ : state) {
        flood.fill();
        // Only the Update is timed, not the sending.
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(flood.sensor->Update());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.SetItemsProcessed(state.iterations() * XPlaneSensor::MAX_READS_PER_UPDATE);
}
BENCHMARK(BM_XPlaneUpdateDrainsAFrameOfFullDatagrams)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
