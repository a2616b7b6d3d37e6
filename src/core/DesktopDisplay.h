// The few things the program asks the X display itself.
#pragma once

#include <dimension2d.h>

namespace irr { class IrrlichtDevice; }

// The desktop resolution from the engine's video modes; where the engine reads
// 0 x 0 (a bare X server without the mode extensions) the X screen size. 0 x 0
// when there is no display.
irr::core::dimension2d<irr::u32> queryDesktopResolution();

// Gives the window the input focus when it has none yet (no window manager
// hands it out under a bare X server), so that code drawing only for an
// active window draws from the first frames on.
void focusWindowIfInactive(irr::IrrlichtDevice* device);
