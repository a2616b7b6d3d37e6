// The installation's own files under the application home: the default data
// set of a first start, the standard configuration and the deletions that an
// earlier run scheduled in "data/remList.txt".
#pragma once

#include "core/StorageLocations.h"
#include "util/FileBackup.h"

#include <string>

// "data/3.2_data_created" under the home: present once this program version
// has written its default data set.
std::string firstStartMarkerPath(const std::string& appHome);

// Creates "data", "customElements", "Screenshots" and "data/Packages" and
// writes the default calibration, main configuration, external-sensor and
// hotspot files (the hotspot file readable by its owner only) and, when
// missing, the aircraft file. Deletes "data/recent". An existing main
// configuration is the pilot's set-up: it is copied to "data/config.ini.bak"
// first, and kept as it is when that copy fails.
// Returns an empty text when everything was written, otherwise one sentence
// for the pilot about the first thing that was not.
std::string writeDefaultDataSet(const std::string& appHome);

// The standard configuration as this program writes it: the built-in text
// stamped with the version of this configuration layout.
class IniFile;
IniFile standardConfiguration();

// Replaces "data/config.ini" with the standard configuration; false when it could not be saved.
bool writeStandardConfigFile(const std::string& appHome);


// Why the folder cannot take new files ("Permission denied"); empty when it can.
std::string whyNotWritable(const std::string& folder);
// The subject followed by " cannot be written" and, where the folder tells
// why, the reason in brackets.
std::string cannotBeWritten(const std::string& subject, const std::string& folder);

// The file a line of the deletion list names, or an empty text when the line
// may not be acted on. Relative lines lie below the home. Allowed are only
// paths below the home or below one of the current storage folders, and never
// a path with "." or ".." components: the list is a file on disk, and a line
// must not reach anything else the user owns.
std::string scheduledDeletionTarget(const std::string& line, const std::string& appHome,
                                    const StorageFolders& folders);

// Deletes the files named in "data/remList.txt" one per line (lines that are
// not allowed are reported and skipped), then the list itself.
void runScheduledDeletions(const std::string& appHome, const StorageFolders& folders);
