#include "core/LoadingProgressCallback.h"

#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using irr::core::rect;
using irr::s32;

TEST(LoadingScreenLayout, LandscapeAndPortraitWindows) {
    struct Case {
        s32 w, h;
        rect<s32> logo, bar;
        s32 textTop, textBottom;
    };
    const Case cases[] = {
        {1600, 900, rect<s32>(0, 50, 1600, 850), rect<s32>(400, 787, 1200, 815), 594, 787},
        {800, 1280, rect<s32>(0, 440, 800, 840), rect<s32>(200, 1120, 600, 1160), 712, 1120},
        // Wider than twice the height: the logo box follows the height.
        {2000, 500, rect<s32>(500, 0, 1500, 500), rect<s32>(500, 437, 1500, 453), 340, 437},
    };
    for (const Case& c : cases) {
        const LoadingProgressCallback::Layout l = LoadingProgressCallback::layoutFor(c.w, c.h);
        EXPECT_EQ(l.logo, c.logo) << c.w << "x" << c.h;
        EXPECT_EQ(l.bar, c.bar) << c.w << "x" << c.h;
        EXPECT_EQ(l.textTop, c.textTop) << c.w << "x" << c.h;
        EXPECT_EQ(l.textBottom, c.textBottom) << c.w << "x" << c.h;
    }
}

TEST(LoadingScreenLines, SplitAtTheBlankNearestTheMiddle) {
    // One unit per character.
    auto width = [](const std::wstring& text) { return static_cast<s32>(text.size()); };
    struct Case {
        const char* what;
        std::wstring line;
        s32 limit;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"fits", L"short line", 10, {L"short line"}},
        {"the blank after the middle is tried first", L"ab cd ef", 7, {L"ab cd", L" ef"}},
        {"then the one before it", L"abc defgh", 8, {L"abc", L" defgh"}},
        {"a tab counts as a blank", L"abcd\tefgh", 8, {L"abcd", L"\tefgh"}},
        {"parts still too wide are split again, first part first",
         L"aa bb cc dd", 4, {L"aa", L" bb", L" cc", L" dd"}},
        {"a word without blanks stays whole", L"abcdefghij", 3, {L"abcdefghij"}},
        {"a single character stays", L"x", 0, {L"x"}},
        {"the empty line keeps its place", L"", 0, {L""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadingProgressCallback::breakLines({c.line}, c.limit, width), c.lines) << c.what;
    EXPECT_EQ(LoadingProgressCallback::breakLines({L"one two", L"", L"x"}, 4, width),
              (std::vector<std::wstring>{L"one", L" two", L"", L"x"}));
}

TEST(LoadingScreenHint, ChosenByTheClockOnce) {
    EXPECT_EQ(LoadingProgressCallback::hintFor(0),
              L"Hint: Light and dark user interface modes can be selected in the General Setup");
    EXPECT_EQ(LoadingProgressCallback::hintFor(12 * 1000 + 4),
              L"Hint: Worldwide terrain data needs ~30GB. Download only data for your area to save memory.");
    EXPECT_EQ(LoadingProgressCallback::hintFor(11),
              L"Hint: Download \"POI\" packages to get Points of Interest (e.g. Cities, Peaks, Villages, ...).");
}

class LoadingProgressTest : public NullDeviceTest {};

TEST_F(LoadingProgressTest, TwelveStepsFillTheBarAndLaterStepsKeepItFull) {
    uint64_t millis = 13;
    LoadingProgressCallback loading(device, nullptr, nullptr, 1.0f / 12.0f, [&millis] { return millis; });
    EXPECT_EQ(loading.getHint(), LoadingProgressCallback::hintFor(13));
    millis = 0;
    EXPECT_FLOAT_EQ(loading.getProgress(), 0.0f);
    for (int i = 0; i < 6; ++i) loading.nextStep();
    EXPECT_NEAR(loading.getProgress(), 0.5f, 1e-6);
    for (int i = 0; i < 6; ++i) loading.nextStep();
    EXPECT_NEAR(loading.getProgress(), 1.0f, 1e-6);
    for (int i = 0; i < 5; ++i) loading.nextStep();
    EXPECT_FLOAT_EQ(loading.getProgress(), 1.0f) << "the layout load's own steps do not overfill the bar";
    EXPECT_EQ(loading.getHint(), LoadingProgressCallback::hintFor(13)) << "chosen once, at construction";
}

TEST_F(LoadingProgressTest, NothingIsDrawnWithoutALogo) {
    LoadingProgressCallback loading(device, nullptr, nullptr, 0.25f);
    EXPECT_FALSE(loading.drawLoadingScreen());
    loading.nextStep();
    EXPECT_FLOAT_EQ(loading.getProgress(), 0.25f) << "steps still count";
}

TEST_F(LoadingProgressTest, EveryShippedStartUpImageDecodes) {
    const std::string media = std::string(QUARVEN_SOURCE_DIR) + "/media/";
    irr::video::IImage* logo = driver->createImageFromFile((media + "loading.png").c_str());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getDimension().Width, 2 * logo->getDimension().Height) << "the shape of the logo box";
    EXPECT_EQ(logo->getColorFormat(), irr::video::ECF_A8R8G8B8) << "drawn with its alpha channel";
    logo->drop();
    for (int n = 0; n < 8; ++n) {
        const std::string file = media + "photos/" + std::to_string(n) + ".jpg";
        irr::video::IImage* photo = driver->createImageFromFile(file.c_str());
        ASSERT_NE(photo, nullptr) << file;
        EXPECT_GE(photo->getDimension().Width, 640u) << file;
        EXPECT_GT(photo->getDimension().Width, photo->getDimension().Height) << file;
        photo->drop();
    }
}

}  // namespace
