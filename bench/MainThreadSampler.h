// Where the main thread spends its CPU: a timer on the thread's own CPU clock
// interrupts it every millisecond (or at every tick of the kernel's clock,
// which checks such timers, when that is coarser) and keeps the interrupted instruction's
// address; afterwards each address is put to the loaded object it lies in
// (the benchmark program itself, which holds all of our code, the engine's
// library, the OpenGL driver, the system's libraries) or to code outside any
// object (the driver's compiled shaders and rasterizer). Linux only; elsewhere
// it records nothing.
#pragma once

#include <dlfcn.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <string>

class MainThreadSampler {
public:
    // Where a sample fell.
    enum Place { OURS, ENGINE, GL_DRIVER, GENERATED, SYSTEM, PLACE_COUNT };

    // Starts sampling the calling thread; false when the timer cannot be made.
    bool start() {
        count().store(0);
        struct sigaction action {};
        action.sa_sigaction = &MainThreadSampler::onSample;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGPROF, &action, &previous) != 0) return false;
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGPROF;
        event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
        if (timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &timer) != 0) {
            sigaction(SIGPROF, &previous, nullptr);
            return false;
        }
        itimerspec period{};
        period.it_interval.tv_nsec = period.it_value.tv_nsec = 1000000;
        running = timer_settime(timer, 0, &period, nullptr) == 0;
        return running;
    }
    void stop() {
        if (!running) return;
        timer_delete(timer);
        sigaction(SIGPROF, &previous, nullptr);
        running = false;
    }
    ~MainThreadSampler() { stop(); }

    // The share of the samples in each place (all 0 without samples).
    std::array<double, PLACE_COUNT> shares() const {
        std::array<double, PLACE_COUNT> share{};
        const size_t n = std::min(count().load(), kCapacity);
        Dl_info self{};
        dladdr(reinterpret_cast<void*>(&MainThreadSampler::onSample), &self);
        for (size_t i = 0; i < n; ++i) share[placeOf(samples()[i], self.dli_fname)] += 1.0;
        for (double& s : share) s = n ? s / double(n) : 0.0;
        return share;
    }
    size_t sampleCount() const { return std::min(count().load(), kCapacity); }

private:
    static constexpr size_t kCapacity = 1 << 18;
    static std::array<void*, kCapacity>& samples() {
        static std::array<void*, kCapacity> s;
        return s;
    }
    static std::atomic<size_t>& count() {
        static std::atomic<size_t> c{0};
        return c;
    }
    static void onSample(int, siginfo_t*, void* context) {
        void* pc = nullptr;
#if defined(__x86_64__)
        pc = reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
        pc = reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#endif
        if (!pc) return;
        const size_t i = count().fetch_add(1, std::memory_order_relaxed);
        if (i < kCapacity) samples()[i] = pc;
    }
    static Place placeOf(void* pc, const char* self) {
        Dl_info info{};
        if (!dladdr(pc, &info) || !info.dli_fname) return GENERATED;
        const std::string object = info.dli_fname;
        if (self && object == self) return OURS;
        if (object.find("Irrlicht") != std::string::npos) return ENGINE;
        for (const char* gl : {"gallium", "GL", "LLVM", "dri", "glapi", "mesa", "swrast"})
            if (object.find(gl) != std::string::npos) return GL_DRIVER;
        return SYSTEM;
    }

    timer_t timer{};
    struct sigaction previous {};
    bool running = false;
};
