// Program entry: decides the window from the command line or "desktopConfig.ini",
// creates the engine device and the application context, runs the frame loop
// until the window closes or the context asks to exit, and shuts down.
#include "core/AppHome.h"
#include "core/Context.h"
#include "core/DesktopDisplay.h"
#include "core/FrameLoop.h"
#include "core/StartupOptions.h"
#include "gui/draw/EngineCompat.h"
#include "online/rpc/URLLibrary.h"
#include "online/packages/UpdateManager.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace irr;

namespace {

const video::SColor kBlack(255, 0, 0, 0);
const video::SColor kWhite(255, 255, 255, 255);

void shutDown(IrrlichtDevice* device, Context* context) {
    video::IVideoDriver* driver = device->getVideoDriver();
    beginSceneClearColorAndDepth(driver, kBlack);
    if (gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont()) {
        font->draw(L"Cleaning up, please wait...", driver->getViewPort(), kWhite, true, true);
    }
    driver->endScene();

    device->run();
    delete context;
    device->run();
    while (driver->getTextureCount() > 0) driver->removeTexture(driver->getTextureByIndex(0));
    device->run();
    device->run();
    device->closeDevice();
    while (device->run()) delay(1);
    device->drop();
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = (argc > 0 && argv[0]) ? argv[0] : "quarven";
    const StartupRequest request = parseCommandLine(argc, argv);
    if (request.kind == StartupRequest::SHOW_USAGE || request.kind == StartupRequest::HELP) {
        std::fputs(usageText(program).c_str(), stdout);
        return request.kind == StartupRequest::HELP ? 0 : 2;
    }
    if (request.kind == StartupRequest::INVALID) {
        std::fprintf(stderr, "Quarven: %s\n", request.error.c_str());
        return 2;
    }

    // Started through PATH or a link kept elsewhere, the folder of the name it
    // was started by holds no assets: the program file's own folder does.
    const InstallationHome installation = findInstallationHome(program, resolvedProgramFolder());
    const std::string& home = installation.home;
    if (!installation.problem.empty()) {
        std::fprintf(stderr, "Quarven: cannot start: %s. Start the program of an installation, where media/ lies "
                             "beside it; nothing was written.\n",
                     installation.problem.c_str());
    }
    DesktopConfig config;  // the command line always means OpenGL ES 2 with mipmaps
    core::dimension2d<u32> windowSize(static_cast<u32>(request.width), static_cast<u32>(request.height));
    bool fullscreen = request.fullscreen;
    if (request.kind == StartupRequest::SIZE_FROM_DESKTOP) {
        config = readDesktopConfig(home + "desktopConfig.ini");
        fullscreen = config.fullscreen;
        const core::dimension2d<u32> desktop = readDesktopSize(queryDesktopResolution, displayOpenAttempts(), delay);
        if (desktop.Width == 0) {
            const char* display = std::getenv("DISPLAY");
            std::fprintf(stderr, "Quarven: the desktop size cannot be read (X display \"%s\"); start it on a desktop, "
                                 "or give the window size: %s <width> <height>\n",
                         display ? display : "", program);
            return 1;
        }
        windowSize = windowSizeForDesktop(desktop.Width, desktop.Height, fullscreen);
    }

    SIrrlichtCreationParameters params;
    params.DriverType = config.driver;
    params.WindowSize = windowSize;
    params.Bits = 32;
    params.Fullscreen = fullscreen;
    params.Stencilbuffer = false;
    params.Vsync = false;
    params.AntiAlias = 16;
    IrrlichtDevice* device = nullptr;
    retryOpening([&device, &params] { return (device = createDeviceEx(params)) != nullptr; }, displayOpenAttempts(),
                 kDisplayRetryPauseMs, delay);
    if (!device) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "Quarven: the %ux%u OpenGL window cannot be created (X display \"%s\"). Start it on a desktop "
                     "with OpenGL, or under xvfb-run -a -s \"-screen 0 1280x720x24\".\n",
                     windowSize.Width, windowSize.Height, display ? display : "");
        return 1;
    }
    device->setResizable(!fullscreen);
    if (!installation.problem.empty()) {
        // The pilot sees why no cockpit comes; no context is built, so nothing
        // is written into a folder that is no installation.
        device->setWindowCaption(L"Quarven");
        focusWindowIfInactive(device);
        std::string lines = installation.problem;  // one folder a line: paths are long
        for (size_t at = lines.find("; "); at != std::string::npos; at = lines.find("; ", at))
            lines.replace(at, 2, ";\n");
        const std::wstring text = L"Quarven cannot start:\n" + convertUtf8ToWString(lines) +
                                  L".\nStart the program of an installation, where media/ lies beside it.";
        showUntilClosed(device, text.c_str(), frameLimitFromEnvironment());
        device->closeDevice();
        device->run();
        device->drop();
        return 1;
    }

    std::signal(SIGPIPE, SIG_IGN);
    initURLLibraryGlobally();
    video::IVideoDriver* driver = device->getVideoDriver();
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, config.mipmaps);
    driver->setViewPort(core::rect<s32>(core::position2d<s32>(0, 0), driver->getScreenSize()));
    device->setWindowCaption(L"Quarven");
    device->getLogger()->setLogLevel(ELL_DEBUG);
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    focusWindowIfInactive(device);

    // The context finds the home from the program's path: a path inside the home found above.
    const std::string name(program);
    const std::string programInHome = home + name.substr(name.find_last_of("/\\") + 1);
    // Test runs only: see Context::keepSensorsWithoutOffer.
    const char* keepSensors = std::getenv("QUARVEN_TEST_KEEP_SENSORS");
    Context::keepSensorsWithoutOffer = keepSensors && std::string(keepSensors) == "1";
    Context::takeAccountServerFromEnvironment();
    Context* context = new Context(device, programInHome.c_str(), true);
    context->updateManager()->checkInstalled();
    context->updateManager()->continueUpgrades(true);

    runFrameLoop(device, context);
    shutDown(device, context);
    cleanupURLLibraryGlobally();
    return 0;
}
