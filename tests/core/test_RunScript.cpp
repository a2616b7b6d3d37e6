// The run script on a machine without a desktop: it must start the cockpit on
// a virtual display of its own, over the whole screen, show it as pictures of
// that screen, and keep the demo's receiver off the network while its own
// sender feeds it. The test installs and builds nothing: the script is pointed
// at the built programs.
#include "ScriptBuildFolder.h"
#include "support/CommandOutput.h"
#include "support/LoopbackPorts.h"
#include "support/ProgramRun.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Width and height from a PNG's header; 0x0 when it is not a PNG.
std::pair<unsigned, unsigned> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto at = [&](size_t i) {
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(bytes[i + k]);
        return v;
    };
    return {at(16), at(20)};
}

// Pixels of the picture inside the rectangle that are pure black, as the
// virtual screen is where no window covers it; -1 when it cannot be read.
int blackPixels(const std::string& png, const irr::core::rect<irr::s32>& area) {
    irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
    if (!device) return -1;
    irr::video::IImage* image = device->getVideoDriver()->createImageFromFile(png.c_str());
    int black = -1;
    if (image) {
        black = 0;
        for (irr::s32 y = area.UpperLeftCorner.Y; y < area.LowerRightCorner.Y; ++y)
            for (irr::s32 x = area.UpperLeftCorner.X; x < area.LowerRightCorner.X; ++x)
                if ((image->getPixel(x, y).color & 0x00FFFFFF) == 0) ++black;
        image->drop();
    }
    device->drop();
    return black;
}

}  // namespace

TEST(RunScript, WithoutADisplayRunsOnAVirtualDisplayOfItsOwnAndWritesPicturesOfIt) {
    TempDir build;
    prepareScriptBuildFolder(build);
    // A pilot's settings without the first-start marker: the demo page replaces them, a copy stays.
    const std::string pilots = "major = 3\nminor = 2\nPanelCount = 0\nmarker = pilot\n";
    build.write("app/data/config.ini", pilots);
    // A port of the test's own, never the product's default: the demo's set-up and its sender follow it.
    const uint16_t port = freeUdpPort();
    ProgramRun run = start("/bin/bash", {std::string(QUARVEN_SOURCE_DIR) + "/scripts/run.sh"},
                           {{"DISPLAY", ""},
                            {"QUARVEN_DEMO_PORT", std::to_string(port)},
                            {"XAUTHORITY", ""},
                            {"QUARVEN_SKIP_INSTALL", "1"},
                            {"QUARVEN_SKIP_BUILD", "1"},
                            // The demo as the script starts it: its own sender on this machine,
                            // the receiver's address left to the script.
                            {"QUARVEN_DEMO_FEED", ""},
                            {"QUARVEN_LINK_BIND_ADDRESS", ""},
                            {"QUARVEN_BUILD_DIR", build.path()},
                            {"TMPDIR", build.path("tmp")},
                            {"QUARVEN_TEST_KEEP_SENSORS", ""}},
                           build);

    // A black screen packs into a few kB; the drawn gauges take far more. The start-up picture does too, so
    // the cockpit counts as drawn only once the demo charts it indexes before its first frame are logged.
    const std::string screen = build.path("cockpit-screen.png");
    const std::string log = build.path("app") + "/.Quarven/Logs/log.txt";
    const std::string indexed = "Chart package DemoAlps: 4522 elements\n";
    // The demo tiles were just imported: the first start computes their terrain levels behind a progress
    // window over the cockpit, so only a picture written after the update's end shows the cockpit.
    const std::string levelsDone = "Terrain level update finished";
    std::optional<fs::file_time_type> pictureBeforeCockpit;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool drawn = false;
    int status = 0;
    bool exited = false;
    while (!drawn && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
            exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string logged = TempDir::read(log);
        if (!pictureBeforeCockpit && logged.find(levelsDone) != std::string::npos)
            pictureBeforeCockpit = fs::exists(screen) ? fs::last_write_time(screen) : fs::file_time_type::min();
        drawn = pictureBeforeCockpit && fs::exists(screen) && fs::last_write_time(screen) > *pictureBeforeCockpit &&
                fs::file_size(screen) > 20000 && logged.find(indexed) != std::string::npos;
    }
    const std::string out = TempDir::read(run.outFile);
    ASSERT_FALSE(exited) << out << TempDir::read(run.errFile);
    EXPECT_TRUE(drawn) << out << TempDir::read(run.errFile);
    EXPECT_EQ(pngSize(TempDir::read(screen)), std::make_pair(1280u, 720u));
    // The cockpit fills the screen: the desktop rule's 1152 x 648 window left
    // black strips at the right and the bottom of every picture. Both strips
    // lie in the moving map, the right half of the demo page.
    const irr::core::rect<irr::s32> rightStrip(1160, 0, 1280, 720), bottomStrip(660, 656, 1280, 720);
    EXPECT_LT(blackPixels(screen, rightStrip), rightStrip.getArea() / 2) << "a black strip at the right";
    EXPECT_LT(blackPixels(screen, bottomStrip), bottomStrip.getArea() / 2) << "a black strip at the bottom";
    EXPECT_GE(blackPixels(screen, rightStrip), 0) << "the picture cannot be read";

    // With its own sender the demo's receiver listens on the loopback interface only.
    const pid_t cockpit = processStartedAs(build.path("app") + "/quarven");
    ASSERT_GT(cockpit, 0) << "no cockpit process";
    bool receiver = false;
    for (const UdpListener& socket : udpListenersOf(cockpit)) {
        EXPECT_NE(socket.port, 4000) << "the default port, though another was asked for";
        if (socket.port != port) continue;
        receiver = true;
        EXPECT_TRUE(socket.loopback) << "the demo's receiver listens on " << socket.address;
    }
    EXPECT_TRUE(receiver) << "no receiver on UDP port " << port;
    EXPECT_EQ(IniFile(build.path("app/data/config.ini")).get("S1", "port"), std::to_string(port));
    // The weather dialog asks the script's loopback weather service, which answers with the demo's reports.
    const IniFile settings(build.path("app/data/config.ini"));
    const std::string weatherServer = settings.get("", "weatherServer");
    EXPECT_EQ(weatherServer.rfind("https://127.0.0.1:", 0), 0u) << weatherServer;
    const std::string metars = commandOutput("curl -s --max-time 20 --cacert '" + settings.get("", "weatherCAFile") +
                                             "' '" + weatherServer + "/api/data?dataSource=metars&stationString=LOWI'");
    EXPECT_NE(metars.find("<raw_text>LOWI "), std::string::npos) << metars;

    EXPECT_NE(out.find("no X display (DISPLAY is empty): Quarven runs on a virtual display of its own."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("To see the cockpit, open\nrun.sh:   " + screen + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("the log file is " + log + " (the previous start's: log.txt.1)\n"), std::string::npos) << out;
    // The demo's elevation tiles went into the terrain folder of the demo home.
    EXPECT_NE(out.find("quarven-terrain: 5 leaf tiles written to " + build.path("app") + "/.Quarven/Terrain/\n"),
              std::string::npos)
        << out;
    for (int leaf : {27863, 27864, 27869, 27870, 27873})
        EXPECT_TRUE(fs::exists(build.path("app/.Quarven/Terrain/" + std::to_string(leaf) + ".terr"))) << leaf;
    // The developer's diagnostics stay out of a normal run (the map's tiles are lent render textures).
    EXPECT_EQ(out.find("new count (rtts)"), std::string::npos) << out;
    EXPECT_EQ(TempDir::read(build.path("app/data/config.ini.bak")), pilots);
    // The demo's receiver is used at start-up: no offer of sensor presets waits for a pilot.
    EXPECT_EQ(TempDir::read(build.path("app/data/builtInConfig.ini")), "autoSensors = 1\n");
    EXPECT_TRUE(fs::exists(log));
    // The demo chart package is installed and indexed by the cockpit itself before its first frame.
    const std::string charts = build.path("app") + "/.Quarven/ChartData/";
    EXPECT_TRUE(fs::exists(charts + "DemoAlps.sci"));
    EXPECT_NE(TempDir::read(charts + "DemoAlps/dirty.ini").find("dirty = 0"), std::string::npos);
    EXPECT_TRUE(fs::exists(charts + "DemoAlps/AreaLeafesAcc.dat"));
    EXPECT_NE(TempDir::read(log).find(indexed), std::string::npos)
        << TempDir::read(log);

    // Stopping the script stops the cockpit and its display, and leaves no display files behind.
    kill(run.pid, SIGTERM);
    EXPECT_EQ(waitFor(run, 30), 143);
    EXPECT_TRUE(fs::is_empty(build.path("tmp")));
}

TEST(RunScript, ADemoPortThatIsNoUdpPortStopsTheScriptBeforeAnythingIsWritten) {
    for (const char* port : {"0", "65536", "40o0", "-1", "4000 ", "99999999999999999999"}) {
        SCOPED_TRACE(port);
        TempDir build;
        prepareScriptBuildFolder(build);
        ProgramRun run = start("/bin/bash", {std::string(QUARVEN_SOURCE_DIR) + "/scripts/run.sh"},
                               {{"DISPLAY", ""},
                                {"QUARVEN_DEMO_PORT", port},
                                {"QUARVEN_SKIP_INSTALL", "1"},
                                {"QUARVEN_SKIP_BUILD", "1"},
                                {"QUARVEN_BUILD_DIR", build.path()},
                                {"TMPDIR", build.path("tmp")}},
                               build);
        EXPECT_EQ(waitFor(run, 30), 2);
        EXPECT_NE(TempDir::read(run.errFile).find(std::string("QUARVEN_DEMO_PORT is a UDP port from 1 to 65535, not \"") +
                                                  port + "\""),
                  std::string::npos)
            << TempDir::read(run.errFile);
        EXPECT_FALSE(fs::exists(build.path("app/data/config.ini")));
    }
}

TEST(RunScript, TheInternalSensorsOptionFliesTheDemoPageOnTheDevicesOwnSensorsAndGoesBackAfterwards) {
    TempDir build;
    prepareScriptBuildFolder(build);
    const std::string pilots = "major = 3\nminor = 2\nPanelCount = 0\nmarker = pilot\n";
    build.write("app/data/config.ini", pilots);
    const std::string log = build.path("app") + "/.Quarven/Logs/log.txt";
    bool senderRan = false;
    auto runScript = [&](const std::string& sensors, const std::string& awaited) {
        // The previous start's log holds the awaited line too: only this start's may be read.
        fs::remove(log);
        ProgramRun run = start("/bin/bash", {std::string(QUARVEN_SOURCE_DIR) + "/scripts/run.sh"},
                               {{"DISPLAY", ""},
                                {"XAUTHORITY", ""},
                                {"QUARVEN_SKIP_INSTALL", "1"},
                                {"QUARVEN_SKIP_BUILD", "1"},
                                // The option alone keeps the GDL90 sender from starting.
                                {"QUARVEN_DEMO_FEED", sensors.empty() ? "0" : ""},
                                {"QUARVEN_DEMO_SENSORS", sensors},
                                {"QUARVEN_DEMO_PORT", std::to_string(freeUdpPort())},
                                {"QUARVEN_BUILD_DIR", build.path()},
                                {"TMPDIR", build.path("tmp")},
                                {"QUARVEN_TEST_KEEP_SENSORS", ""}},
                               build);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool seen = false;
        while (!seen && std::chrono::steady_clock::now() < deadline && waitpid(run.pid, nullptr, WNOHANG) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            seen = TempDir::read(log).find(awaited) != std::string::npos;
        }
        const std::string environment = TempDir::read("/proc/" + std::to_string(processStartedAs(
                                                          build.path("app") + "/quarven")) + "/environ");
        senderRan = processStartedAs(build.path("app") + "/quarven-gdl90-flight") != 0;
        kill(run.pid, SIGTERM);
        EXPECT_EQ(waitFor(run, 30), 143);
        EXPECT_TRUE(seen) << TempDir::read(run.outFile) << TempDir::read(run.errFile);
        return environment;
    };

    // The preset's set-up: the internal-sensors sensor in its attitude mode, the default of every type.
    const std::string environment = runScript("internal", "configMode: 2\n");
    IniFile config(build.path("app/data/config.ini"));
    EXPECT_EQ(config.get("S1", "FactoryName"), "Official SensorFusion");
    EXPECT_EQ(config.get("S1", "FactoryIndex"), "0");
    EXPECT_EQ(config.get("S1", "configMode"), "INTERNAL_AHRS");
    EXPECT_EQ(config.get("S1", "timeout"), "2000");
    EXPECT_EQ(config.get("", "SensorCount"), "2");
    for (int type = 0; type < 23; ++type) EXPECT_EQ(config.get("", "D" + std::to_string(type)), "1") << type;
    EXPECT_GT(std::stoi(config.get("", "PanelCount")), 0) << "the demo page";
    EXPECT_EQ(TempDir::read(build.path("app/data/config.ini.bak")), pilots);
    const std::string samples =
        "QUARVEN_INTERNAL_SENSORS=" + std::string(QUARVEN_SOURCE_DIR) + "/tools/imu-flight/flights/demo.samples";
    EXPECT_NE(environment.find(samples + '\0'), std::string::npos) << "the replay plays the demo circuit";
    EXPECT_FALSE(senderRan) << "no GDL90 sender";

    // Without the option the demo's receiver comes back; the pilot's copy stays.
    runScript("", "Chart package DemoAlps");
    IniFile back(build.path("app/data/config.ini"));
    EXPECT_EQ(back.get("S1", "FactoryName"), "GDL90 compatible device");
    EXPECT_EQ(TempDir::read(build.path("app/data/config.ini.bak")), pilots);
}
