// A flight recorded and watched again: the test driver's recording scene runs
// the demo cockpit (a GDL90 receiver on a loopback port) while a sender plays
// two moments of a flight to it, the log's name typed into the real dialog;
// then the program replays the log through the "Log File" sensor set-up.
// With "GOOD" the window's pixels show the instruments and the map's own
// ship as they were live, one moment after the other, and no gauge marked;
// with "WRONG" every gauge shows the no-data band. Set QUARVEN_TEST_FRAMES to
// a folder to keep the screenshots (PPM).
#include "DemoFlight.h"
#include "driver/DriverTestSupport.h"
#include "support/LogFileWriter.h"

using namespace cockpit_probes;

namespace {

// About 20 s of flight: the climb, already held while the driver started, and
// the descent, long enough for the filtered vertical speed to settle.
constexpr int kClimbSeconds = 6, kDescentSeconds = 14;

// The demo page with its receiver replaced by the replay of the log.
std::string replayConfig(std::string config, const char* level) {
    const size_t begin = config.find("[S1]\n");
    const size_t end = config.find("\n[", begin + 1);
    return config.replace(begin, end - begin,
                          std::string("[S1]\nFactoryIndex = 1\nFactoryName = LogFile\nfileName = flight.dat\nlevel = ") +
                              level + "\n");
}

void keep(const WindowCapture& screen, const std::string& name) {
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) screen.save(std::string(folder) + "/" + name + ".ppm");
}

}  // namespace

TEST(LogReplayEndToEnd, ARecordedFlightReplaysAsItWasFlown) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    Home home;
    TempDir& dir = home.dir;
    const uint16_t port = freeUdpPort();
    const std::string demo = prepareDemoHome(home, port);
    ASSERT_FALSE(demo.empty());
    const Moment climb = climbMoment(), descent = descentMoment();
    FlightSender sender(port, climb.state);
    auto stopSender = [&] { sender.stop(); };
    const std::map<std::string, std::string> environment = {
        {"LP_NUM_THREADS", "0"}, {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"}, {"QUARVEN_TEST_KEEP_SENSORS", ""}};

    // Recording: the name typed into the dialog (its preset selected), Enter, then the flight.
    ProgramRun recording =
        start(QUARVEN_TEST_DRIVER,
              {"--home", dir.path(), "--full", "--size", "1280", "720", "--timeout", "100", "Record",
               std::to_string(kClimbSeconds + kDescentSeconds)},
              environment, dir);
    if (awaitDriverLine(recording, "name dialog").empty()) {
        stopSender();
        FAIL() << "no name dialog\n" << TempDir::read(recording.errFile);
    }
    std::string window;
    ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: Record' | head -1", &window), 0);
    window = window.substr(0, window.find('\n'));
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the dialog's first frames
    ASSERT_EQ(driverCommand("xdotool windowfocus --sync " + window + " type --delay 100 flight"), 0);
    ASSERT_EQ(driverCommand("xdotool key --window " + window + " Return"), 0);
    const std::string started = awaitDriverLine(recording, "recording ");
    if (started.empty()) {
        stopSender();
        FAIL() << "the recording did not start\n" << TempDir::read(recording.outFile);
    }
    std::this_thread::sleep_for(std::chrono::seconds(kClimbSeconds));
    sender.play(descent.state);
    const int recorded = waitFor(recording, 60);
    stopSender();
    ASSERT_EQ(recorded, 0) << TempDir::read(recording.errFile);
    const std::string logFolder = dir.path(".Quarven/Logs/");
    ASSERT_NE(started.find(logFolder + "flight.dat"), std::string::npos) << started;
    const ReadIndex index(TempDir::read(logFolder + "flight.dat"));
    ASSERT_TRUE(index.valid) << "the recorder's end wrote the index";
    EXPECT_GT(index.count, (kClimbSeconds + kDescentSeconds) * 10 * 5) << "ten updates a second, several records each";

    // The replay, in the two warning levels.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    for (const char* level : {"GOOD", "WRONG"}) {
        SCOPED_TRACE(level);
        dir.write("data/config.ini", replayConfig(demo, level));
        ProgramRun replay = start(home.program(), {"1280", "720", "0"}, environment, dir);
        const Window shown = awaitProgramWindow(display, kWidth, kHeight, 90);
        auto abort = [&](const std::string& message) {
            kill(replay.pid, SIGKILL);
            waitFor(replay, 10);
            return message + "\n" + TempDir::read(replay.errFile);
        };
        if (!shown) {
            XCloseDisplay(display);
            FAIL() << abort("the program's window did not appear");
        }
        // The box that says a log is in use has the input focus on its "Ok": Enter closes it.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        driverCommand("xdotool windowfocus --sync " + std::to_string(shown) + " key Return");

        auto await = [&](const std::function<bool(const WindowCapture&, std::string*)>& shows, const std::string& name) {
            std::string why = "no capture";
            for (int i = 0; i < 150; ++i) {
                const WindowCapture screen(display, shown);
                if (screen.valid() && shows(screen, &why)) {
                    keep(screen, std::string("replay-") + level + "-" + name);
                    return std::string();
                }
                if (i == 149 && screen.valid()) keep(screen, std::string("replay-") + level + "-" + name + "-failed");
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            return why;
        };
        if (std::string(level) == "GOOD") {
            // The moments come back in their order (the log loops), each without the marking.
            for (const auto& moments : {std::make_pair(climb, descent), std::make_pair(descent, climb)}) {
                const std::string why = await(
                    [&](const WindowCapture& s, std::string* w) {
                        if (!cockpitShows(s, moments.first, moments.second, w)) return false;
                        const std::vector<std::string> unmarked = unmarkedGauges(s);
                        if (unmarked.size() == kMarkableGauges) return true;
                        *w = "a gauge is marked";
                        return false;
                    },
                    moments.first.name);
                if (!why.empty()) {
                    XCloseDisplay(display);
                    FAIL() << abort(std::string("the replay never showed the ") + moments.first.name + ": " + why);
                }
            }
        } else {
            const std::string why = await([](const WindowCapture& s, std::string* w) { return allGaugesMarked(s, w); },
                                          "marked");
            if (!why.empty()) {
                XCloseDisplay(display);
                FAIL() << abort("the replay of WRONG data was not marked: " + why);
            }
        }
        closeWindow(display, shown);
        const int code = waitFor(replay, 60);
        const std::string err = TempDir::read(replay.errFile);
        EXPECT_EQ(code, 0) << err;
        EXPECT_TRUE(engineOnlyLeaks(err)) << err;
    }
    XCloseDisplay(display);
}
