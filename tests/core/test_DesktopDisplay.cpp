#include "core/DesktopDisplay.h"

#include "support/EngineFixtures.h"

#include <cstdlib>
#include <string>
#include <vector>

class DesktopDisplayTest : public GLDeviceTest {};

TEST_F(DesktopDisplayTest, TheWindowIsActiveForTheFirstFrames) {
    // Under a bare X server no window manager hands out the focus.
    focusWindowIfInactive(device);
    EXPECT_TRUE(device->isWindowActive());
}

TEST_F(DesktopDisplayTest, DesktopSizeIsKnownOnADisplay) {
    const irr::core::dimension2d<irr::u32> size = queryDesktopResolution();
    EXPECT_GT(size.Width, 0u);
    EXPECT_GT(size.Height, 0u);
}

TEST(DisplayRetry, ADisplayIsTriedAFewTimesOverAboutASecond) {
    int calls = 0;
    std::vector<unsigned int> pauses;
    auto pause = [&pauses](unsigned int ms) { pauses.push_back(ms); };
    // Refused twice (the server is still busy with a crashed client), then open.
    EXPECT_TRUE(retryOpening([&calls] { return ++calls == 3; }, kDisplayOpenAttempts, kDisplayRetryPauseMs, pause));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(pauses, std::vector<unsigned int>(2, kDisplayRetryPauseMs));

    calls = 0;
    pauses.clear();
    EXPECT_FALSE(retryOpening([&calls] { return ++calls < 0; }, kDisplayOpenAttempts, kDisplayRetryPauseMs, pause));
    EXPECT_EQ(calls, kDisplayOpenAttempts);
    unsigned int waited = 0;
    for (unsigned int ms : pauses) waited += ms;
    EXPECT_GE(waited, 800u);
    EXPECT_LE(waited, 1500u);

    calls = 0;
    EXPECT_TRUE(retryOpening([&calls] { return ++calls > 0; }, kDisplayOpenAttempts, kDisplayRetryPauseMs,
                             [](unsigned int) { ADD_FAILURE() << "no pause before the first try"; }));
}

TEST(DisplayRetry, WithoutADisplayNamedThereIsOneTry) {
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before ? before : "";
    setenv("DISPLAY", "", 1);
    EXPECT_EQ(displayOpenAttempts(), 1);
    setenv("DISPLAY", ":97", 1);
    EXPECT_EQ(displayOpenAttempts(), kDisplayOpenAttempts);
    if (before) setenv("DISPLAY", saved.c_str(), 1);
    else unsetenv("DISPLAY");
}
