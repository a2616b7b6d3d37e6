// Opening URLs and map positions in the desktop's browser, and the check that a
// required data file exists.
#pragma once

#include "util/ChartPosition.h"

#include <string>

#include <sys/types.h>


// The desktop's URL opener, looked up on PATH.
extern const char* const kDesktopOpener;

// Starts the opener with the URL as its one argument, without a shell, and
// returns its process id for the caller to reap; -1 when the URL was refused
// (empty, control characters, a leading "-" that the opener would take for an
// option) or the opener could not be started.
pid_t launchOpener(const std::string& url);

// Opens the URL in the background and returns at once; prints the start status.
// False when the URL was refused or the opener could not be started.
bool openURL(const std::string& url);

// The web map's place address of the position at zoom level 14; numbers are
// written with up to 6 significant digits (48.1235,11.5/@48.1235,11.5,14z).
std::string locationURL(const ChartPosition& position);

// True when the file can be opened for reading.
bool fexists(const char* path);

