// The panels a pilot flies by: a message box may lie over them only for a glance,
// and the screen tour finds a box that stays there.
#pragma once

#include <string>

bool isPrimaryInstrument(const std::string& panelName);
