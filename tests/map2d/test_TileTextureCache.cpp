// The store's texture cache that map tiles go through (tested here, where the
// engine is linked): least recently used out of the driver, load states, and
// the liveness a late load checks.
#include "chart/store/TextureCache.h"

#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

using namespace irr;

namespace {

class TextureCacheTest : public NullDeviceTest {
protected:
    video::ITexture* texture(const char* name) {
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(4, 4));
        video::ITexture* t = driver->addTexture(name, image);
        image->drop();
        return t;
    }
    bool inDriver(const char* name) { return driver->findTexture(name) != nullptr; }
};

} // namespace

TEST_F(TextureCacheTest, LeastRecentlyUsedLeavesTheDriverWhenFull) {
    TextureCache cache(2);
    cache.put("a", texture("a"), driver);
    cache.put("b", texture("b"), driver);
    video::ITexture* found = nullptr;
    EXPECT_EQ(cache.lookup("a", &found), TextureCache::State::READY); // a is now the most recent
    EXPECT_EQ(found, driver->findTexture("a"));
    cache.put("c", texture("c"), driver);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_FALSE(inDriver("b")) << "b was the least recently used";
    EXPECT_EQ(cache.lookup("b"), TextureCache::State::MISSING);
    EXPECT_TRUE(inDriver("a"));
    EXPECT_TRUE(inDriver("c"));

    cache.setCapacity(1);
    EXPECT_FALSE(inDriver("a"));
    cache.clear();
    EXPECT_FALSE(inDriver("c"));
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextureCacheTest, LoadStatesAndLivenessOfTheCache) {
    std::weak_ptr<void> alive;
    {
        TextureCache cache(80);
        alive = cache.liveness();
        cache.setLoading("t");
        EXPECT_EQ(cache.lookup("t"), TextureCache::State::LOADING);
        EXPECT_EQ(cache.loadingCount(), 1u);
        cache.fail("t");
        EXPECT_EQ(cache.lookup("t"), TextureCache::State::FAILED);
        EXPECT_EQ(cache.loadingCount(), 0u);
        cache.setLoading("u");
        cache.put("u", texture("u"), driver);
        EXPECT_EQ(cache.lookup("u"), TextureCache::State::READY);
        EXPECT_FALSE(alive.expired());
    }
    EXPECT_TRUE(alive.expired()) << "a load finishing now must not touch the cache";
    EXPECT_FALSE(inDriver("u")) << "the cache took its textures with it";
}
