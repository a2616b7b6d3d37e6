// The Veltrin box clients: one poll of the remote fusion client taking a
// tick of the fake box's data (the demo flight's records and the engine
// buffer in one datagram) without sockets, and the processor time of the two
// command connection threads while the box link idles (keep-alive only),
// against the fake box on the loopback net.
#include "fusion/RadioClient.h"
#include "fusion/SensorFusionClient.h"
#include "gdl90-flight/FlightScript.h"
#include "veltrin-box/FakeVeltrinBox.h"
#include "veltrin-box/OfflineBoxLink.h"
#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace {

std::vector<unsigned char> tickDatagram(double seconds) {
    const FlightState state = FlightScript::demo(true).stateAt(seconds);
    std::vector<BoxFrame> frames = flightRecordFrames(state, static_cast<uint32_t>(seconds * 1000));
    frames.push_back(engineRecordFrame(seconds, state));
    std::vector<unsigned char> datagram;
    for (const BoxFrame& f : frames) datagram.insert(datagram.end(), f.begin(), f.end());
    return datagram;
}

void BM_FusionClientPollOfOneTick(benchmark::State& state) {
    double clock = 10.0;
    DatagramQueue queue;
    SensorFusionClient client(offlineBoxEnvironment(&clock, &queue), "127.0.0.1", 8639, 5327, 65536, 2.0);
    std::string message;
    int ms = 0;
    bool warning = false;
    client.Update(message, ms, warning);
    const std::vector<unsigned char> datagram = tickDatagram(12.0);
    for (auto _ : state) {
        queue.waiting.push_back(datagram);
        clock += 0.1;
        benchmark::DoNotOptimize(client.Update(message, ms, warning));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * datagram.size()));
}
BENCHMARK(BM_FusionClientPollOfOneTick);

// Processor seconds of each thread of this process, by thread id.
std::map<int, double> threadCpuSeconds() {
    std::map<int, double> result;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return result;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double user = 0, system = 0;
        // After the name: state (3) ... utime (14), stime (15).
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) user = std::stod(field);
            if (i == 15) system = std::stod(field);
        }
        result[std::atoi(entry->d_name)] = (user + system) / tick;
    }
    closedir(tasks);
    return result;
}

// Both clients connected and registered, the box silent but for its own
// keep-alive: the share of one processor the clients' two threads take.
void BM_BoxClientThreadsIdle(benchmark::State& state) {
    FakeBoxOptions options;
    options.discoveryPort = 0;
    options.fusionDataPort = 0;
    FakeVeltrinBox box(options);
    box.setSilent(true);
    const std::map<int, double> before = threadCpuSeconds();
    SensorFusionClient fusion(BoxLinkEnvironment::standalone(), "127.0.0.1", box.fusionCommandPort(), 0, 65536, 2.0);
    RadioClient radios(BoxLinkEnvironment::standalone(), "127.0.0.1", box.radioCommandPort(), 0);
    std::set<int> clientThreads;
    for (const auto& [tid, seconds] : threadCpuSeconds())
        if (!before.count(tid)) clientThreads.insert(tid);
    while (!fusion.isConnected() || !radios.isConnected()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto cpuOfClients = [&] {
        double total = 0;
        for (const auto& [tid, seconds] : threadCpuSeconds())
            if (clientThreads.count(tid)) total += seconds;
        return total;
    };
    for (auto _ : state) {
        const double cpuStart = cpuOfClients();
        const auto wallStart = std::chrono::steady_clock::now();
        // The smoke run only shows that the clients still sit idle: a second, not ten.
        std::this_thread::sleep_for(std::chrono::seconds(countOutsideSmokeRun(10, 1)));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.counters["client_threads"] = static_cast<double>(clientThreads.size());
        state.counters["cpu_percent"] = 100.0 * (cpuOfClients() - cpuStart) / wall;
    }
}
BENCHMARK(BM_BoxClientThreadsIdle)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
