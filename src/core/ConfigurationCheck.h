// Whether "data/config.ini" can be loaded as it is. A file that cannot be
// read, is empty, holds binary bytes or has lost part of its layout would
// start the cockpit with no instruments and no receiver; the start-up uses
// the standard configuration in memory instead and leaves the file for the
// pilot, so the answer names the reason in words.
#pragma once

#include "util/IniFile.h"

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

ConfigurationCheck checkConfiguration(const std::string& path);

// What the text's bytes say against its being a settings file: empty, or
// binary bytes; an empty text when it may be one.
std::string textDamage(const std::string& bytes);

// Why the screen layout or the sensor set-up is not whole: a count key that
// is no count, or numbered sections it counts that are missing (a file cut
// short), or a panel section without its place on the screen. Empty when whole.
std::string setupDamage(const IniFile& config);
