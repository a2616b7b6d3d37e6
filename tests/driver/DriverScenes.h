// The scene interface of the test driver (quarven-test-driver).
//
// The driver builds the application context on a real OpenGL window and runs
// the one scene named on its command line:
//
//   quarven-test-driver [--size W H] [--full] [--ask-preferences] [--home DIR] [--timeout S] <scene> [scene arguments...]
//
//   --size W H   window size (default 1024 x 600); the window's caption is
//                "Quarven test driver: <scene>", so tests find it by name and size
//   --full       full start-up: every registration, settings, sensors and the
//                panel layout of "data/config.ini" are loaded (default: the
//                context is built up to the chart element kinds only)
//   --ask-preferences  a home without "data/preferences.ini" keeps it missing, so
//                the first-run preferences dialog stands in the start-up;
//                PreferencesReport says its window, elements and states meanwhile
//   --home DIR   application home (default: a fresh temporary folder, removed at
//                the end, with the product's media linked in and its first start done)
//   --timeout S  the process is ended by SIGALRM after S seconds (default 60),
//                so that a lost click never hangs a test (a temporary home
//                is then left behind)
//
// A scene lives in its own file tests/driver/scene_<Name>.cpp (picked up by the
// build) and registers itself with QUARVEN_DRIVER_SCENE(<Name>) { ... }. The
// body receives `DriverScene& scene` and returns the process exit code
// (0: the scene reached its expected end). Scenes tell the test what it needs
// (button positions in window pixels, outcomes) with driverSay, one line each,
// on standard output. Exit codes 2 (usage) and 3 (no such scene) belong to the driver.
#pragma once

#include <string>
#include <vector>

class Context;
class PanelManager;
namespace irr { class IrrlichtDevice; }

struct DriverScene {
    irr::IrrlichtDevice* device = nullptr;  // the real window's device
    Context* context = nullptr;             // built on that device, deleted by the driver after the scene
    std::vector<std::string> args;          // the arguments after the scene name
    std::string home;                       // the application home, ending with '/'
    bool startPackages = false;             // --start-packages: the package manager starts as the program's does
};

using DriverSceneFunction = int (*)(DriverScene& scene);

// Registration at static initialisation; false when the name was taken.
bool registerDriverScene(const char* name, DriverSceneFunction run);

// printf to standard output with a line end added, flushed at once.
void driverSay(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One frame drawn as the program draws its dialogs: cleared to black, the GUI,
// the on-screen keyboard.
void driverDrawFrame(DriverScene& scene);
// One turn of the program's frame loop for a scene whose windows take their
// input through the GUI: the queued events dropped, housekeeping, a frame drawn.
void driverRunFrame(DriverScene& scene);
// One turn of the program's own frame loop over the panel layout: sensors and
// plan updated, every queued event through the panel shell and then the
// aircraft setup window, housekeeping, and
// the frame as the program draws it (panels, GUI, overlays, on-screen keyboard).
void driverRunProgramFrame(DriverScene& scene);
// The scenes over the loaded panel layout start here: the panel shell, having
// said "window <X11 id>" for xdotool; null, having said "no layout", without one.
PanelManager* driverLayoutScene(DriverScene& scene);

#define QUARVEN_DRIVER_SCENE(Name)                                                                    \
    static int quarvenDriverScene_##Name(DriverScene& scene);                                         \
    [[maybe_unused]] static const bool quarvenDriverSceneRegistered_##Name =                          \
        registerDriverScene(#Name, &quarvenDriverScene_##Name);                                       \
    static int quarvenDriverScene_##Name([[maybe_unused]] DriverScene& scene)
