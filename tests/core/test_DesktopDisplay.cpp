#include "core/DesktopDisplay.h"

#include "support/EngineFixtures.h"

#include <algorithm>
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

TEST(DisplayRetry, ADisplayIsTriedOverAFewSeconds) {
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
    // An X server resetting on a busy machine refuses connections for more than a second.
    EXPECT_GE(waited, 4000u);
    EXPECT_LE(waited, 6000u);

    calls = 0;
    EXPECT_TRUE(retryOpening([&calls] { return ++calls > 0; }, kDisplayOpenAttempts, kDisplayRetryPauseMs,
                             [](unsigned int) { ADD_FAILURE() << "no pause before the first try"; }));
}

TEST(DisplayRetry, TheDesktopSizeIsAskedAgainWhileTheServerGivesNone) {
    using Size = irr::core::dimension2d<irr::u32>;
    // `refused` answers of 0 x 0, then the size.
    auto afterRefusals = [](size_t refused, Size size) {
        std::vector<Size> answers(refused, Size(0, 0));
        answers.push_back(size);
        return answers;
    };
    struct Case {
        const char* name;
        std::vector<Size> answers;  // one per query; the last repeats
        Size expected;
        size_t queries;
    };
    const Case cases[] = {
        {"at once", {{1920, 1080}}, {1920, 1080}, 1},
        // Three seconds of refusals (twelve pauses) right after an X server reset.
        {"after a reset", afterRefusals(12, {1366, 768}), {1366, 768}, 13},
        {"half a size is none", {{1280, 0}, {0, 720}, {1280, 720}}, {1280, 720}, 3},
        {"never", {{0, 0}}, {0, 0}, size_t(kDisplayOpenAttempts)},
        {"never whole", {{1280, 0}}, {0, 0}, size_t(kDisplayOpenAttempts)},
    };
    for (const Case& c : cases) {
        size_t queries = 0;
        unsigned int waited = 0;
        const Size size = readDesktopSize(
            [&] { return c.answers[std::min(queries++, c.answers.size() - 1)]; }, kDisplayOpenAttempts,
            [&waited](unsigned int ms) { waited += ms; });
        EXPECT_EQ(size, c.expected) << c.name;
        EXPECT_EQ(queries, c.queries) << c.name;
        EXPECT_EQ(waited, (queries - 1) * kDisplayRetryPauseMs) << c.name;
    }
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
