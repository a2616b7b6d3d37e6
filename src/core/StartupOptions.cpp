#include "core/StartupOptions.h"

#include "gui/draw/EngineCompat.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"

#include <cerrno>
#include <cstdlib>

DesktopConfig::DesktopConfig() : driver(kGLES2DriverType) {}

DesktopConfig readDesktopConfig(const std::string& path) {
    const IniFile ini(path);
    DesktopConfig config;
    config.fullscreen = ini.get("", "fullscreen") == "yes";
    config.mipmaps = ini.get("", "mipmaps") != "no";
    config.driver = ini.get("", "driver") == "gl" ? irr::video::EDT_OPENGL : kGLES2DriverType;
    return config;
}

namespace {

// A whole decimal number, nothing else around it.
bool parseInteger(const char* text, long* value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(text, &end, 10);
    return errno == 0 && end && *end == '\0';
}

}  // namespace

StartupRequest parseCommandLine(int argc, const char* const* argv) {
    StartupRequest request;
    if (argc <= 1) {
        request.kind = StartupRequest::SIZE_FROM_DESKTOP;
        return request;
    }
    if (argc == 2 && argv[1] && std::string(argv[1]) == "--help") {
        request.kind = StartupRequest::HELP;
        return request;
    }
    if (argc != 3 && argc != 4) {
        request.kind = StartupRequest::SHOW_USAGE;
        return request;
    }
    long width = 0, height = 0, flag = 0;
    if (!parseInteger(argv[1], &width) || !parseInteger(argv[2], &height) || width < kMinWindowWidth ||
        height < kMinWindowHeight || width > kMaxWindowSide || height > kMaxWindowSide) {
        request.kind = StartupRequest::INVALID;
        request.error = "the window width must be a whole number from " + std::to_string(kMinWindowWidth) + " to " +
                        std::to_string(kMaxWindowSide) + " and the height from " + std::to_string(kMinWindowHeight) +
                        " to " + std::to_string(kMaxWindowSide) + " (given: \"" + argv[1] + "\" and \"" + argv[2] +
                        "\")";
        return request;
    }
    if (argc == 4 && (!parseInteger(argv[3], &flag) || (flag != 0 && flag != 1))) {
        request.kind = StartupRequest::INVALID;
        request.error = std::string("the full-screen flag must be 0 or 1 (given: \"") + argv[3] + "\")";
        return request;
    }
    request.kind = StartupRequest::SIZE_GIVEN;
    request.width = static_cast<irr::s32>(width);
    request.height = static_cast<irr::s32>(height);
    request.fullscreen = flag != 0;
    return request;
}

std::string usageText(const char* programName) {
    const std::string p = programName ? programName : "";
    return "Usage: " + p + " without parameters or " + p +
           " <resolution width> <resolution height> [<fullscreen 0|1 (optional)>]\n";
}

irr::core::dimension2d<irr::u32> windowSizeForDesktop(irr::u32 w, irr::u32 h, bool fullscreen) {
    if (fullscreen) return irr::core::dimension2d<irr::u32>(w, h);
    const irr::u32 a = 9 * w / 10;
    const irr::u32 b = 9 * h / 10;
    const irr::core::rect<int> r =
        makeXic(irr::core::rect<int>(0, 0, static_cast<int>(a), static_cast<int>(b)), 16.0f / 9.0f);
    return irr::core::dimension2d<irr::u32>(static_cast<irr::u32>(r.getWidth()), static_cast<irr::u32>(r.getHeight()));
}
