// Fonts for tests: a manager with the BMFont loader, the hand-written fixture
// font (tests/gui/draw/data/test.fnt) and the product's own fonts.
//
// Fixture metrics (font units): lineHeight 50, base 39; space advance 10;
// A: 30 x 40 at page (10, 20), offset (-2, 3), advance 25; B: 20 x 40 at
// (50, 20), offset (1, 3), advance 22; V: 28 x 40 at (80, 20), offset (0, 3),
// advance 26; "-": 8 x 4 at (120, 40), offset (1, 20), advance 10; kerning
// AV -3, VA -4. The 256 x 256 page is opaque exactly inside the glyph rectangles.
#pragma once

#include "gui/draw/BMFontLoader.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/FlexibleFontManager.h"
#include "gui/draw/Transformation2DHelpers.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <IMaterialRendererServices.h>
#include <ITexture.h>

#include <map>
#include <string>
#include <vector>

inline std::string fontFixturePath(const std::string& name) {
    return std::string(QUARVEN_SOURCE_DIR) + "/tests/gui/draw/data/" + name;
}

inline std::string productFontPath(const std::string& name) {
    return std::string(QUARVEN_SOURCE_DIR) + "/media/sdff/" + name;
}

// The font manager of a device with the BMFont loader registered, as the
// application sets it up.
struct FontManagerHolder {
    explicit FontManagerHolder(irr::IrrlichtDevice* device) : manager(new FlexibleFontManager(device)) {
        BMFontLoader* loader = new BMFontLoader(manager);
        manager->addFontLoader(loader);
        loader->drop();
    }
    ~FontManagerHolder() { manager->drop(); }
    FontManagerHolder(const FontManagerHolder&) = delete;
    FontManagerHolder& operator=(const FontManagerHolder&) = delete;

    FlexibleFontManager* manager;
};

// A null device with the fixture font loaded.
class FixtureFontTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        Camera2DParameterCalculator::initStaticVars();
        fonts = new FontManagerHolder(device);
        font = fonts->manager->getFont(fontFixturePath("test.fnt").c_str());
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        delete fonts;
        NullDeviceTest::TearDown();
    }

    FontManagerHolder* fonts = nullptr;
    FlexibleFont* font = nullptr;
};

// A texture that only has a size (the null driver's textures have none).
class SizedTexture : public irr::video::ITexture {
public:
    SizedTexture(irr::u32 w, irr::u32 h) : irr::video::ITexture("sized"), size(w, h) {}
    void* lock(irr::video::E_TEXTURE_LOCK_MODE, irr::u32) override { return nullptr; }
    void unlock() override {}
    const irr::core::dimension2d<irr::u32>& getOriginalSize() const override { return size; }
    const irr::core::dimension2d<irr::u32>& getSize() const override { return size; }
    irr::video::E_DRIVER_TYPE getDriverType() const override { return irr::video::EDT_NULL; }
    irr::video::ECOLOR_FORMAT getColorFormat() const override { return irr::video::ECF_A8R8G8B8; }
    irr::u32 getPitch() const override { return size.Width * 4; }
    void regenerateMipMapLevels(void*) override {}

private:
    irr::core::dimension2d<irr::u32> size;
};

// Records the uniforms a shader callback sets, by name.
class RecordingServices : public irr::video::IMaterialRendererServices {
public:
    std::map<std::string, std::vector<float>> floats;
    std::map<std::string, std::vector<int>> ints;

    void setBasicRenderStates(const irr::video::SMaterial&, const irr::video::SMaterial&, bool) override {}
    bool setVertexShaderConstant(const irr::c8* name, const irr::f32* v, int n) override { return put(name, v, n); }
    bool setVertexShaderConstant(const irr::c8*, const bool*, int) override { return false; }
    bool setVertexShaderConstant(const irr::c8* name, const irr::s32* v, int n) override { return putInt(name, v, n); }
    void setVertexShaderConstant(const irr::f32*, irr::s32, irr::s32) override {}
    bool setPixelShaderConstant(const irr::c8* name, const irr::f32* v, int n) override { return put(name, v, n); }
    bool setPixelShaderConstant(const irr::c8*, const bool*, int) override { return false; }
    bool setPixelShaderConstant(const irr::c8* name, const irr::s32* v, int n) override { return putInt(name, v, n); }
    void setPixelShaderConstant(const irr::f32*, irr::s32, irr::s32) override {}
    irr::video::IVideoDriver* getVideoDriver() override { return nullptr; }

private:
    bool put(const irr::c8* name, const irr::f32* v, int n) {
        floats[name].assign(v, v + n);
        return true;
    }
    bool putInt(const irr::c8* name, const irr::s32* v, int n) {
        ints[name].assign(v, v + n);
        return true;
    }
};
