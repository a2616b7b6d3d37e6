// The set-up form of a sensor or forwarder factory: an IniEditor over one
// section of a settings file, run in a frame loop of its own on the main
// thread (input reaches the panel manager and then the form; the sensors keep
// being read unless the loop says otherwise) until the pilot closes it. A
// screen change closes it like Cancel.
#pragma once

#include <string>

#include "sensors/manager/ISensorManagerHost.h"

class Context;
class IniFile;

// True when the pilot pressed Ok: the section in memory holds what the rows
// showed. The file is not saved.
bool runSensorSettingsForm(Context* context, IniFile* file, const std::string& section,
                           const std::wstring& descriptor, const SettingsFormLoop& loop = SettingsFormLoop());
