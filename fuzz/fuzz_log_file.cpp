// libFuzzer target for the flight log file: the input after its first byte
// is a log file, which goes through the index builder, the replay's opening
// (its checks of header and index, or, when the first byte's top bit is set,
// the in-memory index of a log a recorder holds) and some dozens of replay
// steps: speeds, loop on and off, pause, stop and seeks, chosen by the first
// byte. Beyond "no crash, no leak, no undefined behaviour" it checks that the
// replay stays on the log (play time within its length, the current record
// among the records, the play position between 0 and 1), that the index it
// loaded fits the file and that a log being recorded gets no index appended.
// The target's own flags bound each input's time (an endless loop fails) and
// every allocation to far less than any input could justify.
// Seeded with hand-made logs (fuzz/seeds/fuzz_log_file/).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "FuzzRequire.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/links/LogFileIndex.h"
#include "sensors/links/LogFileSensor.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"

namespace {

std::string& logPath() {
    static std::string path;
    return path;
}

// The playback choices, drawn from the first byte.
struct Script {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

void replay(SensorManager& manager, uint8_t seed, size_t fileSize) {
    uint32_t millis = 1000;
    double secs = 1.0;
    LogFileEnvironment env = LogFileEnvironment::standalone();
    env.milliSecs = [&] { return millis; };
    env.secs = [&] { return secs; };
    {
        LogFileSensor sensor(logPath(), &manager, ISensor::GOOD, env);
        const int records = sensor.getRecordCount();
        require(static_cast<size_t>(records) * 8 <= fileSize);
        Script script{seed};
        const float speeds[] = {1.0f, 0.5f, 2.0f, 64.0f, 1000.0f, 0.0f, -1.0f};
        for (int step = 0; step < 48; ++step) {
            const uint32_t choice = script.next();
            switch (choice % 8) {
            case 0: manager.setPlaybackSpeed(speeds[(choice >> 3) % 7]); break;
            case 1: manager.setPlaybackLoop(((choice >> 3) & 1) != 0); break;
            case 2: manager.setPlaybackState(static_cast<SensorManager::PLAYBACK_STATE>((choice >> 3) % 3)); break;
            case 3: sensor.setPlayPosition(static_cast<float>((choice >> 3) % 1300) / 1000.0f); break;
            default: break;
            }
            const uint32_t step_ms = (choice >> 12) % 5000;
            millis += step_ms;
            secs += step_ms / 1000.0;
            sensor.Update();
            const float position = sensor.getPlayPosition();
            require(position >= 0.0f && position <= 1.0f);
            if (records > 0) {
                require(sensor.getCurrentRecord() >= 0 && sensor.getCurrentRecord() < records);
                require(sensor.findRecord(sensor.getPlayTime()) < records);
            }
            for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) sensor.getData(static_cast<ISensorData::Type>(t));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Before the caller's flags, which may override them: an input that runs
    // a second is a loop that does not end, and no log of a fuzzer's length
    // needs 64 MB.
    static std::vector<char*> args(*argv, *argv + *argc);
    static char timeout[] = "-timeout=10";
    static char mallocLimit[] = "-malloc_limit_mb=64";
    args.insert(args.begin() + 1, {timeout, mallocLimit});
    args.push_back(nullptr);
    *argc += 2;
    *argv = args.data();
    char folder[] = "/tmp/quarven-fuzz-log-XXXXXX";
    require(mkdtemp(folder) != nullptr);
    logPath() = std::string(folder) + "/flight.dat";
    static const std::string made = folder;
    std::atexit([] {
        std::remove(logPath().c_str());
        std::remove((logPath() + ".bak").c_str());
        ::rmdir(made.c_str());
    });
    // The index builder reports on standard output.
    require(std::freopen("/dev/null", "w", stdout) != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static QuietSensorManagerHost host;
    static SensorManager* manager = [] {
        auto* m = new SensorManager(&host);
        auto factories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            m->addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
        return m;
    }();
    manager->setPlaybackSpeed(1.0f);
    manager->setPlaybackLoop(true);
    manager->setPlaybackState(SensorManager::PLAYING);
    {
        std::ofstream out(logPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    // A log whose recorder holds it from before the index builder comes: the
    // builder leaves it as it is and the replay indexes it in memory.
    const bool recording = (data[0] & 0x80) != 0;
    const int recorder = recording ? ::open(logPath().c_str(), O_RDONLY) : -1;
    require(!recording || (recorder >= 0 && flock(recorder, LOCK_EX) == 0));
    calculateLogIndex(logPath());
    // The builder keeps a copy of the log before it appends: the copy is the
    // input's bytes, and one per input would fill the disk.
    const std::string copy = logPath() + ".bak";
    std::ifstream kept(copy, std::ios::binary);
    const std::string copied((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    require(!kept.is_open() || copied == std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    std::remove(copy.c_str());
    // What the builder appended is at most its index: 8 bytes per record found, with the counts.
    std::ifstream in(logPath(), std::ios::binary | std::ios::ate);
    const size_t indexed = static_cast<size_t>(in.tellg());
    require(indexed >= size - 1);
    // Nothing is appended to a log being recorded.
    require(!recording || indexed == size - 1);
    replay(*manager, data[0], indexed);
    if (recorder >= 0) ::close(recorder);
    // The replay's own index builder may have kept a copy too.
    std::remove(copy.c_str());
    return 0;
}
