// The one texture loader: a file gives one texture shared with the driver's
// own getTexture (either way of loading finds what the other loaded), with
// mipmaps on or off, and a missing or unreadable file fails as getTexture
// does: null, and nothing added to the driver. On the OpenGL driver the
// levels it holds are the averaged ones handed over, not levels of its own.
#include "gui/draw/LoadTextureFile.h"

#include "gui/draw/AveragedMipmapLevels.h"

#include "support/EngineFixtures.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

class LoadTextureFileTest : public NullDeviceTest {
protected:
    std::string writeImage(const std::string& name, irr::u32 w, irr::u32 h, irr::video::ECOLOR_FORMAT format) {
        const std::string path = dir.path(name);
        EXPECT_TRUE(writeFilledPicture(driver, path, w, h, irr::video::SColor(255, 10, 20, 30), format)) << path;
        return path;
    }

    TempDir dir;
};

TEST_F(LoadTextureFileTest, AFileGivesOneTextureSharedWithTheDriversCache) {
    struct Case { const char* what; irr::u32 w, h; irr::video::ECOLOR_FORMAT format; bool mipmaps; };
    const Case cases[] = {
        {"square", 16, 16, irr::video::ECF_A8R8G8B8, true},
        {"odd sides", 5, 3, irr::video::ECF_A8R8G8B8, true},
        {"one row", 9, 1, irr::video::ECF_A8R8G8B8, true},
        {"one texel", 1, 1, irr::video::ECF_A8R8G8B8, true},
        {"no alpha", 6, 7, irr::video::ECF_R8G8B8, true},
        {"mipmaps off", 6, 4, irr::video::ECF_A8R8G8B8, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, c.mipmaps);
        const std::string path = writeImage("picture" + std::to_string(n++) + ".png", c.w, c.h, c.format);
        const irr::u32 before = driver->getTextureCount();
        irr::video::ITexture* texture = loadTextureFile(driver, path.c_str());
        ASSERT_NE(texture, nullptr) << c.what;
        EXPECT_EQ(std::string(texture->getName().getPath().c_str()), path) << c.what;
        EXPECT_EQ(driver->getTextureCount(), before + 1) << c.what;
        EXPECT_EQ(loadTextureFile(driver, path.c_str()), texture) << c.what << ": loaded once";
        EXPECT_EQ(driver->getTexture(path.c_str()), texture) << c.what << ": the driver finds it";
        EXPECT_EQ(driver->getTextureCount(), before + 1) << c.what;
    }
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);

    const std::string first = writeImage("first.png", 4, 4, irr::video::ECF_A8R8G8B8);
    irr::video::ITexture* byDriver = driver->getTexture(first.c_str());
    ASSERT_NE(byDriver, nullptr);
    EXPECT_EQ(loadTextureFile(driver, first.c_str()), byDriver) << "what the driver loaded is found";
    const std::string unnormal = dir.path("./first.png");
    EXPECT_EQ(loadTextureFile(driver, unnormal.c_str()), byDriver) << "by the file, not the spelling of its path";
}

TEST_F(LoadTextureFileTest, AMissingOrUnreadableFileFailsAsTheDriversGetTextureDoes) {
    const std::string garbage = dir.path("garbage.png");
    std::ofstream(garbage) << "not a picture";
    const std::string missing = dir.path("gone.png");
    for (const std::string& path : {missing, garbage, std::string()}) {
        const irr::u32 before = driver->getTextureCount();
        EXPECT_EQ(loadTextureFile(driver, path.c_str()), nullptr) << path;
        EXPECT_EQ(driver->getTexture(path.c_str()), nullptr) << path << ": the driver says the same";
        EXPECT_EQ(driver->getTextureCount(), before) << path;
    }
    EXPECT_EQ(loadTextureFile(nullptr, missing.c_str()), nullptr);
}

class LoadTextureFileGLTest : public GLDeviceTest {
protected:
    TempDir dir;
};

// Noise shows the levels are the ones handed over: the driver's own (drawn
// with bilinear taps on odd sides) differ from the area average there. The
// tick, one texel wide on an odd column, is what taking every other texel
// loses; averaged, it stays in every level as a fainter line. A file without
// alpha (a BMP, decoded to 24-bit texels like the JPEG photos) is widened to
// 32-bit texels before its levels are made.
TEST_F(LoadTextureFileGLTest, TheDriverHoldsTheAveragedLevels) {
    if (!driver) return;
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, true);
    struct Case { const char* what; irr::u32 w, h; bool tick; const char* extension; };
    const Case cases[] = {{"noise, odd sides", 7, 5, false, ".png"}, {"noise, a row", 9, 1, false, ".png"},
                          {"tick on an odd column", 8, 8, true, ".png"},
                          {"noise without alpha, odd sides", 6, 5, false, ".bmp"}};
    int n = 0;
    for (const Case& c : cases) {
        const bool opaque = std::string(c.extension) == ".bmp";
        std::vector<irr::u32> texels(size_t(c.w) * c.h);
        irr::u32 seed = 12345u + n;
        for (irr::u32& t : texels) {
            seed = seed * 1664525u + 1013904223u;
            t = c.tick ? 0xff000000u : opaque ? seed | 0xff000000u : seed;
        }
        if (c.tick)
            for (irr::u32 y = 0; y < c.h; ++y) texels[size_t(y) * c.w + 3] = 0xffffffffu;
        irr::video::IImage* image = driver->createImageFromData(
            irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(c.w, c.h), texels.data(), false, false);
        const std::string path = dir.path("level" + std::to_string(n++) + c.extension);
        ASSERT_TRUE(driver->writeImageToFile(image, path.c_str())) << path;
        image->drop();
        if (opaque) {
            irr::video::IImage* decoded = driver->createImageFromFile(path.c_str());
            ASSERT_NE(decoded, nullptr) << path;
            EXPECT_EQ(decoded->getColorFormat(), irr::video::ECF_R8G8B8) << c.what << ": the case has 24-bit texels";
            decoded->drop();
        }

        irr::video::ITexture* texture = loadTextureFile(driver, path.c_str());
        ASSERT_NE(texture, nullptr) << c.what;
        ASSERT_TRUE(texture->hasMipMaps()) << c.what;
        // Mesa reads back a level given before the top one (the engine's
        // order) only once the texture has been drawn with: drawn here first.
        renderFrame([&] { driver->draw2DImage(texture, irr::core::position2d<irr::s32>(0, 0)); });
        const std::vector<irr::u32> expected = averagedMipmapLevels(texels.data(), c.w, c.h);
        size_t offset = 0;
        irr::u32 w = c.w, h = c.h;
        for (irr::u32 level = 1; w > 1 || h > 1; ++level) {
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
            const auto* held = static_cast<const irr::u32*>(texture->lock(irr::video::ETLM_READ_ONLY, level));
            ASSERT_NE(held, nullptr) << c.what << ", level " << level;
            int differ = 0;
            for (size_t i = 0; i < size_t(w) * h; ++i) differ += held[i] != expected[offset + i];
            if (c.tick) {
                // The tick's column (3 on top) at its place below: column 1, then 0.
                const irr::u32 grey = held[level == 1 ? 1 : 0] & 0xffu;
                EXPECT_GE(grey, 0x20u) << c.what << ", level " << level << ": the tick is kept";
            }
            texture->unlock();
            EXPECT_EQ(differ, 0) << c.what << ", level " << level << " (" << w << " x " << h << ")";
            offset += size_t(w) * h;
        }
        EXPECT_EQ(offset, expected.size()) << c.what;
    }
}

}  // namespace
