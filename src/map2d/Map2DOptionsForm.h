// The 2D map's options form and help, and the stored usage profile that a
// hand-made change of the options turns into "Custom".
#pragma once

#include "panels/IPanel.h"

class Map2D;
class PanelEnvironment;

// Opens the options form over the map's current options (modal); applies them on "Ok".
void openMap2DOptionsForm(Map2D* map);
// Opens the manual at the page and returns when the pilot leaves it.
void openMap2DHelp(PanelEnvironment& environment, const char* page);
// Stores the usage profile as "settings" in "data/preferences.ini", nothing else.
void setProfilePreference(PanelEnvironment& environment, IPanel::OptimizedSettings profile);
