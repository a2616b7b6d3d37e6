// The input focus for an engine device's X window, as a window manager gives
// it to the program's window: the program draws its dialogs' frames only while
// its window is active, and a bare X server (Xvfb) gives no window the focus.
#pragma once

#include <irrlicht.h>

#include <X11/Xlib.h>

// True once the device says its window is active.
inline bool focusDeviceWindow(irr::IrrlichtDevice* device) {
    const irr::video::SExposedVideoData data = device->getVideoDriver()->getExposedVideoData();
    Display* display = static_cast<Display*>(data.OpenGLLinux.X11Display);
    const Window window = static_cast<Window>(data.OpenGLLinux.X11Window);
    if (!display || !window) return false;
    XMapRaised(display, window);
    XSync(display, False);
    for (int attempt = 0; attempt < 1000 && !device->isWindowActive(); ++attempt) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        device->run();
    }
    return device->isWindowActive();
}
