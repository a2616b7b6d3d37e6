#include "core/DesktopDisplay.h"

#include "support/EngineFixtures.h"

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
