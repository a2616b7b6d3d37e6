#include "gui/draw/utilities.h"

bool showState(irr::IrrlichtDevice*, const wchar_t*) { return true; }
