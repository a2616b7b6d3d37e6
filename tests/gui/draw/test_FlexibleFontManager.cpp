#include "gui/draw/FlexibleFontManager.h"

#include "FontTestSupport.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace irr;

namespace {

// A loader that accepts one extension and counts its calls; it can fail on purpose.
class CountingLoader : public IFontLoader {
public:
    CountingLoader(FlexibleFontManager* m, const char* ext, bool fail) : extension(ext), failing(fail) {
        manager = m;
        device = m->getDevice();
        fileSystem = device->getFileSystem();
    }
    bool isALoadableFileExtension(const core::stringc& name) const override {
        return core::hasFileExtension(name, extension);
    }
    FlexibleFont* loadFont(io::IReadFile*) override {
        ++loads;
        if (failing) return nullptr;
        FlexibleFont* f = new FlexibleFont(manager);
        IFontLoader::FontCharacter space;
        space.xadvance = 10;
        f->getFontDefintion().characters.set(32, space);
        return f;
    }

    const char* extension;
    bool failing;
    int loads = 0;
};

}  // namespace

class FlexibleFontManagerTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        manager = new FlexibleFontManager(device);
        for (const char* name : {"a.xf", "A.xf", "b.xf", "z.xf", "f.yf"}) dir.write(name, "x");
    }
    void TearDown() override {
        if (manager) manager->drop();
        NullDeviceTest::TearDown();
    }
    CountingLoader* addLoader(const char* ext, bool fail) {
        CountingLoader* l = new CountingLoader(manager, ext, fail);
        manager->addFontLoader(l);
        l->drop();
        return l;
    }
    core::stringc path(const char* name) { return dir.path(name).c_str(); }

    FlexibleFontManager* manager = nullptr;
    TempDir dir;
};

TEST_F(FlexibleFontManagerTest, WithoutShadersBothMaterialsAreTheAlphaChannelMaterial) {
    EXPECT_EQ(manager->getSDFFMaterialType(), video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_EQ(manager->getSDFFWithShadowsMaterialType(), video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_EQ(manager->getDevice(), device);
    EXPECT_FLOAT_EQ(manager->getSmoothing(), 0.0625f);
    EXPECT_FLOAT_EQ(manager->getFatness(), 0.5f);
    EXPECT_EQ(manager->getBorderSize(), 0.0f);
    EXPECT_EQ(manager->getBorderColor(), video::SColor(0xff000000));
    EXPECT_FLOAT_EQ(manager->getShadow().offset.X, 0.0005f);
    EXPECT_FLOAT_EQ(manager->getShadow().offset.Y, 0.0005f);
    EXPECT_FLOAT_EQ(manager->getShadow().smoothing, 0.1f);
    EXPECT_EQ(manager->getShadow().color, video::SColor(0xff000000));
}

TEST_F(FlexibleFontManagerTest, CachesByExactName) {
    CountingLoader* loader = addLoader("xf", false);
    FlexibleFont* a = manager->getFont(path("a.xf"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager->getFont(path("a.xf")), a);
    EXPECT_EQ(loader->loads, 1);
    EXPECT_EQ(a->getReferenceCount(), 1);  // the cache's reference only
    FlexibleFont* upper = manager->getFont(path("A.xf"));
    EXPECT_NE(upper, nullptr);
    EXPECT_NE(upper, a);
    EXPECT_EQ(loader->loads, 2);
}

TEST_F(FlexibleFontManagerTest, NullWithoutALoaderOrAFile) {
    CountingLoader* loader = addLoader("xf", false);
    EXPECT_EQ(manager->getFont(path("f.yf")), nullptr);  // no loader for the extension
    EXPECT_EQ(manager->getFont(path("missing.xf")), nullptr);
    EXPECT_EQ(loader->loads, 0);
}

TEST_F(FlexibleFontManagerTest, OnlyTheFirstAcceptingLoaderIsAsked) {
    CountingLoader* first = addLoader("xf", true);
    CountingLoader* second = addLoader("xf", false);
    EXPECT_EQ(manager->getFont(path("a.xf")), nullptr);
    EXPECT_EQ(first->loads, 1);
    EXPECT_EQ(second->loads, 0);
    // Not remembered: asked again.
    EXPECT_EQ(manager->getFont(path("a.xf")), nullptr);
    EXPECT_EQ(first->loads, 2);
}

TEST_F(FlexibleFontManagerTest, RemoveFontTakesTheSmallestNameAndHandsTheReferenceOver) {
    CountingLoader* loader = addLoader("xf", false);
    FlexibleFont* z = manager->getFont(path("z.xf"));
    ASSERT_NE(z, nullptr);
    manager->removeFont(z);
    EXPECT_EQ(z->getReferenceCount(), 1);  // now the caller's
    FlexibleFont* again = manager->getFont(path("z.xf"));
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(loader->loads, 2);
    z->drop();

    // Removing a font that is not cached changes nothing.
    FlexibleFont* stray = new FlexibleFont(manager);
    manager->removeFont(stray);
    EXPECT_EQ(manager->getFont(path("z.xf")), again);
    stray->drop();
}

TEST_F(FlexibleFontManagerTest, UniformsFollowTheEffectParameters) {
    RecordingServices services;
    SDFFCallback* plain = new SDFFCallback(device, manager);
    manager->setFatness(0.4f);
    manager->setSmoothing(0.09375f);
    manager->setBorderColor(video::SColor(255, 255, 0, 51));
    manager->setBorderSize(0.0f);
    plain->OnSetConstants(&services, 0);
    EXPECT_EQ(services.ints["uTextureUnit0"], std::vector<int>{0});
    EXPECT_EQ(services.floats["uFatness"], std::vector<float>{0.4f});
    EXPECT_EQ(services.floats["uSmoothing"], std::vector<float>{0.09375f});
    EXPECT_EQ(services.floats["uBorderColor"], (std::vector<float>{1.0f, 0.0f, 0.2f}));
    EXPECT_EQ(services.floats["uBorderSize"], std::vector<float>{-1.0f});  // 0 means no border
    EXPECT_EQ(services.floats["uWVPMatrix"].size(), 16u);
    EXPECT_EQ(services.floats.count("uShadowColor"), 0u);

    manager->setBorderSize(0.1f);
    plain->OnSetConstants(&services, 0);
    EXPECT_EQ(services.floats["uBorderSize"], std::vector<float>{0.1f});
    plain->drop();

    SDFFWithShadowsCallback* shadowed = new SDFFWithShadowsCallback(device, manager);
    FlexibleFontManager::Shadow s;
    s.offset = core::vector2d<f32>(0.01f, -0.02f);
    s.smoothing = 0.3f;
    s.color = video::SColor(102, 0, 255, 0);
    manager->setShadow(s);
    shadowed->OnSetConstants(&services, 0);
    EXPECT_EQ(services.floats["uShadowOffset"], (std::vector<float>{0.01f, -0.02f}));
    EXPECT_EQ(services.floats["uShadowSmoothing"], std::vector<float>{0.3f});
    EXPECT_EQ(services.floats["uShadowColor"], (std::vector<float>{0.0f, 1.0f, 0.0f, 0.4f}));
    EXPECT_EQ(services.floats["uBorderSize"], std::vector<float>{0.1f});
    shadowed->drop();
}

TEST_F(FlexibleFontManagerTest, DispatchesToTheCallbackOfTheMaterial) {
    // Without shaders both types are equal, so the shadowed callback serves them.
    RecordingServices services;
    video::SMaterial m;
    m.MaterialType = manager->getSDFFMaterialType();
    manager->OnSetMaterial(m);
    manager->OnSetConstants(&services, 0);
    EXPECT_EQ(services.floats.count("uShadowColor"), 1u);

    // An unknown material selects nothing and uploads nothing.
    RecordingServices none;
    m.MaterialType = video::EMT_SOLID;
    manager->OnSetMaterial(m);
    manager->OnSetConstants(&none, 0);
    EXPECT_TRUE(none.floats.empty());
}
