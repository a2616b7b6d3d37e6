// Real clicks with xdotool on the aircraft setup window of the test driver
// over a started home: New, the profile's name and Vso typed into the data
// form, its OK, then the window's OK. The file then holds the new profile,
// chosen as the one in use, and the airspeed gauge of the rebuilt panels draws
// its white arc from the new Vso: pixels read along the dial's radius at a few
// speeds before the window opens and after its OK.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/StartedHome.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "util/IniFile.h"

namespace {

class AircraftSetupClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        prepareStartedFolder(dir, "");
        dir.write("data/aircrafts.ini",
                  TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/tests/aircraft/data/first-start.ini"));
    }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 20);
        }
        if (display) XCloseDisplay(display);
    }
    std::pair<int, int> place(const std::string& prefix) { return awaitDriverPlace(run, prefix + " ", 60); }
    void clickAt(std::pair<int, int> p) {
        ASSERT_TRUE(xdotoolHandled(run, "windowfocus --sync " + window + " mousemove --window " + window + " " +
                                            std::to_string(p.first) + " " + std::to_string(p.second) + " click 1"))
            << TempDir::read(run.outFile);
    }
    // How often the scene has said this line so far.
    size_t said(const std::string& line) const {
        const std::string out = TempDir::read(run.outFile);
        size_t count = 0;
        for (size_t at = out.find(line + "\n"); at != std::string::npos; at = out.find(line + "\n", at + 1))
            count += at == 0 || out[at - 1] == '\n';
        return count;
    }
    void awaitSaid(const std::string& line, size_t times) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (said(line) < times && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_GE(said(line), times) << "waited for \"" << line << "\"\n" << TempDir::read(run.outFile);
    }
    // Into a box once the tap on it has done its own selection (a key typed before it would be replaced
    // with the text), the old text erased; Enter ends the typing and closes the on-screen keyboard over
    // the form, which then stands where its places were said.
    void typeInto(std::pair<int, int> at, const std::string& box, const std::string& text) {
        const size_t hidden = said("keyboard hidden");
        clickAt(at);
        awaitSaid("ready " + box, 1);
        std::string erase;
        for (int i = 0; i < 14; ++i) erase += " BackSpace";
        ASSERT_EQ(driverCommand("xdotool key --window " + window + " --delay 30 End" + erase), 0);
        ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 60 '" + text + "'"), 0);
        awaitSaid("text " + box + " " + text, 1);
        ASSERT_EQ(driverCommand("xdotool key --window " + window + " Return"), 0);
        awaitSaid("keyboard hidden", hidden + 1);
    }

    // The white arc as the screen shows it: grey, channels within a few steps of each other, and
    // bright (without live airspeed the no-data marking dims the gauge, the arc near 0x555555). The green
    // and yellow arcs, the black face and the grey bezel edge (below 0x40) are not.
    static bool isArcWhite(unsigned long p) {
        const int r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
        return std::min({r, g, b}) >= 0x40 && std::max({r, g, b}) - std::min({r, g, b}) <= 8;
    }
    // For each speed the scene said before "probe <when>": how many of the pixels along the
    // dial's radius there show the white arc.
    std::map<int, int> whitePixelsAlongSpeeds(const std::string& when) {
        std::map<int, int> whites;
        const std::string out = TempDir::read(run.outFile);
        const size_t from = out.find("probe " + when + "\n");
        // The speed lines come just before their "probe" line, after the previous one.
        const size_t begin = when == "after" ? out.find("probe before\n") : 0;
        std::istringstream lines(out.substr(begin, from - begin));
        if (!display) display = XOpenDisplay(nullptr);
        if (!display) return whites;
        for (std::string line; std::getline(lines, line);) {
            int knots = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (std::sscanf(line.c_str(), "speed %d %d %d %d %d", &knots, &x0, &y0, &x1, &y1) != 5) continue;
            constexpr int kSamples = 40;
            int count = 0;
            for (int i = 0; i <= kSamples; ++i) {
                const unsigned long p = windowPixel(display, std::stoul(window), x0 + (x1 - x0) * i / kSamples,
                                                    y0 + (y1 - y0) * i / kSamples);
                if (isArcWhite(p)) ++count;
            }
            whites[knots] = count;
        }
        return whites;
    }
    void finishProbe(const std::string& when) { dir.write("probed-" + when, ""); }

    TempDir dir;
    ProgramRun run;
    std::string window;
    Display* display = nullptr;
};

}  // namespace

TEST_F(AircraftSetupClicksTest, ANewProfileTypedIntoTheFormIsSavedAndChosen) {
    run = start(QUARVEN_TEST_DRIVER,
                {"--full", "--home", dir.path(""), "--size", "1280", "720", "--timeout", "100", "AircraftSetup",
                 "probe", "47", "52"},
                {{"LP_NUM_THREADS", "0"}}, dir);
    // The default profile's Vso is 45: its white arc starts there and the green one at Vs 55.
    ASSERT_NE(awaitDriverLine(run, "probe before", 60), "") << TempDir::read(run.outFile) << TempDir::read(run.errFile);
    std::string id;
    ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: AircraftSetup' | head -1", &id), 0);
    window = id.substr(0, id.find('\n'));
    ASSERT_FALSE(window.empty());
    const std::map<int, int> before = whitePixelsAlongSpeeds("before");
    finishProbe("before");
    const auto create = place("button new");
    ASSERT_GT(create.first, 0) << TempDir::read(run.errFile);
    const auto ok = place("button ok");
    clickAt(create);
    const auto name = place("form name");
    ASSERT_GT(name.first, 0) << TempDir::read(run.outFile);
    const auto vso = place("form vso");
    const auto formOk = place("form ok");
    typeInto(name, "name", "D-EKLM");
    typeInto(vso, "vso", "49");
    clickAt(formOk);
    // The setup window's OK only once the form over it is gone.
    awaitSaid("form closed", 1);
    clickAt(ok);
    ASSERT_NE(awaitDriverLine(run, "closed ok", 60), "") << TempDir::read(run.outFile) << TempDir::read(run.errFile);
    EXPECT_NE(awaitDriverLine(run, "profiles 2 current 1", 10), "") << TempDir::read(run.outFile);
    IniFile saved(dir.path("data/aircrafts.ini"));
    EXPECT_EQ(saved.get("A1", "Name"), "D-EKLM");
    EXPECT_EQ(saved.get("A1", "Vso"), "49");
    EXPECT_EQ(saved.get("A0", "Name"), "Default");
    EXPECT_EQ(saved.get("", "currentAircraft"), "1");

    // With Vso 49 the white arc no longer reaches 47 knots; 52 knots stays on it.
    ASSERT_NE(awaitDriverLine(run, "probe after", 60), "") << TempDir::read(run.outFile) << TempDir::read(run.errFile);
    const std::map<int, int> after = whitePixelsAlongSpeeds("after");
    finishProbe("after");
    struct Case {
        int knots;
        bool whiteBefore, whiteAfter;
    };
    for (const Case& c : {Case{47, true, false}, Case{52, true, true}}) {
        SCOPED_TRACE("at " + std::to_string(c.knots) + " kt");
        ASSERT_EQ(before.count(c.knots), 1u) << TempDir::read(run.outFile);
        ASSERT_EQ(after.count(c.knots), 1u) << TempDir::read(run.outFile);
        std::printf("white arc pixels along %d kt: before %d, after %d\n", c.knots, before.at(c.knots),
                    after.at(c.knots));
        EXPECT_EQ(before.at(c.knots) >= 3, c.whiteBefore) << before.at(c.knots) << " white arc pixels before";
        EXPECT_EQ(after.at(c.knots) >= 3, c.whiteAfter) << after.at(c.knots) << " white arc pixels after";
    }
    EXPECT_EQ(waitFor(run, 30), 0) << TempDir::read(run.errFile);
    run.pid = -1;
}
