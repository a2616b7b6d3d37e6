// The built program on a home whose "data/config.ini" was left by an older
// version: the file is backed up and replaced, and the pilot sees the update
// message over the cockpit. A second start of the same home shows no message,
// so the difference of the two windows is the message box.
#include "StartedHome.h"
#include "support/TempDir.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr unsigned int kWidth = 611, kHeight = 397;  // tells this program's window from others

using Pixels = std::vector<uint32_t>;

Pixels capture(Display* display, Window window) { return windowPixels(display, window, 0, 0, kWidth, kHeight); }

bool bright(uint32_t p) { return ((p >> 16) & 255) > 180 && ((p >> 8) & 255) > 180 && (p & 255) > 180; }

// The loading screen's bar outline, (153, 347)-(457, 359) on this window, is still up.
bool showsLoadingBar(const Pixels& p) {
    auto at = [&p](int x, int y) { return p[static_cast<size_t>(y) * kWidth + x]; };
    return bright(at(153, 353)) && (bright(at(456, 353)) || bright(at(457, 353))) && !bright(at(148, 353));
}

// The window's pixels as 0xRRGGBB once the start-up is over and the picture stands still.
Pixels runAndCapture(Home& home, std::string* error) {
    ProgramRun run = start(home.program(), {std::to_string(kWidth), std::to_string(kHeight), "0"},
                           {{"LP_NUM_THREADS", "0"}}, home.dir);
    Display* display = XOpenDisplay(nullptr);
    Pixels settled;
    const Window window = display ? awaitProgramWindow(display, kWidth, kHeight, 90) : 0;
    if (window) {
        Pixels previous;
        int still = 0;
        // Sanitizer builds start slowly; the update message stays 30 s, so there is time.
        for (int i = 0; i < 300 && still < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Pixels now = capture(display, window);
            // Before its first frame the window is black; then the loading screen shows.
            const bool drawn = now.size() == size_t(kWidth) * kHeight &&
                               std::count(now.begin(), now.end(), 0ul) < static_cast<long>(now.size() / 2);
            if (!drawn || showsLoadingBar(now)) {
                still = 0;
                continue;
            }
            still = now == previous ? still + 1 : 0;
            previous = std::move(now);
        }
        if (still >= 3) settled = previous;
        closeWindow(display, window);
    } else {
        kill(run.pid, SIGKILL);
    }
    const int code = waitFor(run, 60);
    if (display) XCloseDisplay(display);
    const std::string err = TempDir::read(run.errFile);
    if (!window) *error = "the program's window did not appear: " + err;
    else if (settled.empty()) *error = "the window never settled";
    else if (code != 0) *error = "exit code " + std::to_string(code) + ": " + err;
    else if (!engineOnlyLeaks(err)) *error = err;
    return settled;
}

int channelDifference(unsigned long a, unsigned long b) {
    int sum = 0;
    for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255));
    return sum;
}

TEST(UpdatedConfigurationProgram, TheOldFileIsBackedUpReplacedAndThePilotTold) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    Home home;
    prepareStartedHome(home);
    const std::string old = "major = 3\nminor = 0\nPanelCount = 0\nSensorCount = 0\n";
    const std::string config = home.dir.write("data/config.ini", old);

    std::string error;
    const Pixels updated = runAndCapture(home, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(TempDir::read(config + ".bak"), old);
    const std::string replaced = TempDir::read(config);
    EXPECT_NE(replaced.find("minor = 2"), std::string::npos) << replaced;
    EXPECT_NE(replaced.find("PanelCount"), std::string::npos);

    // The same home again: current now, so no message.
    const Pixels again = runAndCapture(home, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(TempDir::read(config), replaced);
    ASSERT_EQ(updated.size(), again.size());
    ASSERT_FALSE(updated.empty());

    // The box: a block of changed pixels with light grey (the information class) in it.
    int changed = 0, lightGrey = 0;
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (unsigned int y = 0; y < kHeight; ++y) {
        for (unsigned int x = 0; x < kWidth; ++x) {
            const unsigned long p = updated[y * kWidth + x];
            if (channelDifference(p, again[y * kWidth + x]) < 60) continue;
            ++changed;
            left = std::min(left, static_cast<int>(x));
            right = std::max(right, static_cast<int>(x));
            top = std::min(top, static_cast<int>(y));
            bottom = std::max(bottom, static_cast<int>(y));
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (r > 140 && std::abs(r - g) < 12 && std::abs(g - b) < 12) ++lightGrey;
        }
    }
    EXPECT_GT(changed, 1000) << "the message box is missing";
    EXPECT_GT(lightGrey, changed / 3) << "not the grey of the information class";
    EXPECT_LT(right - left, static_cast<int>(kWidth)) << left << ".." << right;
    EXPECT_LT(bottom - top, static_cast<int>(kHeight) / 2) << top << ".." << bottom;
}

}  // namespace
