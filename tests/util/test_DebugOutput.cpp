// Developer diagnostics stay off in a normal run and come out whole when asked for.
#include "util/DebugOutput.h"

#include "support/DebugOutputOn.h"

#include <gtest/gtest.h>

#include <string>

TEST(DebugOutput, PrintsOnlyWhenSwitchedOn) {
    const struct {
        bool on;
        std::string shown;
    } cases[] = {{false, ""}, {true, "size: 512 new count (rtts): 3\n"}, {false, ""}};
    for (const auto& c : cases) {
        setDebugOutput(c.on);
        testing::internal::CaptureStdout();
        debugPrint("size: %i new count (rtts): %i\n", 512, 3);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.shown) << c.on;
    }
}

TEST(DebugOutput, AScopeRestoresTheSwitch) {
    setDebugOutput(false);
    {
        DebugOutputOn on;
        EXPECT_TRUE(debugOutputEnabled());
        {
            DebugOutputOn nested;
        }
        EXPECT_TRUE(debugOutputEnabled()) << "an inner scope puts back what it found";
    }
    EXPECT_FALSE(debugOutputEnabled());
}
