// The real GDL90 receiver, fed the demo flight on loopback, recorded into a
// flight log and replayed: the records come back in order, byte for byte;
// and a recording whose process is killed replays every record it completed.
#include "LogFileTestSupport.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "gdl90-flight/FlightScript.h"
#include "gdl90-flight/GDL90FlightFrames.h"
#include "gdl90-flight/UdpFrameSender.h"
#include "sensors/links/LogFileForwarder.h"
#include "sensors/links/LogFileSensor.h"
#include "util/timing.h"

namespace {

struct Replayed {
    int32_t type;
    std::string payload;
    bool operator==(const Replayed& o) const { return type == o.type && payload == o.payload; }
};

std::ostream& operator<<(std::ostream& out, const Replayed& r) { return out << "type " << r.type << ", " << r.payload.size() << " bytes"; }

// The renewed records of the sensor in ascending type order, as the recorder writes them.
void collect(ISensor& sensor, std::vector<Replayed>& out) {
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        if (!sensor.lastTimeUpdated(type)) continue;
        if (ISensorData* record = sensor.getData(type)) out.push_back({t, packedForm(*record)});
    }
}

std::map<ISensorData::Type, ISensor*> everyTypeOf(ISensor* sensor) {
    std::map<ISensorData::Type, ISensor*> map;
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) map[static_cast<ISensorData::Type>(t)] = sensor;
    return map;
}

class LogFileRoundTripTest : public LogFileTest {
protected:
    std::unique_ptr<GDL90Sensor> receiver(SensorManager* owner, std::function<double()> secs,
                                          std::function<uint32_t()> millis) {
        GDL90Sensor::Source source;
        source.port = 0;
        return std::make_unique<GDL90Sensor>(nullptr, source, &gdl90Factory, owner, GDL90Sensor::GENERIC,
                                             loopbackGDL90Environment(std::move(secs), std::move(millis)));
    }
    // Replays the whole log in steps of `stepMs`, collecting what each Update renewed.
    std::vector<Replayed> replay(const std::string& path, uint32_t stepMs, std::vector<Replayed>* opening = nullptr) {
        manager.setPlaybackLoop(false);
        advance(10000);  // long after the program clock's start: only what was read is fresh
        testing::internal::CaptureStdout();
        LogFileSensor sensor(path, &manager, ISensor::GOOD, environment());
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(sensor.getFault().empty()) << sensor.getFault();
        if (opening) {
            // The first group is decoded at opening: what the sensor holds fresh.
            for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
                if (ISensorData* r = sensor.getData(static_cast<ISensorData::Type>(t))) opening->push_back({t, packedForm(*r)});
        }
        std::vector<Replayed> out;
        while (sensor.getPlayPosition() < 1.0f && sensor.getRecordCount() > 0) {
            advance(stepMs);
            if (sensor.Update()) collect(sensor, out);
        }
        return out;
    }

    GDL90SensorFactory gdl90Factory{nullptr};
};

}  // namespace

TEST_F(LogFileRoundTripTest, TheDemoFlightComesBackInOrderByteForByte) {
    double now = 1000.0;
    auto gdl90 = receiver(&manager, [&] { return now; }, [&] { return static_cast<uint32_t>(now * 1000.0); });
    const uint16_t port = gdl90->getLocalPort(0);
    ASSERT_NE(port, 0);
    UdpFrameSender sender("127.0.0.1", port);
    const std::string path = logPath("demo.dat");
    auto recorder = std::make_unique<LogFileForwarder>(path, everyTypeOf(gdl90.get()), environment());

    const FlightScript script = FlightScript::demo();
    std::vector<Replayed> recorded;
    std::map<int32_t, int> mix;
    for (int step = 0; step < 300; ++step) {  // 30 s at 10 updates a second
        ASSERT_TRUE(sender.send(GDL90FlightFrames::update(script.stateAt(step * 0.1))));
        now += 0.1;
        advance(100);
        bool renewed = false;
        for (int tries = 0; tries < 200 && !(renewed = gdl90->Update()); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(renewed) << "step " << step;
        collect(*gdl90, recorded);
        recorder->forward(gdl90.get());
    }
    for (const Replayed& r : recorded) ++mix[r.type];
    // The receiver renews attitude, position and the rest ten times a second.
    for (const int type : {ISensorData::ATTITUDE, ISensorData::HEADING, ISensorData::POSITION, ISensorData::ALTITUDE})
        EXPECT_EQ(mix[type], 300) << type;
    testing::internal::CaptureStdout();
    recorder.reset();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(recordsOf(TempDir::read(path)).size(), recorded.size());

    std::vector<Replayed> opening;
    const std::vector<Replayed> replayed = replay(path, 100, &opening);
    // The first update's records came at opening; every later one in its own Update.
    std::vector<Replayed> expected(recorded.begin(), recorded.end());
    size_t firstGroup = 0;
    while (firstGroup < expected.size() && firstGroup < opening.size() && expected[firstGroup] == opening[firstGroup])
        ++firstGroup;
    EXPECT_EQ(firstGroup, opening.size());
    expected.erase(expected.begin(), expected.begin() + static_cast<long>(firstGroup));
    ASSERT_EQ(replayed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(replayed[i], expected[i]) << "record " << i;
}

TEST_F(LogFileRoundTripTest, AKilledRecordingReplaysEveryRecordItCompleted) {
    const std::string path = logPath("killed.dat");
    int portPipe[2];
    ASSERT_EQ(pipe(portPipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The recording process: the receiver on the program clock, recorded every frame until killed.
        close(portPipe[0]);
        RecordingHost childHost;
        SensorManager childManager(&childHost);
        auto factories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            childManager.addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
        GDL90SensorFactory childFactory(nullptr);
        GDL90Sensor::Source source;
        source.port = 0;
        GDL90Sensor gdl90(nullptr, source, &childFactory, &childManager, GDL90Sensor::GENERIC,
                          loopbackGDL90Environment([] { return getSecs(); }, [] { return static_cast<uint32_t>(getMilliSecs()); }));
        LogFileForwarder recorder(path, everyTypeOf(&gdl90));
        const uint16_t port = gdl90.getLocalPort(0);
        if (write(portPipe[1], &port, sizeof port) != sizeof port) _exit(2);
        for (const double end = getSecs() + 30; getSecs() < end;) {
            if (gdl90.Update()) recorder.forward(&gdl90);
            delay(5);
        }
        _exit(3);  // never reached in the test: it is killed first
    }
    close(portPipe[1]);
    uint16_t port = 0;
    ASSERT_EQ(read(portPipe[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(portPipe[0]);
    ASSERT_NE(port, 0);

    UdpFrameSender sender("127.0.0.1", port);
    const FlightScript script = FlightScript::demo();
    size_t complete = 0;
    for (int step = 0; step < 3000 && complete < 400; ++step) {
        sender.send(GDL90FlightFrames::update(script.stateAt(step * 0.1)));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        complete = recordsOf(TempDir::read(path)).size();
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string file = TempDir::read(path);
    EXPECT_EQ(ReadIndex(file).indexOffset, 0);  // it died before writing the index
    const std::vector<FileRecord> records = recordsOf(file);
    ASSERT_GE(records.size(), 400u);
    // In 1 ms steps every record is due once, the records of one time together.
    std::vector<Replayed> opening;
    std::vector<Replayed> replayed = replay(path, 1, &opening);
    // The opening group holds the first records (the types of the first update).
    std::vector<Replayed> expected;
    for (const FileRecord& r : records) expected.push_back({r.type, r.payload});
    ASSERT_GE(expected.size(), opening.size());
    std::vector<Replayed> firstGroup(expected.begin(), expected.begin() + static_cast<long>(opening.size()));
    std::sort(firstGroup.begin(), firstGroup.end(), [](const Replayed& a, const Replayed& b) { return a.type < b.type; });
    EXPECT_EQ(firstGroup, opening);
    expected.erase(expected.begin(), expected.begin() + static_cast<long>(opening.size()));
    ASSERT_EQ(replayed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(replayed[i], expected[i]) << "record " << i;
    // The replay indexed the log, which no recorder holds any more.
    EXPECT_GT(ReadIndex(TempDir::read(path)).indexOffset, 0);
}
