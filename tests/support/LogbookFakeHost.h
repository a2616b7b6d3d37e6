// The aircraft fake host with what the logbook reads: a stepped UTC clock, a
// sensor fix, the closest airport and the profile in use, all set by the test.
#pragma once

#include "support/AircraftFakeHost.h"

class LogbookFakeHost : public AircraftFakeHost {
public:
    using AircraftFakeHost::AircraftFakeHost;

    LoggingFix loggingFix() override { return fix; }
    std::optional<LogbookAirport> closestAirport() override { return airport; }
    UtcStamp utcNow() override { return clock; }
    void currentAircraft(std::string& name, std::string& callSign) override {
        name = aircraftName;
        callSign = aircraftCallSign;
    }

    // Moves the clock on by whole seconds within the day.
    void step(int seconds) {
        const int total = (clock.hour * 3600 + clock.minute * 60 + clock.second + seconds) % 86400;
        clock.hour = total / 3600;
        clock.minute = total % 3600 / 60;
        clock.second = total % 60;
    }
    // A usable fix at the height above the airport (its elevation must be set).
    void flyAt(double knots, double feetAboveAirport) {
        fix.usable = true;
        fix.groundSpeedKnots = knots;
        fix.altitudeMetres = (feetAboveAirport + airport.value().elevationFeet.value()) * 0.3048;
    }

    LoggingFix fix;
    std::optional<LogbookAirport> airport;
    UtcStamp clock{2021, 5, 3, 12, 34, 56};
    std::string aircraftName = "C172";
    std::string aircraftCallSign = "D-EABC";
};
