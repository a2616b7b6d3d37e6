// The 3D view panel drawn on a real OpenGL device (run under Xvfb): in its own
// rectangle only, the sky box's sky above the middle and its haze below; with
// the sky box off, the panel's black background; and no phantom model ahead.
// Set QUARVEN_TEST_FRAMES to a folder to keep the frames.
#include "Map3DFixture.h"

#include <cstdlib>

namespace {

using irr::video::SColor;

bool skyBlue(SColor c) { return c.getBlue() > c.getRed() + 40 && c.getBlue() > 150; }
bool haze(SColor c) {
    return std::abs(int(c.getRed()) - int(c.getGreen())) < 20 && std::abs(int(c.getGreen()) - int(c.getBlue())) < 30 &&
           c.getRed() > 60 && c.getRed() < 200;
}

} // namespace

TEST_F(Map3DPixelTest, TheSkyBoxFillsThePanelRectangleAlone) {
    std::unique_ptr<Map3D> panel = create("useSkyBox = 1\n");
    // The right half of the frame; the left half keeps the frame's grey.
    renderFrame([&] { panel->render(irr::core::rect<irr::s32>(160, 0, 320, 240)); }, SColor(255, 255, 0, 255));
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/map3d-sky.png");
    EXPECT_EQ(countPixels(160, 0, 320, 100, skyBlue), 160 * 100) << "sky above the horizon";
    EXPECT_EQ(countPixels(160, 140, 320, 240, haze), 160 * 100) << "haze below it";
    EXPECT_EQ(countPixels(0, 0, 160, 240, [](SColor c) { return c == SColor(255, 255, 0, 255); }), 160 * 240)
        << "nothing outside the panel";
    // Outside the panel's own pass its sky and models are hidden again.
    EXPECT_FALSE(panel->skyNode->isVisible());
    EXPECT_FALSE(panel->trafficNode->isVisible());
}

TEST_F(Map3DPixelTest, WithoutTheSkyBoxThePanelShowsItsBackground) {
    std::unique_ptr<Map3D> panel = create("useSkyBox = 0\n");
    renderFrame([&] { panel->render(irr::core::rect<irr::s32>(0, 0, 320, 240)); }, SColor(255, 255, 0, 255));
    // Every pixel: no traffic model or course box stands at the scene's origin ahead of the camera.
    EXPECT_EQ(countPixels(0, 0, 320, 240, [](SColor c) { return c == SColor(255, 0, 0, 0); }), 320 * 240);
}
