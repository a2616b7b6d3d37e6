// A GDL90 receiver flooded with traffic reports of distinct addresses (a
// sender on the network inventing targets): the heap the traffic list takes
// and the cost of one frame afterwards (the sensor's update with its traffic
// expiry, and the traffic warning over the list). Arguments: distinct
// addresses sent, and the list bound (0: unbounded, as before the bound).
#include "sensors/SensorDataFactories.h"
#include "sensors/Traffic_Data.h"
#include "sensors/gdl90/GDL90FrameWriter.h"
#include "sensors/gdl90/GDL90Parser.h"
#include "sensors/links/GDL90Sensor.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/manager/TrafficWarning.h"
#include "util/IPAddress.h"
#include "util/UDPSocket.h"
#include "util/timing.h"
#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The traffic report example of the GDL 90 interface document; its position
// is also the own ship's.
const Bytes kReport = {0x14, 0x00, 0xAB, 0x45, 0x49, 0x1F, 0xEF, 0x15, 0xA8, 0x89, 0x78, 0x0F, 0x09, 0xA9,
                       0x07, 0xB0, 0x01, 0x20, 0x01, 0x4E, 0x38, 0x32, 0x35, 0x56, 0x20, 0x20, 0x20, 0x00};

double heapMegabytes() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

struct FloodedReceiver {
    explicit FloodedReceiver(size_t bound) : manager(&host), factory() {
        auto factories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            manager.addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
        GDL90Sensor::Environment env = GDL90Sensor::Environment::standalone();
        env.bindAddress = "127.0.0.1";
        env.maxTrafficTargets = bound == 0 ? std::numeric_limits<size_t>::max() : bound;
        GDL90Sensor::Source source;
        source.port = 0;
        sensor.reset(new GDL90Sensor(source, &factory, &manager, GDL90Sensor::GENERIC, env));
        // The own ship over the socket, so that the sensor is connected and knows where it is.
        Bytes ownship = kReport;
        ownship[0] = 0x0A;
        const Bytes frame = createGDL90Message(ownship.data(), static_cast<uint32_t>(ownship.size()));
        IPv4UDPSocket sender;
        sender.setUDPTarget(IPv4Address("127.0.0.1", sensor->getLocalPort(0)));
        sender.send(frame.data(), static_cast<unsigned>(frame.size()));
        for (int i = 0; i < 100 && !sensor->Update(); ++i) {}
        sensor->Update();
    }

    // Distinct addresses, 1 to 50 NM north of the own ship, through the parser.
    void flood(uint32_t addresses) {
        GDL90Parser parser;
        Bytes m = kReport;
        for (uint32_t a = 1; a <= addresses; ++a) {
            m[2] = uint8_t(a >> 16);
            m[3] = uint8_t(a >> 8);
            m[4] = uint8_t(a);
            const uint32_t north = 0x1FEF15 + 800 + (a % 40000);
            m[5] = uint8_t(north >> 16);
            m[6] = uint8_t(north >> 8);
            m[7] = uint8_t(north);
            for (uint8_t byte : createGDL90Message(m.data(), static_cast<uint32_t>(m.size())))
                if (parser.parse(byte)) sensor->processReceivedGDL90Message(parser.createParsedMessage(), getSecs());
        }
    }

    Traffic_Data& traffic() { return *static_cast<Traffic_Data*>(sensor->getData(ISensorData::TRAFFIC)); }

    QuietSensorManagerHost host;
    SensorManager manager;
    GDL90SensorFactory factory;
    std::unique_ptr<GDL90Sensor> sensor;
};

void BM_TrafficFloodFrame(benchmark::State& state) {
    const double heapBefore = heapMegabytes();
    FloodedReceiver receiver(static_cast<size_t>(state.range(1)));
    // The smoke run sends a tenth of the addresses: the million took seconds when sanitized.
    receiver.flood(static_cast<uint32_t>(state.range(0) / (isBenchSmokeRun() ? 10 : 1)));
    const double heapAfter = heapMegabytes();

    TrafficWarning::Input in;
    in.traffic = &receiver.traffic();
    in.ownPosition = ChartPosition{360.0 - 122.99488, 44.90708};
    std::wstring text;
    int colour = 0;
    for (auto _ : state) {
        receiver.sensor->Update();
        benchmark::DoNotOptimize(TrafficWarning::evaluate(in, text, colour));
    }
    state.counters["targets"] = static_cast<double>(receiver.traffic().traffic.size());
    state.counters["heap_MB"] = heapAfter - heapBefore;
}
BENCHMARK(BM_TrafficFloodFrame)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 300})
    ->Args({1000000, 300})
    ->Unit(benchmark::kMicrosecond);

} // namespace
