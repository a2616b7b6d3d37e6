// The 2D map's options form and help; a hand-made change of the options
// stores the usage profile "Custom" (setProfilePreference).
#pragma once

#include "panels/IPanel.h"
#include "panels/menu/Preferences.h"

class Map2D;
class PanelEnvironment;

// Opens the options form over the map's current options (modal); applies them on "Ok".
void openMap2DOptionsForm(Map2D* map);
// Opens the manual at the page and returns when the pilot leaves it.
void openMap2DHelp(PanelEnvironment& environment, const char* page);
