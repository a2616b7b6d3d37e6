// The FlightGear link end to end: the built program with the demo cockpit
// page and the FlightGear receiver on a loopback UDP port, the simulator's
// datagrams (as quarven-flightgear-flight writes them) of two moments of a
// flight sent to it. First the notice that the display shows simulated data,
// closed with its "Ok"; then the window's pixels show the horizon banked and
// the needles at the values sent, one moment after the other. Set
// QUARVEN_TEST_FRAMES to a folder to keep the screenshots (PPM).
#include "DemoFlight.h"
#include "NoticeBox.h"
#include "flightgear-flight/FlightGearFlightDatagram.h"
#include "support/ClickTools.h"

#include <ctime>

using namespace cockpit_probes;

namespace {

// The demo page with its GDL90 receiver replaced by the FlightGear receiver.
bool flightGearPage(Home& home) { return prepareDemoHomeWithSensor(home, 4, "FlightGear Flight Simulator"); }

} // namespace

TEST(FlightGearEndToEnd, TheNoticeThenTheFlightOnTheInstruments) {
    ASSERT_EQ(missingClickTools(), "");
    Home home;
    ASSERT_TRUE(flightGearPage(home));
    const uint16_t port = freeUdpPort();
    const Moment climb = climbMoment(), descent = descentMoment();
    FlightFeed sender(port, climb.state, [](const FlightState& state) {
        return std::vector<std::vector<uint8_t>>{FlightGearFlightDatagram::datagram(state, std::time(nullptr))};
    });
    ProgramRun run = start(home.program(), {std::to_string(kWidth), std::to_string(kHeight), "0"},
                           {{"LP_NUM_THREADS", "0"},
                            {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"},
                            {"QUARVEN_FLIGHTGEAR_PORT", std::to_string(port)},
                            {"QUARVEN_TEST_KEEP_SENSORS", ""}},
                           home.dir);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = awaitProgramWindow(display, kWidth, kHeight, 90);
    std::string failure = window ? "" : "the program's window did not appear";

    // The notice that the display shows simulated data comes with the first frames.
    if (failure.empty()) failure = closeNotice(display, window, "says the data are simulated");

    // A moment shows when the horizon and the needles stand at its values and
    // the map's own ship points its way (the turn coordinator needs a turning
    // heading, which a held state does not give).
    auto awaitMoment = [&](const Moment& m, const Moment& other) {
        std::string why = "no capture";
        for (int i = 0; i < 300; ++i) {
            const WindowCapture screen(display, window);
            const bool shows = screen.valid() && primaryGaugesShow(screen, m, other, &why) &&
                               ownShipShows(screen, m, other, &why);
            if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
                if (shows || i == 299) screen.save(std::string(folder) + "/flightgear-" + m.name + ".ppm");
            if (shows) return std::string();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return why;
    };
    if (failure.empty()) {
        const std::string why = awaitMoment(climb, descent);
        if (!why.empty()) failure = "the climb never showed: " + why;
    }
    if (failure.empty()) {
        sender.set(descent.state);
        const std::string why = awaitMoment(descent, climb);
        if (!why.empty()) failure = "the descent never showed: " + why;
    }
    sender.stop();
    if (window && failure.empty()) {
        closeAndExpectCleanExit(display, window, run);
    } else {
        kill(run.pid, SIGKILL);
        waitFor(run, 10);
        failure += "\n" + TempDir::read(run.errFile);
        XCloseDisplay(display);
    }
    EXPECT_EQ(failure, "");
}
