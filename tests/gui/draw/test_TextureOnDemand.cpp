// A texture file read at its first ask: nothing is read when the holder is
// made, the first ask reads the whole texture, later asks and copies share it
// through the driver's cache, and a missing file is told once and not opened
// again at every draw.
#include "gui/draw/TextureOnDemand.h"

#include "support/EngineFixtures.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

namespace {

class TextureOnDemandTest : public NullDeviceTest {
protected:
    std::string writeImage(const std::string& name, irr::u32 w, irr::u32 h) {
        const std::string path = dir.path(name);
        EXPECT_TRUE(writeFilledPicture(driver, path, w, h, irr::video::SColor(255, 10, 20, 30))) << path;
        return path;
    }

    TempDir dir;
};

TEST_F(TextureOnDemandTest, ReadAtTheFirstAskThenSharedByEveryAskAndCopy) {
    const std::string path = writeImage("symbol.png", 8, 4);
    const irr::u32 before = driver->getTextureCount();
    TextureOnDemand symbol(driver, path);
    const TextureOnDemand early = symbol;  // a copy made before any ask, as style tables hold them
    EXPECT_EQ(driver->getTextureCount(), before) << "made: nothing read yet";
    EXPECT_FALSE(symbol.isLoaded());

    irr::video::ITexture* texture = symbol;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(texture->getName().getPath().c_str()), path) << "the file asked for";
    EXPECT_TRUE(symbol.isLoaded());
    EXPECT_EQ(driver->getTextureCount(), before + 1);

    EXPECT_EQ(symbol.get(), texture);
    EXPECT_EQ(early.get(), texture) << "the copy finds the same texture in the driver's cache";
    EXPECT_EQ(symbol->getName().getPath(), texture->getName().getPath());
    EXPECT_EQ(driver->getTextureCount(), before + 1) << "read once for every holder";
}

TEST_F(TextureOnDemandTest, NothingToReadIsNullAndAMissingFileIsToldOnce) {
    std::vector<std::string> told;
    const auto tell = [&told](const std::string& path) { told.push_back(path); };
    struct Case { const char* what; TextureOnDemand texture; bool tells; };
    const std::string missing = dir.path("gone.png");
    const Case cases[] = {
        {"default", TextureOnDemand(), false},
        {"null", TextureOnDemand(nullptr), false},
        {"no driver", TextureOnDemand(nullptr, missing, tell), false},
        {"empty path", TextureOnDemand(driver, "", tell), false},
        {"missing file", TextureOnDemand(driver, missing, tell), true},
    };
    for (const Case& c : cases) {
        told.clear();
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(c.texture.get(), nullptr) << c.what;
        EXPECT_EQ(told, c.tells ? std::vector<std::string>{missing} : std::vector<std::string>{}) << c.what;
        EXPECT_FALSE(c.texture) << c.what;
    }
}

}  // namespace
