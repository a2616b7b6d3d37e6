#include "util/AParallelFunction.h"

#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// A value that counts its live instances, to show who deletes what.
struct IntValue : AParallelFunction::IValue {
    explicit IntValue(int v) : value(v) { alive.fetch_add(1); }
    ~IntValue() override { alive.fetch_sub(1); }
    int value;
    static std::atomic<int> alive;
};
std::atomic<int> IntValue::alive{0};

class TestFunction : public AParallelFunction {
public:
    TestFunction(double timeout, Function function) : AParallelFunction(timeout, std::move(function)) {}
};

// Doubles an IntValue argument after passing the gate (when there is one).
AParallelFunction::Function doubler(std::shared_ptr<Gate> gate = nullptr) {
    return [gate](AParallelFunction::IValue* argument) -> AParallelFunction::IValue* {
        if (gate)
            gate->pass();
        auto* in = dynamic_cast<IntValue*>(argument);
        return in ? new IntValue(in->value * 2) : nullptr;
    };
}

int countOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++count;
    return count;
}

const std::string timeoutMessage = "timoutOccured in parallel function.\n";

// Every case runs on a pool and on a thread of its own.
class ParallelFunction : public ::testing::TestWithParam<bool> {
protected:
    ThreadPool* pool() { return GetParam() ? &threadPool : nullptr; }
    void TearDown() override {
        // Nothing may be left behind: arguments and results are freed by the
        // object or, once it has given up, by the worker.
        EXPECT_TRUE(waitUntil([] { return IntValue::alive.load() == 0; }));
    }
    ThreadPool threadPool{1};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(PoolOrThread, ParallelFunction, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pool" : "OwnThread"; });

TEST_P(ParallelFunction, NewObjectIsFinishedWithoutResult) {
    TestFunction f(1.0, doubler());
    EXPECT_TRUE(f.isFinished());
    EXPECT_EQ(f.getResult(), nullptr);
}

TEST_P(ParallelFunction, ResultArrivesAndReplacesThePreviousOne) {
    TestFunction f(10.0, doubler());
    ASSERT_TRUE(f.execute(pool(), new IntValue(21)));
    auto* first = dynamic_cast<IntValue*>(f.waitForFinish(20.0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 42);
    EXPECT_TRUE(f.isFinished());
    EXPECT_EQ(f.getResult(), first);

    ASSERT_TRUE(f.execute(pool(), new IntValue(5)));
    ASSERT_TRUE(waitUntil([&f] { return f.isFinished(); }));
    auto* second = dynamic_cast<IntValue*>(f.getResult());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->value, 10);
    EXPECT_EQ(IntValue::alive.load(), 2); // the second argument and result; the first ones are gone
}

TEST_P(ParallelFunction, SecondExecuteWhileRunningIsRefusedAndDeletesItsArgument) {
    auto gate = std::make_shared<Gate>();
    TestFunction f(10.0, doubler(gate));
    ASSERT_TRUE(f.execute(pool(), new IntValue(1)));
    EXPECT_FALSE(f.isFinished());
    EXPECT_FALSE(f.execute(pool(), new IntValue(2)));
    EXPECT_EQ(IntValue::alive.load(), 1);
    gate->open = true;
    auto* result = dynamic_cast<IntValue*>(f.waitForFinish(20.0));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->value, 2);
}

TEST_P(ParallelFunction, WaitForFinishGivesUpAfterItsLimit) {
    auto gate = std::make_shared<Gate>();
    TestFunction f(10.0, doubler(gate));
    ASSERT_TRUE(f.execute(pool(), new IntValue(4)));
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.waitForFinish(0.01), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), timeoutMessage);
    gate->open = true;
    auto* result = dynamic_cast<IntValue*>(f.waitForFinish(20.0));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->value, 8);
}

TEST_P(ParallelFunction, DestructionWaitsForACallWithinTheTimeout) {
    auto gate = std::make_shared<Gate>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    testing::internal::CaptureStdout();
    {
        TestFunction f(20.0, [gate, finished](AParallelFunction::IValue*) -> AParallelFunction::IValue* {
            gate->pass();
            finished->store(true);
            return new IntValue(0);
        });
        ASSERT_TRUE(f.execute(pool(), new IntValue(1)));
        std::thread opener([gate] {
            while (!gate->entered)
                delay(1);
            delay(20);
            gate->open = true;
        });
        opener.detach();
    } // the destructor waits for the call
    EXPECT_TRUE(finished->load());
    EXPECT_EQ(IntValue::alive.load(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The object is destroyed while its call runs; the callable's state, argument
// and result live on in the shared block until the worker frees them.
TEST_P(ParallelFunction, CallOutlivesItsObject) {
    auto gate = std::make_shared<Gate>();
    auto seen = std::make_shared<std::string>();
    const std::string captured = "state of the callable";
    testing::internal::CaptureStdout();
    {
        TestFunction f(0.02, [gate, seen, captured](AParallelFunction::IValue* argument) -> AParallelFunction::IValue* {
            gate->pass();
            *seen = captured + " " + std::to_string(dynamic_cast<IntValue*>(argument)->value);
            return new IntValue(0);
        });
        ASSERT_TRUE(f.execute(pool(), new IntValue(7)));
        ASSERT_TRUE(waitUntil([&] { return gate->entered.load(); }));
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), timeoutMessage);
    EXPECT_EQ(IntValue::alive.load(), 1); // the argument is still in use
    gate->open = true;
    ASSERT_TRUE(waitUntil([] { return IntValue::alive.load() == 0; }));
    EXPECT_EQ(*seen, "state of the callable 7");
}

TEST_P(ParallelFunction, ThrowingCallEndsAsFailedCall) {
    TestFunction f(10.0, [](AParallelFunction::IValue*) -> AParallelFunction::IValue* {
        throw std::runtime_error("no data");
    });
    testing::internal::CaptureStderr();
    ASSERT_TRUE(f.execute(pool(), new IntValue(1)));
    const bool finished = waitUntil([&f] { return f.isFinished(); });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(finished);
    EXPECT_EQ(f.getResult(), nullptr);
    EXPECT_NE(err.find("Parallel function failed: no data"), std::string::npos) << err;

    // The object stays usable.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(f.execute(pool(), new IntValue(1)));
    EXPECT_TRUE(waitUntil([&f] { return f.isFinished(); }));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no data"), std::string::npos);
}

TEST_P(ParallelFunction, LambdaReturningAtOnceSucceeds) {
    std::atomic<int> calls{0};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(executeLambdaWithTimeout(20.0, [&calls] { calls.fetch_add(1); }, pool()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(calls.load(), 1);
}

TEST_P(ParallelFunction, LambdaPastItsTimeoutFailsAfterTwoMessages) {
    auto gate = std::make_shared<Gate>();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(executeLambdaWithTimeout(0.02, [gate] { gate->pass(); }, pool()));
    EXPECT_EQ(countOf(testing::internal::GetCapturedStdout(), timeoutMessage), 2);
    EXPECT_FALSE(gate->left);
    gate->open = true;
    ASSERT_TRUE(waitUntil([&] { return gate->left.load(); }));
}

TEST_P(ParallelFunction, FailingLambdaIsNotASuccess) {
    const struct {
        std::function<void()> callable;
        const char* message;
    } cases[] = {
        {[] { throw std::runtime_error("lost link"); }, "Parallel function failed: lost link"},
        {std::function<void()>(), "Parallel function failed: bad_function_call"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(executeLambdaWithTimeout(20.0, c.callable, pool()));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}
