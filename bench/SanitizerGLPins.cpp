// Sanitized builds only (the benchmark smoke run of the test command): Mesa
// unloads its driver with the last GL context, and the leak check at exit then
// sees the driver's own small leaks from an unnamed module that no suppression
// can match, so every benchmark that opened a window failed. Before any
// benchmark runs, a small GL window is opened once, every module it loaded is
// kept for the rest of the process, and the window is closed. A Release build
// (the timing runs) does none of this.
#if defined(__SANITIZE_ADDRESS__)
#include "support/GLModulePins.h"

#include <irrlicht.h>

#include <cstdlib>

namespace {

struct PinnedGLModules {
    PinnedGLModules() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return;
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_OPENGL;
        p.WindowSize = irr::core::dimension2d<irr::u32>(64, 64);
        p.LoggingLevel = irr::ELL_NONE;
        irr::IrrlichtDevice* device = irr::createDeviceEx(p);
        if (!device) return;
        pinGLDriverModules();
        device->closeDevice();
        device->run();
        device->drop();
    }
} pinned;

}  // namespace
#endif
