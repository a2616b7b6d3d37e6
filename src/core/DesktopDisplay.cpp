#include "core/DesktopDisplay.h"

#include "gui/draw/utilities.h"
#include "util/timing.h"

#include <cstdlib>

#include <IVideoDriver.h>
#include <IVideoModeList.h>
#include <IrrlichtDevice.h>
#include <SExposedVideoData.h>
#include <irrlicht.h>

// After the engine's headers: Xlib defines macros such as None and Status.
#include <X11/Xlib.h>

using namespace irr;

namespace {

core::dimension2d<u32> xScreenSize() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return core::dimension2d<u32>(0, 0);
    const int screen = DefaultScreen(display);
    const core::dimension2d<u32> size(static_cast<u32>(DisplayWidth(display, screen)),
                                      static_cast<u32>(DisplayHeight(display, screen)));
    XCloseDisplay(display);
    return size;
}

}  // namespace

core::dimension2d<u32> queryDesktopResolution() {
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_NULL;
    p.WindowSize = core::dimension2d<u32>(640, 480);
    p.Bits = 32;
    p.Fullscreen = false;
    p.Stencilbuffer = true;
    p.Vsync = false;
    p.EventReceiver = nullptr;
    p.LoggingLevel = ELL_ERROR;
    core::dimension2d<u32> size(0, 0);
    if (IrrlichtDevice* probe = createDeviceEx(p)) {
        if (video::IVideoModeList* modes = probe->getVideoModeList()) size = modes->getDesktopResolution();
        probe->drop();
    }
    if (size.Width == 0 || size.Height == 0) size = xScreenSize();
    return size;
}

void focusWindowIfInactive(IrrlichtDevice* device) {
    device->run();
    if (device->isWindowActive()) return;
    const video::SExposedVideoData& data = device->getVideoDriver()->getExposedVideoData();
    Display* display = static_cast<Display*>(data.OpenGLLinux.X11Display);
    const Window window = static_cast<Window>(data.OpenGLLinux.X11Window);
    if (!display || !window) return;
    // Focusing a window that is not mapped yet is an X error.
    for (int attempt = 0; attempt < 200; ++attempt) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
            XSync(display, False);
            break;
        }
        device->run();
        delay(5);
    }
    device->run();
}

int displayOpenAttempts() {
    const char* display = std::getenv("DISPLAY");
    return display && *display ? kDisplayOpenAttempts : 1;
}

bool retryOpening(const std::function<bool()>& attempt, int attempts, unsigned int pauseMs,
                  const std::function<void(unsigned int)>& pause) {
    for (int n = 0; n < attempts; ++n) {
        if (n > 0) pause(pauseMs);
        if (attempt()) return true;
    }
    return false;
}

core::dimension2d<u32> readDesktopSize(const std::function<core::dimension2d<u32>()>& query, int attempts,
                                       const std::function<void(unsigned int)>& pause) {
    core::dimension2d<u32> size(0, 0);
    retryOpening(
        [&] {
            size = query();
            return size.Width != 0 && size.Height != 0;
        },
        attempts, kDisplayRetryPauseMs, pause);
    return size.Width != 0 && size.Height != 0 ? size : core::dimension2d<u32>(0, 0);
}

void showUntilClosed(IrrlichtDevice* device, const wchar_t* text, long frameLimit) {
    for (long frames = 0; showState(device, text); delay(100)) {
        if (frameLimit > 0 && ++frames >= frameLimit) break;
    }
}
