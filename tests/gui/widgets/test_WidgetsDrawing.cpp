// Widgets drawn by OpenGL (Xvfb): pixels of lists, highlights, scroll bars, images and spinning images.
#include "WidgetTestSupport.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/SpinningGUIImage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;

namespace {

const video::SColor kHighlight(255, 255, 170, 0);
const video::SColor kBlack(255, 0, 0, 0);

bool near(video::SColor a, video::SColor b) { return colorNear(a, b, 12); }

}  // namespace

class WidgetsGLTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        TestClock::install();
        env = device->getGUIEnvironment();
        Drawer2D::initStaticVars();
        drawer = new Drawer2D(device);
        // A white disc: as a nine-patch it gives rounded corners.
        ninePatch = makeTexture("disc", 16, 16, [](u32 x, u32 y) {
            const f32 dx = static_cast<f32>(x) - 7.5f, dy = static_cast<f32>(y) - 7.5f;
            return std::sqrt(dx * dx + dy * dy) <= 8.0f ? video::SColor(255, 255, 255, 255)
                                                        : video::SColor(0, 255, 255, 255);
        });
        skin = new TestSkin(env->createSkin(gui::EGST_WINDOWS_METALLIC), drawer, device, nullptr, ninePatch);
        env->setSkin(skin);
        skin->drop();
        skin->setColor(gui::EGDC_HIGH_LIGHT, kHighlight);
    }
    void TearDown() override {
        if (device) {
            env->clear();
            delete drawer;
        }
        TestClock::uninstall();
        GLDeviceTest::TearDown();
    }

    void post(EMOUSE_INPUT_EVENT kind, s32 x, s32 y) { device->postEventFromUser(widgetMouseEvent(kind, x, y)); }
    void tap(s32 x, s32 y) {
        post(EMIE_LMOUSE_PRESSED_DOWN, x, y);
        post(EMIE_LMOUSE_LEFT_UP, x, y);
    }
    void drawGUI() { renderFrame([&] { env->drawAll(); }); }

    video::ITexture* solid(const char* name, video::SColor c, u32 w = 8, u32 h = 8) {
        return makeTexture(name, w, h, [c](u32, u32) { return c; });
    }
    template <class T>
    static T* adopt(T* e) {
        e->drop();
        return e;
    }

    gui::IGUIEnvironment* env = nullptr;
    Drawer2D* drawer = nullptr;
    TestSkin* skin = nullptr;
    video::ITexture* ninePatch = nullptr;
};

TEST_F(WidgetsGLTest, ScrolledListWithScrollBarAndSelection) {
    const video::SColor colors[4] = {video::SColor(255, 220, 40, 40), video::SColor(255, 40, 200, 60),
                                     video::SColor(255, 60, 100, 230), video::SColor(255, 200, 60, 200)};
    video::ITexture* squares[4];
    video::ITexture* stripes[4];
    for (int i = 0; i < 4; ++i) {
        squares[i] = solid(("square" + std::to_string(i)).c_str(), colors[i]);
        stripes[i] = solid(("stripe" + std::to_string(i)).c_str(), colors[(i + 2) % 4], 32, 8);
    }
    auto* listColumn = adopt(new AggregateGUIElement(env, 0.92f, 1, 0.92f, 1, false, false, true, {}, {}, false,
                                                     kStylePaneOnly, nullptr, nullptr, R(0, 0, 1, 1)));
    for (int i = 0; i < 8; ++i) {
        auto* spacer = adopt(new EmptyGUIElement(env, 0.05f, 1, 0.05f, 1, false, false, -1, nullptr, nullptr,
                                                 R(0, 0, 1, 1)));
        auto* icon = adopt(new BeautifulGUIImage(drawer, squares[i % 4], env, 0.2f, true, -1,
                                                 video::SColor(255, 255, 255, 255), nullptr, nullptr, R(0, 0, 1, 1)));
        auto* gap = adopt(new EmptyGUIElement(env, 0.05f, 1, 0.05f, 1, false, false, -1, nullptr, nullptr,
                                              R(0, 0, 1, 1)));
        auto* label = adopt(new BeautifulGUIImage(drawer, stripes[i % 4], env, 0.6f, true, -1,
                                                  video::SColor(255, 255, 255, 255), nullptr, nullptr, R(0, 0, 1, 1)));
        auto* row = adopt(new AggregateGUIElement(env, 0.25f, 1, 0.25f, 1, false, true, false,
                                                  {spacer, icon, gap, label}, {}, true, kStyleHighlightOnly, nullptr,
                                                  nullptr, R(0, 0, 1, 1)));
        listColumn->addSubElement(row);
    }
    auto* bar = adopt(new ScrollBar(env, 0.08f, false, kStyleImageScrollBar, nullptr, nullptr, R(0, 0, 1, 1)));
    listColumn->linkToScrollBar(bar);
    adopt(new AggregateGUIElement(env, 1, 1, 1, 1, false, true, false, {listColumn, bar}, {}, false, kStyleNeither,
                                  nullptr, nullptr, R(0, 0, kWidth, kHeight)));
    drawGUI();  // first layout

    // Select the second row, then drag the list up by 40 pixels.
    tap(150, 90);
    TestClock::advance(1.0);
    post(EMIE_LMOUSE_PRESSED_DOWN, 150, 200);
    post(EMIE_MOUSE_MOVED, 150, 160);
    post(EMIE_LMOUSE_LEFT_UP, 150, 160);
    TestClock::advance(1.0);
    drawGUI();
    drawGUI();
    ASSERT_TRUE(saveFrame("/tmp/widgets.png"));

    EXPECT_EQ(listColumn->getSingleSelected(nullptr), 1);
    // The list's slot is 239 high, so its length is 238 and its range 4 * 238 - 238.
    EXPECT_NEAR(bar->getPos(), 40.0f / 238.0f, 1e-6);
    // Row 1 now spans y 20..80: its margin shows the highlight; row 2's does not.
    EXPECT_TRUE(near(pixel(7, 50), kHighlight)) << std::hex << pixel(7, 50).color;
    EXPECT_FALSE(near(pixel(7, 110), kHighlight));
    // The icons keep their colours, drawn over the highlight.
    EXPECT_TRUE(near(pixel(44, 50), colors[1])) << std::hex << pixel(44, 50).color;
    EXPECT_TRUE(near(pixel(44, 110), colors[2])) << std::hex << pixel(44, 110).color;
    // Thumb of 25 pixels, 36 below the top of a 240-pixel bar; the track below it.
    EXPECT_TRUE(near(pixel(306, 48), video::SColor(TestSkin::kThumbColor))) << std::hex << pixel(306, 48).color;
    EXPECT_TRUE(near(pixel(306, 150), video::SColor(TestSkin::kTrackColor))) << std::hex << pixel(306, 150).color;
    EXPECT_FALSE(near(pixel(306, 150), video::SColor(TestSkin::kThumbColor)));
    // Drawing images left the viewport as it was.
    EXPECT_EQ(driver->getViewPort(), R(0, 0, kWidth, kHeight));
}

TEST_F(WidgetsGLTest, ImagesKeepTheirShapeAndAreCutAtTheirContainer) {
    const video::SColor red(255, 255, 0, 0);
    video::ITexture* wide = solid("wide", red, 64, 32);
    // A scrollable column at y 60..181 holding three images of 2:1 in 300 x 120 slots.
    auto* column = adopt(new AggregateGUIElement(env, 1, 1, 1, 1, false, false, true, {}, {}, false, kStyleNeither,
                                                 nullptr, nullptr, R(10, 60, 311, 181)));
    for (int i = 0; i < 3; ++i) {
        column->addSubElement(adopt(new BeautifulGUIImage(drawer, wide, env, 1.0f, true, -1,
                                                          video::SColor(255, 255, 255, 255), nullptr, nullptr,
                                                          R(0, 0, 1, 1))));
    }
    drawGUI();
    // 240 x 120, centred in the 300-wide slot: x 40..280 of the screen.
    EXPECT_TRUE(near(pixel(45, 120), red));
    EXPECT_TRUE(near(pixel(275, 120), red));
    EXPECT_TRUE(near(pixel(35, 120), kBlack));
    EXPECT_TRUE(near(pixel(285, 120), kBlack));

    // Half a slot up: the first image stands out of the column's top and is cut there.
    column->setScrollPosition(60.0f / 240.0f, false);
    drawGUI();
    EXPECT_TRUE(near(pixel(150, 62), red));
    EXPECT_EQ(countPixels(0, 0, kWidth, 59, [&](video::SColor c) { return near(c, red); }), 0);
    EXPECT_EQ(countPixels(0, 182, kWidth, kHeight, [&](video::SColor c) { return near(c, red); }), 0);
}

TEST_F(WidgetsGLTest, CornerColoursTintTheImage) {
    video::ITexture* white = solid("white", video::SColor(255, 255, 255, 255));
    auto* img = adopt(new BeautifulGUIImage(drawer, white, env, 1.0f, false, -1, video::SColor(255, 255, 255, 255),
                                            nullptr, nullptr, R(100, 100, 200, 200)));
    img->setColor(video::SColor(255, 0, 0, 255));
    img->setColor(0, video::SColor(255, 255, 0, 0));
    drawGUI();
    EXPECT_GT(pixel(102, 102).getRed(), 200u);
    EXPECT_LT(pixel(102, 102).getBlue(), 60u);
    EXPECT_GT(pixel(197, 197).getBlue(), 200u);
    EXPECT_LT(pixel(197, 197).getRed(), 60u);
}

TEST_F(WidgetsGLTest, SpinningImageTurnsWithTheClock) {
    const video::SColor red(255, 255, 0, 0), blue(255, 0, 0, 255), black(255, 0, 0, 0);
    // Red above, blue below.
    video::ITexture* halves = makeTexture("halves", 32, 32, [&](u32, u32 y) { return y < 16 ? red : blue; });
    auto* spinner = new SpinningGUIImage(0.25, drawer, halves, env, 1.0f, true, -1, video::SColor(255, 255, 255, 255),
                                         nullptr, nullptr, R(100, 60, 200, 160));
    spinner->drop();
    // The centre is (150, 110); probes 25 pixels from it in the four directions.
    auto probe = [&](int dx, int dy) { return pixel(150 + dx, 110 + dy); };

    TestClock::now() = 0.0;
    drawGUI();  // 0 s: upright
    EXPECT_TRUE(colorNear(probe(0, -25), red)) << std::hex << probe(0, -25).color;
    EXPECT_TRUE(colorNear(probe(0, 25), blue));

    TestClock::now() = 1.0;  // a quarter turn: the top goes to the left
    drawGUI();
    EXPECT_TRUE(colorNear(probe(-25, 0), red)) << std::hex << probe(-25, 0).color;
    EXPECT_TRUE(colorNear(probe(25, 0), blue)) << std::hex << probe(25, 0).color;
    // The viewport is back for whatever is drawn next.
    EXPECT_EQ(driver->getViewPort(), R(0, 0, kWidth, kHeight));

    TestClock::now() = 0.5;  // 45 degrees: the corners reach out of the slot and are cut
    drawGUI();
    EXPECT_TRUE(colorNear(pixel(150, 62), red));
    EXPECT_EQ(countPixels(0, 0, kWidth, 59, [&](video::SColor c) { return !colorNear(c, black); }), 0);
    EXPECT_EQ(countPixels(0, 0, 99, kHeight, [&](video::SColor c) { return !colorNear(c, black); }), 0);
}
