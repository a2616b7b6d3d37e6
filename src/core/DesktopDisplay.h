// The few things the program asks the X display itself.
#pragma once

#include <dimension2d.h>

#include <functional>

namespace irr { class IrrlichtDevice; }

// The desktop resolution from the engine's video modes; where the engine reads
// 0 x 0 (a bare X server without the mode extensions) the X screen size. 0 x 0
// when there is no display.
irr::core::dimension2d<irr::u32> queryDesktopResolution();

// Gives the window the input focus when it has none yet (no window manager
// hands it out under a bare X server), so that code drawing only for an
// active window draws from the first frames on.
void focusWindowIfInactive(irr::IrrlichtDevice* device);

// How often the display is tried: an X server that is starting, or that
// resets after its last client was killed (a crashed previous run), refuses
// connections for a moment, which on a busy machine lasts more than a second.
// The desktop size and the window are each tried over about five seconds;
// without any display named (DISPLAY empty) once.
constexpr int kDisplayOpenAttempts = 20;
constexpr unsigned int kDisplayRetryPauseMs = 250;
int displayOpenAttempts();

// Calls attempt until it answers true, at most `attempts` times, with
// pause(pauseMs) between two calls; true when one call succeeded.
bool retryOpening(const std::function<bool()>& attempt, int attempts, unsigned int pauseMs,
                  const std::function<void(unsigned int)>& pause);

// The desktop size as query answers it, asked again (as the display is
// tried) while it answers 0 x 0; 0 x 0 when it never answers a size.
irr::core::dimension2d<irr::u32> readDesktopSize(const std::function<irr::core::dimension2d<irr::u32>()>& query,
                                                 int attempts, const std::function<void(unsigned int)>& pause);

// Until the window closes (or, in test runs, after frameLimit frames when it
// is positive): the lines centred in white on black.
void showUntilClosed(irr::IrrlichtDevice* device, const wchar_t* text, long frameLimit);
