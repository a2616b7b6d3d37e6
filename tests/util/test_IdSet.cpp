// The id set against std::unordered_set: runs of ids as a store hands them
// out, scattered and extreme ids, strides, repeated inserts, and many clears
// with the set growing in between (the table outlives clearing).
#include "util/IdSet.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <unordered_set>

namespace {

TEST(IdSet, AgreesWithAReferenceSetOverPassesOfEveryShape) {
    std::mt19937 random(40);
    const int extremes[] = {0, -1, 1, INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1};
    const struct {
        const char* ids;
        int passes, perPass;  // perPass 0: 2^pass ids
        std::function<int(int pass, int k)> id;
    } shapes[] = {
        {"runs", 30, 5000, [](int pass, int k) { return pass * 37 + k; }},
        {"scattered", 30, 3000, [&](int, int) { return int(random()); }},
        {"strides of whole hash blocks", 10, 3000, [](int pass, int k) { return k * 4096 + pass; }},
        {"extremes and repeats", 200, 40,
         [&](int, int k) { return k % 2 ? extremes[random() % 7] : int(random() % 64) - 32; }},
        {"growing", 14, 0, [](int pass, int k) { return pass * 37 + k; }},
    };
    for (const auto& shape : shapes) {
        IdSet set;
        for (int pass = 0; pass < shape.passes; ++pass) {
            std::unordered_set<int> reference;
            set.clear();
            EXPECT_TRUE(set.empty());
            const int n = shape.perPass ? shape.perPass : 1 << pass;
            for (int k = 0; k < n; ++k) {
                const int id = shape.id(pass, k);
                ASSERT_EQ(set.contains(id), reference.count(id) == 1) << shape.ids << " pass " << pass << " id " << id;
                ASSERT_EQ(set.insert(id), reference.insert(id).second) << shape.ids << " pass " << pass << " id " << id;
                ASSERT_TRUE(set.contains(id));
            }
            EXPECT_EQ(set.size(), reference.size()) << shape.ids << " pass " << pass;
            // Ids of this pass are in, others are not, whatever earlier passes held.
            for (int probe = -50; probe < 50; ++probe)
                EXPECT_EQ(set.contains(pass * 37 + probe), reference.count(pass * 37 + probe) == 1) << shape.ids;
        }
    }
}

}  // namespace
