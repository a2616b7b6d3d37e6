#include "gui/draw/utilities.h"

#include "support/EngineFixtures.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstring>
#include <string>

using namespace irr;

namespace {

using Rect = core::rect<s32>;

std::string str(const Rect& r) {
    return "(" + std::to_string(r.UpperLeftCorner.X) + ", " + std::to_string(r.UpperLeftCorner.Y) + ", " +
           std::to_string(r.LowerRightCorner.X) + ", " + std::to_string(r.LowerRightCorner.Y) + ")";
}

}  // namespace

TEST(LimitRect, FitsRectanglesIntoTheLimit) {
    struct Case {
        Rect in, limit, expected;
    };
    const Case cases[] = {
        {{0, 0, 50, 50}, {10, 10, 100, 100}, {10, 10, 60, 60}},         // moved right and down
        {{80, 20, 130, 40}, {0, 0, 100, 100}, {50, 20, 100, 40}},       // moved left
        {{20, 90, 40, 130}, {0, 0, 100, 100}, {20, 60, 40, 100}},       // moved up
        {{20, 30, 40, 50}, {0, 0, 100, 100}, {20, 30, 40, 50}},         // inside: unchanged
        {{0, 0, 201, 50}, {0, 0, 100, 100}, {-1, 0, 100, 50}},          // odd excess: one unit wider
        {{0, 0, 300, 300}, {0, 0, 100, 100}, {0, -200, 100, 100}},      // both too large: height kept
        {{0, 0, 50, 301}, {0, 0, 100, 100}, {0, -1, 50, 100}},          // only too high: height shrinks
        {{-50, -50, 10, 10}, {0, 0, 100, 100}, {0, 0, 60, 60}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(limitRect(c.in, c.limit), c.expected) << str(c.in) << " in " << str(c.limit) << " gave "
                                                       << str(limitRect(c.in, c.limit));
    }
}

TEST(LimitRect, FarOffRectanglesDoNotOverflow) {
    const Rect r = limitRect(Rect(INT32_MIN + 10, 0, INT32_MAX - 9, 10), Rect(0, 0, 100, 100));
    EXPECT_EQ(r.getWidth(), 100);
    EXPECT_EQ(r.LowerRightCorner.X, 100);
}

class UtilitiesTest : public NullDeviceTest {
protected:
    io::IFileSystem* fs() { return device->getFileSystem(); }
    gui::IGUIEnvironment* env() { return device->getGUIEnvironment(); }
    TempDir dir;
};

TEST_F(UtilitiesTest, ReadIniMergesIntoTheTargetAndIgnoresMissingFiles) {
    IniFile ini;
    ini.set("", "EleCount", "7");
    ini.set("E0", "Id", "kept");
    readIniWithAssetSupport(fs(), dir.path("missing.gui"), ini);
    EXPECT_EQ(ini.get("", "EleCount"), "7");

    readIniWithAssetSupport(fs(), dir.write("a.gui", "EleCount = 2\nRatio = 1.5\n[E1]\nId = ok\n"), ini);
    EXPECT_EQ(ini.get("", "EleCount"), "2");
    EXPECT_EQ(ini.get("", "Ratio"), "1.5");
    EXPECT_EQ(ini.get("E0", "Id"), "kept");
    EXPECT_EQ(ini.get("E1", "Id"), "ok");
}

TEST_F(UtilitiesTest, FilesAreFoundInArchivesOfTheEngineFileSystem) {
    dir.write("pack/layout.gui", "Ratio = 0.5\n");
    ASSERT_TRUE(fs()->addFileArchive(dir.path("pack").c_str(), true, false, io::EFAT_FOLDER));
    IniFile ini;
    readIniWithAssetSupport(fs(), "layout.gui", ini);
    EXPECT_EQ(ini.get("", "Ratio"), "0.5");
}

TEST_F(UtilitiesTest, LoadFileGivesTheExactBytes) {
    const std::string bytes("a\0b\nc", 5);
    char* data = nullptr;
    unsigned int size = 99;
    ASSERT_TRUE(loadFileWithAssetSupport(fs(), dir.write("bin", bytes), data, size));
    ASSERT_EQ(size, 5u);
    EXPECT_EQ(std::string(data, size), bytes);
    delete[] data;

    ASSERT_TRUE(loadFileWithAssetSupport(fs(), dir.write("empty", ""), data, size));
    EXPECT_EQ(size, 0u);
    EXPECT_NE(data, nullptr);
    delete[] data;
}

TEST_F(UtilitiesTest, LoadFileReportsAMissingFile) {
    char* data = reinterpret_cast<char*>(this);
    unsigned int size = 99;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadFileWithAssetSupport(fs(), dir.path("nope.bin"), data, size));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_NE(err.find("Unable to load file: " + dir.path("nope.bin") + "\n"), std::string::npos) << err;
}

TEST_F(UtilitiesTest, LoadFunctionReopensTheFileOnEveryCall) {
    const std::string path = dir.write("f.txt", "one");
    const auto load = createLoadFileFunction(fs(), path);
    char* data = nullptr;
    unsigned int size = 0;
    ASSERT_TRUE(load(data, size));
    EXPECT_EQ(std::string(data, size), "one");
    delete[] data;
    dir.write("f.txt", "three");
    ASSERT_TRUE(load(data, size));
    EXPECT_EQ(std::string(data, size), "three");
    delete[] data;
}

TEST_F(UtilitiesTest, SingleElementOverlay) {
    gui::IGUIElement* outer = env()->addStaticText(L"", Rect(100, 100, 300, 300));
    gui::IGUIElement* e = env()->addStaticText(L"", Rect(10, 10, 50, 50), false, false, outer);  // 110..150
    EXPECT_TRUE(isOverlayedBySingleGUIElement(e, Rect(140, 140, 200, 200)));
    EXPECT_FALSE(isOverlayedBySingleGUIElement(e, Rect(150, 110, 200, 140)));  // touches the right edge only
    EXPECT_TRUE(isOverlayedBySingleGUIElement(e, core::vector2d<s32>(150, 130)));  // on the right edge
    EXPECT_FALSE(isOverlayedBySingleGUIElement(e, core::vector2d<s32>(151, 130)));
    outer->setVisible(false);
    EXPECT_FALSE(isOverlayedBySingleGUIElement(e, Rect(140, 140, 200, 200)));
    EXPECT_FALSE(isOverlayedBySingleGUIElement(e, core::vector2d<s32>(120, 120)));
}

TEST_F(UtilitiesTest, OverlayByDescendantsSkipsHiddenBranches) {
    gui::IGUIElement* root = env()->getRootGUIElement();
    gui::IGUIElement* panel = env()->addStaticText(L"", Rect(0, 0, 100, 100));
    gui::IGUIElement* nested = env()->addStaticText(L"", Rect(300, 300, 320, 320), false, false, panel);
    // The parent itself is not tested: the panel's own area counts only as the root's child.
    EXPECT_FALSE(isOverlayedByGUIElements(panel, Rect(10, 10, 20, 20)));
    EXPECT_TRUE(isOverlayedByGUIElements(root, Rect(10, 10, 20, 20)));
    // A visible descendant outside its parent's area is found.
    EXPECT_TRUE(isOverlayedByGUIElements(root, core::vector2d<s32>(310, 310)));
    nested->setVisible(false);
    EXPECT_FALSE(isOverlayedByGUIElements(root, core::vector2d<s32>(310, 310)));
    nested->setVisible(true);
    panel->setVisible(false);  // hides the whole branch
    EXPECT_FALSE(isOverlayedByGUIElements(root, core::vector2d<s32>(310, 310)));
    EXPECT_FALSE(isOverlayedByGUIElements(root, Rect(10, 10, 20, 20)));
}

TEST_F(UtilitiesTest, InterpolatedColorWeighsByDistance) {
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(3, 2));
    image->fill(video::SColor(0));
    image->setPixel(0, 0, video::SColor(255, 200, 0, 0));
    image->setPixel(1, 0, video::SColor(255, 0, 200, 0));
    image->setPixel(1, 1, video::SColor(255, 0, 0, 200));
    image->setPixel(0, 1, video::SColor(255, 100, 100, 100));
    image->setPixel(2, 0, video::SColor(7, 7, 7, 7));
    image->setPixel(2, 1, video::SColor(255, 40, 80, 120));

    // On a pixel: that pixel alone, up to the truncation of a quotient a hair below 7.
    EXPECT_EQ(getInterpolatedColor(image, 1.0, 0.0), video::SColor(255, 0, 200, 0));
    EXPECT_EQ(getInterpolatedColor(image, 2.0, 0.0), video::SColor(6, 6, 6, 6));
    // Centre of four pixels: the plain mean, truncated.
    EXPECT_EQ(getInterpolatedColor(image, 0.5, 0.5), video::SColor(255, 75, 75, 75));
    // Last column: the right-hand corners lie outside, the two left ones weigh equally.
    EXPECT_EQ(getInterpolatedColor(image, 2.0, 0.5).getRed(), (7u + 40u) / 2u);
    // Truncation towards zero: at x = -0.5 the corners are columns 0 and 1 (flooring would take -1 and 0).
    video::IImage* second = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(2, 2));
    second->fill(video::SColor(0));
    second->setPixel(1, 0, video::SColor(255, 255, 255, 255));
    EXPECT_NE(getInterpolatedColor(second, -0.5, 0.0).getGreen(), 0u);
    second->drop();
    // On a corner outside the image: nothing counts.
    EXPECT_EQ(getInterpolatedColor(image, -1.0, 0.0), video::SColor(0));
    EXPECT_EQ(getInterpolatedColor(image, 10.0, 10.0), video::SColor(0));
    image->drop();
}

TEST_F(UtilitiesTest, ShowStateAnswersTheDeviceState) {
    EXPECT_TRUE(showState(device, L"Please wait..."));
    EXPECT_TRUE(showState(device, nullptr));
    device->closeDevice();
    EXPECT_FALSE(showState(device, L"closing"));
}

TEST_F(UtilitiesTest, RemovingHardwareBuffersKeepsTheMesh) {
    scene::SMesh* mesh = new scene::SMesh();
    for (int i = 0; i < 2; ++i) {
        scene::SMeshBuffer* b = new scene::SMeshBuffer();
        b->Vertices.push_back(video::S3DVertex());
        mesh->addMeshBuffer(b);
        b->drop();
    }
    removeMeshHardwareBuffers(driver, mesh);
    EXPECT_EQ(mesh->getMeshBufferCount(), 2u);
    EXPECT_EQ(mesh->getMeshBuffer(1)->getVertexCount(), 1u);
    mesh->drop();
}
