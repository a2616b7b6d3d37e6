// Flight logs of one hour of the demo flight's record mix (what the GDL90
// receiver renews ten times a second for the demo flight: attitude, heading,
// acceleration, position, altitude, ground, vertical and turn rate, airspeed,
// inside pressure, extended heading; eleven records per update), written by
// the tests' fixture writer: building the index, opening an indexed log, a
// replay frame at speeds 1 and 64, and a seek. The goals: index at most 1 s,
// opening at most 0.2 s, a frame at most 50 us, a seek at most 1 ms.
#include "sensors/SensorDataFactories.h"
#include "sensors/links/LogFileIndex.h"
#include "sensors/links/LogFileSensor.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "support/LogFileWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Standard output (the index builder's and the replay's reports) goes nowhere
// while it lives; the benchmark's own report comes after.
class Quiet {
public:
    Quiet() {
        std::fflush(stdout);
        saved = dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        ::close(null);
    }
    ~Quiet() {
        std::fflush(stdout);
        dup2(saved, 1);
        ::close(saved);
    }

private:
    int saved;
};

constexpr int kUpdatesPerHour = 36000;  // ten a second
const ISensorData::Type kMix[] = {ISensorData::ATTITUDE,       ISensorData::HEADING,        ISensorData::ACCELERATION,
                                  ISensorData::POSITION,       ISensorData::ALTITUDE,       ISensorData::GROUND_SPEED,
                                  ISensorData::VERTICAL_SPEED, ISensorData::TURN_RATE,      ISensorData::AIR_SPEED,
                                  ISensorData::PRESSURE_INSIDE, ISensorData::EXTENDED_HEADING};

struct Logs {
    Logs() {
        char pattern[] = "/tmp/quarven-bench-log-XXXXXX";
        folder = mkdtemp(pattern);
        const auto factories = createSensorDataFactories();
        LogFileWriter w;
        for (int u = 0; u < kUpdatesPerHour; ++u) {
            const uint32_t time = 500000 + 100u * static_cast<uint32_t>(u);
            for (const ISensorData::Type type : kMix) {
                std::unique_ptr<ISensorData> record(factories[static_cast<size_t>(type)]->Create());
                int length = 0;
                const unsigned char* form = record->serialize(&length);
                w.record(time, type, std::string(reinterpret_cast<const char*>(form), static_cast<size_t>(length)));
            }
        }
        unindexed = w.bytes;
        indexed = w.save(folder + "/indexed.dat");
        {
            Quiet quiet;
            calculateLogIndex(indexed);
        }
        std::fprintf(stderr, "one hour of the demo flight: %zu bytes of records, %zu bytes with its index, %zu records\n",
                     unindexed.size(), static_cast<size_t>(std::filesystem::file_size(indexed)), w.offsets.size());
        auto dataFactories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            manager.addSensorDataFactory(static_cast<ISensorData::Type>(t), dataFactories[t].release());
    }
    ~Logs() { std::filesystem::remove_all(folder); }

    std::string folder, unindexed, indexed;
    QuietSensorManagerHost host;
    SensorManager manager{&host};
};

Logs& logs() {
    static Logs instance;
    return instance;
}

std::unique_ptr<LogFileSensor> openIndexed(Logs& l, LogFileEnvironment env) {
    Quiet quiet;
    return std::make_unique<LogFileSensor>(l.indexed, &l.manager, ISensor::GOOD, std::move(env));
}

void BM_BuildIndexOfAnHour(benchmark::State& state) {
    Logs& l = logs();
    const std::string path = l.folder + "/build.dat";
    for (auto _ : state) {
        state.PauseTiming();
        LogFileWriter copy;
        copy.bytes = l.unindexed;
        copy.save(path);
        state.ResumeTiming();
        calculateLogIndex(path);
    }
}
BENCHMARK(BM_BuildIndexOfAnHour)->Unit(benchmark::kMillisecond);

void BM_OpenAnIndexedHour(benchmark::State& state) {
    Logs& l = logs();
    for (auto _ : state) {
        Quiet quiet;
        LogFileSensor sensor(l.indexed, &l.manager, ISensor::GOOD);
        benchmark::DoNotOptimize(sensor.getRecordCount());
    }
}
BENCHMARK(BM_OpenAnIndexedHour)->Unit(benchmark::kMillisecond);

// One frame of the cockpit (36 ms) at the speed, over the whole hour and around again.
void BM_ReplayFrame(benchmark::State& state) {
    Logs& l = logs();
    uint32_t millis = 1000;
    LogFileEnvironment env = LogFileEnvironment::standalone();
    env.milliSecs = [&] { return millis; };
    l.manager.setPlaybackSpeed(static_cast<float>(state.range(0)));
    l.manager.setPlaybackLoop(true);
    const std::unique_ptr<LogFileSensor> opened = openIndexed(l, env);
    LogFileSensor& sensor = *opened;
    int64_t read = 0;
    for (auto _ : state) {
        millis += 36;
        read += sensor.Update() ? 1 : 0;
    }
    state.counters["frames with records"] = benchmark::Counter(static_cast<double>(read) / state.iterations());
}
BENCHMARK(BM_ReplayFrame)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

// A seek to a position of the hour and the frame that reads there.
void BM_Seek(benchmark::State& state) {
    Logs& l = logs();
    uint32_t millis = 1000;
    LogFileEnvironment env = LogFileEnvironment::standalone();
    env.milliSecs = [&] { return millis; };
    l.manager.setPlaybackSpeed(1.0f);
    const std::unique_ptr<LogFileSensor> opened = openIndexed(l, env);
    LogFileSensor& sensor = *opened;
    float fraction = 0.0f;
    for (auto _ : state) {
        fraction += 0.3819660f;  // the golden section: all over the log, never twice the same
        if (fraction > 1.0f) fraction -= 1.0f;
        sensor.setPlayPosition(fraction);
        millis += 36;
        benchmark::DoNotOptimize(sensor.Update());
    }
}
BENCHMARK(BM_Seek)->Unit(benchmark::kMicrosecond);

}  // namespace
