// Starts the built program. Runs that open a window need an X display (ctest
// runs under xvfb-run) and skip without one.
#include "StartedHome.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

TEST(Program, WrongArgumentCountsPrintTheUsageAndOpenNoWindow) {
    Home home;
    const std::string p = home.program();
    const std::string usage = "Usage: " + p + " without parameters or " + p +
                              " <resolution width> <resolution height> [<fullscreen 0|1 (optional)>]\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"1024"},
                                                 std::vector<std::string>{"a", "b", "c", "d"}}) {
        std::string out, err;
        // No display: a window attempt would fail with another message.
        EXPECT_EQ(runToEnd(p, args, {{"DISPLAY", ""}}, home.dir, &out, &err), 2);
        EXPECT_EQ(out, usage);
        EXPECT_EQ(err, "");
    }
}

TEST(Program, HelpPrintsTheUsageAndSucceeds) {
    Home home;
    const std::string p = home.program();
    std::string out, err;
    EXPECT_EQ(runToEnd(p, {"--help"}, {{"DISPLAY", ""}}, home.dir, &out, &err), 0);
    EXPECT_EQ(out, "Usage: " + p + " without parameters or " + p +
                       " <resolution width> <resolution height> [<fullscreen 0|1 (optional)>]\n");
    EXPECT_EQ(err, "");
}

TEST(Program, UnusableSizesEndWithAMessage) {
    Home home;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"abc", "768"}, std::vector<std::string>{"0", "768"},
          std::vector<std::string>{"1024", "-1"}, std::vector<std::string>{"1024", "768", "x"},
          std::vector<std::string>{"640", "480", "2"}, std::vector<std::string>{"640", "480", "-1"},
          std::vector<std::string>{"1", "1"}}) {
        std::string out, err;
        EXPECT_EQ(runToEnd(home.program(), args, {{"DISPLAY", ""}}, home.dir, &out, &err), 2) << args[0];
        EXPECT_NE(err.find("Quarven: "), std::string::npos) << err;
        EXPECT_EQ(out, "");
    }
}

TEST(Program, NoDisplayEndsWithAClearMessage) {
    Home home;
    std::string out, err;
    EXPECT_EQ(runToEnd(home.program(), {"400", "300"}, {{"DISPLAY", ""}}, home.dir, &out, &err), 1);
    EXPECT_NE(err.find("cannot be created"), std::string::npos) << err;
    EXPECT_EQ(runToEnd(home.program(), {}, {{"DISPLAY", ""}}, home.dir, &out, &err), 1);
    EXPECT_NE(err.find("desktop size cannot be read"), std::string::npos) << err;
}

TEST(Program, StartsFromDesktopConfigRunsFramesAndLogs) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    Home home;
    prepareStartedHome(home);  // its own assets and data: the cockpit runs from this folder
    home.dir.write("desktopConfig.ini", "fullscreen = no\nmipmaps = no\ndriver = gl\n");
    std::string out, err;
    EXPECT_EQ(runToEnd(home.program(), {}, {{"QUARVEN_TEST_FRAME_LIMIT", "5"}}, home.dir, &out, &err), 0) << err;
    EXPECT_TRUE(engineOnlyLeaks(err)) << err;
    const std::vector<std::string> logs = home.logFiles();
    ASSERT_EQ(logs.size(), 1u);
    const std::string folder = logs[0].substr(0, logs[0].size() - std::string("log.txt").size());
    const std::string log = TempDir::read(logs[0]);
    EXPECT_EQ(log.rfind(folder + "\n", 0), 0u) << "the log starts with its folder on a line of its own: " << log;
    // One message a line: the start-up steps, whose texts carry no line end, never run together.
    for (const char* step : {"cpp: Create Managers", "cpp: Load Font", "cpp: Set Up Factories", "cpp: Load Settings"})
        EXPECT_NE(log.find(std::string("\n") + step + "\n"), std::string::npos) << step << " in\n" << log;
    EXPECT_NE(out.find(folder + "\n"), std::string::npos) << "the log echoes on the console";
}

TEST(Program, StartsWithAGivenSize) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    Home home;
    prepareStartedHome(home);  // its own assets and data: the cockpit runs from this folder
    std::string out, err;
    EXPECT_EQ(runToEnd(home.program(), {"400", "300"}, {{"QUARVEN_TEST_FRAME_LIMIT", "3"}}, home.dir, &out, &err),
              0)
        << err;
    EXPECT_TRUE(engineOnlyLeaks(err)) << err;
    const std::vector<std::string> logs = home.logFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(TempDir::read(logs[0]).find("cpp: Create Managers"), std::string::npos);
}


TEST(Program, ClosingTheWindowEndsTheProgramCleanly) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    Home home;
    prepareStartedHome(home);  // its own assets and data: the cockpit runs from this folder
    // An unusual size tells this program's window from others on the display.
    const unsigned int width = 433, height = 277;
    ProgramRun run = start(home.program(), {std::to_string(width), std::to_string(height)}, {}, home.dir);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = awaitProgramWindow(display, width, height, 30);
    if (!window) {
        XCloseDisplay(display);
        kill(run.pid, SIGKILL);
        waitFor(run, 10);
        FAIL() << "the program's window did not appear: " << TempDir::read(run.errFile);
    }
    // Give the program a few frames, then close the window as a window manager would.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    closeAndExpectCleanExit(display, window, run);
}
