// The automatic flight logbook; filled in with the aircraft, checklists and logbook.
#pragma once

class Context;

class LogbookManager {
public:
    explicit LogbookManager(Context* context);

    // One automatic logging step, once per sensor-manager update.
    void update();
};
