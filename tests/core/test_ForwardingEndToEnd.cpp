// Two cockpits that share their data, as the built program runs them: A has
// the demo page, a GDL90 receiver fed by the test's sender and a UDP
// forwarder to B; B has the same page with the UDP receiver as its only
// sensor. B's instruments show each moment of the flight A receives, and
// when A stops, B's gauges and own ship are marked as having no data. Both
// on free loopback ports. Set QUARVEN_TEST_FRAMES to a folder to keep B's
// screenshots (PPM).
#include "DemoFlight.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

using namespace cockpit_probes;

namespace {

// A's window is small and opens first, so that B's covers it and can be read back whole.
constexpr unsigned int kSenderWidth = 480, kSenderHeight = 270;

std::string withForwarderTo(std::string config, uint16_t port) {
    const std::string count = "ForwarderCount = 0\n";
    const size_t at = config.find(count);
    if (at == std::string::npos) return "";
    config.replace(at, count.size(), "ForwarderCount = 1\n");
    return config + "\n[F0]\nForwarderFactory = 1\nForwarderFactoryName = UDP\nIpv6 = 0\nBroadcast = 0\n"
                    "TargetAddress = 127.0.0.1\nTargetPort = " + std::to_string(port) + "\n";
}

// The demo page's sensor section replaced by the UDP receiver on the port. Its
// time-out leaves room for the sanitizer build's slow frames on A.
std::string withReceiverOn(std::string config, uint16_t port) {
    const size_t begin = config.find("[S1]\n");
    const size_t end = config.find("\n[", begin + 1);
    if (begin == std::string::npos || end == std::string::npos) return "";
    config.replace(begin, end + 1 - begin,
                   "[S1]\nFactoryIndex = 2\nFactoryName = UDP (forwarded data)\nipv6 = 0\nbindPort = " +
                       std::to_string(port) + "\nbufferSize = 1048576\ntimeOut = 2000\n\n");
    return config;
}

// Reads the window back until it shows what the probe asks for; the reason of the last refusal otherwise.
std::string awaitScreen(Display* display, Window window, int seconds, const char* name,
                        const std::function<bool(const WindowCapture&, std::string*)>& shows) {
    std::string why = "no capture";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const char* folder = std::getenv("QUARVEN_TEST_FRAMES");
    while (std::chrono::steady_clock::now() < deadline) {
        const WindowCapture screen(display, window);
        const bool done = screen.valid() && shows(screen, &why);
        const bool last = std::chrono::steady_clock::now() + std::chrono::milliseconds(200) >= deadline;
        if (folder && screen.valid() && (done || last))
            screen.save(std::string(folder) + "/forwarded-" + name + (done ? "" : "-failed") + ".ppm");
        if (done) return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return why;
}

}  // namespace

TEST(ForwardingEndToEnd, TheSecondCockpitFollowsTheFirstAndMarksItsSilence) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    const uint16_t feedPort = freeUdpPort(), forwardPort = freeUdpPort();
    Home first, second;
    const std::string demo = prepareDemoHome(first, feedPort);
    ASSERT_FALSE(demo.empty());
    const std::string forwarding = withForwarderTo(demo, forwardPort);
    ASSERT_FALSE(forwarding.empty());
    first.dir.write("data/config.ini", forwarding);
    ASSERT_FALSE(prepareDemoHome(second, 0).empty());
    const std::string receiving = withReceiverOn(demo, forwardPort);
    ASSERT_FALSE(receiving.empty());
    second.dir.write("data/config.ini", receiving);

    const Moment climb = climbMoment(), descent = descentMoment();
    FlightFeed sender(feedPort, climb.state);
    const std::map<std::string, std::string> env = {
        {"LP_NUM_THREADS", "0"}, {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"}, {"QUARVEN_TEST_KEEP_SENSORS", ""}};
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ProgramRun a = start(first.program(), {std::to_string(kSenderWidth), std::to_string(kSenderHeight), "0"}, env,
                         first.dir);
    const Window windowA = awaitProgramWindow(display, kSenderWidth, kSenderHeight, 90);
    ProgramRun b = start(second.program(), {std::to_string(kWidth), std::to_string(kHeight), "0"}, env, second.dir);
    const Window windowB = windowA ? awaitProgramWindow(display, kWidth, kHeight, 90) : 0;
    auto abort = [&](const std::string& message) {
        sender.stop();
        XCloseDisplay(display);
        for (ProgramRun* run : {&a, &b}) {
            kill(run->pid, SIGKILL);
            waitFor(*run, 10);
        }
        return message + "\nA: " + TempDir::read(a.errFile) + "\nB: " + TempDir::read(b.errFile);
    };
    if (!windowA || !windowB) FAIL() << abort("a program's window did not appear");

    // Generously: sanitizer builds draw slowly, and A's frames pace what it forwards.
    for (const auto& [moment, other] : {std::make_pair(climb, descent), std::make_pair(descent, climb)}) {
        sender.set(moment.state);
        const std::string why = awaitScreen(display, windowB, 120, moment.name,
                                            [&, &moment = moment, &other = other](const WindowCapture& s, std::string* w) {
                                                return cockpitShows(s, moment, other, w);
                                            });
        if (!why.empty()) FAIL() << abort(std::string("B never showed the ") + moment.name + ": " + why);
    }

    // A stops: within B's time-out and a few frames every gauge and the own ship are marked.
    closeWindow(display, windowA);
    EXPECT_EQ(waitFor(a, 60), 0) << TempDir::read(a.errFile);
    const auto stopped = std::chrono::steady_clock::now();
    const std::string unmarked = awaitScreen(display, windowB, 30, "silence", [](const WindowCapture& s, std::string* w) {
        return allGaugesMarked(s, w) && ownShipMarked(s, w);
    });
    if (!unmarked.empty()) FAIL() << abort("B never marked A's silence: " + unmarked);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count(), 15.0);
    sender.stop();

    closeWindow(display, windowB);
    EXPECT_EQ(waitFor(b, 60), 0);
    XCloseDisplay(display);
    for (ProgramRun* run : {&a, &b}) EXPECT_TRUE(engineOnlyLeaks(TempDir::read(run->errFile)));
    // Who fed B, as its log says.
    std::string logB;
    for (const std::string& log : second.logFiles()) logB += TempDir::read(log);
    EXPECT_NE(logB.find("UDP: forwarded data from 127.0.0.1:"), std::string::npos) << logB;
}
