// The logbook window over the running cockpit, as the menu's logbook button
// will open it: the window's own loop runs until the pilot closes it.
//
//   quarven-test-driver --full --home DIR [--size W H] Logbook [FILE.csv]
//
// A CSV file given is imported (merged) and saved first, so the window shows its entries.
// Says "logbook open", then, once the window has closed, "closed entries <n>"
// with the number of entries the logbook holds.
#include "DriverScenes.h"

#include "aircraft/LogbookManager.h"
#include "core/Context.h"

QUARVEN_DRIVER_SCENE(Logbook) {
    LogbookManager* logbook = scene.context->logbookManager();
    if (!logbook) return 2;
    if (!scene.args.empty()) {
        if (!logbook->importCSVFromFile(scene.args[0], true)) return 4;
        logbook->save();
    }
    driverSay("logbook open");
    logbook->showLogbook();
    driverSay("closed entries %d", static_cast<int>(logbook->getEntries().size()));
    return 0;
}
