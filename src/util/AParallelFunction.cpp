#include "util/AParallelFunction.h"

#include "util/timing.h"

#include <cxxabi.h>

#include <atomic>

#include <exception>
#include <iostream>
#include <utility>

namespace {

std::atomic<int> workersAlive{0};

void printTimeout() {
    std::cout << "timoutOccured in parallel function." << std::endl;
}

} // namespace

AParallelFunction::FunctionParams::FunctionParams(Function function) : function(std::move(function)) {
    pthread_mutex_init(&mutex, nullptr);
}

AParallelFunction::FunctionParams::~FunctionParams() {
    delete result;
    delete argument;
    pthread_mutex_destroy(&mutex);
}

AParallelFunction::AParallelFunction(double timeout, Function function)
    : params(new FunctionParams(std::move(function))), timeout(timeout) {}

AParallelFunction::~AParallelFunction() {
    pollUntilFinished(timeout);
    pthread_mutex_lock(&params->mutex);
    if (params->running) {
        // The worker still uses the block and frees it when its call returns.
        params->abandoned = true;
        pthread_mutex_unlock(&params->mutex);
        return;
    }
    pthread_mutex_unlock(&params->mutex);
    delete params;
}

bool AParallelFunction::execute(ThreadPool* pool, IValue* argument) {
    pthread_mutex_lock(&params->mutex);
    if (params->running) {
        pthread_mutex_unlock(&params->mutex);
        delete argument;
        return false;
    }
    params->running = true;
    params->failed = false;
    pthread_mutex_unlock(&params->mutex);
    // No call runs, so nothing else touches the argument.
    delete params->argument;
    params->argument = argument;

    bool started = false;
    ++workersAlive;
    if (pool) {
        started = pool->startThreadedFunction(&AParallelFunction::actualFunctionThread, params) != nullptr;
    } else {
        pthread_t thread;
        started = createThread(thread, &AParallelFunction::actualFunctionThread, params, false, -1);
    }
    if (!started) {
        --workersAlive;
        pthread_mutex_lock(&params->mutex);
        params->running = false;
        pthread_mutex_unlock(&params->mutex);
    }
    return started;
}

bool AParallelFunction::readFlag(const bool FunctionParams::*flag) {
    pthread_mutex_lock(&params->mutex);
    const bool value = params->*flag;
    pthread_mutex_unlock(&params->mutex);
    return value;
}

bool AParallelFunction::isFinished() {
    return !readFlag(&FunctionParams::running);
}

AParallelFunction::IValue* AParallelFunction::getResult() {
    return params->result;
}

bool AParallelFunction::pollUntilFinished(double limit) {
    const double start = getSecs();
    while (readFlag(&FunctionParams::running)) {
        delay(1);
        if (getSecs() - start > limit) {
            printTimeout();
            return false;
        }
    }
    return true;
}

AParallelFunction::IValue* AParallelFunction::waitForFinish(double limit) {
    return pollUntilFinished(limit) ? params->result : nullptr;
}

void* AParallelFunction::actualFunctionThread(void* blockPointer) {
    auto* block = static_cast<FunctionParams*>(blockPointer);

    pthread_mutex_lock(&block->mutex);
    const bool givenUp = block->abandoned;
    pthread_mutex_unlock(&block->mutex);

    IValue* result = nullptr;
    bool failed = false;
    if (!givenUp) { // a call whose object is already gone is not started
        try {
            result = block->function(block->argument);
        } catch (abi::__forced_unwind&) {
            throw; // thread cancellation must unwind
        } catch (const std::exception& e) {
            std::cerr << "Parallel function failed: " << e.what() << std::endl;
            failed = true;
        } catch (...) {
            std::cerr << "Parallel function failed." << std::endl;
            failed = true;
        }
    }

    pthread_mutex_lock(&block->mutex);
    block->running = false;
    block->failed = failed;
    const bool abandoned = block->abandoned;
    delete block->result;
    block->result = result;
    pthread_mutex_unlock(&block->mutex);

    if (abandoned)
        delete block;
    --workersAlive;
    return nullptr;
}

int AParallelFunction::liveWorkers() { return workersAlive.load(); }

LambdaParallelFunction::LambdaParallelFunction(double timeout, const std::function<void()>& callable)
    : AParallelFunction(timeout, [callable](IValue*) -> IValue* {
          callable(); // an empty callable throws std::bad_function_call: a failed call
          return nullptr;
      }) {}

bool executeLambdaWithTimeout(double timeout, const std::function<void()>& callable, ThreadPool* pool) {
    LambdaParallelFunction function(timeout, callable);
    if (!function.execute(pool)) {
        std::cerr << "Error executing parallel lambda." << std::endl;
        return false;
    }
    function.pollUntilFinished(timeout);
    pthread_mutex_lock(&function.params->mutex);
    const bool succeeded = !function.params->running && !function.params->failed;
    pthread_mutex_unlock(&function.params->mutex);
    return succeeded;
}
