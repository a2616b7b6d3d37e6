// The welcome box on a real window (the test driver's "WelcomeBox" scene, at
// 1280 x 720): what one frame shows at the probed places, then real clicks
// with xdotool: the link opens the second page, "OK" closes the box, and the
// page under it takes taps again ("Help" opens its box).
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Colour {
    int r = -1, g = -1, b = -1, count = 0;
};

class WelcomeBoxClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        run = start(QUARVEN_TEST_DRIVER, {"--size", "1280", "720", "--timeout", "90", "WelcomeBox"},
                    {{"LP_NUM_THREADS", "0"}},
                    dir);
    }
    void TearDown() override {
        if (run.pid > 0) waitFor(run, 1);
    }

    // The first line starting with the prefix after `from` lines; empty after the timeout.
    std::string awaitLine(const std::string& prefix, int seconds = 60) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            std::istringstream out(TempDir::read(run.outFile));
            std::string line;
            while (std::getline(out, line)) {
                remember(line);
                if (line.rfind(prefix, 0) == 0) return line;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "";
    }
    void remember(const std::string& line) {
        std::istringstream in(line);
        std::string kind, name;
        in >> kind;
        if (kind == "window") in >> window;
        if (kind == "probe") {
            Colour c;
            in >> name >> c.r >> c.g >> c.b >> c.count;
            probes[name] = c;
        }
        if (kind == "link" || kind == "button" || kind == "help") {
            if (kind != "help") in >> name;
            int x = 0, y = 0;
            if (in >> x >> y) places[kind == "help" ? "help" : name] = {x, y};
        }
    }
    // A press held for several frames, as a hand makes it.
    void click(const std::string& place) {
        ASSERT_TRUE(places.count(place)) << place << "\n" << TempDir::read(run.outFile);
        const auto [x, y] = places[place];
        const std::string command = "xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                                    std::to_string(y) + " mousedown --window " + window +
                                    " 1 sleep 0.4 mouseup --window " + window + " 1";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string said() const { return TempDir::read(run.outFile); }

    TempDir dir;
    ProgramRun run;
    std::string window;
    std::map<std::string, Colour> probes;
    std::map<std::string, std::pair<int, int>> places;
};

TEST_F(WelcomeBoxClicksTest, ProbesThenLinkOkAndHelp) {
    ASSERT_NE(awaitLine("page welcome.aml"), "") << said();
    ASSERT_NE(awaitLine("link welcome-sensors.aml"), "") << said();
    ASSERT_FALSE(window.empty());
    const std::string opened = awaitLine("opened ");
    RecordProperty("welcome_box_open_ms", opened.substr(7));

    // One frame read back: the body text in the text colour, the picture's sky
    // (60, 140, 220), the link's pane and the "confirmation" OK button.
    ASSERT_EQ(probes.count("text") + probes.count("picture") + probes.count("link") + probes.count("ok") +
                  probes.count("ground"),
              5u)
        << said();
    EXPECT_GT(probes["text"].count, 50) << "text pixels in the default text colour";
    const Colour sky = probes["picture"];
    EXPECT_NEAR(sky.r, 60, 24);
    EXPECT_NEAR(sky.g, 140, 24);
    EXPECT_NEAR(sky.b, 220, 24);
    const Colour link = probes["link"], ok = probes["ok"], ground = probes["ground"];
    EXPECT_TRUE(link.r != ground.r || link.g != ground.g || link.b != ground.b) << "the link's pane on the window";
    EXPECT_GT(ok.b, ok.r + 40) << "the blue confirmation style";
    EXPECT_TRUE(ok.r != link.r || ok.g != link.g || ok.b != link.b) << "OK and link in their own styles";

    click("welcome-sensors.aml");
    EXPECT_NE(awaitLine("page welcome-sensors.aml", 30), "") << said();
    click("OK");
    EXPECT_NE(awaitLine("box closed", 30), "") << said();
    click("help");
    EXPECT_NE(awaitLine("help opened", 30), "") << said();
    EXPECT_EQ(waitFor(run, 30), 0) << said();
    run.pid = -1;
}

}  // namespace
