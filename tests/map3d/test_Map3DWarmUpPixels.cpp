// The 3D view panel's warm-up of drawing states on a real OpenGL device (run
// under Xvfb): the frames after its first draw a label's stick and box, the
// course boxes and mesh, a traffic target and the own-ship model, a part a
// frame, where no pixel of them lands, so each frame's picture is the one
// drawn without the warm-up; and each panel warms up once, from its first
// frame that draws.
// Set QUARVEN_TEST_FRAMES to a folder to keep the frames.
#include "Map3DFixture.h"

#include "core/Context.h"
#include "core/ContextMap3DHost.h"
#include "gui/draw/Drawer2D.h"
#include "gui/materials/MaterialManager.h"

#include <IMeshSceneNode.h>

#include <cstdlib>

namespace {

using irr::video::SColor;

class Map3DWarmUpPixelTest : public Map3DPixelTest {
protected:
    // A panel with the program's own shader materials, as the layout load leaves it (its scene not made).
    std::unique_ptr<Map3D> createWithProgramMaterials() {
        if (!programFactory) programFactory = std::make_unique<Map3DFactory>(context->panelEnvironment(), map3DHostOf(context));
        IniFile config;
        config.setFromString("[P3]\nuseSkyBox = 1\n");
        programFactory->loadSetupFromIni(&config, "P3");
        return std::unique_ptr<Map3D>(static_cast<Map3D*>(programFactory->Create()));
    }
    void TearDown() override {
        programFactory.reset();
        Map3DPixelTest::TearDown();
    }

    // The right half of the screen: what the warm-up draws left of or above
    // the panel's viewport would land on the left half, were it not cut there.
    const irr::core::rect<irr::s32> panelRect{160, 0, 320, 240};
    static constexpr irr::u32 kClear = 0xffff00ff;
    std::unique_ptr<Map3DFactory> programFactory;
};

TEST_F(Map3DWarmUpPixelTest, TheWarmUpFramesLookTheSameAsWithoutIt) {
    ASSERT_NE(context->materialManager(), nullptr) << "the program's shader materials on this device";
    Drawer2D* drawer = context->panelEnvironment().getDrawer();
    struct Frame {
        std::vector<SColor> pixels;
        irr::u32 drawerDraws = 0;
        irr::core::vector3df model, traffic; // where the models stand after the frame
        int partsDrawn = 0;
    };
    constexpr int kFrames = 6;
    auto frames = [&](bool warmUp) {
        std::unique_ptr<Map3D> panel = createWithProgramMaterials();
        panel->warmUpEnabled = warmUp;
        std::vector<Frame> out;
        for (int i = 0; i < kFrames; ++i) {
            Frame f;
            const irr::u32 before = drawer->engineDrawCount();
            renderFrame([&] { panel->render(panelRect); }, SColor(kClear));
            f.drawerDraws = drawer->engineDrawCount() - before;
            f.pixels = pixels;
            f.model = panel->planeNode->getAbsolutePosition();
            f.traffic = panel->trafficNode->getAbsolutePosition();
            f.partsDrawn = panel->warmUpPartsDrawn;
            out.push_back(f);
            if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"); folder && warmUp)
                saveFrame(std::string(folder) + "/map3d-warmup-" + std::to_string(i + 1) + ".png");
        }
        return out;
    };
    // The skin keeps the value boxes' pictures from panel to panel: made in
    // a first run, so that neither compared run counts the draws making them.
    frames(false);
    const std::vector<Frame> without = frames(false), with = frames(true);
    // Frame by frame: the parts drawn so far, and the drawer's draws the frame's
    // part adds (the stick, the box, the traffic symbol; the course and the
    // models go to the engine directly). None on the first frame, none after the last part.
    const struct {
        int parts;
        irr::u32 extraDraws;
    } expected[kFrames] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {4, 0}};
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(without[i].partsDrawn, 0);
        EXPECT_EQ(with[i].partsDrawn, expected[i].parts);
        EXPECT_EQ(with[i].drawerDraws, without[i].drawerDraws + expected[i].extraDraws);
        // No pixel of it: the panel's picture, and the screen's other half, are those of the frame without it.
        ASSERT_EQ(with[i].pixels.size(), without[i].pixels.size());
        int differing = 0, firstX = -1, firstY = -1;
        for (size_t p = 0; p < with[i].pixels.size(); ++p)
            if (with[i].pixels[p] != without[i].pixels[p] && differing++ == 0)
                firstX = int(p % frameWidth), firstY = int(p / frameWidth);
        EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
        // The models stand where the frame left them (the light follows the own-ship model).
        EXPECT_EQ(with[i].model, without[i].model);
        EXPECT_EQ(with[i].traffic, without[i].traffic);
    }
    EXPECT_EQ(countPixels(0, 0, 160, 240, [](SColor c) { return c == SColor(kClear); }), 160 * 240)
        << "nothing left of the panel";
}

TEST_F(Map3DWarmUpPixelTest, EachPanelWarmsUpOnceFromItsFirstFrameThatDraws) {
    std::unique_ptr<Map3D> first = createWithProgramMaterials(), second = createWithProgramMaterials();
    // Empty rectangles draw nothing: they must not use the warm-up's frames up.
    for (int i = 0; i < 3; ++i)
        renderFrame([&] { first->render(irr::core::rect<irr::s32>(160, 0, 160, 240)); }, SColor(kClear));
    EXPECT_EQ(first->framesDrawn, 0);
    for (int i = 0; i < 2 + Map3D::WARM_UP_PARTS; ++i) renderFrame([&] { first->render(panelRect); }, SColor(kClear));
    EXPECT_EQ(first->warmUpPartsDrawn, int(Map3D::WARM_UP_PARTS));
    // A second panel has its own.
    EXPECT_EQ(second->warmUpPartsDrawn, 0);
    for (int i = 0; i < 1 + Map3D::WARM_UP_PARTS; ++i) renderFrame([&] { second->render(panelRect); }, SColor(kClear));
    EXPECT_EQ(second->warmUpPartsDrawn, int(Map3D::WARM_UP_PARTS));
    EXPECT_EQ(first->warmUpPartsDrawn, int(Map3D::WARM_UP_PARTS));
}

} // namespace
