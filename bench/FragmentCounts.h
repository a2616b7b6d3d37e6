// The driver's own count of the pixel work done between two points, and the
// samples per pixel it gave the window: steady however loaded the machine is.
// The OpenGL entry points are found at run time (the engine loads the library).
#pragma once

#include <dlfcn.h>

#include <type_traits>

// The samples per pixel the driver gave the window (what it grants of the
// anti-aliasing asked for), 0 where it cannot tell.
inline int samplesGiven() {
    using Fn = void (*)(unsigned, int*);
    static const Fn get = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "glGetIntegerv"));
    constexpr unsigned kSamples = 0x80A9;
    int samples = 0;
    if (get) get(kSamples, &samples);
    return samples;
}

// The driver's own count of the pixel work of a frame, steady however loaded
// the machine is: fragment shader runs and samples written (GL 1.5 queries and
// ARB_pipeline_statistics_query, found at run time; zero where missing).
class FragmentCounts {
public:
    FragmentCounts() {
        using GetProc = void* (*)(const unsigned char*);
        const auto get = reinterpret_cast<GetProc>(dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
        if (!get) return;
        auto load = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(get(reinterpret_cast<const unsigned char*>(name)));
        };
        load(genQueries, "glGenQueries");
        load(beginQuery, "glBeginQuery");
        load(endQuery, "glEndQuery");
        load(result, "glGetQueryObjectui64v");
        if (genQueries && beginQuery && endQuery && result) genQueries(2, ids);
    }
    void begin() {
        if (!ids[0]) return;
        beginQuery(kFragmentShaderInvocations, ids[0]);
        beginQuery(kSamplesPassed, ids[1]);
    }
    void end(double& shaded, double& samples) {
        if (!ids[0]) return;
        endQuery(kFragmentShaderInvocations);
        endQuery(kSamplesPassed);
        unsigned long long a = 0, b = 0;
        result(ids[0], kResult, &a);
        result(ids[1], kResult, &b);
        shaded += static_cast<double>(a);
        samples += static_cast<double>(b);
    }

private:
    static constexpr unsigned kFragmentShaderInvocations = 0x82F4, kSamplesPassed = 0x8914, kResult = 0x8866;
    void (*genQueries)(int, unsigned*) = nullptr;
    void (*beginQuery)(unsigned, unsigned) = nullptr;
    void (*endQuery)(unsigned) = nullptr;
    void (*result)(unsigned, unsigned, unsigned long long*) = nullptr;
    unsigned ids[2] = {0, 0};
};
