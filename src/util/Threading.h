// Thread start-up and a pool of reusable worker threads.
//
// Workers poll their job slot every millisecond instead of waiting on a
// condition. A job that throws ends as a failed job on its worker (the
// exception is reported on standard error); the worker stays usable.
#pragma once

#include <pthread.h>

#include <atomic>
#include <list>
#include <set>

class ThreadPool;

using ThreadFunction = void* (*)(void*);

// Starts a thread running function(argument). joinable false makes it
// detached; a stackSize of 0 or less keeps the system's default stack size.
// Returns false (after writing the reason to standard error) when no thread
// was started; thread is then left untouched and must not be joined.
[[nodiscard]] bool createThread(pthread_t& thread, ThreadFunction function, void* argument, bool joinable,
                                int stackSize);

// One worker of a ThreadPool. It frees itself when its thread ends.
class PooledThread {
public:
    PooledThread();
    ~PooledThread();
    PooledThread(const PooledThread&) = delete;
    PooledThread& operator=(const PooledThread&) = delete;

    // Starts the detached thread of this worker for pool.
    [[nodiscard]] bool startIdle(ThreadPool* pool);

    // Asks the worker to end; it finishes its current job first.
    void exit();

    // Gives the worker a job; false when it already has one (that one is kept).
    [[nodiscard]] bool startThreadedFunction(ThreadFunction function, void* argument);

    // Thread function of every worker; argument is a heap pair {pool, worker}.
    static void* run(void* argument);

private:
    pthread_t thread{};
    pthread_mutex_t mutex;
    ThreadFunction function = nullptr;
    void* argument = nullptr;
    bool exitFlag = false;
};

class ThreadPool {
public:
    // Starts count idle workers; fewer when threads cannot be created.
    explicit ThreadPool(unsigned int count);
    // Tells every worker to end and returns once no worker is inside the pool;
    // running jobs are not waited for, their workers end after the job.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs function(argument) on the most recently returned idle worker, or on
    // a new one when none is idle. Null when no thread could be started.
    [[nodiscard]] PooledThread* startThreadedFunction(ThreadFunction function, void* argument);

    // Called by a worker whose job has returned: it becomes idle again.
    void returnThread(PooledThread* worker);

    bool hasIdleThreads();
    bool hasRunningThreads();

private:
    friend class PooledThread;

    pthread_mutex_t mutex;
    std::list<PooledThread*> idle;
    std::set<PooledThread*> running;
    // Workers that have committed to calling returnThread; the destructor
    // waits for zero so that no worker touches a freed pool.
    std::atomic<unsigned> workersInside{0};
};
