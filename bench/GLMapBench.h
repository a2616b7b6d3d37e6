// The 2D map on an OpenGL window for the benchmarks that compare a renderer's
// pass with bare Drawer2D calls for the same symbols in the same run. Needs an
// X display; run under
//   LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x720x24" quarven_bench --benchmark_filter=GL
// so that llvmpipe rasterises on the calling thread and runs compare.
#pragma once

#include "BenchHome.h"
#include "SmokeRun.h"

#include "core/Context.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/EngineCompat.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>

// The program's context and a 2D map on an OpenGL window of 1280 x 720, on a
// view of one degree of latitude around 11 E, 47 N.
struct GLMapBench : BenchMap {
    explicit GLMapBench(const IniFile::Section& extra) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return;
        device = irr::createDeviceEx(deviceParameters(irr::video::EDT_OPENGL));
        if (!device) return;
        device->getVideoDriver()->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
        Drawer2D::initStaticVars();
        openMap(extra);
    }
    explicit GLMapBench(Settings extra) : GLMapBench(IniFile::Section(extra)) {}

    // Seconds for one frame drawn by `pass`, the frame's pixels included
    // (llvmpipe rasterises at the end of the frame); adds the process's CPU
    // seconds to *cpu, which other processes on a busy machine do not inflate.
    double frame(const std::function<void()>& pass, double* cpu = nullptr) {
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        const double cpuStart = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 16, 16, 24));
        pass();
        driver->endScene();
        if (cpu) *cpu += processSeconds() - cpuStart;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    static double processSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    // Both passes once per iteration, alternating, each its own frame; the
    // counters give microseconds per element and the ratio renderer / bare,
    // by the clock and by CPU time.
    void compare(benchmark::State& state, const std::function<void()>& rendererPass,
                 const std::function<void()>& barePass, int elements) {
        double renderer = 0.0, bare = 0.0, rendererCpu = 0.0, bareCpu = 0.0;
        // One untimed frame of each first: texture uploads and shader set-up go to neither side. The smoke
        // run times nothing, and its one timed frame of each draws the same.
        if (!isBenchSmokeRun()) {
            newRedraw();
            frame(rendererPass);
            frame(barePass);
        }
        for (auto _ : state) {
            newRedraw();
            renderer += frame(rendererPass, &rendererCpu);
            bare += frame(barePass, &bareCpu);
        }
        const double n = double(state.iterations());
        state.counters["renderer_us_per_element"] = renderer / n / elements * 1e6;
        state.counters["bare_us_per_element"] = bare / n / elements * 1e6;
        state.counters["ratio"] = bare > 0.0 ? renderer / bare : 0.0;
        state.counters["cpu_ratio"] = bareCpu > 0.0 ? rendererCpu / bareCpu : 0.0;
    }
};
