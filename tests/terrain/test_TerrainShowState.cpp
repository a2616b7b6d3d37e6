// The state text of a terrain level update: one frame, white text centred on
// black, on a real OpenGL device (under Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "TerrainHostFake.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"
#include "terrain/TerrainManager.h"

namespace {

class TerrainShowState : public GLDeviceTest {};

TEST_F(TerrainShowState, WhiteTextCentredOnBlack) {
    RecordingTerrainHost host;
    host.device = device;
    TempDir folder;
    TerrainManager::Options options;
    options.log = [](const std::string&) {};
    TerrainManager manager(&host, folder.path(), false, TerrainManager::WORLD_TREE, 2, options);
    // The frame is drawn into the fixture's render target, read back afterwards.
    driver->setRenderTarget(target, true, true, irr::video::SColor(255, 255, 0, 0));
    manager.showState(L"Terrain levels 42 %");
    driver->setRenderTarget(nullptr, false, false);
    irr::video::IImage* shot = driver->createImage(target, irr::core::position2d<irr::s32>(0, 0), target->getSize());
    ASSERT_NE(shot, nullptr);
    const irr::core::dimension2du size = shot->getDimension();
    int left = static_cast<int>(size.Width), right = -1, top = static_cast<int>(size.Height), bottom = -1;
    int other = 0;
    for (irr::u32 y = 0; y < size.Height; ++y) {
        for (irr::u32 x = 0; x < size.Width; ++x) {
            const irr::video::SColor c = shot->getPixel(x, y);
            const bool white = c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200;
            const bool black = c.getRed() < 40 && c.getGreen() < 40 && c.getBlue() < 40;
            // Anti-aliased edges are grey; anything coloured is wrong.
            const int r = static_cast<int>(c.getRed()), g = static_cast<int>(c.getGreen()),
                      b = static_cast<int>(c.getBlue());
            const bool grey = std::abs(r - g) < 12 && std::abs(g - b) < 12;
            if (!grey) ++other;
            if (!white || black) continue;
            left = std::min(left, static_cast<int>(x));
            right = std::max(right, static_cast<int>(x));
            top = std::min(top, static_cast<int>(y));
            bottom = std::max(bottom, static_cast<int>(y));
        }
    }
    const irr::video::SColor corner = shot->getPixel(2, 2);
    shot->drop();
    ASSERT_GE(right, 0) << "no white text on the screen";
    EXPECT_EQ(other, 0) << "pixels neither black, white nor grey";
    EXPECT_LT(corner.getRed() + corner.getGreen() + corner.getBlue(), 30) << "the background is not black";
    EXPECT_GT(right - left, 40) << "the text is too narrow to be the line";
    EXPECT_NEAR((left + right) / 2.0, size.Width / 2.0, 6.0);
    EXPECT_NEAR((top + bottom) / 2.0, size.Height / 2.0, 6.0);
}

} // namespace
