// The focus frame of the input device: when it shows, how it fades, when it
// goes off, and the cyan outline it leaves in the picture.
#include "gui/draw/Drawer2D.h"
#include "gui/widgets/DrawFocusGUIElement.h"
#include "support/EngineFixtures.h"

using namespace irr;

namespace {

core::rect<s32> at(s32 x, s32 y, s32 w = 120, s32 h = 40) { return core::rect<s32>(x, y, x + w, y + h); }

class FocusFrameTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        env = device->getGUIEnvironment();
        frame = new DrawFocusGUIElement(env, nullptr, [this] { return now; });
        frame->drop();
    }

    gui::IGUIEnvironment* env = nullptr;
    DrawFocusGUIElement* frame = nullptr;
    double now = 100.0;
};

} // namespace

TEST(FocusFrameFade, OpaqueAtTheMoveAndHalfAfterASecond) {
    const struct {
        double elapsed;
        u32 alpha;
    } cases[] = {{0.0, 255}, {0.25, 223}, {0.5, 191}, {0.75, 159}, {0.99, 128}, {1.0, 128}, {30.0, 128},
                 {1e12, 128}, {-0.5, 255}, {-1e12, 255}};
    for (const auto& c : cases) EXPECT_EQ(DrawFocusGUIElement::alphaAfter(c.elapsed), c.alpha) << c.elapsed;
}

TEST_F(FocusFrameTest, AnEmptyElementUnderTheRootWithItsLineWidth) {
    EXPECT_EQ(frame->getParent(), env->getRootGUIElement());
    EXPECT_EQ(frame->getType(), gui::EGUIET_ELEMENT);
    EXPECT_EQ(frame->getID(), -1);
    // Made with an empty rectangle; the engine gives every element at least one pixel.
    EXPECT_EQ(frame->getAbsolutePosition(), core::rect<s32>(0, 0, 1, 1));
    EXPECT_FALSE(frame->isActive());
    EXPECT_NEAR(frame->getLineWidth(), std::sqrt(1280.0 * 720.0) * 0.0025, 1e-5);
    EXPECT_EQ(env->getRootGUIElement()->getElementFromPoint({0, 0}), env->getRootGUIElement())
        << "never takes a tap";
}

TEST_F(FocusFrameTest, GoesOffWithTheFocusAndStaysOffUntilSwitchedOn) {
    gui::IGUIWindow* w = env->addWindow(at(100, 100, 500, 400), false, L"w");
    gui::IGUIButton* b = env->addButton(at(10, 40), w, -1, L"b");
    env->setFocus(b);
    env->drawAll();
    EXPECT_FALSE(frame->isActive()) << "off before the first rotary step, though a button has the focus";

    struct Case {
        const char* name;
        std::function<void()> lose;
        std::function<void()> restore;
    };
    gui::IGUIStaticText* text = env->addStaticText(L"t", at(10, 200), false, true, w);
    const Case cases[] = {
        {"hidden", [&] { b->setVisible(false); }, [&] { b->setVisible(true); }},
        {"window hidden", [&] { w->setVisible(false); }, [&] { w->setVisible(true); }},
        {"disabled", [&] { b->setEnabled(false); }, [&] { b->setEnabled(true); }},
        {"moved outside", [&] { b->setRelativePosition(at(600, 40)); }, [&] { b->setRelativePosition(at(10, 40)); }},
        {"focus to another kind", [&] { env->setFocus(text); }, [&] { env->setFocus(b); }},
        {"focus removed", [&] { env->removeFocus(env->getFocus()); }, [&] { env->setFocus(b); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->setActive(true);
        env->drawAll();
        ASSERT_TRUE(frame->isActive());
        c.lose();
        env->drawAll();
        EXPECT_FALSE(frame->isActive());
        c.restore();
        env->drawAll();
        EXPECT_FALSE(frame->isActive()) << "back only with the next rotary step";
    }
}

namespace {

class FocusFrameGLTest : public GLDeviceTest {
protected:
    // Large enough for a line width of the cockpit's screens.
    FocusFrameGLTest() {
        frameWidth = 1280;
        frameHeight = 720;
    }
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        env = device->getGUIEnvironment();
        Drawer2D::initStaticVars();
        drawer = new Drawer2D(device);
        frame = new DrawFocusGUIElement(env, drawer, [this] { return now; });
        frame->drop();
    }
    void TearDown() override {
        if (device) {
            env->clear();
            delete drawer;
        }
        GLDeviceTest::TearDown();
    }

    gui::IGUIEnvironment* env = nullptr;
    Drawer2D* drawer = nullptr;
    DrawFocusGUIElement* frame = nullptr;
    double now = 100.0;
};

bool isCyan(video::SColor c, u32 least, u32 most) {
    return c.getRed() < 40 && c.getGreen() >= least && c.getGreen() <= most && c.getBlue() >= least &&
           c.getBlue() <= most;
}

} // namespace

TEST_F(FocusFrameGLTest, CyanOutlineAroundTheFocusedButtonFadesToHalf) {
    // A black element under the button keeps the frame's blend on black.
    gui::IGUIButton* b = env->addButton(at(100, 100), nullptr, -1, L"");
    b->setDrawBorder(false);
    env->setFocus(b);
    frame->setActive(true);
    frame->setLastFocusChange(now);
    renderFrame([&] { env->drawAll(); });
    // Probes on each side of the outline, inside the button's edges; the middle stays clear.
    const int probes[][2] = {{101, 120}, {219, 120}, {160, 101}, {160, 139}};
    auto count = [&](int x, int y, u32 least, u32 most) {
        return countPixels(x - 3, y - 3, x + 4, y + 4, [&](video::SColor c) { return isCyan(c, least, most); });
    };
    for (const auto& p : probes) EXPECT_GT(count(p[0], p[1], 230, 255), 0) << p[0] << "," << p[1] << " opaque";
    EXPECT_FALSE(isCyan(pixel(160, 120), 40, 255)) << "the frame never covers the element's middle";
    EXPECT_FALSE(isCyan(pixel(50, 50), 40, 255));
    now += 1.5;
    renderFrame([&] { env->drawAll(); });
    for (const auto& p : probes) {
        EXPECT_EQ(count(p[0], p[1], 230, 255), 0) << p[0] << "," << p[1] << " no longer opaque";
        EXPECT_GT(count(p[0], p[1], 100, 160), 0) << p[0] << "," << p[1] << " at half opacity";
    }
    EXPECT_TRUE(frame->isActive());
}
