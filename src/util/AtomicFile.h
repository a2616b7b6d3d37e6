// Replacing a file so that a crash, a kill or a full disk never leaves it
// half-written: every settings file and the logbook are saved this way.
#pragma once

#include <string>

// Replaces the file at the path with the text. The text goes to a temporary
// file beside it, is flushed to disk and renamed over the old file. False when
// anything failed; the old file is then untouched. A symbolic link stays: the
// file it points to (through further links) is replaced, or created when it
// does not exist yet. Devices and pipes are written in place.
bool replaceFileAtomically(const std::string& path, const std::string& text);

// Removes the temporary files that saves into the folder left behind when
// their program was killed mid-save (their process is gone); a save running
// now keeps its own. The number removed.
int removeAtomicSaveLeftovers(const std::string& folder);
