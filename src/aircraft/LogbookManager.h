// The automatic flight logbook: it will start and stop a flight from the
// sensor data and write it to "data/logbook.csv". Not built yet: it logs nothing.
#pragma once


class LogbookManager {
public:
    LogbookManager();

    // One automatic logging step, once per sensor-manager update.
    void update();
};
