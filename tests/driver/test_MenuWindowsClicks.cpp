// Real taps with xdotool on the menu's windows over the demo cockpit (the
// test driver's "MenuWindows" scene over scripts/demo/config.ini, 1280 x 720),
// reached as the pilot reaches them: the bar's flight plan button and its
// saved plans; the setup list's "Forwarding" with a UDP forwarder to a loopback
// receiver of the test and a flight log named on the on-screen keyboard; the
// setup list's "General Setup" with another distance unit; and a replayed log
// paused in the playback window. Needs an X display (xvfb-run -a -s "-screen 0
// 1280x720x24") and xdotool.
#include "MenuWindowsRun.h"
#include "core/DemoFlight.h"
#include "core/StartedHome.h"
#include "support/LoopbackPorts.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class MenuWindowsClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        prepareStartedFolder(dir, "");
        port = freeUdpPort();
        ASSERT_TRUE(writeDemoPage(dir, port));
    }
    void launch(const std::vector<std::string>& arguments) {
        ASSERT_TRUE(scene.launch(dir, arguments)) << scene.transcript();
        ASSERT_FALSE(scene.awaitNew("bar fpl ", 0, 60).empty()) << scene.transcript();
    }
    // The lines from `from` on that start with "leg ", "current " or "legs ", up to the first "legs ".
    std::vector<std::string> planSaid(size_t from) const {
        std::vector<std::string> said;
        const std::vector<std::string> all = scene.lines();
        for (size_t i = from; i < all.size(); ++i) {
            const std::string& line = all[i];
            if (line.rfind("leg ", 0) == 0 || line.rfind("current ", 0) == 0 || line.rfind("legs ", 0) == 0)
                said.push_back(line);
            if (line.rfind("legs ", 0) == 0) break;
        }
        return said;
    }
    bool fileHolds(const std::string& path, const std::string& text, int seconds = 20) const {
        return awaitCondition([&] { return TempDir::read(dir.path(path)).find(text) != std::string::npos; }, seconds);
    }

    TempDir dir;
    uint16_t port = 0;  // the demo page's GDL90 receiver
    MenuWindowsRun scene;
};

// The bar's flight plan button opens the window over the scene's two legs;
// its "Saved Flight Plans" saves the plan under a typed name into
// "data/fpl.ini"; after a leg is deleted, opening the saved plan brings both
// legs back in their order, the first one current.
TEST_F(MenuWindowsClicksTest, AFlightPlanSavedUnderATypedNameOpensAgainWithItsLegsInOrder) {
    ASSERT_NO_FATAL_FAILURE(launch({"legs"}));
    ASSERT_TRUE(scene.tap("bar fpl")) << scene.transcript();
    ASSERT_TRUE(scene.tap("fpl saved")) << scene.transcript();
    size_t before = scene.mark();
    ASSERT_TRUE(scene.tap("namefield 1")) << scene.transcript();
    ASSERT_FALSE(scene.awaitNew("ready namefield", before).empty()) << scene.transcript();
    // The field offers "FlightPlan": ten letters to take back.
    std::string erase = "End";
    for (int i = 0; i < 10; ++i) erase += " BackSpace";
    ASSERT_TRUE(scene.key(erase));
    ASSERT_TRUE(scene.type("Alps"));
    ASSERT_FALSE(scene.awaitNew("text namefield Alps", before).empty()) << scene.transcript();
    ASSERT_TRUE(scene.key("Return"));  // the on-screen keyboard closes and uncovers Save
    ASSERT_FALSE(scene.awaitNew("keyboard hidden", before).empty()) << scene.transcript();
    ASSERT_TRUE(scene.tap("button 1 bsaveload")) << scene.transcript();
    ASSERT_TRUE(fileHolds("data/fpl.ini", "[/Alps]")) << scene.transcript();

    // The first tap into the dialog closed the window, as a tap beside a side window does.
    ASSERT_TRUE(scene.tap("bar fpl")) << scene.transcript();

    before = scene.mark();
    ASSERT_TRUE(scene.tap("fpl delete")) << scene.transcript();
    ASSERT_FALSE(scene.awaitNew("message Do you really want to remove the selected Procedure?", before).empty())
        << scene.transcript();
    ASSERT_TRUE(scene.tap("messageOk"));
    ASSERT_FALSE(scene.awaitNew("legs 1", before).empty()) << scene.transcript();
    ASSERT_TRUE(scene.tap("bar fpl")) << scene.transcript();

    // A tap on the plan puts its name into the field and Open loads it (a
    // double tap is timed by the frames, which a loaded machine may draw too
    // slowly for it).
    ASSERT_TRUE(scene.tap("fpl saved")) << scene.transcript();
    ASSERT_TRUE(scene.tap("row 2 Alps")) << scene.transcript();
    before = scene.mark();
    ASSERT_TRUE(scene.tap("button 2 bload")) << scene.transcript();
    ASSERT_FALSE(scene.awaitNew("legs 2", before).empty()) << scene.transcript();
    const std::vector<std::string> expected = {"leg 0 11.250000 47.250000", "current 0", "leg 1 11.500000 47.500000",
                                               "legs 2"};
    EXPECT_EQ(planSaid(before), expected) << "a loaded plan starts with its first leg";
    EXPECT_EQ(scene.exitThroughSetupList(), 0) << scene.transcript();
}

// A saved plan with a leg at no place on the earth, opened through the
// window: the leg is left out, the others load, and the pilot is told which
// plan it was.
TEST_F(MenuWindowsClicksTest, APlanWithALegAtNoPlaceOnTheEarthOpensWithoutItAndIsNamed) {
    dir.write("data/fpl.ini", "[/Alps Trip]\ncnt = 3\n"
                              "proc[0].name = Direct\nproc[0].loctype = 1\n"
                              "proc[0].locpos.latitude = 47.1\nproc[0].locpos.longitude = 11\n"
                              "proc[1].name = Direct\nproc[1].loctype = 1\n"
                              "proc[1].locpos.latitude = nan\nproc[1].locpos.longitude = 11\n"
                              "proc[2].name = Direct\nproc[2].loctype = 1\n"
                              "proc[2].locpos.latitude = 47.3\nproc[2].locpos.longitude = 11\n");
    ASSERT_NO_FATAL_FAILURE(launch({}));
    ASSERT_TRUE(scene.tap("bar fpl")) << scene.transcript();
    ASSERT_TRUE(scene.tap("fpl saved")) << scene.transcript();
    ASSERT_TRUE(scene.tap("row 1 Alps Trip")) << scene.transcript();
    const size_t before = scene.mark();
    ASSERT_TRUE(scene.tap("button 1 bload")) << scene.transcript();
    ASSERT_FALSE(scene.awaitNew("legs 2", before).empty()) << scene.transcript();
    const std::vector<std::string> expected = {"leg 0 11.000000 47.100000", "current 0", "leg 1 11.000000 47.300000",
                                               "legs 2"};
    EXPECT_EQ(planSaid(before), expected) << "no leg to 0 N 0 E";
    EXPECT_NE(scene.transcript().find("The flight plan \"/Alps Trip\": its leg 2 lies at no place on the earth"),
              std::string::npos)
        << scene.transcript();
    EXPECT_EQ(scene.exitThroughSetupList(), 0) << scene.transcript();
}

// The setup list's "Forwarding", the UDP method and Add: the form's broadcast
// switched off, the loopback address and the test's port typed; Ok lists the
// forwarder, and its datagrams arrive at the test's receiver.
TEST_F(MenuWindowsClicksTest, AUdpForwarderAddedInTheWindowSendsToTheTypedLoopbackPort) {
    uint16_t target = 0;
    const int receiver = boundLoopbackSocket(SOCK_DGRAM, target);
    ASSERT_GE(receiver, 0);
    // What the forwarder sends on: the demo flight at the page's receiver.
    TempDir senderFolder;
    ProgramRun sender =
        start(QUARVEN_GDL90_FLIGHT, {"--host", "127.0.0.1", "--port", std::to_string(port)}, {}, senderFolder);
    ASSERT_NO_FATAL_FAILURE(launch({}));
    ASSERT_TRUE(scene.openSetupEntry("Forwarding")) << scene.transcript();
    ASSERT_TRUE(scene.tap("method UDP")) << scene.transcript();
    size_t before = scene.mark();
    ASSERT_TRUE(scene.tap("forwarding add")) << scene.transcript();
    ASSERT_FALSE(scene.awaitNew("udp broadcast checked 1", before).empty()) << scene.transcript();
    ASSERT_TRUE(scene.tap("udp broadcast"));
    ASSERT_FALSE(scene.awaitNew("udp broadcast checked 0", before).empty()) << scene.transcript();
    const auto typeInto = [&](const std::string& box, const std::string& text) {
        const size_t from = scene.mark();
        ASSERT_TRUE(scene.tap("udp " + box)) << scene.transcript();
        ASSERT_FALSE(scene.awaitNew("ready udp" + box, from).empty()) << scene.transcript();
        ASSERT_TRUE(scene.key("ctrl+a BackSpace"));
        ASSERT_TRUE(scene.type(text));
        ASSERT_FALSE(scene.awaitNew("text udp" + box + " " + text, from).empty()) << scene.transcript();
    };
    ASSERT_NO_FATAL_FAILURE(typeInto("address", "127.0.0.1"));
    ASSERT_NO_FATAL_FAILURE(typeInto("port", std::to_string(target)));
    before = scene.mark();
    ASSERT_TRUE(scene.key("Return"));  // the on-screen keyboard closes and uncovers Ok
    ASSERT_FALSE(scene.awaitNew("keyboard hidden", before).empty()) << scene.transcript();
    ASSERT_TRUE(scene.tap("udp ok")) << scene.transcript();
    ASSERT_FALSE(scene.awaitNew("forwarders 1 ", before).empty()) << scene.transcript();

    pollfd wait{receiver, POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 20000), 1) << "no datagram came\n" << scene.transcript();
    char datagram[2048];
    EXPECT_GT(recv(receiver, datagram, sizeof datagram, 0), 0);
    close(receiver);
    EXPECT_EQ(scene.exitThroughSetupList(), 0) << scene.transcript();
    kill(sender.pid, SIGTERM);
    waitFor(sender, 10);
}

// The LogFile method and Add: the name dialog comes with the on-screen
// keyboard; the name typed there and Ok start a recorder into the home's log
// folder, which the end of the program closes with its index.
TEST_F(MenuWindowsClicksTest, AFlightLogNamedOnTheOnScreenKeyboardIsRecorded) {
    ASSERT_NO_FATAL_FAILURE(launch({}));
    const std::string failed = scene.startFlightLog("demo", true);
    ASSERT_EQ(failed, "") << scene.transcript();
    EXPECT_TRUE(std::filesystem::exists(dir.path(".Quarven/Logs/demo.dat"))) << scene.transcript();
    EXPECT_EQ(scene.exitThroughSetupList(), 0) << scene.transcript();
}

// The setup list's "General Setup": another distance unit chosen and Ok; the
// settings are applied at once, and the flight plan window's total distance
// reads in the new unit.
TEST_F(MenuWindowsClicksTest, AnotherDistanceUnitInTheGeneralSettingsShowsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(launch({"legs"}));
    size_t before = scene.mark();
    ASSERT_TRUE(scene.tap("bar fpl")) << scene.transcript();
    ASSERT_FALSE(scene.awaitNew("fpl distance Total distance [NM]: ", before).empty()) << scene.transcript();
    ASSERT_TRUE(scene.openSetupEntry("General Setup")) << scene.transcript();
    // The unit rows lie below the form's first screen: the wheel brings the distance unit up.
    MenuWindowsRun::Place box;
    ASSERT_TRUE(awaitCondition([&] { return (box = scene.placeOf("general distance")).valid(); }, 30))
        << scene.transcript();
    const MenuWindowsRun::Place middle{640, 360};
    for (int notch = 0; notch < 40 && box.y > 600; ++notch) {
        ASSERT_TRUE(scene.wheel(middle, 5));
        const int was = box.y;
        awaitCondition([&] { return (box = scene.placeOf("general distance")).y != was; }, 5);
    }
    ASSERT_LE(box.y, 600) << scene.transcript();
    ASSERT_TRUE(scene.tap("general distance")) << scene.transcript();
    ASSERT_TRUE(scene.tap("choice km")) << scene.transcript();
    before = scene.mark();
    ASSERT_TRUE(scene.tap("general ok")) << scene.transcript();
    ASSERT_FALSE(scene.awaitNew("menu rebuilt", before).empty()) << scene.transcript();
    ASSERT_TRUE(fileHolds("data/config.ini", "DISTANCE = km")) << TempDir::read(dir.path("data/config.ini"));
    before = scene.mark();
    ASSERT_TRUE(scene.tap("bar fpl")) << scene.transcript();
    ASSERT_FALSE(scene.awaitNew("fpl distance Total distance [km]: ", before).empty()) << scene.transcript();
    EXPECT_EQ(scene.exitThroughSetupList(), 0) << scene.transcript();
}

// The own ship's places said from line `from` on, the first `count` of them ("ownship <lon> <lat>"); fewer
// after the timeout.
std::vector<std::string> ownShipPlaces(const MenuWindowsRun& scene, size_t from, size_t count, int seconds = 30) {
    std::vector<std::string> places;
    awaitCondition(
        [&] {
            places.clear();
            const std::vector<std::string> all = scene.lines();
            for (size_t i = from; i < all.size() && places.size() < count; ++i)
                if (all[i].rfind("ownship ", 0) == 0) places.push_back(all[i]);
            return places.size() == count;
        },
        seconds);
    return places;
}

bool allSame(const std::vector<std::string>& places) {
    for (const std::string& p : places)
        if (p != places.front()) return false;
    return true;
}

// The demo flight recorded through the forwarding window while the sender
// tool flies it, then replayed on the page: the calibration button opens the
// playback window, "Pause" holds the own ship where it is, and "Play" moves it on.
TEST_F(MenuWindowsClicksTest, APausedReplayHoldsTheOwnShipAndPlayMovesItOn) {
    TempDir senderFolder;  // its output apart from the scene's
    ProgramRun sender =
        start(QUARVEN_GDL90_FLIGHT, {"--host", "127.0.0.1", "--port", std::to_string(port)}, {}, senderFolder);
    ASSERT_NO_FATAL_FAILURE(launch({}));
    const std::string failed = scene.startFlightLog("flight", false);
    ASSERT_EQ(failed, "") << scene.transcript();
    // A few seconds of flight in the log: the own ship said at eight places in a row.
    const std::vector<std::string> flown = ownShipPlaces(scene, scene.mark(), 8);
    ASSERT_EQ(flown.size(), 8u) << scene.transcript();
    EXPECT_NE(flown.front(), flown.back()) << "the sender flies";
    ASSERT_EQ(scene.exitThroughSetupList(), 0) << scene.transcript();
    kill(sender.pid, SIGTERM);
    waitFor(sender, 10);

    dir.write("data/config.ini", cockpit_probes::replayConfig(TempDir::read(dir.path("data/config.ini")), "GOOD"));
    MenuWindowsRun replay;
    ASSERT_TRUE(replay.launch(dir, {})) << replay.transcript();
    ASSERT_FALSE(replay.awaitNew("message A logfile is in use", 0, 60).empty()) << replay.transcript();
    ASSERT_TRUE(replay.tap("messageOk"));
    // Taps the part, waits for the button's caption, then for `count` places of the own ship said after it.
    const auto tapAndWatch = [&replay](const std::string& part, const std::string& caption, size_t count) {
        const size_t before = replay.mark();
        std::vector<std::string> places;
        if (!replay.tap(part) || replay.awaitNew("playback button " + caption, before).empty()) return places;
        // Said after the caption: the frame that said it had the replay in its new state.
        places = ownShipPlaces(replay, replay.mark(), count);
        return places;
    };
    const std::vector<std::string> playing = tapAndWatch("bar calibration", "Pause", 4);
    ASSERT_EQ(playing.size(), 4u) << replay.transcript();
    EXPECT_FALSE(allSame(playing)) << "the replay moves the own ship";
    const std::vector<std::string> paused = tapAndWatch("playback play", "Play", 5);
    ASSERT_EQ(paused.size(), 5u) << replay.transcript();
    EXPECT_TRUE(allSame(paused)) << "the own ship stands while paused";
    const std::vector<std::string> again = tapAndWatch("playback play", "Pause", 4);
    ASSERT_EQ(again.size(), 4u) << replay.transcript();
    EXPECT_FALSE(allSame(again)) << "Play moves it on";
    EXPECT_NE(again.back(), paused.back());
    EXPECT_EQ(replay.exitThroughSetupList(), 0) << replay.transcript();
}

}  // namespace
