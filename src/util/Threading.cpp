#include "util/Threading.h"

#include "util/timing.h"

#include <cxxabi.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <utility>

namespace {

using WorkerStart = std::pair<ThreadPool*, PooledThread*>;

void reportThreadError(const char* what, int error) {
    std::cerr << "Could not start thread: " << what << ": " << std::strerror(error) << std::endl;
}

// Runs one job; an exception ends the job, not the process.
void runJob(ThreadFunction function, void* argument) {
    try {
        function(argument);
    } catch (abi::__forced_unwind&) {
        throw; // thread cancellation must unwind
    } catch (const std::exception& e) {
        std::cerr << "Job of pooled thread failed: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Job of pooled thread failed." << std::endl;
    }
}

} // namespace

bool createThread(pthread_t& thread, ThreadFunction function, void* argument, bool joinable, int stackSize) {
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error != 0) {
        reportThreadError("pthread_attr_init", error);
        return false;
    }
    error = pthread_attr_setdetachstate(&attributes, joinable ? PTHREAD_CREATE_JOINABLE : PTHREAD_CREATE_DETACHED);
    if (error == 0 && stackSize > 0) {
        error = pthread_attr_setstacksize(&attributes, static_cast<size_t>(stackSize));
        if (error != 0)
            reportThreadError("stack size", error);
    } else if (error != 0) {
        reportThreadError("detach state", error);
    }
    if (error == 0) {
        pthread_t created;
        error = pthread_create(&created, &attributes, function, argument);
        if (error == 0)
            thread = created;
        else
            reportThreadError("pthread_create", error);
    }
    pthread_attr_destroy(&attributes);
    return error == 0;
}

PooledThread::PooledThread() {
    pthread_mutex_init(&mutex, nullptr);
}

PooledThread::~PooledThread() {
    pthread_mutex_destroy(&mutex);
}

bool PooledThread::startIdle(ThreadPool* pool) {
    auto* start = new WorkerStart(pool, this);
    if (createThread(thread, &PooledThread::run, start, false, -1))
        return true;
    delete start;
    return false;
}

void PooledThread::exit() {
    pthread_mutex_lock(&mutex);
    exitFlag = true;
    pthread_mutex_unlock(&mutex);
}

bool PooledThread::startThreadedFunction(ThreadFunction newFunction, void* newArgument) {
    pthread_mutex_lock(&mutex);
    const bool free = function == nullptr;
    if (free) {
        function = newFunction;
        argument = newArgument;
    }
    pthread_mutex_unlock(&mutex);
    return free;
}

void* PooledThread::run(void* startArgument) {
    auto* start = static_cast<WorkerStart*>(startArgument);
    ThreadPool* pool = start->first;
    PooledThread* self = start->second;
    for (;;) {
        pthread_mutex_lock(&self->mutex);
        const bool exitNow = self->exitFlag;
        const ThreadFunction job = self->function;
        void* jobArgument = self->argument;
        pthread_mutex_unlock(&self->mutex);

        if (exitNow || !job) {
            delay(1);
            if (exitNow)
                break;
            continue;
        }

        runJob(job, jobArgument);

        pthread_mutex_lock(&self->mutex);
        self->function = nullptr;
        self->argument = nullptr;
        const bool exitAfterJob = self->exitFlag;
        // Registered while the exit flag is still clear under our mutex: the
        // pool's destructor sets that flag under the same mutex before it
        // waits, so it sees this worker and waits for it to leave the pool.
        if (!exitAfterJob)
            pool->workersInside.fetch_add(1);
        pthread_mutex_unlock(&self->mutex);

        if (exitAfterJob) {
            delay(1);
            break;
        }
        pool->returnThread(self);
        pool->workersInside.fetch_sub(1); // last touch of the pool
        delay(1);
    }
    delete self;
    delete start;
    return nullptr;
}

ThreadPool::ThreadPool(unsigned int count) {
    pthread_mutex_init(&mutex, nullptr);
    pthread_mutex_lock(&mutex);
    for (unsigned int i = 0; i < count; ++i) {
        auto* worker = new PooledThread();
        idle.push_back(worker);
        if (!worker->startIdle(this)) {
            idle.pop_back();
            delete worker;
        }
    }
    pthread_mutex_unlock(&mutex);
}

ThreadPool::~ThreadPool() {
    pthread_mutex_lock(&mutex);
    for (PooledThread* worker : idle)
        worker->exit();
    for (PooledThread* worker : running)
        worker->exit();
    pthread_mutex_unlock(&mutex);
    delay(10);
    while (workersInside.load() != 0)
        delay(1);
    pthread_mutex_destroy(&mutex);
}

PooledThread* ThreadPool::startThreadedFunction(ThreadFunction function, void* argument) {
    pthread_mutex_lock(&mutex);
    PooledThread* worker = nullptr;
    if (idle.empty()) {
        worker = new PooledThread();
        if (!worker->startIdle(this)) {
            delete worker;
            pthread_mutex_unlock(&mutex);
            return nullptr;
        }
    } else {
        worker = idle.back();
        idle.pop_back();
    }
    // A worker taken here never has a job: it left the running set only after
    // clearing its slot.
    (void)worker->startThreadedFunction(function, argument);
    running.insert(worker);
    pthread_mutex_unlock(&mutex);
    return worker;
}

void ThreadPool::returnThread(PooledThread* worker) {
    pthread_mutex_lock(&mutex);
    running.erase(worker);
    idle.push_back(worker);
    pthread_mutex_unlock(&mutex);
}

bool ThreadPool::hasIdleThreads() {
    pthread_mutex_lock(&mutex);
    const bool any = !idle.empty();
    pthread_mutex_unlock(&mutex);
    return any;
}

bool ThreadPool::hasRunningThreads() {
    pthread_mutex_lock(&mutex);
    const bool any = !running.empty();
    pthread_mutex_unlock(&mutex);
    return any;
}
