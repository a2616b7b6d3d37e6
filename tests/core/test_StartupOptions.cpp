#include "core/StartupOptions.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

StartupRequest parse(std::vector<const char*> args) {
    args.insert(args.begin(), "quarven");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(StartupOptions, UsageTextNamesTheProgramTwice) {
    EXPECT_EQ(usageText("./q"),
              "Usage: ./q without parameters or ./q <resolution width> <resolution height> "
              "[<fullscreen 0|1 (optional)>]\n");
}

TEST(StartupOptions, ArgumentCountsChooseTheStart) {
    EXPECT_EQ(parse({}).kind, StartupRequest::SIZE_FROM_DESKTOP);
    EXPECT_EQ(parse({"1024"}).kind, StartupRequest::SHOW_USAGE);
    EXPECT_EQ(parse({"a", "b", "c", "d"}).kind, StartupRequest::SHOW_USAGE);
    EXPECT_EQ(parse({"1", "2", "3", "4", "5"}).kind, StartupRequest::SHOW_USAGE);

    const StartupRequest window = parse({"1024", "768"});
    EXPECT_EQ(window.kind, StartupRequest::SIZE_GIVEN);
    EXPECT_EQ(window.width, 1024);
    EXPECT_EQ(window.height, 768);
    EXPECT_FALSE(window.fullscreen);

    EXPECT_TRUE(parse({"1024", "768", "1"}).fullscreen);
    EXPECT_EQ(parse({"--help"}).kind, StartupRequest::HELP);
    EXPECT_EQ(parse({"-help"}).kind, StartupRequest::SHOW_USAGE);
    EXPECT_FALSE(parse({"1024", "768", "0"}).fullscreen);
}

TEST(StartupOptions, UnusableSizesAreRefusedWithAReason) {
    const std::vector<std::vector<const char*>> bad = {
        {"abc", "768"}, {"1024", ""}, {"0", "768"}, {"1024", "-5"}, {"12px", "768"},
        {"16385", "768"}, {"99999999999999999999", "768"}, {"1024", "768", "yes"},
        // The usage text promises 0 or 1: any other number must not quietly mean full screen.
        {"640", "480", "2"}, {"640", "480", "-1"}, {"640", "480", "7"}, {"640", "480", "01x"},
    };
    for (const auto& args : bad) {
        const StartupRequest r = parse(args);
        EXPECT_EQ(r.kind, StartupRequest::INVALID) << args[0] << " " << args[1];
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_EQ(parse({"16384", "240"}).kind, StartupRequest::SIZE_GIVEN);
}

TEST(StartupOptions, WindowsTooSmallToUseAreRefusedAtTheBoundary) {
    const struct {
        const char* width;
        const char* height;
        bool usable;
    } cases[] = {
        {"1", "1", false},     {"319", "240", false}, {"320", "239", false}, {"320", "240", true},
        {"16384", "239", false}, {"239", "16384", false}, {"400", "300", true},
    };
    for (const auto& c : cases) {
        const StartupRequest r = parse({c.width, c.height});
        EXPECT_EQ(r.kind, c.usable ? StartupRequest::SIZE_GIVEN : StartupRequest::INVALID) << c.width << "x" << c.height;
        if (!c.usable) {
            EXPECT_NE(r.error.find("from 320 to 16384 and the height from 240 to 16384"), std::string::npos) << r.error;
            EXPECT_NE(r.error.find(std::string("\"") + c.width + "\" and \"" + c.height + "\""), std::string::npos);
        }
    }
}

TEST(StartupOptions, WindowIs16To9InsideNinetyPercentOfTheDesktop) {
    const struct {
        irr::u32 w, h, windowW, windowH;
    } cases[] = {
        {1920, 1080, 1728, 972}, {1280, 1024, 1152, 648}, {1366, 768, 1228, 691},
        {1024, 768, 921, 518},   {1280, 720, 1152, 648},  {1080, 1920, 972, 546},
    };
    for (const auto& c : cases) {
        const irr::core::dimension2d<irr::u32> s = windowSizeForDesktop(c.w, c.h, false);
        EXPECT_EQ(s.Width, c.windowW) << c.w << "x" << c.h;
        EXPECT_EQ(s.Height, c.windowH) << c.w << "x" << c.h;
    }
    const irr::core::dimension2d<irr::u32> full = windowSizeForDesktop(1366, 768, true);
    EXPECT_EQ(full.Width, 1366u);
    EXPECT_EQ(full.Height, 768u);
}

TEST(StartupOptions, DesktopConfigValuesAreComparedExactly) {
    TempDir dir;
    const DesktopConfig defaults = readDesktopConfig(dir.path("missing.ini"));
    EXPECT_FALSE(defaults.fullscreen);
    EXPECT_TRUE(defaults.mipmaps);
    EXPECT_EQ(defaults.driver, irr::video::EDT_OPENGL);  // the stand-in for OpenGL ES 2

    const DesktopConfig on = readDesktopConfig(dir.write("on.ini", "fullscreen = yes\nmipmaps = no\ndriver = gl\n"));
    EXPECT_TRUE(on.fullscreen);
    EXPECT_FALSE(on.mipmaps);
    EXPECT_EQ(on.driver, irr::video::EDT_OPENGL);

    const DesktopConfig upper = readDesktopConfig(dir.write("up.ini", "fullscreen = YES\nmipmaps = NO\ndriver = GL\n"));
    EXPECT_FALSE(upper.fullscreen);
    EXPECT_TRUE(upper.mipmaps);

    // Keys inside a section are not the top-level keys.
    const DesktopConfig section = readDesktopConfig(dir.write("s.ini", "[x]\nfullscreen = yes\n"));
    EXPECT_FALSE(section.fullscreen);
}
