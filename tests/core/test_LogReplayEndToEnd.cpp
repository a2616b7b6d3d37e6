// Flights recorded and watched again through the "Log File" sensor set-up of
// the demo cockpit page. The demo cockpit (a GDL90 receiver on a loopback
// port) runs in the test driver while a sender plays two moments of a flight
// to it, recorded through the menu's forwarding window with real taps, the
// log's name typed into the real dialog; the
// program replays it with "GOOD", and the window's pixels show the
// instruments and the map's own ship as they were live, one moment after the
// other, and no gauge marked. A log the recorder wrote from the GDL90
// receiver fed the demo flight, replayed with "WRONG", shows the no-data band
// on every gauge. Set QUARVEN_TEST_FRAMES to a folder to keep the
// screenshots (PPM).
#include "DemoFlight.h"
#include "NoticeBox.h"
#include "driver/DriverTestSupport.h"
#include "driver/MenuWindowsRun.h"
#include "gdl90-flight/FlightScript.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/links/GDL90Sensor.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/links/LogFileForwarder.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "support/LogFileWriter.h"
#include "support/WindowClicks.h"

#include <cstdio>
#include <set>

using namespace cockpit_probes;

namespace {

// About half a minute of flight. Each moment is held long enough for the
// filtered vertical speed to settle, the climb also after the start-up,
// during which the replay already runs.
constexpr int kClimbSeconds = 16, kDescentSeconds = 16;

const std::map<std::string, std::string> kEnvironment = {
    {"LP_NUM_THREADS", "0"}, {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"}, {"QUARVEN_TEST_KEEP_SENSORS", ""}};

using Probe = std::function<bool(const WindowCapture&, std::string*)>;

// The program replaying "flight.dat" of the home at the level; the probes
// in turn, each until the window shows it. Empty when all showed, else why not.
std::string replayShows(Home& home, const std::string& demo, const char* level,
                        const std::vector<std::pair<std::string, Probe>>& probes) {
    home.dir.write("data/config.ini", replayConfig(demo, level));
    ProgramRun replay = start(home.program(), {"1280", "720", "0"}, kEnvironment, home.dir);
    Display* display = XOpenDisplay(nullptr);
    const Window shown = display ? awaitProgramWindow(display, kWidth, kHeight, 90) : 0;
    std::string failure = shown ? "" : "the program's window did not appear";
    // The box that says a log is in use comes with the first frames.
    if (failure.empty()) failure = closeNotice(display, shown, "says that a log is in use");
    for (const auto& probe : probes) {
        if (!failure.empty()) break;
        std::string why = "no capture";
        bool seen = false;
        for (int i = 0; i < 150 && !seen; ++i) {
            const WindowCapture screen(display, shown);
            seen = screen.valid() && probe.second(screen, &why);
            if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
                if (seen || i == 149) screen.save(std::string(folder) + "/replay-" + level + "-" + probe.first + ".ppm");
            if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (!seen) failure = "the replay never showed the " + probe.first + ": " + why;
    }
    if (shown && failure.empty()) {
        closeWindow(display, shown);
        const int code = waitFor(replay, 60);
        const std::string err = TempDir::read(replay.errFile);
        if (code != 0 || !engineOnlyLeaks(err)) failure = "the program ended with " + std::to_string(code) + "\n" + err;
    } else {
        kill(replay.pid, SIGKILL);
        waitFor(replay, 10);
        failure += "\n" + TempDir::read(replay.errFile);
    }
    if (display) XCloseDisplay(display);
    return failure;
}

}  // namespace

TEST(LogReplayEndToEnd, ARecordedFlightReplaysAsItWasFlown) {
    ASSERT_EQ(missingClickTools(), "");
    Home home;
    const uint16_t port = freeUdpPort();
    const std::string demo = prepareDemoHome(home, port);
    ASSERT_FALSE(demo.empty());
    const Moment climb = climbMoment(), descent = descentMoment();
    FlightFeed sender(port, climb.state);

    // Recording as the pilot starts it: the menu, the gear, "Forwarding", the
    // LogFile method and Add; the name typed over the dialog's preset,
    // Enter; then the flight, and the program's end through the setup list,
    // which closes the log with its index.
    MenuWindowsRun recording;
    ASSERT_TRUE(recording.launch(home.dir, {}, kEnvironment)) << recording.transcript();
    const std::string failed = recording.startFlightLog("flight", false);
    ASSERT_EQ(failed, "") << "the recording did not start\n" << recording.transcript();
    // The flight's own pace: each moment is flown for its time.
    std::this_thread::sleep_for(std::chrono::seconds(kClimbSeconds));
    sender.set(descent.state);
    std::this_thread::sleep_for(std::chrono::seconds(kDescentSeconds));
    ASSERT_EQ(recording.exitThroughSetupList(), 0) << recording.transcript();
    sender.stop();
    const std::string log = home.dir.path(".Quarven/Logs/flight.dat");
    const ReadIndex index(TempDir::read(log));
    ASSERT_TRUE(index.valid) << "the recorder's end wrote the index";
    // The recording spans the flight, and each of the receiver's updates renewed several records. How many
    // updates the program made in those seconds is its frames' pace, which a busy machine slows: the count
    // is judged against the updates the log holds, not against the seconds flown.
    ASSERT_FALSE(index.entries.empty());
    EXPECT_EQ(index.entries.size(), static_cast<size_t>(index.count));
    EXPECT_GE(index.entries.back().time - index.entries.front().time, (kClimbSeconds + kDescentSeconds - 2) * 1000u)
        << "the log ends before the flight did";
    std::set<uint32_t> updates;
    for (const LogFileWriter::Entry& e : index.entries) updates.insert(e.time);
    std::printf("the log: %d records of %zu updates over %u ms\n", index.count, updates.size(),
                index.entries.back().time - index.entries.front().time);
    EXPECT_GE(index.count, 5 * static_cast<int>(updates.size()))
        << index.count << " records of " << updates.size() << " updates";

    // The moments come back in their order, each without the marking.
    auto asFlown = [](const Moment& m, const Moment& other) {
        return [m, other](const WindowCapture& s, std::string* why) {
            if (!cockpitShows(s, m, other, why)) return false;
            if (unmarkedGauges(s).size() == kMarkableGauges) return true;
            *why = "a gauge is marked";
            return false;
        };
    };
    const std::string failure =
        replayShows(home, demo, "GOOD", {{"climb", asFlown(climb, descent)}, {"descent", asFlown(descent, climb)}});
    EXPECT_TRUE(failure.empty()) << failure;
}

TEST(LogReplayEndToEnd, AReplayOfWrongDataIsMarkedOnEveryGauge) {
    ASSERT_EQ(missingClickTools(), "");
    Home home;
    const std::string demo = prepareDemoHome(home, freeUdpPort());
    ASSERT_FALSE(demo.empty());

    // Ten seconds of the demo flight from the GDL90 receiver, recorded here into the home's log folder.
    {
        QuietSensorManagerHost host;
        SensorManager manager(&host);
        auto factories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            manager.addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
        GDL90SensorFactory factory;
        GDL90Sensor::Environment env = GDL90Sensor::Environment::standalone();
        env.bindAddress = "127.0.0.1";
        GDL90Sensor::Source source;
        source.port = 0;
        GDL90Sensor receiver(source, &factory, &manager, GDL90Sensor::GENERIC, env);
        std::map<ISensorData::Type, ISensor*> everyType;
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) everyType[static_cast<ISensorData::Type>(t)] = &receiver;
        std::filesystem::create_directories(home.dir.path(".Quarven/Logs"));
        LogFileForwarder recorder(home.dir.path(".Quarven/Logs/flight.dat"), everyType);
        UdpFrameSender udp("127.0.0.1", receiver.getLocalPort(0));
        const FlightScript script = FlightScript::demo();
        for (int step = 0; step < 100; ++step) {
            udp.send(GDL90FlightFrames::update(script.stateAt(step * 0.1)));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (receiver.Update()) recorder.forward(&receiver);
        }
    }
    ASSERT_GT(ReadIndex(TempDir::read(home.dir.path(".Quarven/Logs/flight.dat"))).count, 500);

    const std::string failure = replayShows(home, demo, "WRONG", {{"marked", [](const WindowCapture& s, std::string* why) {
                                                                        return allGaugesMarked(s, why) &&
                                                                               ownShipMarked(s, why);
                                                                    }}});
    EXPECT_TRUE(failure.empty()) << failure;
}
