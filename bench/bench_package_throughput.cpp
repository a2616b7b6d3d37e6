// A package's download from the local HTTPS mirror (tools/account-server/,
// loopback, no throttle) by the package manager's download thread, against
// curl fetching the same files from the same mirror (one process, each file
// written to disk: one after the other over a kept connection, and all at once
// as the download thread takes a batch); and the main
// thread's CPU time per frame while the run goes on (the frame's package work:
// UpdateManager::Update and Render, on the null driver, one frame every 10 ms).
// The package holds 200 MB in 20 files of 10 MB (the smoke run: two small
// files). The mirror, a Python server, serves many connections at once more
// slowly than one: the comparison that matches the thread's way of fetching is
// curl's parallel run. Targets: at least 80 % of curl's bytes per second, under 0.2 ms of
// main-thread time a frame. Manual time: the whole run, from the release of
// the thread to the last file installed.
#include <benchmark/benchmark.h>

#include "SmokeRun.h"
#include "online/packages/UpdateManagerFakes.h"
#include "support/PackageMirror.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace updatefakes;

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Files of bytes that do not compress, below folder.
void writeFiles(const TempDir& source, int count, size_t bytes) {
    uint64_t x = 88172645463325252ull;
    std::string block(bytes, '\0');
    for (int i = 0; i < count; ++i) {
        for (size_t at = 0; at + 8 <= block.size(); at += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            std::memcpy(&block[at], &x, 8);
        }
        source.write("big/part" + std::to_string(i) + ".bin", block);
    }
}

// Seconds curl takes for the package's files from the mirror, each written to disk; 0 when it failed.
double timeCurl(const PackageMirror& mirror, const std::vector<std::string>& names, const std::string& options) {
    TempDir out;
    std::string command = "curl -sS --fail " + options + " --cacert '" + testcerts::caFile() + "'";
    for (const std::string& name : names)
        command += " -o '" + out.path(name) + "' https://" + mirror.host() + "/packages/TerrainBig/" + name;
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) return 0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_PackageDownloadAgainstCurl(benchmark::State& state) {
    const int files = isBenchSmokeRun() ? 2 : 20;
    const size_t fileBytes = isBenchSmokeRun() ? 256 * 1024 : 10 * 1024 * 1024;
    const double totalBytes = static_cast<double>(files) * static_cast<double>(fileBytes);
    PackageMirror mirror;
    if (!mirror.ready()) return state.SkipWithError(("the package mirror did not start: " + mirror.log()).c_str());
    TempDir source, infoFolder;
    writeFiles(source, files, fileBytes);
    if (!mirror.build(infoFolder.path(), "TerrainBig", "TERRAIN", "Quarven", source.path("big")))
        return state.SkipWithError("the mirror's builder failed");
    const std::string waiting = TempDir::read(infoFolder.path("TerrainBig.ini"));
    std::vector<std::string> names;
    for (std::string rest = IniFile(infoFolder.path("TerrainBig.ini")).get("", "FileNames"); !rest.empty();) {
        const size_t end = rest.find('$');
        names.push_back(rest.substr(0, end));
        rest = end == std::string::npos ? "" : rest.substr(end + 1);
    }

    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_NULL;
    parameters.WindowSize = irr::core::dimension2d<irr::u32>(1280, 720);
    parameters.LoggingLevel = irr::ELL_ERROR;
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    double curlSeconds = 0, curlParallelSeconds = 0, ourBytesPerSecond = 0, frameMean = 0, frameMax = 0;
    for (auto _ : state) {
        // curl first, into folders of its own: one file after the other, then all at once as the download
        // thread's batch takes them (DownloadSettings::slots of them together).
        const double sequential = timeCurl(mirror, names, "");
        const double parallel =
            timeCurl(mirror, names, "--parallel --parallel-max " + std::to_string(DownloadSettings().slots));
        if (sequential <= 0 || parallel <= 0) {
            state.SkipWithError("curl failed");
            break;
        }
        curlSeconds = sequential;
        curlParallelSeconds = parallel;

        // The package manager's run over a fresh home, the package waiting.
        TempDir home;
        home.write("data/Packages/TerrainBig.ini", waiting);
        FakeRPC rpc;
        std::vector<bool> tileAsks;
        auto* host = new FakeHost(home, rpc, device);
        UpdateManager manager(std::make_unique<FakeTileUI>(tileAsks), std::unique_ptr<IUpdateManagerHost>(host));
        std::vector<double> frames;
        const Clock::time_point start = Clock::now();
        manager.continueUpgrades(false);
        const Clock::time_point deadline = start + std::chrono::minutes(5);
        while (manager.getUpdateState() == 3 && Clock::now() < deadline) {
            const double before = threadCpuSeconds();
            manager.Update();
            manager.Render();
            frames.push_back(threadCpuSeconds() - before);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the rest of a frame of the program
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (manager.getUpdateState() != 0 || IniFile(home.path("data/Packages/TerrainBig.ini")).get("", "Downloaded") != "1") {
            state.SkipWithError("the package did not arrive");
            break;
        }
        state.SetIterationTime(seconds);
        ourBytesPerSecond = totalBytes / seconds;
        double sum = 0;
        frameMax = 0;
        for (double f : frames) {
            sum += f;
            frameMax = std::max(frameMax, f);
        }
        frameMean = frames.empty() ? 0 : sum / static_cast<double>(frames.size());
    }
    const double curlBytesPerSecond = curlSeconds > 0 ? totalBytes / curlSeconds : 0;
    state.counters["MB/s"] = ourBytesPerSecond / 1e6;
    state.counters["curl_MB/s"] = curlBytesPerSecond / 1e6;
    state.counters["of_curl_%"] = curlBytesPerSecond > 0 ? 100.0 * ourBytesPerSecond / curlBytesPerSecond : 0;
    const double parallelBytesPerSecond = curlParallelSeconds > 0 ? totalBytes / curlParallelSeconds : 0;
    state.counters["curl_par_MB/s"] = parallelBytesPerSecond / 1e6;
    state.counters["of_curl_par_%"] = parallelBytesPerSecond > 0 ? 100.0 * ourBytesPerSecond / parallelBytesPerSecond : 0;
    state.counters["frame_ms"] = frameMean * 1e3;
    state.counters["frame_max_ms"] = frameMax * 1e3;
    device->closeDevice();
    device->drop();
}

}  // namespace

BENCHMARK(BM_PackageDownloadAgainstCurl)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
