// Real pointer input with xdotool on the demo cockpit page (the test driver's
// "Cockpit" scene over scripts/demo/config.ini, 1280 x 720): a tap on each
// gauge beside the map reaches that gauge and leaves the map alone, the map's
// lock shows on its button, and the wheel scrolls the map's options form;
// with the demo chart package and a loopback GDL90 sender holding the
// aircraft near Innsbruck, a long press on Innsbruck's airport and "Direct
// to" draw the course line and fill the next-waypoint field; with the
// receiver a Levil device, the project's autopilot listener hears its void
// GPRMB once a second, and after the direct-to live ones naming Innsbruck,
// with the side of the course the aircraft is on; with the demo's Inn valley
// terrain tile imported, the height above ground field reads the sent altitude
// minus the terrain tool's height of the ground there, and the Dozoze
// device's PGRMH after a direct-to carries the same height in hundreds of feet.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/CockpitProbes.h"
#include "core/DemoFlight.h"
#include "core/FlightFeed.h"
#include "core/StartedHome.h"
#include "support/LoopbackPorts.h"
#include "support/ToolRun.h"
#include "support/WeatherServer.h"
#include "support/PackageMirror.h"
#include "util/IniFile.h"
#include "weather/decoding/Metar.h"
#include "weather/decoding/ReportText.h"
#include "gdl90-flight/GDL90FlightFrames.h"
#include "gdl90-flight/UdpFrameSender.h"
#include "support/WindowClicks.h"
#include "DozOzeStandIn.h"
#include "panels/instruments/GliderPanel.h"

#include <gtest/gtest.h>
#include <rect.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Place {
    int x = 0, y = 0;
};

class CockpitClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        prepareStartedFolder(dir, "");
        // The demo page, its receiver on a free loopback port of this test.
        port = freeUdpPort();
        ASSERT_TRUE(writeDemoPage(dir, port));
        prepareHome();
        std::vector<std::string> arguments{"--full", "--home", dir.path(""), "--size", "1280", "720",
                                           "--timeout", "110", "Cockpit"};
        for (const std::string& option : driverOptions()) arguments.insert(arguments.end() - 1, option);
        for (const std::string& argument : sceneArguments()) arguments.push_back(argument);
        std::map<std::string, std::string> environment = {{"LP_NUM_THREADS", "0"},
                                                          {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"}};
        for (const auto& v : extraEnvironment()) environment[v.first] = v.second;
        run = start(QUARVEN_TEST_DRIVER, arguments, environment, dir);
        inStartUp = startsAtPreferences();
        if (!inStartUp) awaitCockpit();
    }
    // The cockpit page has come up: its window and panels as the scene says them.
    void awaitCockpit() {
        ASSERT_NE(awaitNew("map buttons hidden", 0, 90), "") << TempDir::read(run.errFile);
        for (const std::string& line : lines()) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0, name = 0;
            if (line.rfind("window ", 0) == 0) window = line.substr(7);
            if (std::sscanf(line.c_str(), "panel %d %d %d %d %n", &x1, &y1, &x2, &y2, &name) == 4 && name > 0)
                panels.push_back({line.substr(size_t(name)), {x1, y1, x2, y2}});
        }
        ASSERT_FALSE(window.empty());
        ASSERT_EQ(driverCommand("xdotool windowfocus --sync " + window), 0);
        inStartUp = false;
    }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 20);
        }
    }
    // What a test adds to the home before the start, and to the scene's command line.
    virtual void prepareHome() {}
    virtual std::vector<std::string> sceneArguments() const { return {}; }
    virtual std::vector<std::string> driverOptions() const { return {}; }
    virtual std::map<std::string, std::string> extraEnvironment() const { return {}; }
    // The start-up stops at the first-run preferences dialog: the test answers it, then awaits the cockpit.
    virtual bool startsAtPreferences() const { return false; }

    std::vector<std::string> lines() const { return driverLines(run); }
    // The first line from number `from` on that starts with the prefix; empty after the timeout.
    std::string awaitNew(const std::string& prefix, size_t from, int seconds = 20) const {
        return awaitNewDriverLine(run, prefix, from, seconds);
    }
    // A message of the overlay's box: the box joins its lines with " | ", and another message (the logbook's
    // "Logging started" when the flying demo starts) may stand above the one a test waits for.
    std::string awaitMessage(const std::string& text, size_t from, int seconds = 20) const {
        std::string found;
        awaitCondition(
            [&] {
                const std::vector<std::string> all = lines();
                for (size_t i = from; i < all.size(); ++i) {
                    if (all[i].rfind("message ", 0) != 0) continue;
                    const std::string box = " | " + all[i].substr(8) + " | ";
                    if (box.find(" | " + text + " | ") == std::string::npos) continue;
                    found = all[i];
                    return true;
                }
                return false;
            },
            seconds);
        return found;
    }
    // The last line that starts with the prefix; empty when none.
    std::string lastLine(const std::string& prefix) const {
        std::string last;
        for (const std::string& line : lines())
            if (line.rfind(prefix, 0) == 0) last = line;
        return last;
    }
    // The place a line "<prefix><text> x y" said last.
    Place placeOf(const std::string& prefix) const {
        Place p;
        for (const std::string& line : lines())
            if (line.rfind(prefix + " ", 0) == 0) std::sscanf(line.c_str() + prefix.size(), "%d %d", &p.x, &p.y);
        return p;
    }
    // The place the scene said last for a line "<prefix> x y" that may hold blanks in the prefix.
    Place lastPlace(const std::string& prefix) const {
        Place p;
        const std::string line = lastLine(prefix);
        const size_t y = line.rfind(' '), x = line.rfind(' ', y - 1);
        if (line.empty() || x == std::string::npos) return p;
        p.x = std::stoi(line.substr(x + 1, y - x - 1));
        p.y = std::stoi(line.substr(y + 1));
        return p;
    }
    // A tap as a hand makes it, until the program has handled it and drawn the frame that follows.
    void tap(Place p) {
        const size_t from = lines().size();
        ASSERT_EQ(driverCommand("xdotool mousemove --window " + window + " " + std::to_string(p.x) + " " +
                                std::to_string(p.y) + " mousedown 1 sleep 0.2 mouseup 1"),
                  0);
        // The driver tells the handled taps from the cockpit's start on; a test awaits what a tap in the
        // start-up's own dialog changed.
        if (inStartUp) return;
        ASSERT_TRUE(awaitReleaseHandled(run, from, p.x, p.y)) << "the tap at " << p.x << " " << p.y
                                                              << " was not handled\n" << transcript();
    }
    irr::core::rect<int> panel(const std::string& name) const {
        for (const auto& entry : panels)
            if (entry.first == name) return entry.second;
        return {};
    }
    static Place centreOf(const irr::core::rect<int>& r) { return {r.getCenter().X, r.getCenter().Y}; }
    // Where the layout puts the named panel on the given page, whichever page shows ("layout panel" lines).
    irr::core::rect<int> layoutPanel(int page, const std::string& name) const {
        for (const std::string& line : lines()) {
            int p = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, at = 0;
            if (std::sscanf(line.c_str(), "layout panel %d %d %d %d %d %n", &p, &x1, &y1, &x2, &y2, &at) == 5 &&
                at > 0 && p == page && line.substr(size_t(at)) == name)
                return {x1, y1, x2, y2};
        }
        return {};
    }
    // Shows the map's buttons with a tap on the map.
    void showMapButtons() {
        const size_t before = lines().size();
        tap(centreOf(panel("2D-Map")));
        ASSERT_NE(awaitNew("map buttons shown", before), "") << transcript();
    }
    std::string transcript() const { return TempDir::read(run.outFile); }
    // Whether the scene has said the thing stands (`stands`) since it last said it moved (a line starting with
    // one of `moved`).
    bool standsSince(const std::string& stands, std::initializer_list<const char*> moved) const {
        const std::vector<std::string> all = lines();
        for (size_t i = all.size(); i-- > 0;) {
            if (all[i] == stands) return true;
            for (const char* prefix : moved)
                if (all[i].rfind(prefix, 0) == 0) return false;
        }
        return false;
    }
    // Until the overlay shows no box: a box over the place of the next tap (the logbook's "Logging started"
    // when the flight begins) would take the tap as its dismissal.
    void awaitNoMessageBox() const {
        ASSERT_TRUE(awaitCondition([&] { return lastLine("message ") == "message none"; }, 30)) << transcript();
    }
    // The menu button, then the setup window's icon, which says `opens`.
    void openFromSetup(const std::string& icon, const std::string& opens) {
        size_t before = lines().size();
        tap(placeOf("bar menu"));
        ASSERT_NE(awaitNew("setup open", before), "") << transcript();
        before = lines().size();
        tap(placeOf("setup " + icon));
        ASSERT_NE(awaitNew(opens, before), "") << transcript();
    }
    // The menu button and the gear icon open the setup list.
    void openSetupList() {
        const size_t before = lines().size();
        ASSERT_NO_FATAL_FAILURE(openFromSetup("gear", "setup list open"));
        ASSERT_NE(awaitNew("setup entry Exit ", before), "") << transcript();
    }
    // "General Setup" of the setup list opens the settings form; its Cancel closes it.
    void openAndCancelGeneralSetup() {
        ASSERT_NO_FATAL_FAILURE(openSetupList());
        size_t before = lines().size();
        tap(lastPlace("setup entry General Setup"));
        ASSERT_NE(awaitNew("setup list closed", before), "") << transcript();
        ASSERT_NE(awaitNew("cancel at ", before, 30), "") << "the settings form\n" << transcript();
        before = lines().size();
        tap(placeOf("cancel at"));
        ASSERT_NE(awaitNew("cancel button none", before), "") << transcript();
    }

    TempDir dir;
    uint16_t port = 0;
    ProgramRun run;
    // The start-up's preferences dialog stands: the driver does not tell its taps yet.
    bool inStartUp = false;
    std::string window;
    std::vector<std::pair<std::string, irr::core::rect<int>>> panels;
};

TEST_F(CockpitClicksTest, ATapOnAGaugeReachesItAndLeavesTheMapAlone) {
    ASSERT_GE(panels.size(), 9u) << transcript();
    ASSERT_GT(panel("2D-Map").getWidth(), 0) << transcript();
    const size_t start = lines().size();
    // Every gauge but the lamp, whose sensor list would take the next taps, and the altimeter, whose
    // setting window would (TheMenuBarReachesPageOneAndSetsTheAltimeter taps it); the compass last, on its
    // right half.
    for (const auto& [name, rect] : panels) {
        if (name == "2D-Map" || name == "WarningLamp" || name == "Altimeter" || name == "Compass") continue;
        SCOPED_TRACE(name);
        tap(centreOf(rect));
    }
    const irr::core::rect<int> compass = panel("Compass");
    ASSERT_GT(compass.getWidth(), 0) << transcript();
    tap({centreOf(compass).x + compass.getWidth() / 4, centreOf(compass).y});
    // The compass marker now points where the tap was, a quarter turn from the top. The program handles
    // the taps in their order: once the last has reached the compass, the map has had the others.
    const std::string marker = awaitNew("compass marker ", start, 30);
    ASSERT_NE(marker, "") << transcript();
    EXPECT_NE(std::stod(marker.substr(15)), 0.0) << transcript();
    EXPECT_EQ(awaitNew("map buttons shown", start, 0), "") << "the map took a tap beside it\n" << transcript();

    // The map itself still takes its taps, and the lamp opens the sensor list.
    showMapButtons();
    const size_t beforeLamp = lines().size();
    tap(centreOf(panel("WarningLamp")));
    EXPECT_NE(awaitNew("box open", beforeLamp), "") << transcript();
}

// The menu bar with a real pointer and real keys: the next-page button leads
// to page 1, F10 opens and closes the setup window, and the altimeter icon
// opens the altimeter window, whose "+1" steps the manual QNH.
TEST_F(CockpitClicksTest, TheMenuBarReachesPageOneAndSetsTheAltimeter) {
    ASSERT_NE(awaitNew("bar shown", 0), "") << transcript();
    ASSERT_EQ(lastLine("page "), "page 0") << transcript();
    size_t before = lines().size();
    tap(placeOf("bar next"));
    EXPECT_NE(awaitNew("page 1", before), "") << transcript();

    before = lines().size();
    ASSERT_EQ(driverCommand("xdotool key --delay 200 F10"), 0);
    EXPECT_NE(awaitNew("setup open", before), "") << transcript();
    before = lines().size();
    ASSERT_EQ(driverCommand("xdotool key --delay 200 F10"), 0);
    EXPECT_NE(awaitNew("setup closed", before), "") << "F10 again closes it\n" << transcript();

    before = lines().size();
    tap(placeOf("bar menu"));
    ASSERT_NE(awaitNew("setup open", before), "") << transcript();
    before = lines().size();
    tap(placeOf("setup altimeter"));
    ASSERT_NE(awaitNew("altimeter 1013 mbars", before), "") << transcript();
    before = lines().size();
    tap(placeOf("altimeter more"));
    EXPECT_NE(awaitNew("altimeter 1014 mbars", before), "") << transcript();
    before = lines().size();
    tap(placeOf("altimeter ok"));
    EXPECT_NE(awaitNew("altimeter closed", before), "") << transcript();

    // The altimeter gauge's own tap opens the window too, with the value set above. The next-page button
    // wraps round from the layout's last page (the demo has a 3D page after page 1) to the gauges' page.
    bool gauges = false;
    for (int page = 0; page < 12 && !gauges; ++page) {
        before = lines().size();
        tap(placeOf("bar next"));
        ASSERT_NE(awaitNew("page ", before), "") << transcript();
        gauges = lastLine("page ") == "page 0";
    }
    ASSERT_TRUE(gauges) << "back on the gauges' page\n" << transcript();
    before = lines().size();
    tap(centreOf(panel("Altimeter")));
    EXPECT_NE(awaitNew("altimeter 1014 mbars", before), "") << transcript();
}

TEST_F(CockpitClicksTest, TheLockButtonShowsTheLockWhilePlusDoesNothing) {
    showMapButtons();
    const Place lock = placeOf("button Lock"), plus = placeOf("button +");
    ASSERT_NE(lastLine("map span "), "") << transcript();
    const double span = std::stod(lastLine("map span ").substr(9));
    // The lock, + while locked, the lock again and + unlocked. The program handles the taps in their order:
    // once the last + has zoomed, it has had every tap before it.
    const size_t before = lines().size();
    for (const Place& p : {lock, plus, lock, plus}) tap(p);
    const std::string zoomed = awaitNew("map span ", before, 30);
    ASSERT_NE(zoomed, "") << "unlocked: + zooms in\n" << transcript();
    EXPECT_NEAR(std::stod(zoomed.substr(9)), span * 0.5, span * 1e-3) << "locked: no zoom\n" << transcript();
    // Not only while the finger is on it: the button stays down after the tap, until the next one.
    std::vector<std::string> lockLines;
    const std::vector<std::string> said = lines();
    for (size_t i = before; i < said.size() && said[i] != zoomed; ++i)
        if (said[i].rfind("lock pressed ", 0) == 0) lockLines.push_back(said[i]);
    EXPECT_EQ(lockLines, (std::vector<std::string>{"lock pressed 1", "lock pressed 0"})) << transcript();
}

TEST_F(CockpitClicksTest, TheWheelScrollsTheMapOptionsForm) {
    showMapButtons();
    size_t before = lines().size();
    tap(placeOf("button Options"));
    ASSERT_NE(awaitNew("form row ", before, 30), "") << transcript();
    // Where the first row lies once the form has laid itself out.
    ASSERT_NE(awaitNew("form settled", before, 30), "") << transcript();
    const int top = std::stoi(lastLine("form row ").substr(9));
    before = lines().size();
    // Three notches down over the rows, as the form opened: nothing in it was touched. The program takes the
    // pointer's move before the wheel's notches, which go where it has moved.
    ASSERT_EQ(driverCommand("xdotool mousemove --window " + window + " 400 360 click --repeat 3 --delay 150 5"), 0);
    const std::string scrolled = awaitNew("form row ", before, 10);
    ASSERT_NE(scrolled, "") << "the wheel did not scroll the form\n" << transcript();
    EXPECT_LT(std::stoi(scrolled.substr(9)), top) << transcript();
    before = lines().size();
    tap(placeOf("form button Cancel"));
    EXPECT_NE(awaitNew("form closed", before), "") << transcript();
}

// The demo chart package, the scene watching where Innsbruck's airport lies on the map.
// The weather dialog with a real pointer and real keys over the loopback
// weather service with the demo's canned replies (scripts/demo/weather/):
// the menu button, the weather icon, "LOWI" typed and "Request"; the page
// then holds LOWI's METAR in plain language, and "Close" ends the dialog.
class CockpitWeatherTest : public CockpitClicksTest {
protected:
    void prepareHome() override {
        installDemoCharts(dir);
        ASSERT_TRUE(server.ready()) << server.log();
        const std::string config = TempDir::read(dir.path("data/config.ini"));
        dir.write("data/config.ini",
                  "weatherServer = " + server.server() + "\nweatherCAFile = " + testcerts::caFile() + "\n" + config);
    }
    // The bar's menu button, then the weather icon: the dialog opens.
    void openWeatherDialog() {
        ASSERT_NE(awaitNew("bar shown", 0), "") << transcript();
        ASSERT_NO_FATAL_FAILURE(openFromSetup("weather", "weather open"));
    }
    static std::string demoReply(const char* name) {
        return TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/weather/" + name);
    }
    WeatherServer server{demoReply("metars.xml"), demoReply("tafs.xml")};
};

TEST_F(CockpitWeatherTest, TheTypedAirportsWeatherShowsTranslated) {
    ASSERT_NO_FATAL_FAILURE(openWeatherDialog());
    ASSERT_NE(awaitNew("weather page \\S0", 0), "") << "the intro page\n" << transcript();

    size_t before = lines().size();
    tap(placeOf("weather airports"));
    // While the keyboard stands the dialog's controls stand above it: Request is tapped where it stands then.
    ASSERT_NE(awaitNew("weather request ", before), "") << "Request did not move for the keyboard\n" << transcript();
    ASSERT_EQ(driverCommand("xdotool key --window " + window + " ctrl+a BackSpace"), 0);
    ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 100 LOWI"), 0);
    before = lines().size();
    tap(placeOf("weather request"));
    const std::string page = awaitNew("weather page \\R", before, 60);
    ASSERT_NE(page, "") << transcript();
    // The page holds the reply's METAR as the decoding translates it (line ends as the scene writes them).
    Metar metar(splitReportText("LOWI 120920Z 27005KT 240V300 CAVOK 08/M02 Q1021 NOSIG"));
    std::string translated = metar.calcHTITranslation(false);
    for (size_t at = translated.find('\n'); at != std::string::npos; at = translated.find('\n', at))
        translated.replace(at, 1, " | ");
    EXPECT_NE(page.find(translated), std::string::npos) << page;
    EXPECT_NE(page.find("LOWI - "), std::string::npos) << page;
    EXPECT_EQ(page.find("EDDM - "), std::string::npos) << "only the typed airport\n" << page;
    const std::vector<std::string> asked = server.requests();
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked[0].find("stationString=LOWI"), std::string::npos) << asked[0];

    before = lines().size();
    tap(placeOf("weather close"));
    EXPECT_NE(awaitNew("weather closed", before), "") << transcript();
}

// While the keyboard stands for the airport box the dialog's controls stand elsewhere.
// A real tap on Close where the pilot sees it takes the focus off the box and
// the keyboard goes at the press; the dialog must not move before the
// release, or the tap closes nothing.
TEST_F(CockpitWeatherTest, ATapOnCloseWhileTheKeyboardStandsReachesIt) {
    ASSERT_NO_FATAL_FAILURE(openWeatherDialog());
    const Place lowered = placeOf("weather close");
    size_t before = lines().size();
    tap(placeOf("weather airports"));
    ASSERT_NE(awaitNew("weather close ", before), "") << "Close did not move for the keyboard\n" << transcript();
    const Place lifted = placeOf("weather close");
    ASSERT_NE(lifted.y, lowered.y) << transcript();
    before = lines().size();
    tap(lifted);
    EXPECT_NE(awaitNew("weather closed", before), "") << "the tap on Close missed it\n" << transcript();
}

class CockpitDirectToTest : public CockpitClicksTest {
protected:
    static constexpr double kAirportLongitude = 11.344, kAirportLatitude = 47.26;

    void prepareHome() override { installDemoCharts(dir); }
    void TearDown() override {
        if (display) XCloseDisplay(display);
        CockpitClicksTest::TearDown();
    }
    std::vector<std::string> sceneArguments() const override {
        return {std::to_string(kAirportLongitude), std::to_string(kAirportLatitude)};
    }
    // The aircraft some 9 km west-south-west of the airport, flying east.
    static FlightState nearInnsbruck() {
        FlightState s = cockpit_probes::stateOf(0, 0, 3000, 90, 0);
        s.latitude = 47.23;
        s.longitude = 11.23;
        return s;
    }
    cockpit_probes::WindowCapture capture() const {
        return cockpit_probes::WindowCapture(display, std::stoul(window));
    }
    // The first field of the row above the map: the next waypoint.
    irr::core::rect<int> nextWaypointField() const {
        irr::core::rect<int> field;
        for (const auto& entry : panels)
            if (entry.first == "OneSegmentPanel" && entry.second.UpperLeftCorner.Y == 0 &&
                (field.getArea() == 0 || entry.second.UpperLeftCorner.X < field.UpperLeftCorner.X))
                field = entry.second;
        return field;
    }
    static int differing(const cockpit_probes::WindowCapture& a, const cockpit_probes::WindowCapture& b,
                         const irr::core::rect<int>& r) {
        int n = 0;
        for (int y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
            for (int x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x) n += cockpit_probes::near(a.at(x, y), b.at(x, y), 64) ? 0 : 1;
        return n;
    }

    // The map follows the aircraft: once the position is in, the airport shows
    // east of the map's middle; zoomed in twice, a course to it is long enough
    // to be seen beside the aircraft's symbol; then the buttons go and the picture steadies.
    void closeInOnTheAirport() {
        const irr::core::rect<int> map = panel("2D-Map");
        const Place ship = centreOf(map);
        auto airportEast = [&](int pixels) {
            const Place airport = lastPlace("map point");
            return airport.x > ship.x + pixels && map.isPointInside({airport.x, airport.y});
        };
        ASSERT_TRUE(awaitCondition([&] { return airportEast(5); }, 60))
            << "the map never showed the airport beside the aircraft\n" << transcript();
        showMapButtons();
        for (int i = 0; i < 2; ++i) {
            const size_t zoomed = lines().size();
            tap(placeOf("button +"));
            ASSERT_NE(awaitNew("map span ", zoomed), "") << transcript();
        }
        ASSERT_TRUE(awaitCondition([&] { return airportEast(60); }, 20)) << transcript();
        // The buttons go after their idle time: gone before the long press that follows, not in the middle of
        // its menu, which their going closes.
        ASSERT_TRUE(awaitCondition([&] { return lastLine("map buttons ") == "map buttons hidden"; }, 60))
            << transcript();
        ASSERT_NO_FATAL_FAILURE(awaitMapSteady());
    }

    // A long press on the map at the place: the finger is lifted once the map says it has held the press
    // long enough (it times a press by the frames that handle it, which a busy machine spaces out).
    void longPress(Place at) {
        const size_t from = lines().size();
        ASSERT_EQ(driverCommand("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " " +
                                std::to_string(at.y) + " mousedown 1"),
                  0);
        const std::string held = awaitNew("map press long", from, 30);
        ASSERT_EQ(driverCommand("xdotool mouseup 1"), 0);
        ASSERT_NE(held, "") << "the map never held the press long\n" << transcript();
    }
    // A real long press on the airport and its menu entry open its details page; `from` is where the
    // scene's lines stood before the tap on the entry.
    void openDetailsOfInnsbruck(Place airport, size_t& from) {
        from = lines().size();
        ASSERT_NO_FATAL_FAILURE(longPress(airport));
        ASSERT_NE(awaitNew("menu entry LOWI", from, 30), "") << transcript();
        // Where the entry lies once the list has laid itself out.
        ASSERT_NE(awaitNew("menu settled", from, 30), "") << transcript();
        from = lines().size();
        tap(lastPlace("menu entry LOWI"));
        ASSERT_NE(awaitNew("details open ", from, 30).find("LOWI"), std::string::npos) << transcript();
    }
    // A long press on the airport, then "Direct to" in the menu.
    void directTo(Place airport) { chooseFromLongPress(airport, "menu entry Direct to LOWI"); }
    // A long press on the place, then the menu entry whose line starts so.
    void chooseFromLongPress(Place airport, const std::string& entry, const std::function<void()>& beforeTap = {}) {
        size_t from = lines().size();
        ASSERT_NO_FATAL_FAILURE(longPress(airport));
        ASSERT_NE(awaitNew(entry, from, 30), "") << transcript();
        // Where the entry lies once the list has laid itself out.
        ASSERT_NE(awaitNew("menu settled", from, 30), "") << transcript();
        from = lines().size();
        if (beforeTap) beforeTap();
        tap(lastPlace(entry));
        ASSERT_NE(awaitNew("menu closed", from, 20), "") << transcript();
    }

    // The aircraft descending near Innsbruck without a target: once the map
    // shows the airport (and the fields have settled) the window is captured,
    // then the direct-to made, and the window captured again until the change
    // from the first capture holds (30 s at most). The captures are kept under
    // the names "<name>-before-direct-to" and "<name>-after-direct-to".
    struct Captures {
        std::optional<cockpit_probes::WindowCapture> before, after;
        bool changed = false;
    };
    using Change = std::function<bool(const cockpit_probes::WindowCapture&, const cockpit_probes::WindowCapture&)>;
    void directToDuringADescent(const std::string& name, const Change& change, Captures& out) {
        FlightState descending = nearInnsbruck();
        descending.verticalSpeedFpm = -500;
        FlightFeed feed(port, descending);
        ASSERT_TRUE(awaitAirportBesideTheShip(panel("2D-Map"))) << transcript();
        // The fields follow the position that moves the map: once it stands, they show what they will until the
        // direct-to.
        ASSERT_NO_FATAL_FAILURE(awaitMapSteady());
        out.before.emplace(capture());
        ASSERT_TRUE(out.before->valid());
        ASSERT_NO_FATAL_FAILURE(directTo(lastPlace("map point")));
        out.changed = awaitCondition(
            [&] {
                out.after.emplace(capture());
                return change(*out.before, *out.after);
            },
            30);
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) {
            out.before->save(std::string(folder) + "/" + name + "-before-direct-to.ppm");
            if (out.after) out.after->save(std::string(folder) + "/" + name + "-after-direct-to.ppm");
        }
    }

    // Until the map stands since it last moved ("map steady" after the last "map point"): a press aimed at
    // the watched point lands there.
    void awaitMapSteady() const {
        ASSERT_TRUE(awaitCondition([&] { return standsSince("map steady", {"map point "}); }, 30))
            << "the map did not stand still\n" << transcript();
    }
    // Once the position is in, the map (which follows the aircraft) shows the airport east of its middle.
    bool awaitAirportBesideTheShip(const irr::core::rect<int>& map) const {
        const Place ship = centreOf(map);
        return awaitCondition(
            [&] {
                const Place airport = lastPlace("map point");
                return airport.x > ship.x + 5 && map.isPointInside({airport.x, airport.y});
            },
            60);
    }

    Display* display = nullptr;
};

TEST_F(CockpitDirectToTest, ALongPressOnTheAirportAndDirectToDrawTheCourseAndNameTheNextWaypoint) {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    FlightFeed feed(port, nearInnsbruck());
    const irr::core::rect<int> map = panel("2D-Map"), field = nextWaypointField();
    ASSERT_GT(map.getArea(), 0) << transcript();
    ASSERT_GT(field.getArea(), 0) << "no one-value field above the map\n" << transcript();
    ASSERT_NO_FATAL_FAILURE(closeInOnTheAirport());
    const Place ship = centreOf(map);
    const Place airport = lastPlace("map point");
    const cockpit_probes::WindowCapture before = capture();
    ASSERT_TRUE(before.valid());

    ASSERT_NO_FATAL_FAILURE(directTo(airport));

    std::optional<cockpit_probes::WindowCapture> after;
    const size_t samples = cockpit_probes::kAlongTheCourse.size();
    awaitCondition(
        [&] {
            after.emplace(capture());
            return cockpit_probes::courseAlong(*after, ship.x, ship.y, airport.x, airport.y,
                                               cockpit_probes::kAlongTheCourse) >= int(samples) - 1;
        },
        30);
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) {
        before.save(std::string(folder) + "/cockpit-before-direct-to.ppm");
        after->save(std::string(folder) + "/cockpit-direct-to-lowi.ppm");
    }
    EXPECT_LE(cockpit_probes::courseAlong(before, ship.x, ship.y, airport.x, airport.y, cockpit_probes::kAlongTheCourse), 2)
        << "a course before any direct-to";
    EXPECT_GE(cockpit_probes::courseAlong(*after, ship.x, ship.y, airport.x, airport.y, cockpit_probes::kAlongTheCourse),
              int(samples) - 1)
        << "no course from the aircraft to the airport\n" << transcript();
    // "-" before, the airport's name now.
    EXPECT_GT(differing(before, *after, field), 100) << "the next-waypoint field did not change";
}

// During a descent the glide information field has a measured ratio but no
// target: its arrival boxes read "n/A" until the direct-to Innsbruck gives it one.
TEST_F(CockpitDirectToTest, AfterTheDirectToADescentShowsItsArrivalAltitudeInTheGlideField) {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const irr::core::rect<int> glide = panel("GlideInfo");
    ASSERT_GT(glide.getArea(), 0) << "no glide information field\n" << transcript();
    // The lower row of the field: the arrival with the chosen and with the measured ratio.
    const irr::core::rect<int> arrival(glide.UpperLeftCorner.X + glide.getWidth() * 5 / 100,
                                       glide.UpperLeftCorner.Y + glide.getHeight() * 65 / 100,
                                       glide.UpperLeftCorner.X + glide.getWidth() * 65 / 100,
                                       glide.UpperLeftCorner.Y + glide.getHeight() * 95 / 100);
    Captures shots;
    ASSERT_NO_FATAL_FAILURE(directToDuringADescent(
        "glide", [&](const auto& before, const auto& after) { return differing(before, after, arrival) > 30; }, shots));
    EXPECT_TRUE(shots.changed) << "the arrival boxes kept their n/A after the direct-to\n" << transcript();
}

// The details page from the map: a long press on Innsbruck's airport and its
// entry open it; its name button, a search for Salzburg and "Ok" make it show
// Salzburg; the view's "Ok" closes it. Then the glide information field: its
// button, a typed ratio and "Ok" put the ratio on the button.
TEST_F(CockpitDirectToTest, TheDetailsPageFromTheMapShowsAnotherAirportAndTheGlideRatioIsTyped) {
    FlightFeed feed(port, nearInnsbruck());
    const irr::core::rect<int> map = panel("2D-Map");
    ASSERT_GT(map.getArea(), 0) << transcript();
    ASSERT_TRUE(awaitAirportBesideTheShip(map)) << transcript();
    ASSERT_NO_FATAL_FAILURE(awaitMapSteady());
    const Place airport = lastPlace("map point");

    size_t from = 0;
    ASSERT_NO_FATAL_FAILURE(openDetailsOfInnsbruck(airport, from));

    // The name button opens the search; the field holds the airport's name, selected, so typing replaces it.
    ASSERT_NO_FATAL_FAILURE(awaitNoMessageBox());
    from = lines().size();
    tap(lastPlace("details button"));
    ASSERT_NE(awaitNew("selection open", from, 20), "") << transcript();
    // The window lifts above the keyboard its opening brings up: its field is tapped where it then stands, not
    // where it stood in the frame before (the tap then fell beside the field and took its focus away).
    ASSERT_NE(awaitNew("selection settled", from, 30), "") << transcript();
    ASSERT_NO_FATAL_FAILURE(awaitNoMessageBox());
    from = lines().size();
    tap(lastPlace("selection field"));
    // Keys only once the box takes them: a key before the tap's own marking of the text is marked and replaced.
    ASSERT_NE(awaitNew("ready selection", from, 30), "") << transcript();
    from = lines().size();
    ASSERT_EQ(driverCommand("xdotool key --window " + window + " ctrl+a BackSpace"), 0);
    ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 100 LOWS"), 0);
    // Each typed letter refills the list: its rows are taken once the last one has.
    ASSERT_NE(awaitNew("selection search LOWS", from, 30), "") << transcript();
    ASSERT_NE(lastPlace("selection row LOWS").x, 0) << transcript();
    from = lines().size();
    tap(lastPlace("selection row LOWS"));
    // The row takes the focus off the box and the keyboard goes, from over "Ok", in a frame after the tap's: a
    // tap on "Ok" handled with the row's, in one slow frame, would meet the keyboard.
    ASSERT_NE(awaitNew("keyboard hidden", from, 30), "") << transcript();
    from = lines().size();
    tap(lastPlace("selection ok"));
    ASSERT_NE(awaitNew("selection closed", from, 20), "") << transcript();
    ASSERT_NE(awaitNew("details open LOWS", from, 20), "") << "the page did not show the chosen airport\n" << transcript();

    // The overlay's box keeps off the controls of the page on top, so one tap on "Ok" closes it (a second tap,
    // once made in case a box stood over it, landed on the menu bar below when the page closed late).
    from = lines().size();
    tap(lastPlace("details ok"));
    ASSERT_NE(awaitNew("details closed", from, 20), "") << transcript();

    // The glide information field's ratio, typed.
    ASSERT_NO_FATAL_FAILURE(awaitNoMessageBox());
    from = lines().size();
    tap(lastPlace("glide at"));
    ASSERT_NE(awaitNew("glide dialog open", from, 20), "") << transcript();
    const size_t tapped = lines().size();
    tap(lastPlace("glide edit"));
    // Typed only once the tap's own marking of the text is done: a key before it is marked and replaced.
    ASSERT_NE(awaitNew("ready glideedit", tapped, 30), "") << transcript();
    ASSERT_EQ(driverCommand("xdotool key --window " + window + " ctrl+a BackSpace"), 0);
    ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 100 25"), 0);
    ASSERT_NE(awaitNew("text glideedit 25", tapped, 30), "") << transcript();
    from = lines().size();
    tap(lastPlace("glide ok"));
    ASSERT_NE(awaitNew("glide dialog closed", from, 20), "") << transcript();
    ASSERT_NE(awaitNew("glide button 1:25", from, 20), "") << transcript();
}

// The weather the receiver's uplink brought: a real long press on Innsbruck's
// airport and its entry open the details page, whose weather pane holds the
// METAR as received and its lines in plain language.
TEST_F(CockpitDirectToTest, ALongPressOnTheAirportOpensItsDetailsWithTheUplinkedReportInPlainLanguage) {
    FlightFeed feed(port, nearInnsbruck());
    const irr::core::rect<int> map = panel("2D-Map");
    ASSERT_GT(map.getArea(), 0) << transcript();
    ASSERT_TRUE(awaitAirportBesideTheShip(map)) << transcript();
    // The receiver listens now: the demo sender's uplink of three METARs, sent twice as a lost datagram may need.
    UdpFrameSender uplink("127.0.0.1", port);
    for (int i = 0; i < 2; ++i) uplink.send({GDL90FlightFrames::weatherUplink(std::time(nullptr))});
    ASSERT_NO_FATAL_FAILURE(awaitMapSteady());
    const Place airport = lastPlace("map point");

    size_t from = 0;
    ASSERT_NO_FATAL_FAILURE(openDetailsOfInnsbruck(airport, from));
    const std::string weather = awaitNew("details weather ", from, 20);
    EXPECT_NE(weather.find("METAR LOWI "), std::string::npos) << transcript();
    EXPECT_NE(weather.find("27012KT 9999 FEW030 BKN070 08/M02 Q1021"), std::string::npos) << weather;
    EXPECT_NE(weather.find("broken"), std::string::npos) << "the plain-language lines\n" << weather;
    EXPECT_EQ(weather.find("No weather available."), std::string::npos) << weather;

    from = lines().size();
    tap(lastPlace("details ok"));
    ASSERT_NE(awaitNew("details closed", from, 20), "") << transcript();
}

TEST_F(CockpitDirectToTest, ALongPressOnTheAirportAndProceduresOpenTheDialogWhoseDirectOfferFliesThere) {
    FlightFeed feed(port, nearInnsbruck());
    const irr::core::rect<int> map = panel("2D-Map");
    ASSERT_TRUE(awaitCondition(
        [&] {
            const Place airport = lastPlace("map point");
            return airport.x > centreOf(map).x + 5 && map.isPointInside({airport.x, airport.y});
        },
        60))
        << "the map never showed the airport beside the aircraft\n" << transcript();
    const size_t start = lines().size();
    const char* frames = std::getenv("QUARVEN_TEST_FRAMES");
    if (frames) display = XOpenDisplay(nullptr);
    auto keep = [&](const std::string& name) {
        if (display) capture().save(std::string(frames) + "/" + name + ".ppm");
    };
    ASSERT_NO_FATAL_FAILURE(chooseFromLongPress(lastPlace("map point"), "menu entry Procedures\u2026 | LOWI",
                                                [&] { keep("cockpit-long-tap-menu"); }));
    ASSERT_NE(awaitNew("procedures open", start, 20), "") << transcript();
    if (display) ASSERT_NE(awaitNew("procedures drawn", start, 20), "") << transcript();
    keep("cockpit-procedures-dialog");
    const std::string search = awaitNew("procedures search ", start, 5);
    EXPECT_EQ(search, "procedures search LOWI") << "opened for the pressed airport";
    const std::string offer = awaitNew("procedures offer 0 ", start, 5);
    ASSERT_EQ(offer.rfind("procedures offer 0 Direct ", 0), 0u) << transcript();
    // The pilot picks the offer and goes on with Next.
    size_t before = lines().size();
    tap(lastPlace("procedures offer 0 Direct"));
    tap(lastPlace("procedures button bnext"));
    ASSERT_NE(awaitNew("procedures closed", before, 20), "") << transcript();
    EXPECT_NE(awaitNew("plan 1", before, 10), "") << "the direct-to is in the plan\n" << transcript();
    // Only the kept picture waits for the map to draw the course; the test's checks are done.
    if (display) {
        const Place ship = centreOf(map), airport = lastPlace("map point");
        const int samples = int(cockpit_probes::kAlongTheCourse.size());
        awaitCondition(
            [&] {
                return cockpit_probes::courseAlong(capture(), ship.x, ship.y, airport.x, airport.y,
                                                   cockpit_probes::kAlongTheCourse) >= samples - 1;
            },
            20);
    }
    keep("cockpit-after-procedures-direct");
}

TEST_F(CockpitDirectToTest, TheRunway26ApproachOfferGivesALeftCircuitDrawnWithItsGoAroundDashed) {
    FlightFeed feed(port, nearInnsbruck());
    const irr::core::rect<int> map = panel("2D-Map");
    // Zoomed in, the circuit (some 5 by 7 km) is large enough to be probed.
    ASSERT_NO_FATAL_FAILURE(closeInOnTheAirport());
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const char* frames = std::getenv("QUARVEN_TEST_FRAMES");
    auto keep = [&](const std::string& name) {
        if (frames) capture().save(std::string(frames) + "/" + name + ".ppm");
    };
    const cockpit_probes::WindowCapture before = capture();
    const size_t start = lines().size();
    ASSERT_NO_FATAL_FAILURE(chooseFromLongPress(lastPlace("map point"), "menu entry Procedures\u2026 | LOWI"));
    ASSERT_NE(awaitNew("procedures open", start, 20), "") << transcript();
    ASSERT_NE(awaitNew("procedures search ", start, 5), "") << transcript();
    std::string offer;
    for (const std::string& line : lines())
        if (line.rfind("procedures offer ", 0) == 0 && line.find(" RWY 26 Approach ") != std::string::npos)
            offer = line.substr(0, line.find(" RWY 26 Approach") + 16);
    ASSERT_FALSE(offer.empty()) << "no offer of runway 26\n" << transcript();
    tap(lastPlace(offer));
    // The preview: the magenta arrow at the threshold, in a capture once the tapped offer has drawn it.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(lastLine("procedures rect previewBox ").c_str(), "procedures rect previewBox %d %d %d %d", &x1,
                          &y1, &x2, &y2),
              4);
    int arrow = 0;
    awaitCondition(
        [&] {
            const cockpit_probes::WindowCapture preview = capture();
            arrow = 0;
            for (int y = y1; y < y2; ++y)
                for (int x = x1; x < x2; ++x)
                    arrow += cockpit_probes::near(preview.at(x, y), cockpit_probes::Rgb{255, 0, 255}, 40);
            return arrow > 50;
        },
        20);
    EXPECT_GT(arrow, 50) << "the preview's arrow";
    keep("cockpit-approach-offer");

    size_t from = lines().size();
    tap(lastPlace("procedures button bnext"));
    ASSERT_NE(awaitNew("approach open", from, 20), "") << transcript();
    tap(placeOf("approach profile 2 Left Traffic Pattern"));
    tap(placeOf("approach button altitude>"));
    keep("cockpit-approach-dialog");
    from = lines().size();
    tap(placeOf("approach element bnext"));
    ASSERT_NE(awaitNew("approach closed", from, 20), "") << transcript();
    ASSERT_NE(awaitNew("procedures closed", from, 20), "") << transcript();
    EXPECT_NE(awaitNew("plan 1", from, 10), "") << "the approach is in the plan\n" << transcript();

    // The circuit in the course colour, its go-around in white dashes, where there were none: captured until
    // the map has drawn them.
    const cockpit_probes::Rgb course{255, 64, 255}, dash{255, 255, 255};
    int magenta = 0, white = 0;
    awaitCondition(
        [&] {
            const cockpit_probes::WindowCapture after = capture();
            magenta = white = 0;
            for (int y = map.UpperLeftCorner.Y; y < map.LowerRightCorner.Y; ++y)
                for (int x = map.UpperLeftCorner.X; x < map.LowerRightCorner.X; ++x) {
                    if (cockpit_probes::near(after.at(x, y), course, 40) && !cockpit_probes::near(before.at(x, y), course, 40))
                        ++magenta;
                    if (cockpit_probes::near(after.at(x, y), dash, 20) && !cockpit_probes::near(before.at(x, y), dash, 60))
                        ++white;
                }
            return magenta > 300 && white > 40;
        },
        30);
    keep("cockpit-approach-circuit");
    EXPECT_GT(magenta, 300) << "the circuit";
    EXPECT_GT(white, 40) << "the dashed go-around";
}

// What page 1 draws, read from the screen: the map with the gold own ship at
// its middle (the map follows the aircraft), and the glide computer's cells
// each filled with its own background colour. `why` says what was missing.
bool pageOneShows(const cockpit_probes::WindowCapture& s, const irr::core::rect<int>& map,
                  const irr::core::rect<int>& glider, std::string* why) {
    auto gold = [](cockpit_probes::Rgb c) { return c.r > 200 && c.g > 170 && c.g < 235 && c.b < 80; };
    const int ship = s.count(map.getCenter().X, map.getCenter().Y, 2, gold);
    // A cell counts when most of its inside, away from its text in the middle and its edges, has its colour.
    // Black cells are left out: they would match any dark screen.
    int cells = 0, coloured = 0;
    for (int row = 0; row < GliderPanel::kRows; ++row)
        for (int col = 0; col < GliderPanel::kColumns; ++col) {
            const int span = GliderPanel::cellSpan(row, col);
            const irr::video::SColor fill = GliderPanel::background(row, col);
            if (span == 0 || fill.getGreen() + fill.getBlue() < 40) continue;
            ++cells;
            const irr::core::rect<int> cell = GliderPanel::cellRect(glider, row, col, span);
            const cockpit_probes::Rgb want{0, int(fill.getGreen()), int(fill.getBlue())};
            int matching = 0, probed = 0;
            for (int x = cell.UpperLeftCorner.X + 3; x < cell.UpperLeftCorner.X + cell.getWidth() / 5; ++x)
                for (int y = cell.UpperLeftCorner.Y + 2; y < cell.LowerRightCorner.Y - 2; ++y, ++probed)
                    matching += cockpit_probes::near(s.at(x, y), want, 8) ? 1 : 0;
            coloured += probed > 0 && 2 * matching > probed ? 1 : 0;
        }
    if (ship >= 12 && coloured == cells) return true;
    *why = std::to_string(ship) + " gold pixels at the map's middle, " + std::to_string(coloured) + " of " +
           std::to_string(cells) + " glide computer cells in their colour";
    return false;
}

// The next-page button under a real pointer: where page 0's gauges stood, the
// screen now shows page 1's map with the aircraft and the glide computer.
TEST_F(CockpitDirectToTest, TheNextPageButtonShowsPageOnesMapAndGlideComputerOnTheScreen) {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const irr::core::rect<int> map = layoutPanel(1, "2D-Map"), glider = layoutPanel(1, "GliderPanel");
    ASSERT_GT(map.getArea(), 0) << "no map on page 1\n" << transcript();
    ASSERT_GT(glider.getArea(), 0) << "no glide computer on page 1\n" << transcript();
    FlightFeed feed(port, nearInnsbruck());
    ASSERT_TRUE(awaitAirportBesideTheShip(panel("2D-Map"))) << transcript();
    const cockpit_probes::WindowCapture before = capture();
    ASSERT_TRUE(before.valid());
    std::string why;
    EXPECT_FALSE(pageOneShows(before, map, glider, &why)) << "page 0 already looks like page 1";

    ASSERT_NE(awaitNew("bar shown", 0), "") << transcript();
    tap(placeOf("bar next"));
    std::optional<cockpit_probes::WindowCapture> after;
    const bool shown = awaitCondition(
        [&] {
            after.emplace(capture());
            return pageOneShows(*after, map, glider, &why);
        },
        20);
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) {
        before.save(std::string(folder) + "/page-0-before-next.ppm");
        if (after) after->save(std::string(folder) + "/page-1-after-next.ppm");
    }
    EXPECT_TRUE(shown) << why << "\n" << transcript();
}

// The demo layout's page 1: the map beside the glide computer.
class CockpitGliderPageTest : public CockpitDirectToTest {
protected:
    std::vector<std::string> sceneArguments() const override {
        std::vector<std::string> arguments = CockpitDirectToTest::sceneArguments();
        arguments.push_back("1");
        return arguments;
    }
};

// During a descent the glide computer has measured values but no target: the
// row of the destination and the arrival heights read "n/A" until the
// direct-to Innsbruck, made on this page's map, gives them one.
TEST_F(CockpitGliderPageTest, AfterTheDirectToADescentTheGlidersDestinationRowAndArrivalCellsFillIn) {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const irr::core::rect<int> glider = panel("GliderPanel");
    ASSERT_GT(glider.getArea(), 0) << "no glide computer on page 1\n" << transcript();
    // The destination row, and the arrival heights at the four levels with the three ratios.
    const irr::core::rect<int> destination = GliderPanel::cellRect(glider, 3, 0, 4);
    const irr::core::rect<int> arrival(GliderPanel::cellRect(glider, 5, 1, 1).UpperLeftCorner,
                                       GliderPanel::cellRect(glider, 8, 3, 1).LowerRightCorner);
    Captures shots;
    ASSERT_NO_FATAL_FAILURE(directToDuringADescent(
        "glider",
        [&](const auto& before, const auto& after) {
            return differing(before, after, destination) > 30 && differing(before, after, arrival) > 100;
        },
        shots));
    EXPECT_TRUE(shots.changed) << "destination row: " << differing(*shots.before, *shots.after, destination)
                               << " pixels changed, arrival cells: " << differing(*shots.before, *shots.after, arrival)
                               << "\n" << transcript();
}

// The set-ups of a holding and of an intercept at the demo package's VOR EUR
// (north of Innsbruck), from the map's long-tap menu and the procedures
// dialog, with the aircraft west-south-west of the VOR flying east.
class CockpitProcedureSetupsTest : public CockpitDirectToTest {
protected:
    static constexpr double kVorLongitude = 11.249403, kVorLatitude = 47.734989;

    std::vector<std::string> sceneArguments() const override {
        return {std::to_string(kVorLongitude), std::to_string(kVorLatitude)};
    }
    static FlightState nearTheVor() {
        FlightState s = cockpit_probes::stateOf(0, 0, 3000, 90, 0);
        s.latitude = 47.70;
        s.longitude = 11.13;
        return s;
    }
    // The place of the procedures dialog's offer whose text starts with the label.
    Place offer(const std::string& label) const {
        for (const std::string& line : lines()) {
            int row = 0, text = 0;
            if (std::sscanf(line.c_str(), "procedures offer %d %n", &row, &text) == 1 && text > 0 &&
                line.compare(size_t(text), label.size(), label) == 0)
                return lastPlace(line.substr(0, line.rfind(' ', line.rfind(' ') - 1)));
        }
        return {};
    }
    // The map shows the VOR beside the aircraft, zoomed in; the long-tap menu's "Procedures…" opens the
    // dialog for it; the offer and Next open its set-up ("<kind> open").
    void openSetup(const std::string& offerLabel, const std::string& kind) {
        // Zoomed in, so that the pattern at the VOR is drawn large enough to be seen.
        ASSERT_NO_FATAL_FAILURE(closeInOnTheAirport());
        beforeSetup.emplace(capture());
        const size_t start = lines().size();
        ASSERT_NO_FATAL_FAILURE(chooseFromLongPress(lastPlace("map point"), "menu entry Procedures\u2026 | EUR"));
        ASSERT_NE(awaitNew("procedures open", start, 20), "") << transcript();
        ASSERT_NE(awaitNew("procedures search EUR", start, 5), "") << "opened for the pressed VOR\n" << transcript();
        const Place at = offer(offerLabel);
        ASSERT_GT(at.x, 0) << "no offer " << offerLabel << "\n" << transcript();
        const size_t before = lines().size();
        tap(at);
        tap(lastPlace("procedures button bnext"));
        ASSERT_NE(awaitNew(kind + " open", before, 20), "") << transcript();
    }
    // Magenta pixels of the map (outside a band of 6 pixels around the line from
    // the aircraft to the VOR) on the left and on the right of that line, seen
    // from the aircraft.
    std::pair<int, int> courseBesideTheLine(const cockpit_probes::WindowCapture& screen, Place vor) const {
        const irr::core::rect<int> map = panel("2D-Map");
        const Place ship = centreOf(map);
        const double dx = vor.x - ship.x, dy = vor.y - ship.y, length = std::hypot(dx, dy);
        int left = 0, right = 0;
        for (int y = map.UpperLeftCorner.Y; y < map.LowerRightCorner.Y; ++y)
            for (int x = map.UpperLeftCorner.X; x < map.LowerRightCorner.X; ++x) {
                if (!cockpit_probes::near(screen.at(x, y), cockpit_probes::Rgb{255, 64, 255}, 40)) continue;
                // Screen y grows downwards: the left of the direction (dx, dy) lies along (dy, -dx).
                const double across = ((x - ship.x) * dy - (y - ship.y) * dx) / length;
                if (across > 6) ++left;
                if (across < -6) ++right;
            }
        return {left, right};
    }
    void keep(const cockpit_probes::WindowCapture& screen, const std::string& name) const {
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) screen.save(std::string(folder) + "/" + name + ".ppm");
    }

    // The map as it was before the long press.
    std::optional<cockpit_probes::WindowCapture> beforeSetup;
};

TEST_F(CockpitProcedureSetupsTest, AHoldingWithLeftTurnsDrawsItsRacetrackLeftOfTheInboundCourse) {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    FlightFeed feed(port, nearTheVor());
    ASSERT_NO_FATAL_FAILURE(openSetup("Holding", "holding"));
    keep(capture(), "cockpit-holding-dialog");
    const size_t from = lines().size();
    tap(lastPlace("element Left_Turns"));
    tap(lastPlace("element Add_Directly"));
    ASSERT_NE(awaitNew("holding closed", from, 20), "") << transcript();
    EXPECT_NE(awaitNew("plan 1", from, 10), "") << transcript();
    EXPECT_NE(awaitNew("plan last Holding: EUR", from, 10), "") << transcript();
    // The racetrack: its turns and outbound leg on the left of the course flown in to the VOR.
    const Place vor = lastPlace("map point");
    std::pair<int, int> sides;
    std::optional<cockpit_probes::WindowCapture> after;
    awaitCondition(
        [&] {
            after.emplace(capture());
            sides = courseBesideTheLine(*after, vor);
            return sides.first > 150;
        },
        30);
    keep(*after, "cockpit-holding-left-turns");
    EXPECT_GT(sides.first, 150) << "no racetrack left of the inbound course\n" << transcript();
    EXPECT_LT(sides.second, sides.first / 5) << "the racetrack lies on the right";
    EXPECT_EQ(courseBesideTheLine(*beforeSetup, vor), std::make_pair(0, 0)) << "magenta before any holding";
}

TEST_F(CockpitProcedureSetupsTest, AnInterceptOfATypedRadialEndsAlongThatRadial) {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    FlightFeed feed(port, nearTheVor());
    ASSERT_NO_FATAL_FAILURE(openSetup("Intercept", "intercept"));
    const size_t from = lines().size();
    tap(lastPlace("element cradial"));
    // The radial 270, typed into its box once the tick has shown it; Return puts the keyboard away.
    ASSERT_NE(awaitNew("shown eradial", from, 30), "") << transcript();
    const size_t tapped = lines().size();
    tap(lastPlace("element eradial"));
    // The box selects its text a moment after the tap: a key typed before that would be selected with it.
    ASSERT_NE(awaitNew("ready eradial", tapped, 30), "") << transcript();
    ASSERT_EQ(driverCommand("xdotool key --window " + window + " ctrl+a BackSpace"), 0);
    ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 100 270"), 0);
    ASSERT_NE(awaitNew("text eradial 270", tapped, 30), "") << transcript();
    keep(capture(), "cockpit-intercept-radial-typed");
    const size_t typed = lines().size();
    ASSERT_EQ(driverCommand("xdotool key --window " + window + " Return"), 0);
    // Next is where it was said once the keyboard is gone and the dialog is back from where it lifted it.
    ASSERT_NE(awaitNew("keyboard hidden", typed, 30), "") << transcript();
    tap(lastPlace("element next"));
    ASSERT_NE(awaitNew("intercept closed", from, 20), "") << transcript();
    EXPECT_NE(awaitNew("plan last Intercept: EUR 270", from, 10), "") << transcript();
    // "Outbound" is ticked: the course turns onto the radial 270 west of the VOR and ends on it, flown
    // westwards. On the screen (north up) the radial is the VOR's row to its left: the course's last
    // stretch lies along that row, and none of it north of the row.
    const irr::core::rect<int> map = panel("2D-Map");
    const Place vor = lastPlace("map point");
    auto magenta = [](cockpit_probes::Rgb c) { return cockpit_probes::near(c, cockpit_probes::Rgb{255, 64, 255}, 40); };
    auto alongTheRadial = [&](const cockpit_probes::WindowCapture& screen) {
        int columns = 0;
        for (int x = map.UpperLeftCorner.X; x < vor.x - 10; ++x) columns += screen.count(x, vor.y, 2, magenta) > 0 ? 1 : 0;
        return columns;
    };
    auto northOfTheRadial = [&](const cockpit_probes::WindowCapture& screen) {
        int n = 0;
        for (int y = map.UpperLeftCorner.Y; y < vor.y - 4; ++y)
            for (int x = map.UpperLeftCorner.X; x < map.LowerRightCorner.X; ++x) n += magenta(screen.at(x, y)) ? 1 : 0;
        return n;
    };
    std::optional<cockpit_probes::WindowCapture> after;
    awaitCondition(
        [&] {
            after.emplace(capture());
            return alongTheRadial(*after) >= 8;
        },
        30);
    keep(*after, "cockpit-intercept-radial-270");
    EXPECT_GE(alongTheRadial(*after), 8) << "the course does not end along the radial 270\n" << transcript();
    EXPECT_EQ(northOfTheRadial(*after), 0) << "the course crosses the radial";
    EXPECT_EQ(alongTheRadial(*beforeSetup), 0);
}

// What a Levil device adds to the sender's reports: its GPS status (a fix
// with augmentation, 9 satellites), five times a second. Without it a Levil
// receiver holds no fix, and every sentence stays void.
class LevilGpsStatusFeed {
public:
    explicit LevilGpsStatusFeed(uint16_t port) {
        sender = std::thread([this, port] {
            UdpFrameSender udp("127.0.0.1", port);
            while (sending) {
                udp.send({GDL90FlightFrames::levilGpsStatus()});
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
    }
    ~LevilGpsStatusFeed() {
        sending = false;
        sender.join();
    }

private:
    std::atomic<bool> sending{true};
    std::thread sender;
};

// The demo page's receiver as a Levil device, its autopilot frames aimed at
// the project's listener on a loopback port of this test.
class CockpitLevilTest : public CockpitDirectToTest {
protected:
    void prepareHome() override {
        CockpitDirectToTest::prepareHome();
        std::string config = TempDir::read(dir.path("data/config.ini"));
        const std::string generic = "flavor = Generic\n";
        const size_t at = config.find(generic);
        ASSERT_NE(at, std::string::npos);
        config.replace(at, generic.size(), "flavor = Levil\n");
        dir.write("data/config.ini", config);
        listenPort = freeUdpPort();
        ASSERT_TRUE(listener.start(QUARVEN_AUTOPILOT_LISTEN, {"--port", std::to_string(listenPort), "--seconds", "300"}));
        ASSERT_TRUE(awaitCondition([&] { return udpPortTaken(listenPort); }, 10));
    }
    std::map<std::string, std::string> extraEnvironment() const override {
        return {{"QUARVEN_LEVIL_TARGET", "127.0.0.1:" + std::to_string(listenPort)}};
    }
    void TearDown() override {
        CockpitDirectToTest::TearDown();
        listener.stop(5);
    }
    struct Frame {
        double at;
        std::string line; // "ok GPRMB $GPRMB,..."
    };
    std::vector<Frame> frames() const {
        std::vector<Frame> all;
        std::istringstream out(listener.out());
        for (std::string line; std::getline(out, line);) {
            double at = 0;
            int text = 0;
            if (std::sscanf(line.c_str(), "%lf %n", &at, &text) == 1 && text > 0) all.push_back({at, line.substr(size_t(text))});
        }
        return all;
    }
    // The first frame from number `from` on whose line starts with the prefix.
    std::optional<Frame> awaitFrame(const std::string& prefix, size_t from, int seconds) const {
        std::optional<Frame> found;
        awaitCondition(
            [&] {
                const std::vector<Frame> all = frames();
                for (size_t i = from; i < all.size(); ++i)
                    if (all[i].line.rfind(prefix, 0) == 0) {
                        found = all[i];
                        return true;
                    }
                return false;
            },
            seconds);
        return found;
    }
    std::string heard() const { return listener.out(); }

    uint16_t listenPort = 0;
    ToolRun listener;
};

TEST_F(CockpitLevilTest, TheLevilDeviceGetsAVoidGPRMBEverySecondThenOneNamingTheDirectTosTarget) {
    FlightFeed feed(port, nearInnsbruck());
    LevilGpsStatusFeed gpsStatus(port);
    const irr::core::rect<int> map = panel("2D-Map");
    const Place ship = centreOf(map);
    auto airportEast = [&](int pixels) {
        const Place airport = lastPlace("map point");
        return airport.x > ship.x + pixels && map.isPointInside({airport.x, airport.y});
    };
    ASSERT_TRUE(awaitCondition([&] { return airportEast(5); }, 60)) << transcript();
    // Without a plan: the void sentence, once a second, every frame checked.
    const std::string voidRMB = "ok GPRMB $GPRMB,V,0,L,-,-,0000.00,N,00000.00,E,000.0,000.0,000.0,V*";
    ASSERT_TRUE(awaitFrame(voidRMB, 5, 30)) << heard();
    std::vector<Frame> before = frames();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].line.rfind(voidRMB, 0), 0u) << before[i].line;
        // The first frames of the start-up (charts indexed, layout loaded) come slower.
        if (i > 2) {
            EXPECT_GE(before[i].at - before[i - 1].at, 0.9) << "one frame a second\n" << heard();
            EXPECT_LE(before[i].at - before[i - 1].at, 1.6) << "one frame a second\n" << heard();
        }
    }

    ASSERT_NO_FATAL_FAILURE(directTo(lastPlace("map point")));
    const size_t afterDirectTo = frames().size();
    ASSERT_TRUE(awaitFrame("ok GPRMB $GPRMB,A,", afterDirectTo, 10)) << heard();
    // South of the course to Innsbruck the course lies to the left; north of it, to the right.
    struct Side {
        double latitude;
        const char* side;
    };
    for (const Side& s : {Side{47.215, "L"}, Side{47.245, "R"}}) {
        FlightState state = nearInnsbruck();
        state.latitude = s.latitude;
        feed.set(state);
        const std::string live = std::string("ok GPRMB $GPRMB,A,");
        // A frame or two pass before the guidance has the new position.
        std::optional<Frame> frame;
        const size_t from = frames().size() + 2;
        frame = awaitFrame(live, from, 15);
        ASSERT_TRUE(frame) << heard();
        // "$GPRMB,A,<cross track>,<side>,---,LOWI,...": the side of the course and the target.
        std::vector<std::string> fields;
        std::istringstream split(frame->line.substr(std::string("ok GPRMB ").size()));
        for (std::string f; std::getline(split, f, ',');) fields.push_back(f);
        ASSERT_GE(fields.size(), 13u) << frame->line;
        EXPECT_GT(std::stod(fields[2]), 0.3) << frame->line;
        EXPECT_EQ(fields[3], s.side) << frame->line;
        EXPECT_EQ(fields[5], "LOWI") << frame->line;
    }
    for (const Frame& f : frames()) EXPECT_EQ(f.line.rfind("ok GPRMB ", 0), 0u) << "every checksum right: " << f.line;
}

// The demo's elevation tile of the Inn valley imported into the home's terrain
// folder, as the run script imports it; the folder.
std::string importInnValleyTerrain(const TempDir& dir) {
    const std::string folder = dir.path(".Quarven/Terrain");
    std::filesystem::create_directories(folder);
    const std::string tile = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/terrain/N47E011.hgt.gz";
    EXPECT_EQ(driverCommand(std::string(QUARVEN_TERRAIN_TOOL) + " import " + tile + " " + folder + " > /dev/null"), 0);
    return folder;
}
// The terrain tool's height of the ground at the place, metres; NaN when it knows none.
double toolHeight(const std::string& folder, double longitude, double latitude) {
    char command[1024];
    std::snprintf(command, sizeof command, "%s height %s %.6f %.6f", QUARVEN_TERRAIN_TOOL, folder.c_str(), longitude,
                  latitude);
    FILE* out = popen(command, "r");
    if (!out) return std::nan("");
    double metres = std::nan("");
    if (std::fscanf(out, "%lf m", &metres) != 1) metres = std::nan("");
    pclose(out);
    return metres;
}
// The altitude, feet, in the sender's 25 ft steps, nearest to `above` feet over
// the ground and at most 2.5 ft from a multiple of ten over it: the tool's whole
// metres (half a metre is 1.6 ft) then cannot tip a rounding to tens.
double altitudeAbove(double groundFeet, double above) {
    double altitude = 25.0 * std::round((groundFeet + above) / 25.0);
    if (std::fabs(std::remainder(altitude - groundFeet, 10.0)) > 2.5) altitude += 25.0;
    return altitude;
}

// The demo page over the imported terrain tile.
class CockpitTerrainTest : public CockpitClicksTest {
protected:
    static constexpr double kLongitude = 11.3439, kLatitude = 47.2603;
    void prepareHome() override { terrainFolder = importInnValleyTerrain(dir); }
    std::string terrainFolder;
};

// The field shows the altitude minus the ground's height, in the page's feet,
// rounded to tens. "n/A" before the sender starts; two heights above the same ground:
// the field follows the altitude, not just the first one it saw.
TEST_F(CockpitTerrainTest, TheHeightAboveGroundFieldReadsTheAltitudeMinusTheToolsGroundHeight) {
    const double ground = toolHeight(terrainFolder, kLongitude, kLatitude);
    ASSERT_FALSE(std::isnan(ground)) << "the terrain tool knows no height at Innsbruck";
    // No altitude yet: no height above ground either.
    ASSERT_NE(awaitNew("field ALTITUDE_AGL n/A", 0, 30), "") << transcript();
    const double groundFeet = ground / 0.3048;
    FlightState state = cockpit_probes::stateOf(0, 0, 0, 90, 0);
    state.longitude = kLongitude;
    state.latitude = kLatitude;
    FlightFeed feed(port, state);
    for (const double above : {3000.0, 1200.0}) {
        const double altitude = altitudeAbove(groundFeet, above);
        state.altitudeFeet = altitude;
        feed.set(state);
        const long expected = std::lround((altitude - groundFeet) / 10.0) * 10;
        std::printf("ground %.0f m (%.1f ft), altitude %.0f ft, expected field \"%ld\"\n", ground, groundFeet, altitude,
                    expected);
        const std::string line = "field ALTITUDE_AGL " + std::to_string(expected);
        EXPECT_TRUE(awaitCondition([&] { return lastLine("field ALTITUDE_AGL ") == line; }, 60))
            << "expected \"" << line << "\", last said \"" << lastLine("field ALTITUDE_AGL ") << "\"\n"
            << transcript();
    }
}

// The demo page's sensor replaced as the "Dozoze Autopilot + Sensors" preset
// sets it up (the one sensor, the default of every type it delivers), the
// cockpit looking for the device on the stand-in's loopback port only.
class CockpitDozOzeTest : public CockpitDirectToTest {
protected:
    void prepareHome() override {
        CockpitDirectToTest::prepareHome();
        std::string config = TempDir::read(dir.path("data/config.ini"));
        const size_t begin = config.find("[S1]\n");
        ASSERT_NE(begin, std::string::npos);
        const size_t end = config.find("\n[", begin + 1);
        config.replace(begin, end - begin, "[S1]\nFactoryIndex = 3\nFactoryName = Dozoze Autopilot + Sensors\n");
        for (int t = 0; t < 23; ++t) {
            const std::string key = "\nD" + std::to_string(t) + " = ";
            const size_t at = config.find(key);
            ASSERT_NE(at, std::string::npos) << key;
            const bool delivered = t <= 9 || t == 11;
            config.replace(at + key.size(), 1, delivered ? "1" : "0");
        }
        dir.write("data/config.ini", config);
    }
    std::map<std::string, std::string> extraEnvironment() const override {
        return {{"QUARVEN_DOZOZE_ADDRESSES", "127.0.0.1:" + std::to_string(standIn.port)}};
    }
    // Pixels of the lamp of the default sensors (the first lamp of the page) in its red or its green.
    int lampPixels(const cockpit_probes::WindowCapture& screen, bool red) const {
        const irr::core::rect<int> lamp = panel("WarningLamp");
        int n = 0;
        for (int y = lamp.UpperLeftCorner.Y; y < lamp.LowerRightCorner.Y; ++y)
            for (int x = lamp.UpperLeftCorner.X; x < lamp.LowerRightCorner.X; ++x) {
                const cockpit_probes::Rgb c = screen.at(x, y);
                const int main = red ? c.r : c.g, other = red ? c.g : c.r;
                n += main > 200 && other < 60 && c.b < 60 ? 1 : 0;
            }
        return n;
    }
    // The index of the first received line from `from` on that starts with the prefix; -1 after the timeout.
    int awaitReceived(const std::string& prefix, size_t from, int seconds) {
        int found = -1;
        awaitCondition(
            [&] {
                const std::vector<std::string> all = standIn.received();
                for (size_t i = from; i < all.size(); ++i)
                    if (all[i].rfind(prefix, 0) == 0) {
                        found = int(i);
                        return true;
                    }
                return false;
            },
            seconds);
        return found;
    }
    void save(const cockpit_probes::WindowCapture& screen, const std::string& name) const {
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) screen.save(std::string(folder) + "/" + name + ".ppm");
    }

    mutable DozOzeStandIn standIn{nearInnsbruck()};
};

TEST_F(CockpitDozOzeTest, TheDeviceFliesTheInstrumentsGetsTheRouteWithItsAltitudeAndIsMissedWhenGone) {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Before the device is on, the first poll tells the pilot it is missing; then it connects.
    const std::string disconnected = "Warning: DozOze Sensors/Autopilot disconnected";
    ASSERT_NE(awaitMessage(disconnected, 0, 60), "") << transcript();
    const size_t on = lines().size();
    standIn.listen();
    ASSERT_NE(awaitMessage("DozOze Sensors/Autopilot connected", on, 30), "") << transcript();
    EXPECT_EQ(standIn.connections(), 1);

    // The instruments follow the device: two moments near Innsbruck, one after the other.
    auto near = [](cockpit_probes::Moment m) {
        m.state.latitude = nearInnsbruck().latitude;
        m.state.longitude = nearInnsbruck().longitude;
        return m;
    };
    const cockpit_probes::Moment climb = near(cockpit_probes::climbMoment()), descent = near(cockpit_probes::descentMoment());
    for (const auto& [m, other] : {std::pair{climb, descent}, std::pair{descent, climb}}) {
        standIn.set(m.state);
        std::string why = "no capture";
        const bool shown = awaitCondition(
            // Named again: a lambda may not capture a structured binding before C++20.
            [&, &m = m, &other = other] {
                const cockpit_probes::WindowCapture screen = capture();
                const bool ok = screen.valid() && cockpit_probes::primaryGaugesShow(screen, m, other, &why);
                if (ok) save(screen, std::string("dozoze-") + m.name);
                return ok;
            },
            60);
        ASSERT_TRUE(shown) << m.name << ": " << why << "\n" << transcript();
    }
    EXPECT_GT(lampPixels(capture(), false), 50) << "green: a good fix from a connected device";
    EXPECT_EQ(lampPixels(capture(), true), 0);

    // A direct-to by a long press on the airport: the route sentences reach the device with their altitude.
    standIn.set(nearInnsbruck());
    ASSERT_NO_FATAL_FAILURE(closeInOnTheAirport());
    const size_t beforeDirectTo = standIn.received().size();
    for (size_t i = 0; i < beforeDirectTo; ++i)
        EXPECT_NE(standIn.received()[i].rfind("$ALT,", 0), 0u) << "no altitude sentence without a plan";
    ASSERT_NO_FATAL_FAILURE(directTo(lastPlace("map point")));
    const int route = awaitReceived("$GPRMB,A,", beforeDirectTo, 15);
    ASSERT_GE(route, 0) << standIn.transcript();
    const std::vector<std::string> heard = standIn.received();
    ASSERT_GT(heard.size(), size_t(route) + 1) << standIn.transcript();
    EXPECT_NE(heard[size_t(route)].find(",LOWI,"), std::string::npos) << heard[size_t(route)];
    // "$ALT,<desired altitude>,<deviation>" in whole feet, right after the route sentence.
    int altitude = 0, deviation = 0;
    EXPECT_EQ(std::sscanf(heard[size_t(route) + 1].c_str(), "$ALT,%d,%d", &altitude, &deviation), 2)
        << standIn.transcript();
    save(capture(), "dozoze-direct-to");

    // The device goes away: after 4 s of silence the warning and the red lamp.
    const size_t from = lines().size();
    standIn.stop();
    // From the device's last bytes: the cockpit cannot have heard anything after them.
    const auto silent = standIn.lastSent();
    const std::string warning = awaitMessage(disconnected, from, 30);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - silent).count();
    ASSERT_NE(warning, "") << transcript();
    EXPECT_GE(seconds, 4.0) << "not before 4 s of silence";
    EXPECT_LT(seconds, 12.0);
    int red = 0;
    awaitCondition([&] { return (red = lampPixels(capture(), true)) > 50; }, 10);
    EXPECT_GT(red, 50) << "the warning lamp is not red";
    save(capture(), "dozoze-disconnected");
}

// The Dozoze device's autopilot package over the imported terrain tile.
class CockpitDozOzeTerrainTest : public CockpitDozOzeTest {
protected:
    void prepareHome() override {
        CockpitDozOzeTest::prepareHome();
        terrainFolder = importInnValleyTerrain(dir);
    }
    std::string terrainFolder;
};

// With a direct-to, PGRMH's height-above-terrain field carries the height above
// the tool's ground in whole hundreds of feet (cut, not rounded), the same
// height the field shows in tens. The altitude is chosen some 50 ft into its
// hundred, so neither the tool's whole metres nor the 25 ft steps can tip it.
TEST_F(CockpitDozOzeTerrainTest, PGRMHCarriesTheHeightAboveTheToolsGroundThatTheFieldShows) {
    standIn.listen();
    ASSERT_NE(awaitMessage("DozOze Sensors/Autopilot connected", 0, 60), "") << transcript();
    FlightState state = nearInnsbruck();
    const double ground = toolHeight(terrainFolder, state.longitude, state.latitude);
    ASSERT_FALSE(std::isnan(ground)) << "the terrain tool knows no height west of Innsbruck";
    const double groundFeet = ground / 0.3048;
    state.altitudeFeet = altitudeAbove(groundFeet, 2050.0);
    standIn.set(state);
    ASSERT_NO_FATAL_FAILURE(closeInOnTheAirport());
    const size_t beforeDirectTo = standIn.received().size();
    ASSERT_NO_FATAL_FAILURE(directTo(lastPlace("map point")));
    const double aboveFeet = state.altitudeFeet - groundFeet;
    const long hundreds = static_cast<long>(std::trunc(aboveFeet / 100.0)) * 100;
    const long tens = std::lround(aboveFeet / 10.0) * 10;
    std::printf("ground %.0f m (%.1f ft), altitude %.0f ft, expected PGRMH height \"%ld\", field \"%ld\"\n", ground,
                groundFeet, state.altitudeFeet, hundreds, tens);
    // "$PGRMH,A,<climb>,<deviation>,<deviation rate>,<to steer point>,<above terrain>,...".
    std::vector<std::string> fields;
    const bool heard = awaitCondition(
        [&] {
            const std::vector<std::string> all = standIn.received();
            for (size_t i = beforeDirectTo; i < all.size(); ++i) {
                if (all[i].rfind("$PGRMH,A,", 0) != 0) continue;
                fields.clear();
                std::istringstream split(all[i]);
                for (std::string f; std::getline(split, f, ',');) fields.push_back(f);
                if (fields.size() > 6 && !fields[6].empty()) return true;
            }
            return false;
        },
        30);
    ASSERT_TRUE(heard) << "no live PGRMH with a height above terrain\n" << standIn.transcript();
    EXPECT_EQ(fields[6], std::to_string(hundreds)) << standIn.transcript();
    EXPECT_EQ(lastLine("field ALTITUDE_AGL "), "field ALTITUDE_AGL " + std::to_string(tens)) << transcript();
}

// The setup list with a real pointer: the menu button, the gear icon and
// "General Setup" open the settings form, whose Cancel closes it; "Restore
// Default Config" asks first, and "No" leaves the settings file byte for byte;
// "Exit" asks too, and "Yes" ends the program with status 0.
TEST_F(CockpitClicksTest, TheSetupListReachesGeneralSetupRestoreDefaultAndExit) {
    ASSERT_NE(awaitNew("bar shown", 0), "") << transcript();
    ASSERT_NO_FATAL_FAILURE(openAndCancelGeneralSetup());

    const std::string settings = TempDir::read(dir.path("data/config.ini"));
    ASSERT_NO_FATAL_FAILURE(openSetupList());
    size_t before = lines().size();
    tap(lastPlace("setup entry Restore Default Config"));
    ASSERT_NE(awaitNew("box text Do you really want to restore the default configuration?", before), "")
        << transcript();
    before = lines().size();
    tap(lastPlace("box button No"));
    ASSERT_NE(awaitNew("box closed", before), "") << transcript();
    EXPECT_EQ(TempDir::read(dir.path("data/config.ini")), settings) << "No changes nothing";

    ASSERT_NO_FATAL_FAILURE(openSetupList());
    before = lines().size();
    tap(lastPlace("setup entry Exit"));
    ASSERT_NE(awaitNew("box text Do you wish to exit Quarven?", before), "") << transcript();
    tap(lastPlace("box button Yes"));
    const int status = waitFor(run, 30);
    run.pid = 0;
    EXPECT_EQ(status, 0) << transcript() << TempDir::read(run.errFile);
}

// The menu's "Edit Charts" with real taps and keys over the demo chart
// package, the aircraft standing at Innsbruck's airport: the kind "WAYPOINT"
// chosen from the kind list, "Create New", the form's boxes typed (an ident
// and a place some 20 km east-north-east of the airport, clear of its symbols) and "Ok". The map then draws the
// new waypoint where the scene says that place lies, and nothing changes at
// the mirrored place west of the aircraft.
class CockpitCustomWaypointTest : public CockpitDirectToTest {
protected:
    static constexpr double kLongitude = 11.60, kLatitude = 47.30;
    std::vector<std::string> sceneArguments() const override {
        return {std::to_string(kLongitude), std::to_string(kLatitude)};
    }
    // A picture of the window once two in a row agree inside the boxes (the map has drawn its tiles).
    cockpit_probes::WindowCapture steadyCapture(const std::vector<irr::core::rect<int>>& boxes) const {
        std::optional<cockpit_probes::WindowCapture> last;
        awaitCondition(
            [&] {
                cockpit_probes::WindowCapture now = capture();
                bool same = last.has_value();
                for (const irr::core::rect<int>& box : boxes) same = same && differing(*last, now, box) == 0;
                last.emplace(std::move(now));
                return same;
            },
            30);
        return *last;
    }
    // Taps the form's box of that label and types the text into it with real keys.
    void typeInto(const std::string& label, const std::string& text) {
        size_t before = lines().size();
        tap(lastPlace("edit field " + label));
        ASSERT_NE(awaitNew("ready " + label, before), "") << transcript();
        ASSERT_EQ(driverCommand("xdotool key --window " + window + " ctrl+a BackSpace"), 0);
        ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 100 " + text), 0);
        ASSERT_NE(awaitNew("text " + label + " " + text, before), "") << transcript();
    }
};

TEST_F(CockpitCustomWaypointTest, EditChartsCreatesAWaypointNearInnsbruckThatTheMapDraws) {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    FlightFeed feed(port, cockpit_probes::stateOf(0, 0, 3000, 0, 0));
    const irr::core::rect<int> map = panel("2D-Map");
    ASSERT_GT(map.getArea(), 0) << transcript();
    const Place ship = centreOf(map);
    ASSERT_TRUE(awaitCondition(
        [&] {
            const Place p = lastPlace("map point");
            return p.x > ship.x + 20 && map.isPointInside({p.x, p.y}) && map.isPointInside({2 * ship.x - p.x, p.y});
        },
        60))
        << "the map never centred on the aircraft with the place beside it\n" << transcript();
    const Place point = lastPlace("map point");
    const irr::core::rect<int> probe(point.x - 12, point.y - 12, point.x + 12, point.y + 12);
    const irr::core::rect<int> mirrored(2 * ship.x - point.x - 12, point.y - 12, 2 * ship.x - point.x + 12,
                                        point.y + 12);
    const cockpit_probes::WindowCapture before = steadyCapture({probe, mirrored});
    ASSERT_TRUE(before.valid());

    ASSERT_NO_FATAL_FAILURE(openSetupList());
    size_t at = lines().size();
    tap(lastPlace("setup entry Edit Charts"));
    ASSERT_NE(awaitNew("custom open", at), "") << transcript();
    at = lines().size();
    tap(placeOf("custom kind"));
    ASSERT_NE(awaitNew("custom item WAYPOINT ", at), "") << transcript();
    at = lines().size();
    tap(lastPlace("custom item WAYPOINT"));
    ASSERT_NE(awaitNew("custom chosen WAYPOINT", at), "") << transcript();
    at = lines().size();
    tap(placeOf("custom create"));
    ASSERT_NE(awaitNew("edit open", at), "") << transcript();
    ASSERT_NE(awaitNew("edit field Lat ", at), "") << transcript();
    ASSERT_NO_FATAL_FAILURE(typeInto("Ident", "OWNWP"));
    ASSERT_NO_FATAL_FAILURE(typeInto("Long", std::to_string(kLongitude).substr(0, 5)));
    ASSERT_NO_FATAL_FAILURE(typeInto("Lat", std::to_string(kLatitude).substr(0, 5)));
    // Enter ends the typing; the keyboard, which stands over the form's buttons, goes.
    at = lines().size();
    ASSERT_EQ(driverCommand("xdotool key --window " + window + " Return"), 0);
    ASSERT_NE(awaitNew("keyboard hidden", at), "") << transcript();
    at = lines().size();
    tap(lastPlace("edit ok"));
    ASSERT_NE(awaitNew("edit closed", at), "") << transcript();

    std::optional<cockpit_probes::WindowCapture> after;
    const bool drawn = awaitCondition(
        [&] {
            after.emplace(capture());
            return differing(before, *after, probe) >= 20;
        },
        30);
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) {
        before.save(std::string(folder) + "/cockpit-before-own-waypoint.ppm");
        after->save(std::string(folder) + "/cockpit-own-waypoint.ppm");
    }
    EXPECT_TRUE(drawn) << "the map shows nothing new where the waypoint lies\n" << transcript();
    EXPECT_LT(differing(before, *after, mirrored), 20) << "the map changed where no waypoint is";
}

// A first start: the home has no "data/preferences.ini", so the start-up
// stops at the preferences dialog (the driver's --ask-preferences). Real taps
// on the places the dialog's report says: OK with nothing ticked is refused
// and stores nothing; a profile, a style and the agreement ticked, OK writes
// the choice and the cockpit page comes up; its menu then reaches the general
// settings form, whose Cancel brings the cockpit back, its bar taking taps.
class FirstStartClicksTest : public CockpitClicksTest {
protected:
    // The started home comes with accepted preferences: an empty home has none.
    void prepareHome() override { std::filesystem::remove(dir.path("data/preferences.ini")); }
    std::vector<std::string> driverOptions() const override { return {"--ask-preferences"}; }
    bool startsAtPreferences() const override { return true; }

    // Ticks a box of the dialog and waits for the dialog to show it ticked.
    void tick(const std::string& id) {
        const size_t before = lines().size();
        tap(placeOf("prefs " + id));
        ASSERT_NE(awaitNew("prefs checked " + id + " 1", before), "") << transcript();
    }
};

TEST_F(FirstStartClicksTest, ThePreferencesAcceptedByTapsLeadToTheCockpitAndItsSetupList) {
    ASSERT_NE(awaitNew("prefs bok ", 0, 90), "") << transcript() << TempDir::read(run.errFile);
    window = lastLine("window ").substr(7);
    ASSERT_FALSE(window.empty()) << transcript();
    ASSERT_EQ(driverCommand("xdotool windowfocus --sync " + window), 0);
    for (const char* id : {"cdefault", "cglider", "cvfr", "cifr", "cifrhigh", "cdark", "clight", "clighttiles",
                           "caccept", "cremember"})
        EXPECT_NE(awaitNew(std::string("prefs checked ") + id + " 0", 0, 5), "") << id << " starts unticked";

    size_t before = lines().size();
    tap(placeOf("prefs bok"));
    ASSERT_NE(awaitNew("prefs box Error: Please select your profile.", before), "") << transcript();
    before = lines().size();
    tap(placeOf("prefs boxok"));
    ASSERT_NE(awaitNew("gone prefs boxok", before), "") << transcript();
    EXPECT_EQ(lastLine("preferences "), "preferences open") << "a refusal keeps the dialog";
    EXPECT_FALSE(std::filesystem::exists(dir.path("data/preferences.ini"))) << "nothing is stored before OK";

    ASSERT_NO_FATAL_FAILURE(tick("cvfr"));
    ASSERT_NO_FATAL_FAILURE(tick("clight"));
    ASSERT_NO_FATAL_FAILURE(tick("caccept"));
    EXPECT_FALSE(std::filesystem::exists(dir.path("data/preferences.ini")));
    before = lines().size();
    tap(placeOf("prefs bok"));
    ASSERT_NE(awaitNew("preferences closed", before), "") << transcript();
    ASSERT_TRUE(std::filesystem::exists(dir.path("data/preferences.ini"))) << "OK writes the choice";
    const IniFile stored(dir.path("data/preferences.ini"));
    EXPECT_EQ(stored.get("", "settings"), "2");
    EXPECT_EQ(stored.get("", "style"), "1");
    EXPECT_EQ(stored.get("", "acceptEULA"), "1");
    EXPECT_EQ(stored.get("", "remember"), "0");

    ASSERT_NO_FATAL_FAILURE(awaitCockpit());
    ASSERT_NE(awaitNew("bar shown", 0), "") << transcript();
    ASSERT_NO_FATAL_FAILURE(openAndCancelGeneralSetup());
    // The cockpit's own frames run again: its bar turns the page.
    before = lines().size();
    tap(placeOf("bar next"));
    EXPECT_NE(awaitNew("page 1", before), "") << transcript();
}

// The demo page flying on the device's own sensors, as the demo's internal
// variant sets them up (the internal-sensors sensor the only one and the
// default of every data type) while the demo circuit's samples replay into
// them: the calibration button opens the installation screen over the replay,
// and its Cancel closes it.
class CockpitInternalSensorsTest : public CockpitClicksTest {
protected:
    void prepareHome() override {
        std::istringstream demo(TempDir::read(dir.path("data/config.ini")));
        std::string config, line;
        bool inS1 = false;
        while (std::getline(demo, line)) {
            if (!line.empty() && line.front() == '[') inS1 = line == "[S1]";
            if (inS1) continue;
            if (line.size() > 1 && line[0] == 'D' && std::isdigit(static_cast<unsigned char>(line[1])) &&
                line.find(" = ") != std::string::npos)
                line = line.substr(0, line.find(" = ")) + " = 1";
            config += line + "\n";
        }
        config += "[S1]\nFactoryIndex = 0\nFactoryName = Official SensorFusion\nconfigMode = INTERNAL_AHRS\n"
                  "lmodeSelected = 0\ntimeout = 2000\n";
        dir.write("data/config.ini", config);
    }
    std::map<std::string, std::string> extraEnvironment() const override {
        return {{"QUARVEN_INTERNAL_SENSORS", std::string(QUARVEN_SOURCE_DIR) + "/tools/imu-flight/flights/demo.samples"}};
    }
};

TEST_F(CockpitInternalSensorsTest, TheCalibrationButtonOpensTheInstallationScreenOverTheReplay) {
    ASSERT_NE(awaitNew("bar shown", 0), "") << transcript();
    // The sensor first offers its gyro rate calibration: the replayed device is not lying still.
    ASSERT_NE(awaitNew("box button Cancel ", 0, 60), "") << transcript();
    size_t before = lines().size();
    tap(lastPlace("box button Cancel"));
    ASSERT_NE(awaitNew("box closed", before), "") << transcript();
    ASSERT_EQ(lastLine("cancel button"), "cancel button none") << transcript();

    before = lines().size();
    tap(placeOf("bar calibration"));
    ASSERT_NE(awaitNew("cancel at ", before, 30), "") << "the installation screen\n" << transcript();
    EXPECT_EQ(lastLine("box "), "box closed") << "no box says the sensor cannot be calibrated\n" << transcript();
    before = lines().size();
    tap(placeOf("cancel at"));
    EXPECT_NE(awaitNew("cancel button none", before), "") << transcript();
}

// The package screens with a real pointer and real keys, started as the
// program starts them, against the local account server and HTTPS mirror of
// tools/account-server/ on free loopback ports. The account holds the chart
// package "DataDemo" and, for the first-run chooser, the five chart data
// packages of the area Europe.
class CockpitPackagesTest : public CockpitClicksTest {
protected:
    static constexpr const char* kAccount = "pilot@example.org";
    static constexpr const char* kPassword = "rightHorse7";

    // True: the home holds an installed package, so that no first-run chooser opens.
    virtual bool homeHasAPackage() const { return true; }
    // The packages of the account besides "DataDemo" (and the installed one).
    virtual std::vector<std::string> moreOffered() const { return {}; }

    // The demo package takes three seconds at the mirror's pace: many frames see its progress box.
    static std::string contentOf(const std::string& package) {
        return package == "DataDemo" ? std::string(600000, 'e') : "elements of " + package;
    }
    // The installed file of a chart package, wherever the home keeps its chart data: the file itself or, while
    // the chart store holds the old one, the copy waiting for its rename at the next start.
    std::string installedFile(const std::string& package) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path("")))
            if (entry.path().parent_path().filename() == "Quarven_" + package &&
                entry.path().filename().string().rfind("Elements.dat", 0) == 0)
                return TempDir::read(entry.path().string());
        return "";
    }

    void prepareHome() override {
        ASSERT_TRUE(mirror.ready()) << mirror.log();
        const std::string info = served.path("info");
        std::vector<std::string> names = moreOffered();
        names.push_back("DataDemo");
        for (const std::string& name : names) {
            source.write(name + "/Elements.dat", contentOf(name));
            ASSERT_TRUE(mirror.build(info, name, "DATA", "Quarven", source.path(name)));
        }
        if (homeHasAPackage()) {
            // Installed in the same version the account holds: not offered again.
            source.write("tiles/5/3/2.png", "png");
            ASSERT_TRUE(mirror.build(info, "OSMHome", "TILES", "Quarven", source.path("tiles")));
            names.push_back("OSMHome");
            dir.write("data/Packages/OSMHome.ini", TempDir::read(info + "/OSMHome.ini"));
            IniFile installed(dir.path("data/Packages/OSMHome.ini"));
            installed.set("", "Downloaded", "1");
            installed.save(dir.path("data/Packages/OSMHome.ini"));
            dir.write("Images/5/3/2.png", "png");
        } else {
            // The started folder comes with the demo chart package installed.
            std::filesystem::remove_all(dir.path("data/Packages"));
        }
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "\"" : ", \"") + name + "\"";
        const std::string account =
            served.write("account.json", std::string("{\"accounts\": {\"") + kAccount + "\": [" + list + "]}, \"passwords\": {\"" +
                                             kAccount + "\": \"" + kPassword + "\"}, \"info\": \"" + info + "\"}");
        server = std::make_unique<AccountServer>("", false, std::vector<std::string>{"--account", account});
        ASSERT_TRUE(server->ready()) << server->log();
    }
    std::vector<std::string> driverOptions() const override { return {"--start-packages"}; }
    std::map<std::string, std::string> extraEnvironment() const override {
        return {{"QUARVEN_ACCOUNT_URL", server ? server->url() : ""}, {"QUARVEN_CA_FILE", testcerts::caFile()}};
    }

    // Types the account and password into the log-in screen and connects. Each box is typed into once it
    // has the focus, and Return puts the on-screen keyboard away before the next tap, so every place tapped
    // is where the screen said it was.
    void logIn() {
        ASSERT_NE(awaitNew("packages login open", 0, 60), "") << transcript();
        ASSERT_NE(placeOf("packages login connect").x, 0) << transcript();
        typeInto("account", kAccount, std::string("packages account ") + kAccount);
        typeInto("password", kPassword, "packages password length " + std::to_string(std::strlen(kPassword)));
        const size_t before = lines().size();
        tap(placeOf("packages login connect"));
        ASSERT_NE(awaitNew("packages login closed", before, 60), "") << transcript() << server->log();
    }
    void typeInto(const std::string& box, const std::string& text, const std::string& typed) {
        size_t before = lines().size();
        tap(placeOf("packages login " + box));
        ASSERT_NE(awaitNew("packages focus " + box, before, 30), "") << transcript();
        ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 60 '" + text + "'"), 0);
        ASSERT_NE(awaitNew(typed, before, 30), "") << transcript();
        keep("packages-login-" + box + "-typed");
        if (lastLine("keyboard ") != "keyboard shown") return;
        before = lines().size();
        ASSERT_EQ(driverCommand("xdotool key --window " + window + " Return"), 0);
        ASSERT_NE(awaitNew("keyboard hidden", before, 30), "") << transcript();
    }
    // The last "packages row" line said for the package, split into its tick and place; tick "" when none.
    struct Row {
        std::string tick;
        Place at;
    };
    Row rowOf(const std::string& package) const {
        Row row;
        for (const std::string& line : lines()) {
            if (line.rfind("packages row ", 0) != 0 || line.find(" " + package) == std::string::npos) continue;
            char tick[4] = {};
            int index = 0;
            if (std::sscanf(line.c_str(), "packages row %d %3s %d %d", &index, tick, &row.at.x, &row.at.y) == 4)
                row.tick = tick;
        }
        return row;
    }
    // With QUARVEN_TEST_FRAMES set, a picture of the window into that folder (what the test clicked through).
    void keep(const std::string& name) const {
        if (const char* frames = std::getenv("QUARVEN_TEST_FRAMES"))
            driverCommand("import -window " + window + " 'png:" + std::string(frames) + "/" + name + ".png'");
    }
    // Frames until the package's information file says it is installed.
    bool awaitInstalled(const std::string& package, int seconds = 90) const {
        const std::string file = dir.path("data/Packages/" + package + ".ini");
        return awaitCondition(
            [&] { return std::filesystem::exists(file) && IniFile(file).get("", "Downloaded") == "1"; }, seconds);
    }

    PackageMirror mirror{{"--throttle", "200000"}};
    TempDir served, source;
    std::unique_ptr<AccountServer> server;
};

// Menu, setup, the updates icon; the log-in screen shows over the updates
// window as no account is stored; after the log-in the account's new package
// is offered unticked, a tap ticks it, "Download" starts the run with the
// progress box above the bottom, and the package ends installed.
TEST_F(CockpitPackagesTest, TheMenuLeadsThroughTheLogInToAnInstalledPackage) {
    ASSERT_NE(awaitNew("bar shown", 0), "") << transcript();
    EXPECT_EQ(awaitNew("packages updates open", 0, 1), "") << "a home with a package starts on the cockpit\n" << transcript();
    size_t before = lines().size();
    tap(placeOf("bar menu"));
    ASSERT_NE(awaitNew("setup open", before), "") << transcript();
    before = lines().size();
    tap(placeOf("setup updates"));
    ASSERT_NE(awaitNew("packages updates open", before), "") << transcript();
    logIn();
    ASSERT_TRUE(awaitCondition([&] { return rowOf("DataDemo").tick == "0"; }, 60))
        << "the new package is offered, not ticked\n" << transcript() << server->log();
    EXPECT_EQ(rowOf("OSMHome").tick, "") << "the installed package is not offered again\n" << transcript();
    EXPECT_FALSE(std::filesystem::exists(dir.path("data/Packages/DataDemo.ini")));

    tap(rowOf("DataDemo").at);
    ASSERT_TRUE(awaitCondition([&] { return rowOf("DataDemo").tick == "1"; }, 20)) << transcript();
    ASSERT_NE(awaitNew("packages download shown", 0, 20), "") << transcript();
    keep("packages-updates-ticked");
    before = lines().size();
    tap(lastPlace("packages button Download"));
    ASSERT_NE(awaitNew("packages state 3", before, 60), "") << transcript() << server->log();
    if (awaitCondition([&] { return lastLine("packages progress ") != "packages progress 720"; }, 10)) keep("packages-progress");
    ASSERT_TRUE(awaitInstalled("DataDemo")) << transcript() << mirror.log();
    // While it ran the progress box stood above the screen's bottom (its first frame says the bottom).
    int top = 720;
    for (const std::string& line : lines())
        if (line.rfind("packages progress ", 0) == 0) top = std::min(top, std::stoi(line.substr(18)));
    EXPECT_GT(top, 360) << transcript();
    EXPECT_LT(top, 720) << transcript();
    EXPECT_EQ(installedFile("DataDemo"), contentOf("DataDemo"));
    EXPECT_NE(awaitNew("box text All downloads are finished.", before, 60), "") << transcript();
}

// A start on an empty home: the log-in screen, then the first-run chooser with
// the account's one whole area; a tap on it and "Yes" tick exactly its chart
// data and start their download.
class CockpitFirstRunTest : public CockpitPackagesTest {
protected:
    bool homeHasAPackage() const override { return false; }
    std::vector<std::string> moreOffered() const override {
        return {"POI-All", "Data-Europe", "OSM-Europe", "Data-Rest", "OSM-Rest"};
    }
};

TEST_F(CockpitFirstRunTest, AnAreaOfTheChooserStartsItsDownload) {
    logIn();
    ASSERT_NE(awaitNew("packages area Europe ", 0, 60), "") << transcript() << server->log();
    EXPECT_EQ(awaitNew("packages area USA ", 0, 1), "") << "only areas the account holds whole\n" << transcript();
    // Where the button stands once the chooser has laid itself out.
    ASSERT_NE(awaitNew("packages areas settled", 0, 30), "") << transcript();
    keep("packages-chooser");
    size_t before = lines().size();
    tap(lastPlace("packages area Europe"));
    ASSERT_NE(awaitNew("box text Selected Area: Europe", before), "") << transcript();
    keep("packages-chooser-question");
    const Place yes = lastPlace("box button Yes");
    before = lines().size();
    tap(yes);
    ASSERT_NE(awaitNew("packages state 3", before, 60), "") << transcript() << server->log();
    for (const char* name : {"POI-All", "Data-Europe", "OSM-Europe", "Data-Rest", "OSM-Rest"})
        EXPECT_TRUE(awaitInstalled(name)) << name << "\n" << transcript();
    EXPECT_FALSE(std::filesystem::exists(dir.path("data/Packages/DataDemo.ini"))) << "not part of the area";
}

// The vertical profile below the map on the demo page, over the demo's Inn
// valley terrain and chart package, the aircraft held near Innsbruck: what the
// scene says of it (SideViewReport) and what its pixels show.
class CockpitProfileTest : public CockpitDirectToTest {
protected:
    void prepareHome() override {
        CockpitDirectToTest::prepareHome();
        importInnValleyTerrain(dir);
    }
    irr::core::rect<int> profileArea() const {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::sscanf(lastLine("sideview area ").c_str(), "sideview area %d %d %d %d", &x1, &y1, &x2, &y2);
        return {x1, y1, x2, y2};
    }
    // The number after the prefix in its last line; NaN when none was said or it says no number.
    double lastNumber(const std::string& prefix) const {
        const std::string line = lastLine(prefix);
        if (line.empty()) return std::nan("");
        char* end = nullptr;
        const double value = std::strtod(line.c_str() + prefix.size(), &end);
        return end == line.c_str() + prefix.size() ? std::nan("") : value;
    }
    // Once the track profile over the terrain is drawn, its area and the silhouette's row.
    void awaitTheSilhouette() {
        ASSERT_TRUE(awaitCondition([&] { return !std::isnan(lastNumber("sideview silhouette ")); }, 60))
            << "no profile with terrain\n" << transcript();
        const irr::core::rect<int> area = profileArea();
        ASSERT_GT(area.getArea(), 0) << transcript();
        // Below the map, across the right half of the page, in the panel band.
        const irr::core::rect<int> map = panel("2D-Map");
        EXPECT_EQ(area.UpperLeftCorner.Y, map.LowerRightCorner.Y) << transcript();
        EXPECT_EQ(area.UpperLeftCorner.X, map.UpperLeftCorner.X);
        EXPECT_EQ(area.LowerRightCorner.X, map.LowerRightCorner.X);
        const double row = lastNumber("sideview silhouette ");
        EXPECT_GT(row, area.UpperLeftCorner.Y) << "the ridges within the view";
        EXPECT_LT(row, area.LowerRightCorner.Y - 10) << "the ridges rise above the valley";
    }
    // Terrain colours (green, brown, grey, the warning band) against the sky's blue gradient and white marks.
    static bool terrainColoured(cockpit_probes::Rgb c) {
        const bool sky = c.b > std::max(c.r, c.g) + 20;
        const bool white = c.r > 225 && c.g > 225 && c.b > 225;
        return !sky && !white;
    }
    // The highest row of the terrain the window shows in the profile: in each
    // column between the scale's labels and the buttons, the ground's top is
    // where the terrain, followed up from the lower border, ends; the highest
    // of those where the next column reaches within two rows of it, so that a
    // stray pixel does not count.
    static int shownSilhouetteTop(const cockpit_probes::WindowCapture& s, const irr::core::rect<int>& area) {
        std::vector<int> tops;
        const int w = area.getWidth();
        for (int x = area.UpperLeftCorner.X + w / 8; x < area.LowerRightCorner.X - w / 4; ++x) {
            int y = area.LowerRightCorner.Y - 2;
            if (!terrainColoured(s.at(x, y))) y = area.LowerRightCorner.Y;
            else while (y > area.UpperLeftCorner.Y && terrainColoured(s.at(x, y - 1))) --y;
            tops.push_back(y);
        }
        int highest = area.LowerRightCorner.Y;
        for (size_t i = 0; i + 1 < tops.size(); ++i)
            if (std::abs(tops[i] - tops[i + 1]) <= 2) highest = std::min(highest, std::max(tops[i], tops[i + 1]));
        return highest;
    }
    // A tap on the profile, left of its buttons, shows them.
    void showProfileButtons() {
        if (lastLine("sideview buttons ") == "sideview buttons shown") return;
        const irr::core::rect<int> area = profileArea();
        const size_t before = lines().size();
        tap({area.UpperLeftCorner.X + area.getWidth() / 3, area.getCenter().Y});
        ASSERT_NE(awaitNew("sideview buttons shown", before), "") << transcript();
    }
    // A zoom button ("+" or "-") pressed: its press changes the scale ("sideview top"). The buttons hide
    // 3 s after the last press, and a tap that lands just after they hid only shows them again (as for a
    // pilot, whose next tap then presses): then the button is tapped once more.
    void pressProfileButton(const std::string& text) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(showProfileButtons());
            const Place at = lastPlace("sideview button " + text);
            ASSERT_TRUE(profileArea().isPointInside({at.x, at.y})) << text << "\n" << transcript();
            const size_t before = lines().size();
            tap(at);
            std::string said;
            awaitCondition(
                [&] {
                    const std::vector<std::string> all = lines();
                    for (size_t i = before; i < all.size() && said.empty(); ++i)
                        if (all[i].rfind("sideview top ", 0) == 0 || all[i] == "sideview buttons shown") said = all[i];
                    return !said.empty();
                },
                20);
            ASSERT_NE(said, "") << "the tap on " << text << " changed nothing\n" << transcript();
            if (said != "sideview buttons shown") return;
        }
        FAIL() << "the taps on " << text << " only showed the buttons\n" << transcript();
    }
    // The press, moves in steps of a few pixels and the release of a finger's drag.
    void drag(Place from, Place to, int steps) {
        std::string command = "xdotool mousemove --window " + window + " " + std::to_string(from.x) + " " +
                              std::to_string(from.y) + " mousedown 1 sleep 0.2";
        for (int i = 1; i <= steps; ++i)
            command += " mousemove --window " + window + " " + std::to_string(from.x + (to.x - from.x) * i / steps) +
                       " " + std::to_string(from.y + (to.y - from.y) * i / steps) + " sleep 0.05";
        const size_t before = lines().size();
        ASSERT_EQ(driverCommand(command + " sleep 0.2 mouseup 1"), 0);
        ASSERT_TRUE(awaitReleaseHandled(run, before, to.x, to.y)) << "the drag's release was not handled\n" << transcript();
    }
    // The gold of the own ship's arrow at the middle of the map.
    int goldAtTheMapsCentre(const cockpit_probes::WindowCapture& s) const {
        const Place centre = centreOf(panel("2D-Map"));
        return s.count(centre.x, centre.y, 2, [](cockpit_probes::Rgb c) {
            return c.r > 200 && c.g > 170 && c.g < 235 && c.b < 80;
        });
    }
    void keep(const std::string& name, const cockpit_probes::WindowCapture& s) const {
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) s.save(std::string(folder) + "/" + name + ".ppm");
    }
};

// "+" lowers the view's top altitude by half (1.5 times) and the ridges'
// silhouette rises; "-" takes both back. The scene's rows are the ones the
// window shows.
TEST_F(CockpitProfileTest, PlusAndMinusChangeTheAltitudeScaleAndTheSilhouettesTopMoves) {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    FlightFeed feed(port, nearInnsbruck());
    ASSERT_NO_FATAL_FAILURE(awaitTheSilhouette());
    const irr::core::rect<int> area = profileArea();
    // The stationary aircraft asks for no new profile: the silhouette holds still.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double floor = lastNumber("sideview floor ");
    const int bottom = area.LowerRightCorner.Y;
    // The scale the scene said, and the silhouette's top as drawn: its height above the lower border.
    struct Scale {
        double top, row;
        int shown;
    };
    const auto scaleNow = [&](Scale& out) {
        const auto s = capture();
        out = {lastNumber("sideview top "), lastNumber("sideview silhouette "), shownSilhouetteTop(s, area)};
        return s;
    };
    // The narrowest peaks lose a few rows to the texture's filtering.
    constexpr int kRows = 5;
    Scale before{};
    const auto first = scaleNow(before);
    keep("profile-before-plus", first);
    EXPECT_LE(std::abs(before.shown - before.row), kRows) << "drawn at " << before.shown << ", said " << before.row;

    const size_t fromPlus = lines().size();
    ASSERT_NO_FATAL_FAILURE(pressProfileButton("+"));
    // The ridges' height on the screen grows as the range above the floor shrinks.
    const double expected = (bottom - before.shown) * (before.top - floor) / (before.top / 1.5 - floor);
    Scale zoomed{};
    std::optional<cockpit_probes::WindowCapture> second;
    const bool rose = awaitCondition(
        [&] {
            second.emplace(scaleNow(zoomed));
            return std::abs(zoomed.top - before.top / 1.5) <= 1.0 && std::abs(zoomed.shown - zoomed.row) <= kRows &&
                   std::abs((bottom - zoomed.shown) - expected) <= kRows;
        },
        20);
    keep("profile-after-plus", *second);
    ASSERT_TRUE(rose) << "top " << zoomed.top << " m after " << before.top << " m; silhouette drawn at " << zoomed.shown
                      << ", said " << zoomed.row << ", " << expected << " rows above the border expected\n"
                      << transcript();
    EXPECT_NE(awaitNew("sideview top ", fromPlus), "");
    EXPECT_LT(zoomed.shown, before.shown - 10) << "the silhouette's top rose";

    ASSERT_NO_FATAL_FAILURE(pressProfileButton("-"));
    Scale back{};
    const bool fell = awaitCondition(
        [&] {
            scaleNow(back);
            return std::abs(back.top - before.top) <= 1.0 && std::abs(back.shown - before.shown) <= 2;
        },
        20);
    EXPECT_TRUE(fell) << "top " << back.top << " m, silhouette drawn at " << back.shown << " after " << before.shown
                      << "\n" << transcript();
}

// A drag along the profile moves the map to the point under the finger: the
// map leaves the own ship (its arrow no longer at the map's middle), the
// airport moves west on the map, and the profile marks the point with its red line.
TEST_F(CockpitProfileTest, ADragAlongTheProfileMovesTheMapAwayFromTheOwnShip) {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    FlightFeed feed(port, nearInnsbruck());
    ASSERT_NO_FATAL_FAILURE(awaitTheSilhouette());
    ASSERT_TRUE(awaitAirportBesideTheShip(panel("2D-Map"))) << transcript();
    std::optional<cockpit_probes::WindowCapture> before;
    ASSERT_TRUE(awaitCondition(
        [&] {
            before.emplace(capture());
            return goldAtTheMapsCentre(*before) >= 12;
        },
        20))
        << "no own ship at the map's middle before the drag";
    const Place airport = lastPlace("map point");
    const irr::core::rect<int> area = profileArea();
    // Low in the profile, where no message box of the overlay lies, once the overlay has none.
    const int y = area.UpperLeftCorner.Y + area.getHeight() * 3 / 4;
    ASSERT_NO_FATAL_FAILURE(awaitNoMessageBox());
    const Place from{area.UpperLeftCorner.X + area.getWidth() / 5, y}, to{area.UpperLeftCorner.X + area.getWidth() * 3 / 5, y};
    const size_t dragged = lines().size();
    ASSERT_NO_FATAL_FAILURE(drag(from, to, 12));
    // The map shows its buttons when it is sent somewhere.
    ASSERT_NE(awaitNew("map buttons shown", dragged), "") << transcript();
    std::optional<cockpit_probes::WindowCapture> after, lit;
    const auto red = [](cockpit_probes::Rgb c) { return c.r > 120 && c.g < 40 && c.b < 40; };
    // The red line anywhere across the profile's middle: it stands at the finger's column only until the
    // profile follows the map's new view (it then reaches further, and the line stays with its point), which
    // on a busy machine comes before the first capture.
    const irr::core::rect<int> middleRow(area.UpperLeftCorner.X, area.getCenter().Y, area.LowerRightCorner.X,
                                         area.getCenter().Y + 1);
    const auto redAcross = [&](const cockpit_probes::WindowCapture& c) { return c.count(middleRow, red) > 0; };
    // The marked point's line blinks: it is looked for in every capture until one shows it lit, apart from
    // the map's move, which the same capture need not show.
    bool moved = false;
    awaitCondition(
        [&] {
            after.emplace(capture());
            if (!moved) moved = goldAtTheMapsCentre(*after) <= 2 && lastPlace("map point").x < airport.x - 20;
            if (!lit && redAcross(*after)) lit.emplace(*after);
            return moved && lit;
        },
        20);
    keep("profile-drag-before", *before);
    keep("profile-drag-after", lit ? *lit : *after);
    EXPECT_TRUE(moved) << goldAtTheMapsCentre(*after) << " gold pixels at the map's middle; the airport at "
                       << lastPlace("map point").x << " after " << airport.x << "\n" << transcript();
    EXPECT_TRUE(lit) << "no capture showed the marked point's red line on the profile\n" << transcript();
    EXPECT_FALSE(redAcross(*before)) << "no marked point before the drag";
}

// After a direct-to Innsbruck the profile runs along the plan with an "Auto"
// knob at its end; dragged up, the knob sets the plan's altitude, snapped to
// 250 ft, near the altitude where the finger let go, and the knob then stands at it.
TEST_F(CockpitProfileTest, AKnobDraggedUpSetsThePlansAltitudeInWholeStepsOf250Feet) {
    display = XOpenDisplay(nullptr);
    FlightFeed feed(port, nearInnsbruck());
    ASSERT_NO_FATAL_FAILURE(awaitTheSilhouette());
    ASSERT_TRUE(awaitAirportBesideTheShip(panel("2D-Map"))) << transcript();
    ASSERT_EQ(lastLine("plan altitude "), "plan altitude none");
    ASSERT_NO_FATAL_FAILURE(directTo(lastPlace("map point")));
    ASSERT_NE(awaitNew("plan altitude Auto", 0, 20), "") << transcript();
    ASSERT_TRUE(awaitCondition([&] { return lastLine("sideview knobs ") == "sideview knobs 1"; }, 30))
        << "no knob on the plan's profile\n" << transcript();
    const Place knob = lastPlace("sideview knob Auto");
    const irr::core::rect<int> area = profileArea();
    ASSERT_TRUE(area.isPointInside({knob.x, knob.y})) << transcript();
    // The buttons (which the direct-to's tap did not show) stay away; the finger goes up 40 % of the view.
    ASSERT_EQ(lastLine("sideview buttons "), "sideview buttons hidden");
    const double top = lastNumber("sideview top "), floor = lastNumber("sideview floor ");
    ASSERT_GT(top, floor) << transcript();
    const Place release{knob.x, std::max(area.UpperLeftCorner.Y + 4, knob.y - area.getHeight() * 2 / 5)};
    const size_t before = lines().size();
    ASSERT_NO_FATAL_FAILURE(drag(knob, release, 10));
    const std::string set = awaitNew("plan altitude ", before, 20);
    ASSERT_NE(set, "") << transcript();
    ASSERT_NE(set, "plan altitude Auto") << transcript();
    const long feet = std::stol(set.substr(std::string("plan altitude ").size()));
    EXPECT_EQ(feet % 250, 0) << set;
    // The altitude of the release row on the scale the view had: the snap
    // keeps it within half a step (125 ft), a row's height either way.
    const double feetPerRow = (top - floor) / area.getHeight() / 0.3048;
    const double released = (floor + (area.LowerRightCorner.Y - release.y) * (top - floor) / area.getHeight()) / 0.3048;
    EXPECT_LE(std::abs(feet - released), 125.0 + feetPerRow) << set << ", released at " << released << " ft";
    const double grabbed = (floor + (area.LowerRightCorner.Y - knob.y) * (top - floor) / area.getHeight()) / 0.3048;
    EXPECT_GT(feet, grabbed + 250.0) << "the knob went up from " << grabbed << " ft";
    // The plan is worked out again: the new profile's knob carries the plan's altitude.
    EXPECT_TRUE(awaitCondition(
        [&] { return lastLine("sideview knob ").rfind("sideview knob " + std::to_string(feet) + " ", 0) == 0; }, 30))
        << "the knob never showed " << feet << " ft\n" << transcript();
}

} // namespace
