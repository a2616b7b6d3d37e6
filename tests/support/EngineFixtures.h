// Engine devices for tests.
//
// NullDeviceTest: an EDT_NULL device for logic that needs no pixels (GUI
// environment, events, file system, mesh contents). It keeps no transforms,
// registers no shaders and has no render targets.
//
// GLDeviceTest: a real OpenGL device on the X display (Xvfb in CI:
// xvfb-run -a -s "-screen 0 1280x720x24"). A frame is drawn into a render-target
// texture, which is read back top row first, so pixel(x, y) uses screen
// coordinates. The window and frame are kWidth x kHeight unless a derived
// fixture sets frameWidth/frameHeight before SetUp (in its constructor).
// Without a DISPLAY the tests skip; with a DISPLAY that gives no OpenGL device
// they fail.
#pragma once

#include "gui/draw/EngineCompat.h"
#include "gui/draw/FrameTarget.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

class NullDeviceTest : public ::testing::Test {
protected:
    static constexpr irr::u32 kWidth = 1280;
    static constexpr irr::u32 kHeight = 720;

    void SetUp() override {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_NULL;
        p.WindowSize = irr::core::dimension2d<irr::u32>(kWidth, kHeight);
        p.LoggingLevel = irr::ELL_ERROR;
        device = irr::createDeviceEx(p);
        ASSERT_NE(device, nullptr) << "the engine could not create a null device";
        driver = device->getVideoDriver();
    }

    void TearDown() override {
        if (device) {
            device->closeDevice();
            device->drop();
            device = nullptr;
        }
    }

    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
};

class GLDeviceTest : public ::testing::Test {
protected:
    // Default window and render target size; large enough for most drawing
    // tests and cheap for the software rasteriser.
    static constexpr irr::u32 kWidth = 320;
    static constexpr irr::u32 kHeight = 240;
    static constexpr int kDeviceAttempts = 100;

    void SetUp() override {
        openDevice(frameWidth, frameHeight);
        if (!device) return;
        // Exact texels in pixel tests: no mipmaps to blend in.
        driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
        target = driver->addRenderTargetTexture(irr::core::dimension2d<irr::u32>(frameWidth, frameHeight), "frame",
                                                irr::video::ECF_A8R8G8B8);
        ASSERT_NE(target, nullptr) << "the OpenGL driver gives no render target";
    }

    // Opens the OpenGL window of `w` x `h` into `device` and `driver`; skips
    // the test without a reachable X display.
    void openDevice(irr::u32 w, irr::u32 h) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            GTEST_SKIP() << "no X display (DISPLAY unset); run the drawing tests under "
                            "xvfb-run -a -s \"-screen 0 1280x720x24\"";
        }
        if (!holdDisplayConnection()) {
            GTEST_SKIP() << "X display " << display << " is not reachable; run the drawing tests under "
                            "xvfb-run -a -s \"-screen 0 1280x720x24\"";
        }
        // Mesa's software rasteriser draws on the calling thread: no helper
        // threads for the leak checker to stop, no contention between the
        // test processes that ctest runs side by side.
        setenv("LP_NUM_THREADS", "0", 0);
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_OPENGL;
        p.WindowSize = irr::core::dimension2d<irr::u32>(w, h);
        p.Bits = 24;
        p.AntiAlias = 0;
        p.Vsync = false;
        // Another test process may just have left a reset display behind.
        for (int attempt = 0; attempt < kDeviceAttempts && !device; ++attempt) {
            if (attempt > 0) usleep(20000);
            p.LoggingLevel = attempt + 1 < kDeviceAttempts ? irr::ELL_NONE : irr::ELL_ERROR;
            device = irr::createDeviceEx(p);
        }
        ASSERT_NE(device, nullptr) << "DISPLAY=" << display << " gives no OpenGL device";
        driver = device->getVideoDriver();
    }

    void TearDown() override {
        if (device) {
            device->closeDevice();
            device->run();
            device->drop();
            device = nullptr;
        }
    }

    // Starts a frame drawn into the render target, cleared to `clear`, with the
    // viewport covering the whole target (the engine's 2D calls need that).
    void beginFrame(irr::video::SColor clear = irr::video::SColor(255, 0, 0, 0)) {
        beginSceneClearColorAndDepth(driver, clear);
        driver->setRenderTarget(target, true, true, clear);
        setFrameTarget(target);
        driver->setViewPort(irr::core::rect<irr::s32>(0, 0, frameWidth, frameHeight));
    }

    // Ends the frame and reads the render target back.
    void endFrame() {
        setFrameTarget(nullptr);
        driver->setRenderTarget(nullptr, false, false);
        driver->endScene();
        pixels.assign(frameWidth * frameHeight, irr::video::SColor(0));
        irr::video::IImage* image =
            driver->createImage(target, irr::core::position2d<irr::s32>(0, 0), target->getSize());
        ASSERT_NE(image, nullptr);
        for (irr::u32 y = 0; y < frameHeight; ++y) {
            for (irr::u32 x = 0; x < frameWidth; ++x) pixels[y * frameWidth + x] = image->getPixel(x, y);
        }
        image->drop();
    }

    // One frame: clear, draw, read back.
    void renderFrame(const std::function<void()>& draw, irr::video::SColor clear = irr::video::SColor(255, 0, 0, 0)) {
        beginFrame(clear);
        draw();
        endFrame();
    }

    irr::video::SColor pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= static_cast<int>(frameWidth) || y >= static_cast<int>(frameHeight) || pixels.empty()) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the frame read back";
            return irr::video::SColor(0);
        }
        return pixels[static_cast<size_t>(y) * frameWidth + x];
    }

    // Pixels inside [x0, x1) x [y0, y1) for which pred holds.
    int countPixels(int x0, int y0, int x1, int y1, const std::function<bool(irr::video::SColor)>& pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += pred(pixel(x, y)) ? 1 : 0;
        }
        return n;
    }

    // Writes the last frame read back as an image file (PNG by extension).
    bool saveFrame(const std::string& path) const {
        irr::video::IImage* image =
            driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(frameWidth, frameHeight));
        for (irr::u32 y = 0; y < frameHeight; ++y) {
            for (irr::u32 x = 0; x < frameWidth; ++x) image->setPixel(x, y, pixel(x, y));
        }
        const bool ok = driver->writeImageToFile(image, path.c_str());
        image->drop();
        return ok;
    }

    // A texture of w x h texels coloured by texel(x, y).
    irr::video::ITexture* makeTexture(const char* name, irr::u32 w, irr::u32 h,
                                      const std::function<irr::video::SColor(irr::u32, irr::u32)>& texel) {
        irr::video::IImage* image =
            driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(w, h));
        for (irr::u32 y = 0; y < h; ++y) {
            for (irr::u32 x = 0; x < w; ++x) image->setPixel(x, y, texel(x, y));
        }
        irr::video::ITexture* tex = driver->addTexture(name, image);
        image->drop();
        return tex;
    }

    // Opens one X connection for the whole process (through the X library the
    // engine already loaded). Xvfb resets itself whenever its last client
    // leaves, and refuses connections for a few milliseconds while it does;
    // holding a connection keeps it from resetting between this process's tests.
    static bool holdDisplayConnection() {
        static void* connection = nullptr;
        static bool tried = false;
        if (tried) return connection != nullptr;
        tried = true;
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY);
        if (!x11) return false;
        using OpenFn = void* (*)(const char*);
        const auto open = reinterpret_cast<OpenFn>(dlsym(x11, "XOpenDisplay"));
        for (int attempt = 0; open && attempt < kDeviceAttempts && !connection; ++attempt) {
            if (attempt > 0) usleep(20000);
            connection = open(nullptr);
        }
        return connection != nullptr;
    }

    // The window and frame size SetUp opens (see the class comment).
    irr::u32 frameWidth = kWidth;
    irr::u32 frameHeight = kHeight;
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    irr::video::ITexture* target = nullptr;
    std::vector<irr::video::SColor> pixels;
};

// Colour channels within tolerance.
inline bool colorNear(irr::video::SColor a, irr::video::SColor b, int tol = 8) {
    auto near = [tol](irr::u32 x, irr::u32 y) { return static_cast<int>(x) - static_cast<int>(y) <= tol &&
                                                       static_cast<int>(y) - static_cast<int>(x) <= tol; };
    return near(a.getRed(), b.getRed()) && near(a.getGreen(), b.getGreen()) && near(a.getBlue(), b.getBlue());
}
