#include "core/DesktopOpener.h"

#include "core/AppHome.h"
#include "core/Logger.h"
#include "gui/draw/EngineCompat.h"
#include "util/DebugOutput.h"
#include "util/utf8.h"
#include "util/timing.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

const char* const kDesktopOpener = "xdg-open";

namespace {

// What the web map shows a position with.
const char* const kPlaceAddress = "https://www.google.com/maps/place/";

bool isSafeURL(const std::string& url) {
    if (url.empty() || url[0] == '-') return false;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

pid_t launchOpener(const std::string& url) {
    if (!isSafeURL(url)) {
        printf("Refusing to open the URL: it is empty, starts with '-' or holds control characters.\n");
        return -1;
    }
    std::string program = kDesktopOpener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, kDesktopOpener, nullptr, nullptr, argv, environ);
    debugPrint("system result: %i\n", result);
    return result == 0 ? pid : -1;
}

bool openURL(const std::string& url) {
    const pid_t pid = launchOpener(url);
    if (pid < 0) return false;
    // The browser may run for long; reaping it must not hold up the frame loop.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::string locationURL(const ChartPosition& position) {
    std::ostringstream lat;
    std::ostringstream lon;
    lat << position.latitude;
    lon << position.longitude;
    return std::string(kPlaceAddress) + lat.str() + "," + lon.str() + "/@" + lat.str() + "," + lon.str() + ",14z";
}

bool fexists(const char* path) {
    if (!path) return false;
    std::ifstream in(path);
    const bool open = in.is_open();
    in.close();
    return open;
}

