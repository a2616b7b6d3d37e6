#include "gui/draw/EngineCompat.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/PolyShaderCallback.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

using namespace irr;

TEST(EngineCompat, TouchEventsRoundTrip) {
    const TouchInput cases[] = {
        {0, 0, 0, ETIE_PRESSED_DOWN},
        {1, 1279, 719, ETIE_MOVED},
        {7, -20, -1, ETIE_LEFT_UP},
        {255, 32767, -32768, ETIE_MOVED},
    };
    for (const TouchInput& t : cases) {
        const SEvent e = makeTouchEvent(t);
        EXPECT_EQ(e.EventType, EET_USER_EVENT);
        TouchInput back;
        ASSERT_TRUE(readTouchEvent(e, &back));
        EXPECT_EQ(back.id, t.id);
        EXPECT_EQ(back.X, t.X);
        EXPECT_EQ(back.Y, t.Y);
        EXPECT_EQ(back.Event, t.Event);
    }
    // Points beyond 16 bits are clamped, not wrapped to the other screen edge.
    TouchInput far;
    ASSERT_TRUE(readTouchEvent(makeTouchEvent({0, 100000, -100000, ETIE_MOVED}), &far));
    EXPECT_EQ(far.X, 32767);
    EXPECT_EQ(far.Y, -32768);
}

TEST(EngineCompat, OtherEventsAreNoTouches) {
    SEvent user{};
    user.EventType = EET_USER_EVENT;
    user.UserEvent.UserData1 = 42;
    EXPECT_FALSE(readTouchEvent(user, nullptr));
    SEvent key{};
    key.EventType = EET_KEY_INPUT_EVENT;
    key.KeyInput.Key = kKeyBrowserBack;
    EXPECT_FALSE(readTouchEvent(key, nullptr));
    EXPECT_EQ(static_cast<int>(kKeyBrowserBack), 0xA6);
    EXPECT_EQ(static_cast<int>(kGuiEventToolkitChanged), 31);
}

class EngineCompatNullTest : public NullDeviceTest {};

TEST_F(EngineCompatNullTest, TrulyVisibleNeedsEveryAncestorVisible) {
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    gui::IGUIElement* outer = env->addTab(core::rect<s32>(0, 0, 100, 100));
    gui::IGUIElement* inner = env->addTab(core::rect<s32>(0, 0, 50, 50), outer);
    gui::IGUIElement* leaf = env->addButton(core::rect<s32>(0, 0, 10, 10), inner);
    EXPECT_TRUE(isTrulyVisible(leaf));
    outer->setVisible(false);
    EXPECT_TRUE(leaf->isVisible());
    EXPECT_FALSE(isTrulyVisible(leaf));
    outer->setVisible(true);
    leaf->setVisible(false);
    EXPECT_FALSE(isTrulyVisible(leaf));
    EXPECT_FALSE(isTrulyVisible(nullptr));
}

TEST_F(EngineCompatNullTest, MaterialHelpers) {
    video::SMaterial m;
    setDepthWrite(m, false);
    EXPECT_FALSE(getDepthWrite(m));
    EXPECT_EQ(kMaterialTextureLayers, video::MATERIAL_MAX_TEXTURES);
    // Built-in materials keep their own blending.
    m.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    enableShaderMaterialBlending(driver, m);
    EXPECT_EQ(m.BlendOperation, video::EBO_NONE);
    // An id the driver does not know changes nothing.
    m.MaterialType = static_cast<video::E_MATERIAL_TYPE>(500);
    enableShaderMaterialBlending(driver, m);
    EXPECT_EQ(m.BlendOperation, video::EBO_NONE);
    EXPECT_TRUE(beginSceneClearColorAndDepth(driver, video::SColor(255, 1, 2, 3)));
    driver->endScene();
}

class EngineCompatGLTest : public GLDeviceTest {};

TEST_F(EngineCompatGLTest, TransparentShaderMaterialsAskForBlending) {
    Drawer2D::initStaticVars();
    Drawer2D drawer(device);
    Drawer2D::MeshBuffer mb;
    Drawer2D::PointList line;
    line.push_back(core::vector2d<f32>(0, 0));
    line.push_back(core::vector2d<f32>(10, 0));
    drawer.fillPolygonMeshBuffer(&mb, line, video::SColor(255, 255, 255, 255), 2.0f, 1.0f, nullptr, false, 0.5f, true,
                                 0.0f);
    video::SMaterial m = mb.Material;
    ASSERT_GT(static_cast<u32>(m.MaterialType), static_cast<u32>(video::EMT_ONETEXTURE_BLEND));
    enableShaderMaterialBlending(driver, m);
    EXPECT_EQ(m.BlendOperation, video::EBO_ADD);

    // A shader on an opaque base stays unblended.
    video::IGPUProgrammingServices* gpu = driver->getGPUProgrammingServices();
    const s32 solid = gpu->addHighLevelShaderMaterial(kPolygonVertexShader, "main", video::EVST_VS_2_0,
                                                      "void main() { gl_FragColor = vec4(1.0); }\n", "main",
                                                      video::EPST_PS_2_0, nullptr, video::EMT_SOLID, 0);
    ASSERT_GE(solid, 0);
    video::SMaterial s;
    s.MaterialType = static_cast<video::E_MATERIAL_TYPE>(solid);
    enableShaderMaterialBlending(driver, s);
    EXPECT_EQ(s.BlendOperation, video::EBO_NONE);
}
