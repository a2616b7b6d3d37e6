#include "util/Threading.h"

#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_Threading {

namespace {

void* passGate(void* gate) {
    static_cast<Gate*>(gate)->pass();
    return nullptr;
}

struct Recorder {
    std::atomic<int> calls{0};
    std::atomic<pthread_t> thread{};
};

void* record(void* recorder) {
    auto* r = static_cast<Recorder*>(recorder);
    r->thread = pthread_self();
    r->calls.fetch_add(1);
    return nullptr;
}

void* throwStd(void*) {
    throw std::runtime_error("broken job");
}

void* throwOther(void*) {
    throw 42;
}

// Detach state and stack size of the calling thread.
struct ThreadShape {
    int detachState = -1;
    size_t stackSize = 0;
    Gate gate;
};

void* describeSelf(void* shape) {
    auto* s = static_cast<ThreadShape*>(shape);
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getdetachstate(&attributes, &s->detachState);
        pthread_attr_getstacksize(&attributes, &s->stackSize);
        pthread_attr_destroy(&attributes);
    }
    s->gate.pass();
    return nullptr;
}

size_t defaultStackSize() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

bool waitIdle(ThreadPool& pool) {
    return waitUntil([&pool] { return !pool.hasRunningThreads(); });
}

} // namespace

TEST(CreateThread, JoinableThreadRunsAndJoins) {
    Recorder recorder;
    pthread_t thread;
    ASSERT_TRUE(createThread(thread, record, &recorder, true, -1));
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    EXPECT_EQ(recorder.calls.load(), 1);
}

TEST(CreateThread, DetachStateAndStackSize) {
    struct Case {
        bool joinable;
        int stackSize;
        int detachState;
        size_t expectedStack; // 0: the default
    };
    const Case cases[] = {
        {false, -1, PTHREAD_CREATE_DETACHED, 0},
        {false, 0, PTHREAD_CREATE_DETACHED, 0},
        {true, 1 << 20, PTHREAD_CREATE_JOINABLE, 1u << 20},
    };
    for (const Case& c : cases) {
        ThreadShape shape;
        pthread_t thread;
        ASSERT_TRUE(createThread(thread, describeSelf, &shape, c.joinable, c.stackSize));
        ASSERT_TRUE(waitUntil([&shape] { return shape.gate.entered.load(); }));
        EXPECT_EQ(shape.detachState, c.detachState);
        EXPECT_EQ(shape.stackSize, c.expectedStack ? c.expectedStack : defaultStackSize());
        shape.gate.open = true;
        if (c.joinable)
            pthread_join(thread, nullptr);
        else
            ASSERT_TRUE(waitUntil([&shape] { return shape.gate.left.load(); }));
    }
}

TEST(CreateThread, FailedStartIsReportedAndLeavesHandleAlone) {
    Recorder recorder;
    pthread_t thread = pthread_self();
    testing::internal::CaptureStderr();
    const bool started = createThread(thread, record, &recorder, true, 1); // stack below the minimum
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    EXPECT_TRUE(pthread_equal(thread, pthread_self()));
    EXPECT_NE(err.find("Could not start thread"), std::string::npos) << err;
    EXPECT_EQ(recorder.calls.load(), 0);
}

TEST(ThreadPool, EmptyPoolGrowsOnFirstJobAndKeepsTheWorker) {
    ThreadPool pool(0);
    EXPECT_FALSE(pool.hasIdleThreads());
    EXPECT_FALSE(pool.hasRunningThreads());
    Recorder recorder;
    ASSERT_NE(pool.startThreadedFunction(record, &recorder), nullptr);
    ASSERT_TRUE(waitIdle(pool));
    EXPECT_EQ(recorder.calls.load(), 1);
    EXPECT_TRUE(pool.hasIdleThreads());
}

TEST(ThreadPool, ReusesTheReturnedWorker) {
    ThreadPool pool(1);
    Recorder first, second;
    PooledThread* worker = pool.startThreadedFunction(record, &first);
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(waitIdle(pool));
    EXPECT_EQ(pool.startThreadedFunction(record, &second), worker);
    ASSERT_TRUE(waitIdle(pool));
    EXPECT_EQ(first.calls.load(), 1);
    EXPECT_EQ(second.calls.load(), 1);
    EXPECT_TRUE(pthread_equal(first.thread.load(), second.thread.load()));
}

TEST(ThreadPool, BusyPoolGrowsAndKeepsAllWorkers) {
    ThreadPool pool(1);
    Gate a, b;
    PooledThread* first = pool.startThreadedFunction(passGate, &a);
    PooledThread* second = pool.startThreadedFunction(passGate, &b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Both jobs block at the same time, so they run on two threads.
    ASSERT_TRUE(waitUntil([&] { return a.entered && b.entered; }));
    EXPECT_FALSE(pool.hasIdleThreads());
    EXPECT_TRUE(pool.hasRunningThreads());
    a.open = b.open = true;
    ASSERT_TRUE(waitIdle(pool));

    // Both workers are idle now: two more jobs need no new worker.
    Gate c, d;
    PooledThread* third = pool.startThreadedFunction(passGate, &c);
    PooledThread* fourth = pool.startThreadedFunction(passGate, &d);
    EXPECT_TRUE((third == first && fourth == second) || (third == second && fourth == first));
    c.open = d.open = true;
    ASSERT_TRUE(waitIdle(pool));
}

TEST(ThreadPool, WorkerWithAJobRefusesASecondOne) {
    ThreadPool pool(1);
    Gate gate;
    Recorder recorder;
    PooledThread* worker = pool.startThreadedFunction(passGate, &gate);
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return gate.entered.load(); }));
    EXPECT_FALSE(worker->startThreadedFunction(record, &recorder));
    gate.open = true;
    ASSERT_TRUE(waitIdle(pool));
    EXPECT_TRUE(gate.left);
    EXPECT_EQ(recorder.calls.load(), 0);
}

TEST(ThreadPool, ThrowingJobFailsWithoutEndingTheWorker) {
    struct Case {
        ThreadFunction job;
        const char* message;
    };
    const Case cases[] = {
        {throwStd, "Job of pooled thread failed: broken job"},
        {throwOther, "Job of pooled thread failed."},
    };
    for (const Case& c : cases) {
        ThreadPool pool(1);
        testing::internal::CaptureStderr();
        PooledThread* worker = pool.startThreadedFunction(c.job, nullptr);
        ASSERT_NE(worker, nullptr);
        const bool returned = waitIdle(pool);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(returned);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;

        Recorder recorder;
        EXPECT_EQ(pool.startThreadedFunction(record, &recorder), worker);
        ASSERT_TRUE(waitIdle(pool));
        EXPECT_EQ(recorder.calls.load(), 1);
    }
}

TEST(ThreadPool, DestructionDoesNotWaitForRunningJob) {
    auto* pool = new ThreadPool(2);
    Gate gate;
    ASSERT_NE(pool->startThreadedFunction(passGate, &gate), nullptr);
    ASSERT_TRUE(waitUntil([&] { return gate.entered.load(); }));
    delete pool; // returns while the job still blocks
    EXPECT_FALSE(gate.left);
    gate.open = true;
    ASSERT_TRUE(waitUntil([&] { return gate.left.load(); }));
    delay(5); // the worker ends without touching the freed pool
}

// A pool destroyed right as its job returns: the worker may be about to hand
// itself back. Under the sanitizers this shows any touch of the freed pool.
TEST(ThreadPool, DestructionRightAfterAJobReturns) {
    for (int i = 0; i < 60; ++i) {
        auto* pool = new ThreadPool(1);
        Recorder recorder;
        ASSERT_NE(pool->startThreadedFunction(record, &recorder), nullptr);
        ASSERT_TRUE(waitUntil([&] { return recorder.calls.load() == 1; }));
        delete pool;
    }
}

}  // namespace test_Threading
