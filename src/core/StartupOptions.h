// What the command line and "desktopConfig.ini" decide about the window.
#pragma once

#include <EDriverTypes.h>
#include <dimension2d.h>

#include <string>

// Keys of "desktopConfig.ini" (unnamed top section); the file is only read.
struct DesktopConfig {
    bool fullscreen = false;  // "fullscreen" = "yes"
    bool mipmaps = true;      // "mipmaps" = "no" switches them off
    irr::video::E_DRIVER_TYPE driver;  // "driver" = "gl": desktop OpenGL, else OpenGL ES 2

    DesktopConfig();
};

DesktopConfig readDesktopConfig(const std::string& path);

struct StartupRequest {
    enum Kind {
        SIZE_FROM_DESKTOP,  // no argument: "desktopConfig.ini" and the desktop size
        SIZE_GIVEN,         // width, height [, full-screen flag]
        SHOW_USAGE,         // wrong argument count
        HELP,               // "--help": the usage text, asked for
        INVALID             // arguments that are not usable; error says why
    };
    Kind kind = SHOW_USAGE;
    irr::s32 width = 0;
    irr::s32 height = 0;
    bool fullscreen = false;
    std::string error;
};

// Largest window width or height accepted on the command line.
constexpr irr::s32 kMaxWindowSide = 16384;
// Smallest window accepted on the command line: below it the menu bar, the
// dialogs' button rows and a gauge with its readable scale do not fit.
constexpr irr::s32 kMinWindowWidth = 320;
constexpr irr::s32 kMinWindowHeight = 240;

// The full-screen flag is 0 or 1, as the usage text says; anything else is refused.
StartupRequest parseCommandLine(int argc, const char* const* argv);

// The usage text with the program name in both places, ending with a line end.
std::string usageText(const char* programName);

// The window for a desktop of w x h: the whole desktop in full screen, else the
// largest 16:9 rectangle inside 90 % of it.
irr::core::dimension2d<irr::u32> windowSizeForDesktop(irr::u32 w, irr::u32 h, bool fullscreen);
