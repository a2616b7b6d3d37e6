// The general settings form: the keys outside any section of the main
// configuration (units, fonts, screen mode, traffic warnings and a few
// display switches), as one IniEditor descriptor.
#pragma once

#include <string>
#include <vector>

class IniFile;

// The form's records in their fixed order, the unit records last; fonts are
// the choices of the font record (names with commas or semicolons escaped).
std::wstring generalSetupDescriptor(const std::vector<std::string>& fonts);
// The section names of a font list, in the list's order.
std::vector<std::string> fontNamesOf(const IniFile& fontList);
// The orientation preference a "screenMode" text stands for: Landscape 1,
// Portrait 2, Dynamic 3, anything else (Auto included) 0.
int screenModePreferenceOf(const std::string& screenMode);
