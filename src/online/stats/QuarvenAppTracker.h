// The program's usage tracker: version "Quarven-3.2", the device id as record
// id, and the menu's usage counters in the numbered fields.
#pragma once

#include <string>

#include "online/stats/AppTracker.h"

class QuarvenAppTracker : public AppTracker {
public:
    enum AdditionalField {
        NEW_PROCEDURE = 0,
        PREVIOUS_PROCEDURE = 1,
        REFRESH_COURSE = 2,
        NEXT_PROCEDURE = 3,
        FLIGHT_PLAN_WINDOW = 4,
        RADIO_WINDOW = 5,
        PREVIOUS_PAGE = 6,
        NEXT_PAGE = 7,
        CALIBRATION = 8,
        MENU_WINDOW = 9,
        SENSOR_SETUP = 10,
        SETUP_LIST = 11,
        ALTIMETER_SETTING = 12,
        WEATHER_DIALOG = 13,
        PACKAGE_MANAGER = 14,
        SYNC_WINDOW = 15,
        LOGBOOK = 16,
        HELP_LIST = 17,
        SETUP_PREFERENCES = 18,
        SETUP_AIRCRAFT = 19,
        SETUP_PANELS = 20,
        SETUP_GENERAL = 21,
        SETUP_BUILT_IN = 22,
        SETUP_EDIT_CHARTS = 23,
        SETUP_FORWARDING = 24,
        SETUP_RESTORE_DEFAULTS = 25,
        // 26 is never counted.
        SETUP_EXIT = 27
    };

    static const char* const versionText;

    // statisticsPath: the home's "data/statistics.ini".
    QuarvenAppTracker(IRPC* rpc, irr::IrrlichtDevice* device, const std::string& statisticsPath,
                      const std::string& deviceId, AppTrackerClock clock = {});
    ~QuarvenAppTracker() override;

    // Adds one to the counter's field (a text that is not a number restarts at 1).
    void incrementField(AdditionalField field, bool markDirty);
};
