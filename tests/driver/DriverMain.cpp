// The test driver's program: parses its options, prepares the application
// home, opens the window, builds the context and runs the named scene (see
// DriverScenes.h for the command line and the scene interface).
#include "DriverScenes.h"
#include "HandledInput.h"
#include "PreferencesReport.h"

#include "aircraft/AircraftManager.h"

#include "core/Context.h"
#include "core/DesktopDisplay.h"
#include "core/EventReceiver.h"
#include "core/Installation.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/InputSystem.h"
#include "navigation/ProcedureManager.h"
#include "online/packages/UpdateManager.h"
#include "online/rpc/URLLibrary.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "sensors/manager/SensorManager.h"
#include "support/AcceptedPreferences.h"
#include "weather/FISDataManager.h"

#include <irrlicht.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace {

std::map<std::string, DriverSceneFunction>& scenes() {
    static std::map<std::string, DriverSceneFunction> table;
    return table;
}

struct Options {
    unsigned width = 1024;
    unsigned height = 600;
    bool full = false;
    // Leave a home without preferences as it is, so the first-run dialog shows.
    bool askPreferences = false;
    bool startPackages = false;
    std::string home;
    unsigned timeout = 60;
    std::string scene;
    std::vector<std::string> args;
};

int usage(const char* program) {
    std::fprintf(stderr, "Usage: %s [--size W H] [--full] [--ask-preferences] [--start-packages] [--home DIR] [--timeout S] <scene> [arguments...]\nScenes:",
                 program);
    for (const auto& entry : scenes()) std::fprintf(stderr, " %s", entry.first.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

bool parse(int argc, char** argv, Options& o) {
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        const std::string opt = argv[i];
        if (opt == "--full") {
            o.full = true;
        } else if (opt == "--ask-preferences") {
            o.askPreferences = true;
        } else if (opt == "--start-packages") {
            o.startPackages = true;
        } else if (opt == "--size" && i + 2 < argc) {
            o.width = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
            o.height = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (opt == "--home" && i + 1 < argc) {
            o.home = argv[++i];
        } else if (opt == "--timeout" && i + 1 < argc) {
            o.timeout = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            return false;
        }
    }
    if (i >= argc || o.width == 0 || o.height == 0) return false;
    o.scene = argv[i++];
    o.args.assign(argv + i, argv + argc);
    return true;
}

// A home whose first start has happened: the product's media linked in and
// every storage location inside the home, so no first-run dialog comes up.
std::string prepareTemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarven-driver-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    const std::string root = pattern + "/";
    std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", root + "media");
    std::filesystem::create_directories(root + "data");
    std::filesystem::create_directories(root + "Logs");
    std::ofstream(root + "data/data.ini") << "Vendor = Quarven\nBackgrounds = " << root << "\nTerrain = " << root
                                          << "\nData = " << root << "\nLogs = " << root << "\nSubId = \n";
    const std::string marker = firstStartMarkerPath(root);
    std::filesystem::create_directories(std::filesystem::path(marker).parent_path());
    std::ofstream(marker) << "";
    return root;
}

}  // namespace

bool registerDriverScene(const char* name, DriverSceneFunction run) {
    return scenes().emplace(name, run).second;
}

void driverSay(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void driverDrawFrame(DriverScene& scene) {
    irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
    beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 0, 0, 0));
    scene.device->getGUIEnvironment()->drawAll();
    if (scene.context->inputSystem()) scene.context->inputSystem()->render();
    driver->endScene();
}

void driverRunFrame(DriverScene& scene) {
    EventReceiver* events = scene.context->getEventReceiver();
    while (events && events->isEventAvailable()) events->popEvent();
    scene.context->yieldAndUpdate();
    driverDrawFrame(scene);
}

PanelManager* driverLayoutScene(DriverScene& scene) {
    PanelManager* panels = scene.context->panelManager();
    if (!panels || !panels->isLayoutLoaded()) {
        driverSay("no layout");
        return nullptr;
    }
    irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
    driverSay("window %lu", static_cast<unsigned long>(driver->getExposedVideoData().OpenGLLinux.X11Window));
    return panels;
}

void driverRunProgramFrame(DriverScene& scene) {
    Context* context = scene.context;
    PanelManager* panels = context->panelManager();
    EventReceiver* events = context->getEventReceiver();
    UpdateManager* updates = context->updateManager();
    context->sensorManager()->Update();
    context->procedureManager()->Update(false);
    if (updates) updates->Update();
    // As the program's frame loop: every event to the panels, then to the aircraft setup window and the
    // package manager.
    while (events->isEventAvailable()) {
        const irr::SEvent event = events->popEvent();
        panels->processEvent(event);
        if (context->aircraftManager()) context->aircraftManager()->processEvent(event);
        if (updates) updates->processEvent(event);
    }
    context->yieldAndUpdate();
    // As the program's frame loop: the weather replies are taken after the housekeeping.
    if (FISDataManager* weather = context->fisDataManager()) weather->update();
    irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
    beginSceneClearColor(driver, context->skin()->getBackgroundColor());
    panels->Render();
    scene.device->getGUIEnvironment()->drawAll();
    if (updates) updates->Render();
    panels->RenderAfterGUI();
    if (context->inputSystem()) context->inputSystem()->render();
    driver->endScene();
}

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return usage(argv[0]);
    const auto found = scenes().find(o.scene);
    if (found == scenes().end()) {
        std::fprintf(stderr, "no scene named \"%s\"\n", o.scene.c_str());
        usage(argv[0]);
        return 3;
    }
    alarm(o.timeout);

    const bool temporaryHome = o.home.empty();
    std::string home = temporaryHome ? prepareTemporaryHome() : o.home;
    if (home.empty()) return 1;
    if (home.back() != '/') home += '/';
    // A full start of a home without preferences would stop at the first-run dialog.
    if (!o.askPreferences && !std::filesystem::exists(home + "data/preferences.ini")) acceptPreferences(home);

    irr::SIrrlichtCreationParameters params;
    params.DriverType = irr::video::EDT_OPENGL;
    params.WindowSize = irr::core::dimension2d<irr::u32>(o.width, o.height);
    params.Bits = 24;
    params.Vsync = false;
    params.LoggingLevel = irr::ELL_ERROR;
    irr::IrrlichtDevice* device = irr::createDeviceEx(params);
    if (!device) {
        std::fprintf(stderr, "no OpenGL window (run under xvfb-run -a -s \"-screen 0 1280x720x24\")\n");
        return 1;
    }
    const std::wstring caption = L"Quarven test driver: " + std::wstring(o.scene.begin(), o.scene.end());
    device->setWindowCaption(caption.c_str());
    std::signal(SIGPIPE, SIG_IGN);
    initURLLibraryGlobally();
    focusWindowIfInactive(device);

    const std::string program = home + "quarven-test-driver";
    DriverScene scene;
    scene.device = device;
    // A full start-up of a fresh home would stop at the sensor presets; scenes open what they show themselves.
    Context::keepSensorsWithoutOffer = true;
    // The start-up call goes to the loopback address the test support set.
    Context::takeAccountServerFromEnvironment();
    // The first-run dialog stands inside the context's start-up: its frames draw the report.
    if (o.askPreferences) (new PreferencesReport(device->getGUIEnvironment()))->drop();
    scene.context = new Context(device, program.c_str(), o.full);
    Context* context = scene.context;
    HandledInput* handled =
        new HandledInput(device, [context] { return context->inputSystem() && context->inputSystem()->isTapMarkingDue(); });
    scene.args = o.args;
    scene.home = home;
    scene.startPackages = o.startPackages;
    const int code = found->second(scene);

    handled->detach();
    delete scene.context;
    device->closeDevice();
    device->run();
    device->drop();
    cleanupURLLibraryGlobally();
    if (temporaryHome) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    return code;
}
