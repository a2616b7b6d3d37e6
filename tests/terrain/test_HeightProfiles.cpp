// Height profile requests through the running manager: the thread's sampling,
// the newest pending request of a callback replacing older ones, requests in
// work that are not replaced, withdrawal before, during and after the
// thread's work, and the order of delivery. Deleted requests are seen by the
// leak checker.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TerrainThreadFixture.h"
#include "terrain/ITerrainPointCallback.h"
#include "terrain/PointCall.h"

namespace {

// Keeps every request it receives, in order.
struct RecordingCallback : ITerrainPointCallback {
    void OnPointCallResult(PointCall* request) override {
        received.emplace_back(request);
        if (onResult) onResult(request);
    }
    std::vector<std::unique_ptr<PointCall>> received;
    std::function<void(PointCall*)> onResult;
};

// A request of n points from the valley eastward, tagged in its path length.
PointCall* profile(ITerrainPointCallback* callback, unsigned n, double tag) {
    auto* call = new PointCall(callback, n, 0.25, tag);
    for (unsigned i = 0; i < n; ++i) {
        call->points[i] = ChartPosition{kValley.longitude + 0.001 * i, kValley.latitude};
        call->courseFlags[i] = 0;
        call->plannedAltitudes[i] = 0;
    }
    return call;
}

class HeightProfileTest : public TerrainThreadTest {
protected:
    bool handOverUntil(const std::function<bool()>& condition) {
        return eventually([&] {
            handOver();
            return condition();
        });
    }
};

TEST_F(HeightProfileTest, TheThreadSamplesEveryPoint) {
    start();
    RecordingCallback cb;
    PointCall* call = profile(&cb, 6, 1);
    // Outside every tile of the fixture's path: sea level, as the flight plan wants it.
    call->points[2] = {120.5, -33.5};
    // Points that are no positions are unknown, never 0 m.
    call->points[3] = {NAN, 47.5};
    call->points[4] = {10.5, 200.0};
    manager->requestHeightPoints(call);
    RecordingCallback other;
    manager->requestHeightPoints(profile(&other, 0, 3));
    ASSERT_TRUE(handOverUntil([&] { return !cb.received.empty() && !other.received.empty(); }));
    ASSERT_EQ(cb.received.size(), 1u);
    const PointCall& r = *cb.received[0];
    for (int i : {0, 1, 5}) EXPECT_FLOAT_EQ(r.heights[i], kValleyFloor) << i;
    EXPECT_TRUE(std::isnan(r.heights[3]));
    EXPECT_TRUE(std::isnan(r.heights[4]));
    EXPECT_FLOAT_EQ(r.maxHeight, kValleyFloor);
    // The root tile of the fixture covers the far point with the floor too; the minimum never takes NaN.
    EXPECT_LE(r.minHeight, kValleyFloor);
    EXPECT_FALSE(std::isnan(r.minHeight));
    // No points: the thread's starting values.
    EXPECT_EQ(other.received[0]->maxHeight, -10000.0f);
    EXPECT_EQ(other.received[0]->minHeight, 10000.0f);
}

TEST_F(HeightProfileTest, NewestPendingRequestWinsOlderInWorkStillArrive) {
    start();
    RecordingCallback cb, other;
    manager->setPauseThreadRequest(true);
    ASSERT_TRUE(eventually([this] { return manager->isThreadPaused(); }));
    // Two before a hand-over: the first is deleted at once.
    manager->requestHeightPoints(profile(&cb, 4, 1));
    manager->requestHeightPoints(profile(&other, 4, 10));
    manager->requestHeightPoints(profile(&cb, 4, 2));
    EXPECT_EQ(manager->pointRequestsInWork(&cb), 1);
    handOver();
    // Handed over: a newer one does not replace it.
    manager->requestHeightPoints(profile(&cb, 4, 3));
    EXPECT_EQ(manager->pointRequestsInWork(&cb), 2);
    handOver();
    manager->setPauseThreadRequest(false);
    ASSERT_TRUE(handOverUntil([&] { return cb.received.size() == 2 && other.received.size() == 1; }));
    for (int i = 0; i < 3; ++i) handOver();
    ASSERT_EQ(cb.received.size(), 2u);
    EXPECT_EQ(cb.received[0]->pathLength, 2);
    EXPECT_EQ(cb.received[1]->pathLength, 3);
    EXPECT_EQ(manager->pointRequestsInWork(&cb), 0);
}

TEST_F(HeightProfileTest, WithdrawnRequestsAreNeverDelivered) {
    start();
    // Before the hand-over, handed over to a paused thread, and sampled but not delivered.
    {
        RecordingCallback cb;
        manager->requestHeightPoints(profile(&cb, 4, 1));
        manager->deletePointRequestsFromCallback(&cb);
        EXPECT_EQ(manager->pointRequestsInWork(&cb), 0);
    }
    {
        RecordingCallback cb;
        manager->setPauseThreadRequest(true);
        ASSERT_TRUE(eventually([this] { return manager->isThreadPaused(); }));
        manager->requestHeightPoints(profile(&cb, 4, 1));
        handOver();
        EXPECT_EQ(manager->pointRequestsInWork(&cb), 1);
        manager->deletePointRequestsFromCallback(&cb);
        EXPECT_EQ(manager->pointRequestsInWork(&cb), 0);
        manager->setPauseThreadRequest(false);
    }
    RecordingCallback stays;
    {
        RecordingCallback cb;
        manager->requestHeightPoints(profile(&cb, 4, 1));
        manager->requestHeightPoints(profile(&stays, 4, 1));
        handOver();
        // Sampled, not yet delivered: a pass began after the one that took it.
        const int passes = manager->getThreadPasses();
        ASSERT_TRUE(eventually([&] { return manager->getThreadPasses() > passes + 1; }));
        manager->deletePointRequestsFromCallback(&cb);
        ASSERT_TRUE(handOverUntil([&] { return !stays.received.empty(); }));
        EXPECT_TRUE(cb.received.empty());
    }
    // While the thread samples: a long path, withdrawn at once after the
    // hand-over, whatever stage it is in by then; the callback then goes.
    for (int round = 0; round < 6; ++round) {
        auto cb = std::make_unique<RecordingCallback>();
        manager->requestHeightPoints(profile(cb.get(), 200000, round));
        handOver();
        if (round % 2) std::this_thread::yield();
        manager->deletePointRequestsFromCallback(cb.get());
        EXPECT_EQ(manager->pointRequestsInWork(cb.get()), 0) << round;
        EXPECT_TRUE(cb->received.empty()) << round;
        cb.reset();
        for (int i = 0; i < 3; ++i) handOver();
    }
    // A handler may withdraw another callback's result of the same hand-over.
    RecordingCallback first, second;
    first.onResult = [&](PointCall*) { manager->deletePointRequestsFromCallback(&second); };
    manager->requestHeightPoints(profile(&first, 4, 1));
    manager->requestHeightPoints(profile(&second, 4, 1));
    ASSERT_TRUE(handOverUntil([&] { return !first.received.empty(); }));
    for (int i = 0; i < 3; ++i) handOver();
    EXPECT_TRUE(second.received.empty());
}

TEST_F(HeightProfileTest, DeliveryFollowsTheOrderOfQueueing) {
    start();
    std::vector<std::pair<int, double>> order;
    RecordingCallback a, b, c;
    a.onResult = [&](PointCall* r) { order.emplace_back(0, r->pathLength); };
    b.onResult = [&](PointCall* r) { order.emplace_back(1, r->pathLength); };
    c.onResult = [&](PointCall* r) { order.emplace_back(2, r->pathLength); };
    manager->setPauseThreadRequest(true);
    ASSERT_TRUE(eventually([this] { return manager->isThreadPaused(); }));
    manager->requestHeightPoints(profile(&b, 3, 1));
    manager->requestHeightPoints(profile(&a, 3, 2));
    manager->requestHeightPoints(profile(&c, 3, 3));
    handOver();
    manager->requestHeightPoints(profile(&b, 3, 4));
    handOver();
    manager->setPauseThreadRequest(false);
    ASSERT_TRUE(handOverUntil([&] { return order.size() == 4; }));
    const std::vector<std::pair<int, double>> expected = {{1, 1}, {0, 2}, {2, 3}, {1, 4}};
    EXPECT_EQ(order, expected);
}

// Requests still queued, in work or sampled when the manager goes are deleted with it.
TEST_F(HeightProfileTest, TheManagerDeletesWhatItStillHolds) {
    start();
    RecordingCallback cb;
    manager->requestHeightPoints(profile(&cb, 50000, 1));
    handOver();
    RecordingCallback other;
    manager->requestHeightPoints(profile(&other, 4, 2));
    manager.reset();
    EXPECT_TRUE(other.received.empty());
}

} // namespace
