// The demo of two cockpits sharing their data, on a machine without a
// desktop: the script starts both on a virtual display of its own, the first
// forwards to the second on loopback, pictures of the screen are written, and
// stopping the script stops all of it. The test installs and builds nothing:
// the script is pointed at the built programs, on free ports.
#include "ScriptBuildFolder.h"
#include "support/LoopbackPorts.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

TEST(ForwardingPairScript, TheSecondCockpitGetsTheFirstOnesDataAndStoppingTheScriptStopsBoth) {
    TempDir build;
    prepareScriptBuildFolder(build);
    const uint16_t port = freeUdpPort(), feed = freeUdpPort();
    ProgramRun run = start("/bin/bash", {std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/forwarding-pair.sh"},
                           {{"DISPLAY", ""},
                            {"XAUTHORITY", ""},
                            {"QUARVEN_SKIP_INSTALL", "1"},
                            {"QUARVEN_SKIP_BUILD", "1"},
                            {"QUARVEN_BUILD_DIR", build.path()},
                            {"QUARVEN_PAIR_PORT", std::to_string(port)},
                            {"QUARVEN_PAIR_FEED_PORT", std::to_string(feed)},
                            {"TMPDIR", build.path("tmp")},
                            {"QUARVEN_TEST_KEEP_SENSORS", ""}},
                           build);

    const std::string pair = build.path("forwarding-pair");
    const std::string firstLog = pair + "/first/.Quarven/Logs/log.txt", secondLog = pair + "/second/.Quarven/Logs/log.txt";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    bool fed = false, pictured = false;
    int status = 0;
    while (!(fed && pictured) && std::chrono::steady_clock::now() < deadline) {
        ASSERT_NE(waitpid(run.pid, &status, WNOHANG), run.pid) << TempDir::read(run.outFile) << TempDir::read(run.errFile);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        fed = TempDir::read(secondLog).find("UDP: forwarded data from 127.0.0.1:") != std::string::npos;
        pictured = fs::exists(pair + "/screen.png") && fs::file_size(pair + "/screen.png") > 20000;
    }
    const std::string out = TempDir::read(run.outFile);
    EXPECT_TRUE(fed) << out << TempDir::read(secondLog) << TempDir::read(pair + "/second/output.txt");
    EXPECT_TRUE(pictured) << out;
    EXPECT_NE(TempDir::read(firstLog).find("finalTargetAddress: 127.0.0.1\n"), std::string::npos)
        << TempDir::read(firstLog);
    EXPECT_NE(out.find("no X display (DISPLAY is empty): both cockpits run on a virtual display of their own."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("a picture of it is written to " + pair + "/screen.png"), std::string::npos) << out;
    // The second listens on loopback only, so the port is taken there while it runs.
    EXPECT_TRUE(udpPortTaken(port));

    kill(run.pid, SIGTERM);
    EXPECT_EQ(waitFor(run, 60), 143);
    // Both cockpits are gone with the script: the second's port is free again.
    bool freed = false;
    for (int i = 0; i < 50 && !freed; ++i) {
        freed = !udpPortTaken(port);
        if (!freed) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(freed);
}
