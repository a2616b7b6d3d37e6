// Real input with xdotool on the logbook window of the test driver's
// "Logbook" scene: a long press on the first entry's remark opens its edit
// dialog, the typed text and OK store it, and "data/logbook.csv" holds the new
// remark once the window is closed.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/StartedHome.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

class LogbookClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        prepareStartedFolder(dir, "");
        dir.write("entries.csv",
                  "\"Date\",\"Aircraft Model\",\"Registration\",\"Departure Place\",\"Departure Time\n(UTC)\","
                  "\"Arrival Place\",\"Arrival Time\n(UTC)\",\"Total Time\",\"Total Time\n(decimal)\",\"#Landings\","
                  "\"Remarks\"\r\n\"2021-05-03\",\"C172\",\"D-EABC\",\"LOWI\",\"09:00:41\",\"LOWI\",\"09:06:01\","
                  "\"00:05:20\",\"0.1\",\"1\",\"\"\r\n");
    }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 20);
        }
    }
    void tap(std::pair<int, int> p, const char* hold) {
        ASSERT_TRUE(xdotoolHandled(run, "windowfocus --sync " + window + " mousemove --window " + window + " " +
                                            std::to_string(p.first) + " " + std::to_string(p.second) +
                                            " mousedown 1 sleep " + hold + " mouseup 1"))
            << TempDir::read(run.outFile);
    }

    TempDir dir;
    ProgramRun run;
    std::string window;
};

}  // namespace

TEST_F(LogbookClicksTest, ALongPressOnARemarkTypedAndOkIsSaved) {
    run = start(QUARVEN_TEST_DRIVER,
                {"--full", "--home", dir.path(""), "--size", "1280", "720", "--timeout", "100", "Logbook",
                 dir.path("entries.csv")},
                {{"LP_NUM_THREADS", "0"}}, dir);
    const auto remark = awaitDriverPlace(run, "cell 0 10 ", 60);
    ASSERT_GT(remark.first, 0) << TempDir::read(run.outFile) << TempDir::read(run.errFile);
    const auto close = awaitDriverPlace(run, "button bclose ", 5);
    std::string id;
    ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: Logbook' | head -1", &id), 0);
    window = id.substr(0, id.find('\n'));
    ASSERT_FALSE(window.empty());
    // Held until the long tap has opened the dialog: the cell sees a long tap in the first frame drawn a second
    // after it handled the press, and a busy machine's frames may come later than any fixed hold.
    ASSERT_EQ(driverCommand("xdotool windowfocus --sync " + window + " mousemove --window " + window + " " +
                            std::to_string(remark.first) + " " + std::to_string(remark.second) + " mousedown 1"),
              0);
    const std::string opened = awaitDriverLine(run, "dialog text  ok ", 60);
    ASSERT_EQ(driverCommand("xdotool mouseup 1"), 0);
    ASSERT_NE(opened, "") << TempDir::read(run.outFile);
    ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 60 'Gusty'"), 0);
    // Where OK stands once the text is in and the dialog stands still (the first key brought the on-screen
    // keyboard, which lifts the dialog).
    const auto ok = awaitDriverPlace(run, "dialog steady Gusty ok ", 30);
    ASSERT_GT(ok.first, 0) << TempDir::read(run.outFile);
    tap(ok, "0.2");
    ASSERT_NE(awaitDriverLine(run, "dialog closed", 20), "") << TempDir::read(run.outFile);
    tap(close, "0.2");
    ASSERT_NE(awaitDriverLine(run, "closed entries 1", 20), "") << TempDir::read(run.outFile);
    const std::string saved = TempDir::read(dir.path("data/logbook.csv"));
    EXPECT_NE(saved.find("\"1\",\"Gusty\"\r\n"), std::string::npos) << saved;
}
