// Real clicks with xdotool on the sync window of the test driver against the
// local account server: the aircraft profiles of one home uploaded (the
// password typed into its dialog), then downloaded into a second home with
// "Merge with remote data"; and the feedback box sending two typed lines.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/StartedHome.h"
#include "support/AccountServer.h"
#include "support/WindowClicks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <set>
#include <string>

#include "util/IniFile.h"

namespace {

const std::string kAircraftData = std::string(QUARVEN_SOURCE_DIR) + "/tests/aircraft/data/";

class SyncClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        server = std::make_unique<AccountServer>(
            "", false, std::vector<std::string>{"--sync", files.write("sync.json", R"({"accounts": {"pilot-1": "right horse"}})")});
        ASSERT_TRUE(server->ready()) << server->log();
        setenv("QUARVEN_ACCOUNT_URL", server->url().c_str(), 1);
        setenv("QUARVEN_CA_FILE", testcerts::caFile().c_str(), 1);
    }
    void TearDown() override {
        stop();
        unsetenv("QUARVEN_ACCOUNT_URL");
        unsetenv("QUARVEN_CA_FILE");
    }
    void stop() {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 20);
            run.pid = -1;
        }
    }
    void startScene(TempDir& home, const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--home", home.path(""), "--size", "1280", "720", "--timeout", "100"};
        all.insert(all.end(), args.begin(), args.end());
        run = start(QUARVEN_TEST_DRIVER, all, {{"LP_NUM_THREADS", "0"}}, home);
        std::string id;
        ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: " + args[0] + "' | head -1", &id), 0);
        window = id.substr(0, id.find('\n'));
        ASSERT_FALSE(window.empty());
    }
    std::pair<int, int> place(const std::string& prefix) { return awaitDriverPlace(run, prefix + " ", 60); }
    void clickAt(std::pair<int, int> p) {
        ASSERT_GT(p.first, 0) << TempDir::read(run.outFile) << TempDir::read(run.errFile);
        ASSERT_TRUE(xdotoolHandled(run, "windowfocus --sync " + window + " mousemove --window " + window + " " +
                                            std::to_string(p.first) + " " + std::to_string(p.second) + " click 1"))
            << TempDir::read(run.outFile);
    }
    void typeText(const std::string& text) {
        ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 60 '" + text + "'"), 0);
    }
    // A home holding the aircraft fixture, its sync window: the aircraft kind, the button, the
    // choice (-1: none), the password typed; the message awaited, then the scene ended.
    void syncAircraft(TempDir& home, const std::string& fixture, const char* button, int choice,
                      const std::string& message) {
        prepareStartedFolder(home, "");
        home.write("data/aircrafts.ini", TempDir::read(kAircraftData + fixture));
        startScene(home, {"Sync", "pilot-1"});
        clickAt(place("kind 0"));
        clickAt(place(std::string("button ") + button));
        if (choice >= 0) clickAt(place("choice " + std::to_string(choice)));
        clickAt(place("password"));
        typeText("right horse");
        clickAt(place("password-ok"));
        ASSERT_NE(awaitDriverLine(run, "message " + message, 60), "") << TempDir::read(run.outFile);
        home.write("done", "");
        EXPECT_EQ(waitFor(run, 30), 0);
        run.pid = -1;
    }
    std::set<std::string> profiles(TempDir& home) {
        IniFile file(home.path("data/aircrafts.ini"));
        std::set<std::string> names;
        for (const auto& section : file.sections)
            if (section.first.size() > 1 && section.first[0] == 'A' && section.second.count("Name"))
                names.insert(section.second.at("Name"));
        return names;
    }

    TempDir files;
    std::unique_ptr<AccountServer> server;
    ProgramRun run;
    std::string window;
};

TEST_F(SyncClicksTest, AnUploadWithATypedPasswordMergesIntoASecondHome) {
    TempDir first, second;
    syncAircraft(first, "three-profiles.ini", "bupload", -1, "Upload successful.");
    syncAircraft(second, "other-home-export.ini", "bdownload", 1, "Data has been applied.");
    EXPECT_EQ(profiles(second), (std::set<std::string>{"D-EAAA", "D-EBBB", "D-KCCC", "D-MNEW"}));
}

TEST_F(SyncClicksTest, TheFeedbackBoxSendsTwoTypedLines) {
    TempDir home;
    prepareStartedFolder(home, "");
    startScene(home, {"Feedback"});
    clickAt(place("feedback"));
    typeText("The map froze once");
    ASSERT_EQ(driverCommand("xdotool key --window " + window + " Return"), 0);
    typeText("after the weather");
    clickAt(place("feedback-send"));
    ASSERT_NE(awaitDriverLine(run, "message Feedback successfully sent.", 60), "") << TempDir::read(run.outFile);
    clickAt(place("message-ok"));
    ASSERT_NE(awaitDriverLine(run, "prompt closed", 30), "") << TempDir::read(run.outFile);
    home.write("done", "");
    EXPECT_EQ(waitFor(run, 30), 0);
    run.pid = -1;
    std::string posts;
    for (const std::string& post : server->posts()) posts += post;
    EXPECT_NE(posts.find(R"("method": "sendFeedback", "params": ["The map froze once\nafter the weather"])"),
              std::string::npos)
        << posts;
}

}  // namespace
