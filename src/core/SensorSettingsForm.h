// The set-up form of a sensor factory: an IniEditor over one section of a
// settings file, run in a frame loop of its own on the main thread (sensors
// keep being read, input reaches the panel manager and then the form) until
// the pilot closes it. A screen change closes it like Cancel.
#pragma once

#include <string>

class Context;
class IniFile;

// True when the pilot pressed Ok: the section in memory holds what the rows
// showed. The file is not saved.
bool runSensorSettingsForm(Context* context, IniFile* file, const std::string& section,
                           const std::wstring& descriptor);
