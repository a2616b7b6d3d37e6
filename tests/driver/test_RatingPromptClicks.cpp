// Real clicks with xdotool on the rating prompt of the running cockpit (the
// test driver's "Cockpit" scene, full start-up, 1280 x 720): the schedule in
// the home's "data/rateMe.ini" is due at this start, the frame housekeeping
// opens the question, and each way through it ("Yes" then "Rate Now", "Yes"
// then "Cancel", "No") leaves the state file as the pilot's answer says; only
// "Rate Now" opens the store page, through a stand-in desktop opener on PATH
// that records its address. Each way ends in the feedback box, whose Cancel
// closes the prompt. Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24")
// and xdotool.
#include "DriverTestSupport.h"
#include "core/Context.h"
#include "core/DesktopOpener.h"
#include "core/StartedHome.h"
#include "support/LoopbackPorts.h"
#include "support/WindowClicks.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDaysSinceFirstStart = 30;
constexpr int kInitialWaitDays = 20;

// One way through the prompt: the boxes' texts and the button tapped in each, and what the state file keeps.
struct Way {
    const char* name;
    std::vector<std::pair<std::string, std::string>> taps;  // (box text, its button)
    const char* dontAsk;
    int additionalWaitDays;
    bool storePage;
};

// Each way starts a cockpit of its own, as one case of its own: three full starts one after the other
// outlasted one test's time on a busy machine.
class RatingPromptClicksTest : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        // The store page goes to a stand-in opener that only writes down its address.
        const std::string opener = bin.write(kDesktopOpener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" +
                                                                 bin.path("opened") + "\"\n");
        ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    }
    void TearDown() override { stop(); }
    void stop() {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 20);
            run.pid = -1;
        }
    }
    // The cockpit over a new started home whose twentieth start, a month after the first and never
    // asked, makes the question due.
    void launch() {
        stop();
        home = std::make_unique<TempDir>();
        prepareStartedFolder(*home, "");
        ASSERT_TRUE(writeDemoPage(*home, freeUdpPort()));
        home->write("data/rateMe.ini", "launchTimes = 19\nfirstLaunchUnixTime = " +
                                           std::to_string(std::time(nullptr) - kDaysSinceFirstStart * 86400L) +
                                           "\naskAmount = 0\n");
        std::remove(bin.path("opened").c_str());
        const char* path = std::getenv("PATH");
        run = start(QUARVEN_TEST_DRIVER,
                    {"--full", "--home", home->path(""), "--size", "1280", "720", "--timeout", "110", "Cockpit"},
                    {{"LP_NUM_THREADS", "0"},
                     {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"},
                     {"PATH", bin.path("") + ":" + (path ? path : "/usr/bin:/bin")}},
                    *home);
        const std::string line = awaitDriverLine(run, "window ", 90);
        ASSERT_FALSE(line.empty()) << TempDir::read(run.errFile);
        window = line.substr(7);
        ASSERT_EQ(driverCommand("xdotool windowfocus --sync " + window), 0);
    }
    std::string transcript() const { return TempDir::read(run.outFile); }
    // Where the first whole line "<line>" or "<line> ..." said at or after `from` characters starts; npos
    // after the timeout.
    size_t awaitLine(const std::string& line, size_t from, int seconds = 60) const {
        size_t found = std::string::npos;
        awaitCondition(
            [&] {
                const std::string out = transcript();
                for (size_t at = out.find(line, from); at != std::string::npos; at = out.find(line, at + 1)) {
                    const char after = at + line.size() < out.size() ? out[at + line.size()] : '\0';
                    if ((at == 0 || out[at - 1] == '\n') && (after == '\n' || after == ' ')) {
                        found = at;
                        return true;
                    }
                }
                return false;
            },
            seconds);
        return found;
    }
    // The place "x y" of the first line "<prefix> x y" at or after `from`; (-1, -1) after the timeout.
    std::pair<int, int> awaitPlace(const std::string& prefix, size_t from) const {
        std::pair<int, int> p{-1, -1};
        const size_t at = awaitLine(prefix, from);
        if (at != std::string::npos) std::sscanf(transcript().c_str() + at + prefix.size(), "%d %d", &p.first, &p.second);
        return p;
    }
    // A tap as a hand makes it at the place the scene said, until the scene has handled it.
    void tap(std::pair<int, int> p) {
        ASSERT_GT(p.first, 0) << transcript();
        ASSERT_TRUE(xdotoolHandled(run, "mousemove --window " + window + " " + std::to_string(p.first) + " " +
                                            std::to_string(p.second) + " mousedown 1 sleep 0.2 mouseup 1"))
            << transcript();
    }
    std::string stateValue(const char* key) const {
        const IniFile file(home->path("data/rateMe.ini"));
        const std::string value = file.get("", key, "0");
        return value;
    }
    std::string opened() const {
        struct stat s {};
        return ::stat(bin.path("opened").c_str(), &s) == 0 ? TempDir::read(bin.path("opened")) : "";
    }

    TempDir bin;
    std::unique_ptr<TempDir> home;
    ProgramRun run;
    std::string window;
};

const std::string kQuestion = "Do you enjoy this application?";
const std::string kRateRequest = "Please leave a positive rating/review. Our success depends on it.";

TEST_P(RatingPromptClicksTest, EachAnswerIsKeptAndOnlyRateNowOpensTheStorePage) {
    const Way& way = GetParam();
    launch();
    size_t mark = 0;
    for (const auto& step : way.taps) {
        const size_t box = awaitLine("box text " + step.first, mark);
        ASSERT_NE(box, std::string::npos) << transcript();
        mark = transcript().size();
        tap(awaitPlace("box button " + step.second, box));
    }
    // The feedback box follows every answer (no message box is left); its Cancel ends the prompt.
    // The scene tells the Cancel of the frame the box appears in before the box's first drawing has
    // placed it; the place said after "box closed" is where it is drawn.
    const size_t closed = awaitLine("box closed", mark, 30);
    ASSERT_NE(closed, std::string::npos) << transcript();
    const size_t cancel = awaitLine("cancel at", closed, 30);
    ASSERT_NE(cancel, std::string::npos) << transcript();
    tap(awaitPlace("cancel at", cancel));
    EXPECT_NE(awaitLine("cancel button none", cancel, 30), std::string::npos) << transcript();

    EXPECT_EQ(stateValue("askAmount"), "1") << "asked once at this start";
    EXPECT_EQ(stateValue("launchTimes"), "20");
    EXPECT_EQ(stateValue("dontAsk"), way.dontAsk);
    EXPECT_EQ(stateValue("additionalWaitDays"), std::to_string(way.additionalWaitDays));
    if (way.storePage) {
        EXPECT_TRUE(awaitCondition([&] { return !opened().empty(); }, 20));
        EXPECT_EQ(opened(), Context::storePageURL + "\n");
    } else {
        EXPECT_EQ(opened(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RatingPromptClicksTest,
    ::testing::Values(
        Way{"RateNow", {{kQuestion, "Yes"}, {kRateRequest, "Rate Now"}}, "1", 0, true},
        Way{"Later", {{kQuestion, "Yes"}, {kRateRequest, "Cancel"}}, "0", kInitialWaitDays + kDaysSinceFirstStart, false},
        Way{"No", {{kQuestion, "No"}}, "0", kInitialWaitDays + kDaysSinceFirstStart, false}),
    [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

}  // namespace
