// One function call on another thread, polled by the caller, with a time-out
// that bounds how long destruction waits for it.
//
// The callable, its argument and its result live in a block shared with the
// worker, never in the object: an object may be destroyed while its call still
// runs (the worker then frees the block), and a call that has not started when
// its object is destroyed is never started. A worker is never cancelled.
#pragma once

#include "util/Threading.h"

#include <functional>

class AParallelFunction {
public:
    // Argument and result values; owned and deleted by the shared block.
    class IValue {
    public:
        virtual ~IValue() = default;
    };

    // The work of one call: takes the argument (may be null) and returns a new
    // result or null. It runs on the worker and may outlive the object, so it
    // must own everything it uses.
    using Function = std::function<IValue*(IValue*)>;

    virtual ~AParallelFunction();
    AParallelFunction(const AParallelFunction&) = delete;
    AParallelFunction& operator=(const AParallelFunction&) = delete;

    // Starts the call on a worker of pool, or on a detached thread when pool
    // is null. Takes ownership of argument. False when a call is still running
    // (argument deleted) or no thread could be started.
    [[nodiscard]] bool execute(ThreadPool* pool, IValue* argument = nullptr);

    // True when no call is running, also before the first execute.
    bool isFinished();

    // Result of the last finished call or null; read only after isFinished()
    // returned true. Valid until the next call finishes or the object dies.
    IValue* getResult();

    // Waits up to limit seconds for the running call; its result, or null on
    // a time-out.
    IValue* waitForFinish(double limit);

    // Workers started and not yet ended, counted to their very last step
    // (also those whose object is gone), so that a test can wait for every
    // worker to have freed what it used before the program ends.
    static int liveWorkers();

protected:
    AParallelFunction(double timeout, Function function);

private:
    friend bool executeLambdaWithTimeout(double, const std::function<void()>&, ThreadPool*);

    struct FunctionParams {
        explicit FunctionParams(Function function);
        ~FunctionParams();
        FunctionParams(const FunctionParams&) = delete;
        FunctionParams& operator=(const FunctionParams&) = delete;

        Function function;
        IValue* argument = nullptr;
        pthread_mutex_t mutex; // guards result and the flags
        IValue* result = nullptr;
        bool abandoned = false; // the object is gone; the worker frees the block
        bool running = false;
        bool failed = false;    // the last call threw
    };

    static void* actualFunctionThread(void* params);
    bool readFlag(const bool FunctionParams::*flag);
    // Polls until no call runs or more than limit seconds have passed;
    // false (after printing the time-out message) on a time-out.
    bool pollUntilFinished(double limit);

    FunctionParams* params;
    double timeout;
};

// Runs a plain callable (copied) as a parallel function; the argument is ignored
// and the result is always null.
class LambdaParallelFunction : public AParallelFunction {
public:
    LambdaParallelFunction(double timeout, const std::function<void()>& callable);
};

// Runs callable on pool (or a thread of its own) and waits up to timeout
// seconds for it. True when it finished without throwing.
bool executeLambdaWithTimeout(double timeout, const std::function<void()>& callable, ThreadPool* pool);
