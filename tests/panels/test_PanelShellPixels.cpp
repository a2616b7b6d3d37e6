// The panel shell on a real OpenGL device: shared render targets, separator
// lines and the message box as pixels.
#include "PanelTestSupport.h"
#include "panels/PanelEnvironment.h"

#include "gui/draw/Drawer2D.h"
#include "util/DebugOutput.h"
#include "support/AcceptedPreferences.h"
#include "support/EngineFixtures.h"
#include "panels/SharedRenderTargets.h"

using irr::core::rect;
using irr::video::SColor;

class PanelShellGLTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        home.write("Logs/.keep", "");
        acceptPreferences(home.path());
        program = home.path("quarven");
        context = new Context(device, program.c_str(), false);
        pm = context->panelManager();
        messages = context->messageOverlay();
        messages->setMessageClock([] { return 5000u; });
    }
    void TearDown() override {
        delete context;
        context = nullptr;
        GLDeviceTest::TearDown();
    }

    TempDir home;
    std::string program;
    Context* context = nullptr;
    PanelManager* pm = nullptr;
    MessageOverlay* messages = nullptr;
    CallLog calls;  // outlives the panels, which the context deletes
};

TEST_F(PanelShellGLTest, RenderTargetsAreSharedAcrossSlotsButNeverWithinOne) {
    int a = 0, b = 0;
    const irr::u32 before = driver->getTextureCount();
    setDebugOutput(false);
    testing::internal::CaptureStdout();
    irr::video::ITexture* t0 = context->renderTargets()->requestRTT(&a, 0, 64);
    irr::video::ITexture* shared = context->renderTargets()->requestRTT(&b, 1, 64);  // another slot of another requester
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "lending a texture is nothing to tell in a normal run";
    ASSERT_NE(t0, nullptr);
    EXPECT_EQ(t0->getSize(), irr::core::dimension2d<irr::u32>(64, 64));
    EXPECT_EQ(t0->getColorFormat(), irr::video::ECF_A8R8G8B8);
    EXPECT_EQ(t0->getName().getPath(), "rtt0");
    EXPECT_EQ(shared, t0);

    irr::video::ITexture* t1 = context->renderTargets()->requestRTT(&b, 0, 64);  // slot 0 is taken in t0
    ASSERT_NE(t1, nullptr);
    EXPECT_NE(t1, t0);
    EXPECT_EQ(t1->getName().getPath(), "rtt1");
    irr::video::ITexture* t2 = context->renderTargets()->requestRTT(&a, 1, 32);  // another size
    EXPECT_NE(t2, t0);
    EXPECT_NE(t2, t1);
    EXPECT_EQ(context->renderTargets()->requestRTT(&a, 2, 64), t1);  // neither a nor slot 2 uses t1 yet
    irr::video::ITexture* t3 = context->renderTargets()->requestRTT(&b, 3, 64);  // b uses both 64-pixel textures
    ASSERT_NE(t3, nullptr);
    EXPECT_EQ(t3->getName().getPath(), "rtt3");
    EXPECT_EQ(context->renderTargets()->getSharedRTTCount(), 4);
    EXPECT_EQ(driver->getTextureCount(), before + 4);

    // Given back by every user, a texture leaves the driver.
    context->renderTargets()->removeRequest(t0, &a, 0);
    EXPECT_EQ(driver->getTextureCount(), before + 4);
    context->renderTargets()->removeRequest(t0, &b, 1);
    EXPECT_EQ(driver->getTextureCount(), before + 3);
    EXPECT_EQ(context->renderTargets()->getSharedRTTCount(), 3);
    context->renderTargets()->removeRequest(t0, &b, 1);  // no longer lent: ignored
    EXPECT_EQ(context->renderTargets()->getSharedRTTCount(), 3);
    // The next name counts the textures lent now, so an earlier name may come again.
    irr::video::ITexture* t4 = context->renderTargets()->requestRTT(&a, 0, 16);
    ASSERT_NE(t4, nullptr);
    EXPECT_EQ(t4->getName().getPath(), "rtt3");
}

TEST_F(PanelShellGLTest, TheSameRequesterNeverSharesWithItself) {
    int a = 0;
    irr::video::ITexture* first = context->renderTargets()->requestRTT(&a, 0, 64);
    irr::video::ITexture* second = context->renderTargets()->requestRTT(&a, 0, 64);
    irr::video::ITexture* third = context->renderTargets()->requestRTT(&a, 1, 64);
    EXPECT_NE(first, second);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
}

TEST_F(PanelShellGLTest, ALentTextureCanBeDrawnInto) {
    int a = 0;
    irr::video::ITexture* rtt = context->renderTargets()->requestRTT(&a, 0, 64);
    ASSERT_NE(rtt, nullptr);
    renderFrame([&] {
        driver->setRenderTarget(rtt, true, true, SColor(255, 0, 0, 255));
        driver->setRenderTarget(target, false, false);
        driver->setViewPort(rect<irr::s32>(0, 0, kWidth, kHeight));
        driver->draw2DImage(rtt, irr::core::position2d<irr::s32>(10, 10));
    });
    EXPECT_TRUE(colorNear(pixel(40, 40), SColor(255, 0, 0, 255))) << pixel(40, 40).color;
    EXPECT_TRUE(colorNear(pixel(100, 100), SColor(255, 0, 0, 0)));
}

TEST_F(PanelShellGLTest, ALentTextureKeepsItsOrientationUnlessTheMirrorFlagSaysOtherwise) {
    int a = 0;
    irr::video::ITexture* rtt = context->renderTargets()->requestRTT(&a, 0, 64);
    ASSERT_NE(rtt, nullptr);
    renderFrame([&] {
        // Upper half red, lower half blue, drawn into the lent texture ...
        driver->setRenderTarget(rtt, true, true, SColor(255, 0, 0, 255));
        driver->setViewPort(rect<irr::s32>(0, 0, 64, 64));
        driver->draw2DRectangle(SColor(255, 255, 0, 0), rect<irr::s32>(0, 0, 64, 32));
        driver->setRenderTarget(target, false, false);
        driver->setViewPort(rect<irr::s32>(0, 0, kWidth, kHeight));
        // ... and drawn on the screen the way panels draw textures.
        Drawer2D* drawer = context->getDrawer();
        drawer->setColor(SColor(255, 255, 255, 255));
        drawer->draw(rtt, rect<irr::s32>(100, 100, 164, 164));
    });
    const bool upright = colorNear(pixel(132, 110), SColor(255, 255, 0, 0)) &&
                         colorNear(pixel(132, 154), SColor(255, 0, 0, 255));
    const bool flipped = colorNear(pixel(132, 110), SColor(255, 0, 0, 255)) &&
                         colorNear(pixel(132, 154), SColor(255, 255, 0, 0));
    ASSERT_TRUE(upright || flipped) << pixel(132, 110).color << " " << pixel(132, 154).color;
    EXPECT_EQ(context->renderTargets()->shallMirrorRTTsVertically(), flipped);
}

// Draws its separators in white, as a panel kind asks for them.
class SeparatedPanel : public FakePanel {
public:
    using FakePanel::FakePanel;
    void render(rect<irr::s32> target) override {
        environment.drawPanelSeperator(target, SColor(0xFFFFFFFF));
    }
};

class SeparatedFactory : public FakeFactory {
public:
    using FakeFactory::FakeFactory;
    IPanel* Create() override { return new SeparatedPanel(context, name, log); }
};

TEST_F(PanelShellGLTest, SeparatorsAreDrawnOnlyWhereAPanelBordersAnother) {
    pm->addPanelFactory(new SeparatedFactory(context, "S", &calls));
    IniFile config;
    // 320 x 240: button height 14, panel band 0 to 226.
    config.setFromString(layoutText({{0, 0, false, 0, 0, 0.5, 1}, {0, 0, false, 0.5, 0, 1, 0.5},
                                     {0, 0, false, 0.5, 0.5, 1, 1}})
                             .c_str());
    pm->loadPanelSettingsFromIni(&config, nullptr, false, false);
    ASSERT_EQ(pm->getPanelRectangles()[1], rect<irr::s32>(160, 0, 320, 113));
    renderFrame([&] { pm->Render(); });
    auto white = [](SColor c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; };
    // The vertical border between the left and the right panels, and the horizontal one between the right two.
    EXPECT_GE(countPixels(159, 50, 162, 51, white), 1);
    EXPECT_GE(countPixels(250, 112, 251, 115, white), 1);
    // No lines along the screen edges or the band's ends (the separators above end there).
    EXPECT_EQ(countPixels(0, 0, 2, 240, white), 0);
    EXPECT_EQ(countPixels(0, 0, 150, 2, white) + countPixels(170, 0, 320, 2, white), 0);
    EXPECT_EQ(countPixels(318, 0, 320, 100, white) + countPixels(318, 120, 320, 240, white), 0);
    EXPECT_EQ(countPixels(0, 224, 150, 240, white) + countPixels(170, 224, 320, 240, white), 0);
    EXPECT_EQ(countPixels(20, 20, 150, 200, white), 0);
}

TEST_F(PanelShellGLTest, TheMessageBoxIsDrawnInTheColourOfItsClass) {
    int owner = 0;
    messages->setMessage(&owner, L"TRAFFIC", 3, -1);
    renderFrame([&] { pm->RenderAfterGUI(); });
    ASSERT_TRUE(messages->isMessageBoxShown());
    const rect<irr::s32> box = messages->getMessageBoxRect();
    const SColor fill = pixel(box.LowerRightCorner.X - 4, box.getCenter().Y);
    // Opaque red: at alpha 200 over black the black text read 3.5 : 1.
    EXPECT_NEAR(fill.getRed(), 255, 8) << fill.color;
    EXPECT_LT(fill.getGreen(), 8u);
    // The text is drawn in black inside the box.
    auto dark = [](SColor c) { return c.getRed() < 60; };
    EXPECT_GT(countPixels(box.UpperLeftCorner.X + 5, box.UpperLeftCorner.Y + 5, box.LowerRightCorner.X - 10,
                          box.LowerRightCorner.Y - 5, dark),
              5);
    // Outside the box nothing is drawn.
    EXPECT_TRUE(colorNear(pixel(5, 5), SColor(255, 0, 0, 0)));
}
