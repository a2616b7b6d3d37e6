// The progress page and the manual on a real OpenGL window (Xvfb: xvfb-run -a
// -s "-screen 0 1280x720x24"). Their frames are drawn into a render target of
// the window's size and read back, so windows of other test programs on the
// same display cannot get in the way.
#include "core/Context.h"
#include "core/Installation.h"
#include "core/ProgressDialog.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/EngineCompat.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "support/AcceptedPreferences.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <functional>
#include <vector>

#include <X11/Xlib.h>

using namespace irr;
using video::SColor;

namespace {

constexpr u32 kW = 1024;
constexpr u32 kH = 576;

class DialogPixelsTest : public GLDeviceTest {
protected:
    void SetUp() override {
        openDevice(kW, kH);
        if (!device) return;
        // Drawn into a render target: the window itself goes off the screen,
        // out of the way of tests that read other windows back from the X server.
        const video::SExposedVideoData data = driver->getExposedVideoData();
        Display* x11 = static_cast<Display*>(data.OpenGLLinux.X11Display);
        XMoveWindow(x11, data.OpenGLLinux.X11Window, 4000, 4000);
        XSync(x11, False);

        const std::string root = home.path("");
        std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", home.path("media"));
        home.write("Logs/.keep", "");
        acceptPreferences(home.path());
        home.write("data/data.ini", "Vendor = Quarven\nBackgrounds = " + root + "\nTerrain = " + root +
                                        "\nData = " + root + "\nLogs = " + root + "\nSubId = \n");
        home.write(firstStartMarkerPath(root).substr(root.size()), "");
        program = home.path("quarven");
        context = new Context(device, program.c_str(), false);
        frame = driver->addRenderTargetTexture(core::dimension2d<u32>(kW, kH), "frame", video::ECF_A8R8G8B8);
        ASSERT_NE(frame, nullptr) << "the OpenGL driver gives no render target";
    }

    void TearDown() override {
        delete context;
        context = nullptr;
        GLDeviceTest::TearDown();
    }

    // Runs draw, which begins and ends its own frame(s), with the frames going
    // into the render target; then reads the target back (top row first).
    void capture(const std::function<void()>& draw) {
        driver->setRenderTarget(frame, true, true, SColor(255, 0, 0, 0));
        draw();
        driver->setRenderTarget(nullptr, false, false);
        video::IImage* image = driver->createImage(frame, core::position2d<s32>(0, 0), frame->getSize());
        ASSERT_NE(image, nullptr);
        screen.assign(kW * kH, SColor(0));
        for (u32 y = 0; y < kH; ++y)
            for (u32 x = 0; x < kW; ++x) screen[y * kW + x] = image->getPixel(x, y);
        image->drop();
    }

    void save(const std::string& path) {
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(kW, kH));
        for (u32 y = 0; y < kH; ++y)
            for (u32 x = 0; x < kW; ++x) image->setPixel(x, y, at(x, y));
        driver->writeImageToFile(image, path.c_str());
        image->drop();
    }
    SColor at(int x, int y) const { return screen[static_cast<size_t>(y) * kW + x]; }
    int count(int x0, int y0, int x1, int y1, const std::function<bool(SColor)>& pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(at(x, y));
        return n;
    }
    static bool bright(SColor c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }
    static bool lit(SColor c) { return c.getRed() + c.getGreen() + c.getBlue() > 150; }

    TempDir home;
    std::string program;
    Context* context = nullptr;
    video::ITexture* frame = nullptr;
    std::vector<SColor> screen;
};

}  // namespace

TEST_F(DialogPixelsTest, ProgressPageBlackGroundTextBarAndTurningSymbol) {
    ProgressDialog dialog(context);
    double now = 4.9;
    dialog.setClock([&] { return now; });
    dialog.hideOtherGUI();
    const int w = kW, h = kH, bh = context->getRecommendedButtonHeight();

    // 72 degrees a second: at 5 s the symbol stands as drawn, at 6.25 s it has turned a quarter.
    std::vector<std::vector<SColor>> symbols;
    for (const double t : {5.0, 6.25}) {
        now = t;
        capture([&] { ASSERT_FALSE(dialog.renderAll(L"Building the chart index", 0.25)); });
        if (const char* dump = std::getenv("QUARVEN_DUMP_PIXELS")) save(std::string(dump) + std::to_string(t) + ".png");
        EXPECT_EQ(at(3, 3).color & 0xffffff, 0u) << "black ground";
        EXPECT_EQ(at(w - 3, h - 3).color & 0xffffff, 0u);
        EXPECT_GT(count(0, 0, w, h / 2, bright), 100) << "white text in the upper half";
        EXPECT_EQ(count(0, h / 2 + 3 * bh / 2 + 2, w, h, lit), 0) << "nothing below the bar";

        // The bar from w/4 to 3w/4, a quarter filled inside its margin.
        const int barMid = h / 2 + bh + bh / 4;
        const int m = bh / 2 / 5;  // 0.2 of the bar's height
        const int inner = w / 2 - 2 * m, filledTo = w / 4 + m + inner / 4;
        EXPECT_TRUE(lit(at(w / 4 + m + 3, barMid)));
        EXPECT_TRUE(lit(at(filledTo - 3, barMid)));
        EXPECT_FALSE(lit(at(filledTo + 5, barMid))) << "filled in proportion";
        EXPECT_FALSE(lit(at(3 * w / 4 - m - 5, barMid)));
        EXPECT_TRUE(lit(at(3 * w / 4, barMid))) << "outline";

        std::vector<SColor> symbol;
        for (int y = h / 2 - bh / 2; y < h / 2 + bh / 2; ++y)
            for (int x = w / 2 - bh / 2; x < w / 2 + bh / 2; ++x) symbol.push_back(at(x, y));
        symbols.push_back(symbol);
    }
    // The brightest dot leads: at the top first, then a quarter turn away (left or right).
    auto brightest = [&](const std::vector<SColor>& s) {
        size_t best = 0;
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i].getLuminance() > s[best].getLuminance()) best = i;
        return core::position2d<s32>(static_cast<s32>(best % bh) - bh / 2, static_cast<s32>(best / bh) - bh / 2);
    };
    const core::position2d<s32> first = brightest(symbols[0]), second = brightest(symbols[1]);
    EXPECT_GT(symbols[0][(first.Y + bh / 2) * bh + first.X + bh / 2].getLuminance(), 100.0f) << "the symbol is drawn";
    EXPECT_LT(first.Y, -bh / 4) << "upright at 5 s: " << first.X << "," << first.Y;
    EXPECT_LE(std::abs(first.X), bh / 6);
    EXPECT_GT(std::abs(second.X), bh / 4) << "turned a quarter at 6.25 s: " << second.X << "," << second.Y;
    EXPECT_LE(std::abs(second.Y), bh / 6);
}

TEST_F(DialogPixelsTest, TheManualCoversThePage) {
    PanelManager* pm = context->panelManager();
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    const SColor page = context->skin()->getBackgroundColor();
    // One frame as the frame loop draws it.
    auto drawFrame = [&] {
        beginSceneClearColorAndDepth(driver, page);
        driver->setViewPort(core::rect<s32>(0, 0, kW, kH));
        pm->Render();
        env->drawAll();
        pm->RenderAfterGUI();
        driver->endScene();
    };
    capture(drawFrame);
    const core::rect<s32> text = pm->getManual().text()->getAbsolutePosition();
    const core::position2d<s32> probe(text.UpperLeftCorner.X + 20, text.getCenter().Y);
    EXPECT_TRUE(colorNear(at(probe.X, probe.Y), page, 3)) << "the page before";

    pm->getManual().show();
    capture(drawFrame);
    if (const char* dump = std::getenv("QUARVEN_DUMP_PIXELS")) save(std::string(dump) + "manual.png");
    EXPECT_FALSE(colorNear(at(probe.X, probe.Y), page, 3)) << "the manual's pane over the page";
    EXPECT_FALSE(colorNear(at(probe.X, probe.Y), SColor(255, 0, 0, 0), 3));
    gui::IGUIElement* ok = nullptr;
    for (gui::IGUIElement* c : pm->getManual().text()->getParent()->getChildren())
        if (c->getType() == gui::EGUIET_BUTTON) ok = c;
    ASSERT_NE(ok, nullptr);
    const core::rect<s32> r = ok->getAbsolutePosition();
    EXPECT_FALSE(colorNear(at(r.getCenter().X, r.UpperLeftCorner.Y + 3), at(r.UpperLeftCorner.X - 10, r.UpperLeftCorner.Y + 3), 3))
        << "the Ok button stands out from the window";
}
