// The circuit flight script of the GDL90 sender, frame by frame into the
// automatic logging (ten updates a second, a stepped clock): one entry at
// Innsbruck with one landing, its total time the time the script spends
// above the start and below the stop values, within a few seconds.
#include <gtest/gtest.h>

#include <filesystem>

#include "aircraft/LogbookManager.h"
#include "gdl90-flight/FlightScript.h"
#include "support/LogbookFakeHost.h"
#include "support/TempDir.h"

TEST(LogbookCircuit, TheCircuitScriptLeavesOneEntryAtInnsbruck) {
    TempDir home;
    std::filesystem::create_directories(home.path("data"));
    auto fake = std::make_unique<LogbookFakeHost>(home.path());
    LogbookFakeHost* host = fake.get();
    host->airport = LogbookAirport{"LOWI", "Innsbruck", 1906};
    host->clock = UtcStamp{2021, 5, 3, 9, 0, 0};
    LogbookManager logbook(std::move(fake));
    const FlightScript script = FlightScript::circuit();
    ASSERT_GT(script.durationSeconds(), 240.0);
    double started = -1, stopped = -1;
    for (int tenth = 0; tenth <= static_cast<int>(script.durationSeconds() * 10); ++tenth) {
        const double t = tenth / 10.0;
        const FlightState state = script.stateAt(t);
        host->fix.usable = true;
        host->fix.groundSpeedKnots = state.groundSpeedKnots;
        host->fix.altitudeMetres = state.altitudeFeet * 0.3048;
        const int second = static_cast<int>(t);
        host->clock.hour = 9 + second / 3600;
        host->clock.minute = second / 60 % 60;
        host->clock.second = second % 60;
        const bool was = logbook.isLogging();
        logbook.update();
        if (!was && logbook.isLogging()) started = t;
        if (was && !logbook.isLogging()) stopped = t;
    }
    ASSERT_GE(started, 0.0) << "the take-off started the flight";
    ASSERT_GT(stopped, started) << "the landing ended it";
    EXPECT_FALSE(logbook.isLogging());
    ASSERT_EQ(logbook.getEntries().size(), 1u);
    const auto& e = logbook.getEntries().begin()->second;
    EXPECT_EQ(e[3], "LOWI\nInnsbruck");
    EXPECT_EQ(e[5], "LOWI\nInnsbruck");
    EXPECT_EQ(e[9], "1");
    int h, m, s;
    ASSERT_TRUE(logbook::parseTime(e[7], h, m, s));
    EXPECT_NEAR(h * 3600 + m * 60 + s, stopped - started, 2.0);
    // From the climb through 150 ft (about 20 s after lift-off) to the roll-out below 18 kt: about 5 min 20 s.
    EXPECT_NEAR(stopped - started, 320.0, 20.0) << e[7];
}
