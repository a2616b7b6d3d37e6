// The X-Plane link end to end: the built program with the demo cockpit page
// and the X-Plane receiver on a loopback UDP port, the simulator's data output
// (as quarven-xplane-flight writes it, with its two circling aircraft) of two
// moments of a flight sent to it. First the notice that the display shows
// simulated data, closed with its "Ok"; then the window's pixels show the
// horizon and the needles at the values sent, and the map the two targets with
// their labels; when the sender stops, the gauges are marked "NO DATA". Set
// QUARVEN_TEST_FRAMES to a folder to keep the screenshots (PPM).
#include "DemoFlight.h"
#include "NoticeBox.h"
#include "support/ClickTools.h"
#include "xplane-flight/XPlaneFlightDatagram.h"

#include <chrono>
#include <ctime>

using namespace cockpit_probes;

namespace {

// The demo page with its GDL90 receiver replaced by the X-Plane receiver.
bool xPlanePage(Home& home) { return prepareDemoHomeWithSensor(home, 5, "XPlane Flight Simulator"); }

// The traffic labels on the map: boxes of the labels' dark teal, each one
// piece of at least 100 pixels; their sizes. And the targets' cyan (arrows
// and label texts) in the map, counted in `cyanPixels`.
std::vector<int> trafficLabels(const WindowCapture& s, int& cyanPixels) {
    auto teal = [](Rgb c) { return near(c, Rgb{0x00, 0x38, 0x3f}, 12); };
    auto cyan = [](Rgb c) { return near(c, Rgb{0x00, 0xe0, 0xff}, 40); };
    const irr::core::rect<int> map = mapCell();
    const int w = map.getWidth(), h = map.getHeight();
    std::vector<char> seen(static_cast<size_t>(w) * h, 0);
    std::vector<int> sizes;
    cyanPixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = s.at(map.UpperLeftCorner.X + x, map.UpperLeftCorner.Y + y);
            if (cyan(c)) ++cyanPixels;
            if (seen[y * w + x] || !teal(c)) continue;
            int size = 0;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[y * w + x] = 1;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                ++size;
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h || seen[n[1] * w + n[0]]) continue;
                    if (!teal(s.at(map.UpperLeftCorner.X + n[0], map.UpperLeftCorner.Y + n[1]))) continue;
                    seen[n[1] * w + n[0]] = 1;
                    todo.push_back({n[0], n[1]});
                }
            }
            if (size >= 100) sizes.push_back(size);
        }
    return sizes;
}

} // namespace

TEST(XPlaneEndToEnd, TheNoticeThenTheFlightAndItsTrafficThenNoData) {
    ASSERT_EQ(missingClickTools(), "");
    Home home;
    ASSERT_TRUE(xPlanePage(home));
    const uint16_t port = freeUdpPort();
    const Moment climb = climbMoment(), descent = descentMoment();
    const auto started = std::chrono::steady_clock::now();
    FlightFeed sender(port, climb.state, [started](const FlightState& state) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return std::vector<std::vector<uint8_t>>{XPlaneFlightDatagram::datagram(state, std::time(nullptr), seconds)};
    });
    ProgramRun run = start(home.program(), {std::to_string(kWidth), std::to_string(kHeight), "0"},
                           {{"LP_NUM_THREADS", "0"},
                            {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"},
                            {"QUARVEN_XPLANE_PORT", std::to_string(port)},
                            {"QUARVEN_TEST_KEEP_SENSORS", ""}},
                           home.dir);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = awaitProgramWindow(display, kWidth, kHeight, 90);
    std::string failure = window ? "" : "the program's window did not appear";

    if (failure.empty()) failure = closeNotice(display, window, "says the data are simulated");

    auto keep = [](const WindowCapture& screen, const std::string& name) {
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) screen.save(std::string(folder) + "/xplane-" + name + ".ppm");
    };
    auto await = [&](const std::string& name, const std::function<bool(const WindowCapture&, std::string*)>& shows) {
        std::string why = "no capture";
        for (int i = 0; i < 300; ++i) {
            const WindowCapture screen(display, window);
            const bool ok = screen.valid() && shows(screen, &why);
            if (ok || i == 299) keep(screen, name);
            if (ok) return std::string();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return why;
    };
    auto momentShows = [](const Moment& m, const Moment& other) {
        return [&m, &other](const WindowCapture& s, std::string* why) {
            return primaryGaugesShow(s, m, other, why) && ownShipShows(s, m, other, why);
        };
    };
    auto twoTargets = [](const WindowCapture& s, std::string* why) {
        int cyan = 0;
        const std::vector<int> labels = trafficLabels(s, cyan);
        if (labels.size() == 2 && cyan >= 150) return true;
        *why = std::to_string(labels.size()) + " traffic labels and " + std::to_string(cyan) + " cyan pixels on the map";
        return false;
    };
    if (failure.empty()) {
        const std::string why = await("climb", momentShows(climb, descent));
        if (!why.empty()) failure = "the climb never showed: " + why;
    }
    if (failure.empty()) {
        const std::string why = await("traffic", twoTargets);
        if (!why.empty()) failure = "the two circling aircraft never showed: " + why;
    }
    if (failure.empty()) {
        sender.set(descent.state);
        const std::string why = await("descent", momentShows(descent, climb));
        if (!why.empty()) failure = "the descent never showed: " + why;
    }
    sender.stop();
    if (failure.empty()) {
        const auto stopped = std::chrono::steady_clock::now();
        const std::string why = await("stopped", allGaugesMarked);
        if (!why.empty()) failure = "the gauges were never marked after the sender stopped: " + why;
        EXPECT_GE(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(800))
            << "marked before the link fell silent for a second";
    }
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
