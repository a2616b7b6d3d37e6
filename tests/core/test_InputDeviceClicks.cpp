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
        if (std::system("command -v socat > /dev/null 2>&1") != 0) GTEST_SKIP() << "socat is not installed";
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

    static std::string text(const Box& b) {
        return std::to_string(b.left) + "," + std::to_string(b.top) + "-" + std::to_string(b.right) + "," +
               std::to_string(b.bottom) + " (" + std::to_string(b.count) + ")";
    }
    Box cyan() {
        Box box;
        XImage* image = XGetImage(display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!image) return box;
        for (int y = 0; y < static_cast<int>(kHeight); ++y)
            for (int x = 0; x < static_cast<int>(kWidth); ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                if (r < 90 && g > 140 && b > 140 && std::abs(g - b) < 40 && g - r > 80) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                    ++box.count;
                }
            }
        XDestroyImage(image);
        return box;
    }
    // The frame once it stays where it is: sentences sent before the chooser
    // came up may still be walking.
    Box settled() {
        Box last = cyan();
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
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
    // Each step frames the next button of the row, to the right of the last.
    Box at = first;
    for (int step = 0; step < 2; ++step) {
        send("EVROT,2,0,1");
        awaitMovedFrame(at);
        const Box next = settled();
        ASSERT_FALSE(next.empty()) << "step " << step;
        EXPECT_GT(next.left, at.right) << "step " << step << ": the next button to the right: " << text(at) << " to "
                                       << text(next);
        EXPECT_NEAR(next.top, at.top, 4) << "step " << step << ": in the same row";
        EXPECT_GT(next.right - next.left, 40);
        EXPECT_GT(next.bottom - next.top, 15);
        at = next;
    }
    // Back one step.
    send("EVROT,2,0,0");
    awaitMovedFrame(at);
    const Box back = settled();
    EXPECT_LT(back.right, at.left) << text(at) << " back to " << text(back);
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
