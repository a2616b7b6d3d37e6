// A real OpenGL window (Xvfb in CI) with the widget context the text inputs
// need: the drawer, the product's Roboto font and the application home at the
// source tree, so that the key pictures load.
#pragma once

#include "gui/draw/Drawer2D.h"
#include "gui/draw/FontTestSupport.h"
#include "gui/widgets/TextInputTestSupport.h"
#include "support/EngineFixtures.h"

#include <memory>

class TextEntryDrawingTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Drawer2D::initStaticVars();
        drawer = std::make_unique<Drawer2D>(device);
        fonts = std::make_unique<FontManagerHolder>(device);
        context = std::make_unique<text_input_test::FilteringAppContext>(device, kButtonWidth, kButtonHeight,
                                                                         QUARVEN_SOURCE_DIR);
        context->drawer = drawer.get();
        context->font = fonts->manager->getFont(productFontPath("Roboto/Roboto.fnt").c_str());
        ASSERT_NE(context->font, nullptr);
        device->setEventReceiver(context.get());
        env = device->getGUIEnvironment();
    }
    void TearDown() override {
        if (device) {
            device->setEventReceiver(nullptr);
            env->clear();
        }
        context.reset();
        fonts.reset();
        drawer.reset();
        GLDeviceTest::TearDown();
    }

    // Small enough that the keyboards' height follows the half-screen limit.
    static constexpr int kButtonWidth = 20;
    static constexpr int kButtonHeight = 20;

    std::unique_ptr<Drawer2D> drawer;
    std::unique_ptr<FontManagerHolder> fonts;
    std::unique_ptr<text_input_test::FilteringAppContext> context;
    irr::gui::IGUIEnvironment* env = nullptr;
};
