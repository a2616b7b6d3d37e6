// The sensor set-up window drawn on a real OpenGL device at 1280 x 720 (Xvfb in
// CI): the rectangles come from the window's own elements, and the pixels
// inside them must show what the layout promises in each mode (a pane drawn
// over the clear colour, grey button faces with their labels, list rows).
#include "ModalHostTestSupport.h"

#include <irrlicht.h>

using namespace irr;

namespace {

const video::SColor kClear(255, 255, 0, 255);  // a colour the window never draws

class SetupWindowPixelTest : public GLDeviceTest, protected ModalManagerParts {
protected:
    static constexpr u32 kW = 1280;
    static constexpr u32 kH = 720;

    void SetUp() override {
        openDevice(kW, kH);
        if (!device) return;
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
        frame = driver->addRenderTargetTexture(core::dimension2d<u32>(kW, kH), "setup", video::ECF_A8R8G8B8);
        ASSERT_NE(frame, nullptr) << "the OpenGL driver gives no render target";
        startManager(device);
        manager->addSensorFactory(new FakeSensorFactory("GPS box", {ISensorData::Type(4)}, &journal));
        manager->addSensorFactory(new FakeSensorFactory("AHRS box", {ISensorData::Type(4), ISensorData::Type(5)}, &journal));
        // The engine's default skin is translucent; the cockpit's is not, and
        // the probes must see the window's own colours, not the clear colour through them.
        gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
        for (s32 i = 0; i < gui::EGDC_COUNT; ++i) {
            video::SColor c = skin->getColor(static_cast<gui::EGUI_DEFAULT_COLOR>(i));
            c.setAlpha(255);
            skin->setColor(static_cast<gui::EGUI_DEFAULT_COLOR>(i), c);
        }
        manager->initScreenRelated();
    }
    void TearDown() override {
        if (image) image->drop();
        stopManager();
        GLDeviceTest::TearDown();
    }

    // Draws the GUI into the render target and keeps the frame read back.
    void capture() {
        beginSceneClearColorAndDepth(driver, kClear);
        driver->setRenderTarget(frame, true, true, kClear);
        setFrameTarget(frame);
        driver->setViewPort(core::rect<s32>(0, 0, kW, kH));
        device->getGUIEnvironment()->drawAll();
        setFrameTarget(nullptr);
        driver->setRenderTarget(nullptr, false, false);
        driver->endScene();
        if (image) image->drop();
        image = driver->createImage(frame, core::position2d<s32>(0, 0), frame->getSize());
    }

    // Opens the window on `text`, runs `atFrame` after each drawn frame until it returns true, then cancels.
    void runWindow(const char* text, const std::function<bool(int)>& atFrame) {
        IniFile cfg;
        cfg.setFromString(text);
        host.onFrame = [&](int n) {
            if (atFrame(n)) host.click(manager->getSetupElement("bcancel"));
        };
        manager->selectSensorSettings(&cfg);
        EXPECT_FALSE(host.timedOut) << "the window did not end";
    }

    // With QUARVEN_TEST_FRAMES set, the frame is kept there for a reader.
    void keepFrame(const char* name) {
        if (const char* dir = std::getenv("QUARVEN_TEST_FRAMES"))
            driver->writeImageToFile(image, (std::string(dir) + "/" + name).c_str());
    }

    struct Probe {
        int covered = 0;  // pixels of the rectangle not left at the clear colour
        int total = 0;
        int grey = 0;     // pixels with r = g = b (within 12): button faces and frames
        int dark = 0;     // pixels darker than 80 on every channel: label and row text
        int light = 0;    // pixels lighter than 240 on every channel: list panes
    };
    Probe probe(const char* id) {
        Probe p;
        gui::IGUIElement* element = manager->getSetupElement(id);
        if (!element || !image) {
            ADD_FAILURE() << id << " missing or no frame";
            return p;
        }
        core::rect<s32> r = element->getAbsolutePosition();
        r.clipAgainst(core::rect<s32>(0, 0, kW, kH));
        // One pixel in from the edges: the probe is about the inside.
        for (s32 y = r.UpperLeftCorner.Y + 1; y < r.LowerRightCorner.Y - 1; ++y) {
            for (s32 x = r.UpperLeftCorner.X + 1; x < r.LowerRightCorner.X - 1; ++x) {
                const video::SColor c = image->getPixel(x, y);
                ++p.total;
                if (c.color == kClear.color) continue;
                ++p.covered;
                const int red = c.getRed(), green = c.getGreen(), blue = c.getBlue();
                if (std::abs(red - green) <= 12 && std::abs(green - blue) <= 12) ++p.grey;
                if (red < 80 && green < 80 && blue < 80) ++p.dark;
                if (red > 240 && green > 240 && blue > 240) ++p.light;
            }
        }
        return p;
    }

    // Checks the element is shown and its pixels fit `kind`.
    enum Kind { kButton, kList, kText };
    void expectDrawn(const char* id, Kind kind) {
        SCOPED_TRACE(id);
        ASSERT_NE(manager->getSetupElement(id), nullptr);
        EXPECT_TRUE(manager->getSetupElement(id)->isVisible());
        const Probe p = probe(id);
        ASSERT_GT(p.total, 100) << "a rectangle big enough to probe";
        EXPECT_EQ(p.covered, p.total) << "drawn over everywhere";
        if (kind == kButton) {
            EXPECT_GT(p.grey, p.total / 2) << "a grey button face";
            EXPECT_GT(p.dark, 10) << "a label on the face";
        }
        if (kind == kList) {
            EXPECT_GT(p.light, p.total / 2) << "a white list pane";
            EXPECT_GT(p.dark, 10) << "rows of text";
        }
        if (kind == kText) {
            EXPECT_GT(p.dark, 10) << "text";
        }
    }

    video::ITexture* frame = nullptr;
    video::IImage* image = nullptr;
};

const char* const kOneSensor = "SensorCount = 2\nD4 = 1\nD5 = 1\n[S1]\nFactoryIndex = 1\nFactoryName = AHRS box\n";

struct ElementCase {
    const char* id;
    int kind;  // SetupWindowPixelTest::Kind
};

TEST_F(SetupWindowPixelTest, EasyModeDrawsTheSingleSourceControlsWhereTheLayoutPutsThem) {
    const ElementCase shown[] = {{"lsens", 1}, {"teactSens", 2}, {"beuse", 0}, {"beedit", 0},
                                 {"beadvanced", 0}, {"bok", 0}, {"bcancel", 0}};
    runWindow(kOneSensor, [&](int n) {
        capture();
        for (const ElementCase& c : shown) expectDrawn(c.id, static_cast<Kind>(c.kind));
        EXPECT_FALSE(manager->getSetupElement("lacsens")->isVisible()) << "no advanced list in easy mode";
        keepFrame("setup-easy.png");
        return n >= 1;
    });
}

TEST_F(SetupWindowPixelTest, AdvancedModeDrawsTheListsTheDefaultSourceRowsAndTheSensorButtons) {
    const ElementCase shown[] = {{"lsens", 1},  {"lacsens", 1},   {"lsensdata", 1}, {"cdefsens", 2},
                                 {"badd", 0},   {"bedit", 0},     {"bremove", 0},   {"bsetall", 0}};
    runWindow(kOneSensor, [&](int n) {
        if (n == 1) host.click(manager->getSetupElement("beadvanced"));
        if (n < 2) return false;
        capture();
        for (const ElementCase& c : shown) expectDrawn(c.id, static_cast<Kind>(c.kind));
        EXPECT_FALSE(manager->getSetupElement("beuse")->isVisible()) << "no easy controls in advanced mode";
        keepFrame("setup-advanced.png");
        return true;
    });
}

}  // namespace
