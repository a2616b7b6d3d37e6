// Whether "data/config.ini" can be loaded as it is. A file that cannot be
// read, is no regular file or too large to be one, is empty, holds binary
// bytes or has lost part of its layout would start the cockpit with no
// instruments and no receiver (or never start it); the start-up uses the
// standard configuration in memory instead and leaves the file for the pilot,
// so the answer names the reason in words.
#pragma once

#include "util/IniFile.h"
#include "util/TextFileCheck.h"

#include <string>

struct ConfigurationCheck {
    enum State {
        CURRENT,   // usable as it is
        OUTDATED,  // older than the configuration layout this program still reads
        MISSING,
        DAMAGED
    };
    State state = MISSING;
    // DAMAGED: what is wrong, to follow the file's name in a sentence ("is empty").
    std::string reason;
    // CURRENT and OUTDATED: the file as read.
    IniFile contents;
};

// The largest settings file read; the standard one has about 50 KB.
constexpr unsigned long long kMaxConfigurationBytes = 4ull * 1024 * 1024;

ConfigurationCheck checkConfiguration(const std::string& path);

// Why the screen layout or the sensor set-up is not whole: a count key that
// is no count, or numbered sections it counts that are missing (a file cut
// short), or a panel section without its place on the screen. Empty when whole.
std::string setupDamage(const IniFile& config);

// What saving over the settings file did. A file that is damaged when it is
// saved over is first kept aside ("config.ini.bak", or "config.ini.bak.1" ...
// when that exists), so that no saving destroys what the pilot may still
// repair; one that cannot be kept, or is no regular file, is not saved over.
// A whole file is copied to "config.ini.bak" first (an older copy there moves
// to the first free "config.ini.bak.N"), so that the pilot can go back to the
// set-up before any change; a copy that fails does not hold back the save.
struct ConfigurationWrite {
    bool saved = false;
    std::string damage;   // why the file on disk was damaged; empty when it was not
    std::string keptAs;   // where the damaged file, or the copy of the whole one, was kept
    std::string backupFailure; // why the whole file could not be copied; empty when it was or there was none
    std::string failure;  // why nothing was saved; empty when it was
};
ConfigurationWrite saveOverConfiguration(const std::string& path, const IniFile& config);

// Whether a configuration of this version ("major", "minor" of the top
// section, each an unsigned number; missing or malformed reads as 0) is
// replaced by the standard one: anything older than 3.1.
bool isOutdatedConfiguration(const IniFile& config);
