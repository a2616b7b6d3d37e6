// The external input device on the running program: a home whose
// "serialPort" is one end of a socat pair and whose chooser of sensor
// set-ups shows at start. The device's focus-ring sentences move the cyan
// frame from button to button in reading order; a real Return key presses the
// focused button and its box opens (the device's focus is the GUI's own
// focus); the device's Return button closes the box again.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24"), xdotool and socat.
#include "ChooserClicksFixture.h"
#include "input-device/DeviceKeys.h"
#include "support/SocatPtys.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The bounds of the focus frame's cyan in the window; empty (width <= 0) when there is none.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    int count = 0;
    bool empty() const { return count < 20; }
};

class InputDeviceClicksTest : public ChooserClicksTest {
protected:
    void SetUp() override {
        ChooserClicksTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(std::system("command -v socat > /dev/null 2>&1"), 0) << "socat is not installed (scripts/install-deps.sh)";
        ASSERT_TRUE(line.isReady());
        // The demo's receiver, and no "autoSensors": the chooser shows.
        home.dir.write("data/config.ini", TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini"));
        home.dir.write("data/builtInConfig.ini", "serialPort = " + line.a() + "\n");
        deviceSide = open(line.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(deviceSide, 0);
    }
    void TearDown() override {
        if (deviceSide >= 0) close(deviceSide);
        ChooserClicksTest::TearDown();
    }

    void send(const std::string& body) {
        const std::string sentence = deviceSentence(body);
        ASSERT_EQ(write(deviceSide, sentence.data(), sentence.size()), static_cast<ssize_t>(sentence.size()));
    }
    std::string received() {
        std::string out;
        char buffer[256];
        for (ssize_t n; (n = read(deviceSide, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
        return out;
    }

    // The same frame, within the few pixels a redraw may move it.
    static bool same(const Box& a, const Box& b) {
        return std::abs(a.left - b.left) <= 4 && std::abs(a.top - b.top) <= 4 && std::abs(a.right - b.right) <= 4 &&
               std::abs(a.bottom - b.bottom) <= 4;
    }
    static std::string text(const Box& b) {
        return std::to_string(b.left) + "," + std::to_string(b.top) + "-" + std::to_string(b.right) + "," +
               std::to_string(b.bottom) + " (" + std::to_string(b.count) + ")";
    }
    Box cyan() {
        Box box;
        const std::vector<uint32_t> shown =
            windowPixels(display, window, 0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight));
        if (shown.empty()) return box;
        for (int y = 0; y < static_cast<int>(kHeight); ++y)
            for (int x = 0; x < static_cast<int>(kWidth); ++x) {
                const uint32_t p = shown[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
                const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                if (r < 90 && g > 140 && b > 140 && std::abs(g - b) < 40 && g - r > 80) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                    ++box.count;
                }
            }
        return box;
    }
    // The frame once it stays where it is: sentences sent before the chooser
    // came up may still be walking.
    // One step of the device moves it once: a shorter look then suffices.
    Box settled(int intervalMs = 700) {
        Box last = cyan();
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
            const Box now = cyan();
            if (now.left == last.left && now.top == last.top && now.empty() == last.empty()) return now;
            last = now;
        }
        return last;
    }
    // Waits for a frame that differs from `before` (any frame when before is empty).
    Box awaitMovedFrame(const Box& before) {
        Box now;
        awaitCondition(
            [&] {
                now = cyan();
                return !now.empty() && (before.empty() || std::abs(now.left - before.left) > 4 ||
                                        std::abs(now.top - before.top) > 4);
            },
            20);
        return now;
    }

    SocatPtys line;
    int deviceSide = -1;
};

} // namespace

TEST_F(InputDeviceClicksTest, TheFrameWalksTheChooserAndReturnPressesTheFocusedButton) {
    startProgram();
    // The lighting level is the first thing the device hears.
    ASSERT_TRUE(awaitCondition([&] { return received().find("$BRLED,65*72\r\n") != std::string::npos; }, 90));
    // The chooser is up once the focus ring finds a button; before, nothing is framed.
    Box first;
    ASSERT_TRUE(awaitCondition(
        [&] {
            send("EVROT,2,0,1");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            first = cyan();
            return !first.empty();
        },
        60));
    first = settled();
    ASSERT_FALSE(first.empty());
    // Where the walk starts depends on how many steps the program had queued while the chooser came up,
    // so the test walks the whole cycle once: each step frames the next button in reading order (to the
    // right in the same row, or in a lower row), but for one wrap from the last button to the first.
    // After `a` in reading order: to its right in the same row, or in a lower row.
    auto after = [](const Box& a, const Box& b) {
        return (std::abs(b.top - a.top) <= 4 && b.left > a.right) || b.top > a.top + 4;
    };
    std::vector<Box> cycle{first};
    int wraps = 0;
    size_t top = 0;  // the index of the first button in reading order
    for (int step = 0;; ++step) {
        ASSERT_LT(step, 60) << "the walk does not come back to " << text(first);
        send("EVROT,2,0,1");
        awaitMovedFrame(cycle.back());
        const Box next = settled(250);
        ASSERT_FALSE(next.empty()) << "step " << step;
        if (same(next, first)) break;
        if (!after(cycle.back(), next)) {
            ++wraps;
            top = cycle.size();
        }
        cycle.push_back(next);
    }
    if (!after(cycle.back(), first)) ++wraps;
    EXPECT_EQ(wraps, 1) << "one wrap, from the last button to the first, in the cycle of " << cycle.size();
    ASSERT_GE(cycle.size(), 3u);
    // On to the first button of the first row; the next frames the one to its right.
    Box at = first;
    for (size_t i = 0; i < top; ++i) {
        send("EVROT,2,0,1");
        awaitMovedFrame(at);
        at = settled(250);
    }
    EXPECT_TRUE(same(at, cycle[top])) << text(at) << " against " << text(cycle[top]);
    const size_t second = (top + 1) % cycle.size();
    send("EVROT,2,0,1");
    awaitMovedFrame(at);
    const Box next = settled();
    EXPECT_TRUE(same(next, cycle[second])) << text(next) << " against " << text(cycle[second]);
    EXPECT_GT(next.left, at.right) << "the next button to the right: " << text(at) << " to " << text(next);
    EXPECT_NEAR(next.top, at.top, 4) << "in the same row";
    EXPECT_GT(next.right - next.left, 40);
    EXPECT_GT(next.bottom - next.top, 15);
    // One more, and back one step.
    send("EVROT,2,0,1");
    awaitMovedFrame(next);
    at = settled();
    send("EVROT,2,0,0");
    awaitMovedFrame(at);
    const Box back = settled();
    EXPECT_TRUE(same(back, next)) << text(at) << " back to " << text(back);
    at = back;

    // The keyboard's Return presses the button the device focused: its box opens, and its OK takes the focus.
    const std::string w = std::to_string(window);
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + w + " key --window " + w + " Return").c_str()), 0);
    send("EVROT,2,0,1");  // the frame shows on the box's OK
    const Box ok = awaitMovedFrame(at);
    ASSERT_FALSE(ok.empty());
    EXPECT_NEAR((ok.left + ok.right) / 2, static_cast<int>(kWidth) / 2, 40) << "the box's OK in the middle";
    // The device's own Return button closes the box: the frame has nothing left to mark.
    send("EVBTN,10,1");
    send("EVBTN,10,0");
    EXPECT_TRUE(awaitCondition([&] { return cyan().empty(); }, 20));
}
