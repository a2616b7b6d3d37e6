// The offer of sensor presets in the built program, with real clicks
// (xdotool) on a fresh home without "autoSensors": on a home without sensors
// the welcome box comes first and its "OK" closes it; on a home with a GDL90
// receiver "Help", its OK and "Use Last Settings" lead to the cockpit on that
// receiver, and the settings file stays as it was; taps made on the start-up
// picture where "Help" is about to appear open nothing. Pixel probes of the
// chooser's headings and icons at a landscape and a portrait size.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "ChooserClicksFixture.h"
#include "support/LoopbackPorts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

class SensorChooserClicksTest : public ChooserClicksTest {
protected:
    bool printed(const std::string& text) { return TempDir::read(run.outFile).find(text) != std::string::npos; }
    // Waits until the program has written the text to standard output.
    bool awaitOutput(const std::string& text, int seconds = 90) {
        return awaitCondition([&] { return printed(text); }, seconds);
    }
    Rgb pixel(int x, int y) {
        const unsigned long p = windowPixelAt(x, y);
        return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
    }
    // Waits until the pixel answers the test (the screen is redrawn every frame).
    bool awaitPixel(int x, int y, const std::function<bool(Rgb)>& test, int seconds = 30) {
        return awaitCondition([&] { return test(pixel(x, y)); }, seconds);
    }
    // Button grey along the middle quarter of the centre column, where a centred box puts its OK.
    int greyInTheMiddle();
    // The same once the chooser stands still.
    int settledGreyInTheMiddle();
    // "Help" and "Use Last Settings" along the bottom on the window's background.
    bool chooserShows();
    // The demo's configuration (one GDL90 receiver) with the receiver on the port; the file's text, "" when
    // the demo file has no port line to change.
    std::string writeGDL90Home(uint16_t port) {
        std::string config = TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
        const size_t portKey = config.find("port = 4000\n");
        if (portKey == std::string::npos) return "";
        config.replace(portKey, std::string("port = 4000").size(), "port = " + std::to_string(port));
        home.dir.write("data/config.ini", config);
        return config;
    }
    // Near-white pixels (text and icons) inside the rectangle, read in one request.
    int whiteIn(int x, int y, int w, int h) {
        const std::vector<uint32_t> shown = windowPixels(display, window, x, y, w, h);
        if (shown.empty()) return -1;
        int count = 0;
        for (const uint32_t p : shown) count += ((p >> 16) & 255) > 200 && ((p >> 8) & 255) > 200 && (p & 255) > 200;
        return count;
    }
    void pressReturn() {
        const std::string w = std::to_string(window);
        EXPECT_EQ(std::system(("xdotool windowfocus --sync " + w + " key --window " + w + " Return").c_str()), 0);
    }
    // The chooser's bottom row: margin 1% of the screen's diagonal measure, buttons above it.
    static int margin() { return static_cast<int>(std::lround(0.01 * std::sqrt(double(kWidth) * kHeight))); }
    static int bottomRowY() { return static_cast<int>(kHeight) - margin() - 6; }
};

bool blue(Rgb c) { return c.b > c.r + 60 && c.b > 150; }
// The skin draws buttons in a neutral grey. The tolerance stays tight: the start-up picture's dark green
// ground (0x333E2D) lies under the bottom row until the chooser is drawn, and a loose grey took it for the
// chooser's buttons.
bool grey(Rgb c) { return std::abs(c.r - c.g) < 6 && std::abs(c.g - c.b) < 6 && c.r > 40; }
// The chooser's window background, a dark blue.
bool windowBlue(Rgb c) { return c.b > c.r + 20 && c.b > c.g + 8; }

int SensorChooserClicksTest::greyInTheMiddle() {
    int count = 0;
    for (unsigned int y = kHeight * 3 / 8; y < kHeight * 5 / 8; ++y) count += grey(pixel(kWidth / 2, y));
    return count;
}

int SensorChooserClicksTest::settledGreyInTheMiddle() {
    int before = greyInTheMiddle();
    for (int settled = 0; settled < 20; ++settled) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const int now = greyInTheMiddle();
        if (now == before) break;
        before = now;
    }
    return before;
}

bool SensorChooserClicksTest::chooserShows() {
    return grey(pixel(3 * kWidth / 4, bottomRowY())) && grey(pixel(kWidth / 4, bottomRowY())) &&
           windowBlue(pixel(kWidth / 20, bottomRowY()));
}

TEST_F(SensorChooserClicksTest, TheWelcomeBoxOfAHomeWithoutSensorsClosesWithItsButton) {
    startProgram();
    ASSERT_TRUE(awaitOutput("Create AMLBox\n")) << TempDir::read(run.outFile);
    const std::string config = TempDir::read(home.dir.path("data/config.ini"));
    // The box's "OK" (confirmation style) along the bottom, over the chooser's "Help".
    const int okY = static_cast<int>(kHeight) - 15;
    ASSERT_TRUE(awaitPixel(kWidth / 2, okY, blue)) << "the welcome box's OK button";
    click(kWidth / 2, okY);
    EXPECT_TRUE(awaitPixel(kWidth / 2, bottomRowY(), grey)) << "the chooser's Help button shows again";
    // Nothing is configured: "Use Last Settings" is not offered, "Help" takes the row.
    EXPECT_TRUE(grey(pixel(kWidth / 4, bottomRowY())));
    closeWindow(display, window);
    window = 0;
    EXPECT_EQ(waitFor(run, 60), 0) << TempDir::read(run.errFile);
    run.pid = -1;
    EXPECT_EQ(TempDir::read(home.dir.path("data/config.ini")), config) << "the chooser saved nothing";
}

TEST_F(SensorChooserClicksTest, HelpThenLastSettingsKeepTheGDL90ReceiverAndTheFile) {
    const uint16_t port = freeUdpPort();
    const std::string config = writeGDL90Home(port);
    ASSERT_FALSE(config.empty());
    const std::string path = home.dir.path("data/config.ini");
    startProgram();

    // "Help" and "Use Last Settings" along the bottom on the window's background: the chooser is up (a
    // tap before that falls on the start-up picture), and no receiver yet.
    ASSERT_TRUE(awaitCondition([&] { return chooserShows(); }, 90)) << TempDir::read(run.outFile);
    EXPECT_FALSE(udpPortTaken(port)) << "the sensors are built after the choice";
    const int before = settledGreyInTheMiddle();
    // One tap: a lost one fails here. (A second tap would fall beside the box and take the focus
    // from its OK, so that Return no longer closes it.)
    click(3 * kWidth / 4, bottomRowY());
    EXPECT_TRUE(awaitCondition([&] { return greyInTheMiddle() > before + 10; }, 30))
        << "the help box and its OK\n" << TempDir::read(run.outFile);
    pressReturn();  // its "OK" has the focus
    EXPECT_TRUE(awaitCondition([&] { return greyInTheMiddle() <= before; }, 30)) << "the help box is gone";
    click(kWidth / 4, bottomRowY());

    // The cockpit runs on the configured receiver: its port is taken.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!udpPortTaken(port) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(udpPortTaken(port)) << TempDir::read(run.outFile);
    EXPECT_EQ(TempDir::read(path), config) << "Use Last Settings leaves the file byte for byte";
}

// Quick taps where "Help" is about to appear, one after the other from the moment the window is there
// until the chooser is seen. A press counts as made on the start-up picture when the picture still shows
// after it was sent; the presses that matter are those after "cpp: Load Settings", which wait for the
// chooser in the window system's queue (the loading screen reads input only between its steps). None of
// those taps may open the help box; a tap on the chooser then does.
TEST_F(SensorChooserClicksTest, TapsOnTheStartUpPictureOpenNothingAndATapOnTheChooserOpensHelp) {
    writeGDL90Home(freeUdpPort());
    const auto started = std::chrono::steady_clock::now();
    const auto millis = [&] {
        return std::to_string(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    };
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    const int x = 3 * kWidth / 4, y = bottomRowY();
    // Taps go to the window once it is on the screen.
    ASSERT_TRUE(awaitCondition(
        [&] {
            XWindowAttributes a;
            return XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable;
        },
        30));
    std::string timeline = "ms after the start: window " + millis() + "\n";
    int queued = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!chooserShows() && std::chrono::steady_clock::now() < deadline) {
        const bool loadingSettings = printed("cpp: Load Settings");
        timeline += "tap " + millis();
        ASSERT_EQ(pressWindow(window, x, y), 0);
        const bool picture = !chooserShows();
        // A press that may have come as the chooser showed is the pilot's to use: it slides off "Help"
        // before it is let go.
        ASSERT_EQ(releaseWindow(window, picture ? x : kWidth / 20, y, kQuickTap), 0);
        timeline += "-" + millis() + (loadingSettings ? " after \"cpp: Load Settings\"" : "") +
                    (picture ? " pressed on the start-up picture\n" : " pressed as the chooser showed\n");
        queued += loadingSettings && picture;
    }
    ASSERT_TRUE(chooserShows()) << timeline << TempDir::read(run.outFile);
    ASSERT_GT(queued, 0) << "no tap fell between \"cpp: Load Settings\" and the chooser\n" << timeline;
    const int settled = settledGreyInTheMiddle();
    timeline += "chooser standing still " + millis() + "\n";
    // The chooser draws no grey there: a box already standing came from a tap that got through. Else the
    // box comes within a frame or two of such a tap.
    const auto helpBoxShows = [&] { return greyInTheMiddle() > settled + 10; };
    ASSERT_LE(settled, 10) << "a box stands in the middle\n" << timeline;
    EXPECT_FALSE(awaitCondition(helpBoxShows, 2)) << "a tap on the start-up picture opened Help\n" << timeline;
    click(x, y);
    EXPECT_TRUE(awaitCondition(helpBoxShows, 30)) << "the first tap on the chooser opens Help\n" << timeline;
}

// Pixel probes of the chooser drawn by the program at a landscape and a portrait size: the numbered
// headings on their rows and the preset icons in the columns the measures give (cell width a quarter of
// the screen's mean side, a scroll bar taking 3% of the grid's width). Positions are in columns, 0 the left.
struct IconRow {
    int top;                         // of a 60-pixel probe around the icons
    std::vector<double> icons, gaps; // column positions with and without an icon
};
struct ChooserLayoutCase {
    unsigned int width, height;
    std::vector<int> headingRows;    // top of a 26-pixel probe over each heading's text
    std::vector<IconRow> rows;
};

TEST_F(SensorChooserClicksTest, HeadingsAndPresetIconsSitInTheirRowsAndColumns) {
    const std::vector<ChooserLayoutCase> cases = {
        // Five columns: sections 1 and 2 share the first row, the third section fills the next.
        {1024, 600, {48, 300}, {{100, {0, 1.5, 2.5}, {4}}, {365, {0, 1, 2, 3, 4}, {}}}},
        // Three columns: every heading on its own row, the second section leaves its third column empty.
        {480, 700, {35, 231, 427}, {{75, {0}, {1, 2}}, {272, {0, 1}, {2}}, {468, {0, 1, 2}, {}}}},
    };
    writeGDL90Home(freeUdpPort());
    for (const ChooserLayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        startProgram(c.width, c.height);
        ASSERT_FALSE(HasFatalFailure());
        const double d = std::sqrt(double(c.width) * c.height);
        const int m = static_cast<int>(std::lround(0.01 * d));
        const int columns = (static_cast<int>(c.width) - 2 * m) / static_cast<int>(std::lround(0.25 * d));
        const double columnWidth = 0.97 * (c.width - 2 * m) / columns;
        const auto centre = [&](double column) { return static_cast<int>(m + columnWidth * (column + 0.5)); };
        // Drawn: "Use Last Settings" along the bottom on the window's background.
        const int bottom = static_cast<int>(c.height) - m - 6;
        ASSERT_TRUE(awaitPixel(c.width / 4, bottom, grey, 90)) << TempDir::read(run.outFile);
        ASSERT_TRUE(awaitPixel(c.width / 20, bottom, windowBlue));
        for (int top : c.headingRows) EXPECT_GT(whiteIn(m, top, c.width / 2, 26), 200) << "heading at " << top;
        for (const IconRow& row : c.rows) {
            for (double column : row.icons)
                EXPECT_GT(whiteIn(centre(column) - 30, row.top, 60, 60), 200) << "icon " << column << " at " << row.top;
            for (double column : row.gaps)
                EXPECT_EQ(whiteIn(centre(column) - 30, row.top, 60, 60), 0) << "gap " << column << " at " << row.top;
        }
        closeWindow(display, window);
        window = 0;
        EXPECT_EQ(waitFor(run, 60), 0) << TempDir::read(run.errFile);
        run.pid = -1;
    }
}

}  // namespace
