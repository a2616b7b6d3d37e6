#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "util/LRUCache.h"

namespace {

// Counts its own destruction, so the tests see exactly which values the cache deleted.
struct Tracked {
    Tracked(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    virtual ~Tracked() { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

using Cache = LRUCache<int, Tracked*>;

std::list<int> keys(const Cache& cache) { return cache.order(); }

TEST(LRUCache, EvictsTheLeastRecentlyUsedAndDeletesIt) {
    std::vector<std::string> deleted;
    Cache cache(3);
    for (int k : {1, 2, 3}) cache.addElement(k, new Tracked(deleted, std::to_string(k)));
    EXPECT_EQ(keys(cache), (std::list<int>{1, 2, 3}));

    // A lookup makes the key the most recently used; a miss changes nothing.
    ASSERT_NE(cache.lookup(1), nullptr);
    EXPECT_EQ((*cache.lookup(1))->name, "1");
    EXPECT_EQ(cache.lookup(9), nullptr);
    EXPECT_EQ(keys(cache), (std::list<int>{2, 3, 1}));

    cache.addElement(4, new Tracked(deleted, "4"));
    EXPECT_EQ(deleted, std::vector<std::string>{"2"});
    EXPECT_EQ(keys(cache), (std::list<int>{3, 1, 4}));
    EXPECT_EQ(cache.size(), 3);
    EXPECT_FALSE(cache.contains(2));

    // The same key again replaces (and deletes) its old value and counts once.
    cache.addElement(3, new Tracked(deleted, "3b"));
    EXPECT_EQ(deleted, (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(keys(cache), (std::list<int>{1, 4, 3}));
    EXPECT_EQ(cache.size(), 3);

    EXPECT_TRUE(cache.remove(4));
    EXPECT_FALSE(cache.remove(4));
    EXPECT_EQ(deleted.back(), "4");
    EXPECT_EQ(cache.size(), 2);

    cache.clear();
    EXPECT_EQ(cache.size(), 0);
    EXPECT_TRUE(cache.order().empty());
    EXPECT_EQ(deleted.size(), 5u); // 1, 2, 3, 4, 3b: each once
}

TEST(LRUCache, ShrinkingEvictsAtOnceAndTheDestructorDeletesTheRest) {
    std::vector<std::string> deleted;
    {
        Cache cache(5);
        for (int k = 0; k < 5; ++k) cache.addElement(k, new Tracked(deleted, std::to_string(k)));
        cache.setCapacity(2);
        EXPECT_EQ(deleted, (std::vector<std::string>{"0", "1", "2"}));
        EXPECT_EQ(keys(cache), (std::list<int>{3, 4}));
        EXPECT_EQ(cache.getCapacity(), 2);

        // Capacity 0 keeps nothing: a value added is deleted at once.
        cache.setCapacity(0);
        cache.addElement(7, new Tracked(deleted, "7"));
        EXPECT_EQ(cache.size(), 0);
        EXPECT_EQ(deleted.back(), "7");
        cache.setCapacity(4);
        cache.addElement(8, new Tracked(deleted, "8"));
        cache.addElement(9, new Tracked(deleted, "9"));
    }
    EXPECT_EQ(deleted.size(), 8u);
}

TEST(LRUCache, ReleasesValuesWithTheGivenPolicy) {
    std::vector<int> released;
    struct Note {
        std::vector<int>* out;
        void operator()(int v) const { out->push_back(v); }
    };
    LRUCache<std::string, int, Note> cache(2, Note{&released});
    cache.addElement("a", 1);
    cache.addElement("b", 2);
    cache.addElement("b", 2); // the same value is not released
    cache.addElement("c", 3);
    EXPECT_EQ(released, std::vector<int>{1});
    cache.addElement("b", 5);
    EXPECT_EQ(released, (std::vector<int>{1, 2}));
}

} // namespace
