// Automatic and manual flight logging over a fake host: the thresholds at and
// just past their values, frames that must do nothing, the entry a flight
// leaves, departure times made unique, a flight completed at shutdown, the
// entry being logged when it is deleted, merged, imported or re-keyed, and
// the settings file read, written and restored.
#include <gtest/gtest.h>

#include <filesystem>

#include "aircraft/LogbookManager.h"
#include "support/LogbookFakeHost.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

namespace fs = std::filesystem;

namespace {

const LogbookAirport kInnsbruck{"LOWI", "Innsbruck", 1906};

class LogbookLogging : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(home.path("data")); }
    LogbookManager& open() {
        auto fake = std::make_unique<LogbookFakeHost>(home.path());
        host = fake.get();
        host->airport = kInnsbruck;
        manager = std::make_unique<LogbookManager>(std::move(fake));
        return *manager;
    }
    // One frame at the speed and height above the airport.
    void frame(double knots, double feet) {
        host->flyAt(knots, feet);
        manager->update();
        host->step(1);
    }
    std::string csv() const { return TempDir::read(home.path("data/logbook.csv")); }

    TempDir home;
    LogbookFakeHost* host = nullptr;
    std::unique_ptr<LogbookManager> manager;
};

TEST_F(LogbookLogging, StartsAndStopsJustPastTheThresholds) {
    struct Case {
        const char* name;
        bool logging;  // before the frame
        double knots, feet;
        bool after;
    };
    const std::vector<Case> cases = {
        {"speed at the start value", false, 30.0, 300, false},
        {"speed just past it", false, 30.1, 300, true},
        {"height at the start value", false, 40, 150, false},
        {"height just past it", false, 40, 151, true},
        {"fast but on the ground", false, 80, 0, false},
        {"slow but above the stop height", true, 10, 130, true},
        {"slow at the stop height", true, 10, 125, true},
        {"slow just below it", true, 10, 124, false},
        {"low but at the stop speed", true, 18.0, 0, true},
        {"low and just below the stop speed", true, 17.9, 0, false},
    };
    for (const Case& c : cases) {
        LogbookManager& m = open();
        if (c.logging) m.startLogging(false);
        frame(c.knots, c.feet);
        EXPECT_EQ(m.isLogging(), c.after) << c.name;
        if (c.after != c.logging)
            EXPECT_EQ(host->messages.back(), c.after ? L"Logbook: Logging started" : L"Logbook: Logging stopped")
                << c.name;
        else
            EXPECT_TRUE(host->messages.empty()) << c.name;
        m.removeAllEntries();
    }
}

TEST_F(LogbookLogging, AFlightLeavesACompleteSavedEntry) {
    LogbookManager& m = open();
    host->clock = UtcStamp{2021, 5, 3, 12, 34, 56};
    frame(0, 0);
    frame(60, 200);  // take-off
    ASSERT_TRUE(m.isLogging());
    EXPECT_EQ(csv(), "") << "a flight being logged is not saved yet";
    host->step(25 * 60);
    frame(40, 500);
    frame(10, 20);  // landed
    ASSERT_FALSE(m.isLogging());
    ASSERT_EQ(m.getEntries().size(), 1u);
    const auto& e = m.getEntries().begin()->second;
    EXPECT_EQ(e, (LogbookManager::Entry{"2021-05-03", "C172", "D-EABC", "LOWI\nInnsbruck", "12:34:57",
                                        "LOWI\nInnsbruck", "12:59:59", "00:25:02", "0.4", "1", ""}));
    EXPECT_EQ(csv(), m.exportCSV());
}

TEST_F(LogbookLogging, FramesThatMustDoNothing) {
    struct Case {
        const char* name;
        std::function<void(LogbookFakeHost&)> setUp;
    };
    const std::vector<Case> cases = {
        {"no airport within 6 NM", [](LogbookFakeHost& h) { h.airport.reset(); }},
        {"a sensor not usable for logging", [](LogbookFakeHost& h) { h.fix.usable = false; }},
        {"no ground speed", [](LogbookFakeHost& h) { h.fix.groundSpeedKnots.reset(); }},
        {"no altitude", [](LogbookFakeHost& h) { h.fix.altitudeMetres.reset(); }},
        {"an airport without elevation", [](LogbookFakeHost& h) { h.airport->elevationFeet.reset(); }},
        {"height rounding to -1",
         [](LogbookFakeHost& h) {
             h.airport->elevationFeet = 0;
             h.fix.altitudeMetres = -0.3;
             h.fix.groundSpeedKnots = 80;
         }},
    };
    for (const Case& c : cases) {
        LogbookManager& m = open();
        host->flyAt(80, 1000);
        c.setUp(*host);
        m.update();
        EXPECT_FALSE(m.isLogging()) << c.name;
        // The same with a flight being logged that would stop (a zero stop height cannot stop below -1).
        m.startLogging(false);
        host->airport = kInnsbruck;
        host->flyAt(0, 0);
        c.setUp(*host);
        if (std::string(c.name) == "height rounding to -1") host->fix.groundSpeedKnots = 0;
        m.update();
        EXPECT_TRUE(m.isLogging()) << c.name;
        m.removeAllEntries();
    }
}

TEST_F(LogbookLogging, ManualModeAndOtherValuesNeverLogByThemselves) {
    for (int mode : {1, 2, -1}) {
        LogbookManager& m = open();
        m.setLogMode(mode);
        frame(80, 1000);
        EXPECT_FALSE(m.isLogging()) << mode;
        m.startLogging(true);
        frame(0, 0);
        EXPECT_TRUE(m.isLogging()) << mode << ": only the pilot's Stop ends it";
        m.stopLogging(true);
        EXPECT_FALSE(m.isLogging());
        m.setLogMode(0);
    }
}

TEST_F(LogbookLogging, HandStartWithoutAirportAndPlaceTexts) {
    LogbookManager& m = open();
    host->airport.reset();
    m.startLogging(true);
    m.stopLogging(true);
    const auto& e = m.getEntries().begin()->second;
    EXPECT_EQ(e[3], "-");
    EXPECT_EQ(e[5], "-");
    EXPECT_EQ(e[9], "1");
    for (const auto& [airport, text] : std::vector<std::pair<LogbookAirport, std::string>>{
             {{"", "Hohenems", 1352}, "Hohenems"}, {{"LOWI", "", 1906}, "LOWI"}, {kInnsbruck, "LOWI\nInnsbruck"}})
        EXPECT_EQ(logbook::getAirportEntry(&airport), text);
    // No profile in use: empty model and registration, and the start still works.
    host->aircraftName.clear();
    host->aircraftCallSign.clear();
    host->step(60);
    m.startLogging(false);
    EXPECT_EQ(m.getEntries().at(m.getCurrentKey())[1], "");
}

TEST_F(LogbookLogging, DepartureTimesInOneSecondGetKeysOfTheirOwn) {
    LogbookManager& m = open();
    host->clock = UtcStamp{2021, 5, 3, 23, 59, 58};
    for (int i = 0; i < 3; ++i) {
        m.stopLogging(false);
        m.startLogging(false);
        m.stopLogging(false);
    }
    std::vector<std::string> keys;
    for (const auto& item : m.getEntries()) keys.push_back(item.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"2021-05-0300:00:00", "2021-05-0323:59:58", "2021-05-0323:59:59"}))
        << "the hour wraps, the date stays";
}

TEST_F(LogbookLogging, ShutdownCompletesTheFlightAndSavesIt) {
    open().startLogging(true);
    host->step(600);
    manager.reset();
    LogbookManager& again = open();
    ASSERT_EQ(again.getEntries().size(), 1u);
    const auto& e = again.getEntries().begin()->second;
    EXPECT_EQ(e[6], "12:44:56");
    EXPECT_EQ(e[7], "00:10:00");
    EXPECT_FALSE(again.isLogging());
}

TEST_F(LogbookLogging, ChangesToTheLoggedEntryEndOrMoveTheLogging) {
    struct Case {
        const char* name;
        std::function<void(LogbookManager&, std::string key)> change;
        bool stillLogging;
    };
    const std::vector<Case> cases = {
        {"delete", [](LogbookManager& m, std::string key) { m.removeEntry(key); }, false},
        {"delete all", [](LogbookManager& m, std::string) { m.removeAllEntries(); }, false},
        {"import",
         [](LogbookManager& m, std::string) {
             const std::string text = m.exportCSV();
             m.importCSV(text.substr(0, text.find("\r\n") + 2), true);  // the header alone: nothing to add
         },
         false},
        {"merge with the entry before",
         [](LogbookManager& m, std::string key) { m.merge(m.getEntries().begin()->first, key); }, false},
        {"re-key", [](LogbookManager& m, std::string key) { m.setField(key, 4, "01:02:03"); }, true},
    };
    for (const Case& c : cases) {
        LogbookManager& m = open();
        m.startLogging(false);
        m.stopLogging(false);
        host->step(3600);
        m.startLogging(false);
        c.change(m, m.getCurrentKey());
        EXPECT_EQ(m.isLogging(), c.stillLogging) << c.name;
        if (m.isLogging()) EXPECT_EQ(m.getEntries().count(m.getCurrentKey()), 1u) << c.name;
        // The next frames and the end must find the entry (a dangling key would be completed nowhere).
        frame(0, 0);
        m.stopLogging(false);
        for (const auto& item : m.getEntries()) {
            EXPECT_FALSE(item.second[6].empty()) << c.name << " " << item.first << ": never completed";
            EXPECT_NE(item.second[9], "") << c.name << " " << item.first;
        }
    }
}

TEST_F(LogbookLogging, SettingsAreReadWrittenAndRestored) {
    home.write("data/logbookConfig.ini", "logMode = 1\n[AutoLog]\nstartSpeed = 45.5\nstopHeight = x\n"
                                         "stopAltitudeAGL = bad\n");
    LogbookManager& m = open();
    EXPECT_EQ(m.getLogMode(), 1);
    EXPECT_EQ(m.getStartSpeed(), 45.5);
    EXPECT_EQ(m.getStopSpeed(), 18.0) << "a missing key reads as its default";
    EXPECT_EQ(m.getStartHeight(), 150);
    EXPECT_EQ(m.getStopHeight(), 0) << "an unreadable value reads as 0";
    m.setLogMode(0);
    EXPECT_EQ(IniFile(home.path("data/logbookConfig.ini")).get("", "logMode"), "0");
    m.restoreDefaultConfig();
    EXPECT_EQ(TempDir::read(home.path("data/logbookConfig.ini")), "");
    EXPECT_EQ(m.getLogMode(), 0);
    EXPECT_EQ(m.getStartSpeed(), 30.0);
    EXPECT_EQ(m.getStopHeight(), 125);
}

TEST(LogbookClock, TheDateBelongsToTheReceiversTimeAroundMidnight) {
    // 2021-05-03 23:59:58 UTC on the system clock.
    const std::time_t late = 1620086398;
    struct Case {
        std::time_t system;
        int h, m, s;
        int day;
    };
    for (const Case& c : std::vector<Case>{{late, 23, 59, 58, 3},
                                           {late, 0, 0, 1, 4},        // the receiver is past midnight already
                                           {late + 4, 23, 59, 59, 3},  // the system clock is
                                           {late + 4, 0, 0, 2, 4}}) {
        const UtcStamp stamp = combineUtc(c.system, c.h, c.m, c.s);
        EXPECT_EQ(stamp.day, c.day) << c.system << " " << c.h;
        EXPECT_EQ(stamp.month, 5);
        EXPECT_EQ(stamp.hour, c.h);
    }
}

}  // namespace
