// The window of the pilot's own chart elements is not built yet: "Edit Charts"
// opens nothing.
#include "panels/menu/Menu.h"

void Menu::showCustomElementWindow() {}
