// The package manager's share of a frame while downloads run: UpdateManager::Update
// (web-cache look, hand-over from the download thread) and UpdateManager::Render
// (the progress box's text, wrapped and drawn) with three packages queued. The
// thread is released but kept from its next look, so each frame finds the
// queue as a running download leaves it between hand-overs. Null driver: the
// figure is the text and bookkeeping work, not the GPU's. Target: under 0.3 ms
// for both together.
#include "BenchTempFolder.h"
#include "SmokeRun.h"
#include "online/packages/UpdateManager.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace irr;

namespace {

class BenchHost : public IUpdateManagerHost {
public:
    BenchHost(IrrlichtDevice* device, std::string home) : device(device), home(std::move(home)) {}
    IrrlichtDevice* getDevice() override { return device; }
    std::string getPath(const std::string& path) override { return home + "/" + path; }
    std::string getDeviceId() override { return "bench"; }
    IRPC* getRPC() override { return nullptr; }
    BlockingProcedureCaller* getBlockingCaller() override { return nullptr; }
    PackageStorage getPackageStorage() override {
        PackageStorage storage;
        storage.absolutePath = [h = home](const std::string& folder) { return h + "/" + folder; };
        return storage;
    }
    DownloadSettings getDownloadSettings() override {
        DownloadSettings settings;
        settings.idleMs = 3600000;  // the thread never takes a package during the run
        return settings;
    }
    int getWebCachePort() override { return 0; }  // a free port: the look at the socket is part of the frame
    int getButtonRowHeight() override { return 47; }
    void setMessage(void*, const std::wstring&, int, int) override {}
    IrrlichtDevice* device;
    std::string home;
};

void BM_PackageManagerFrameWhileDownloading(benchmark::State& state) {
    const BenchTempFolder folder("quarven-bench-packages");
    if (folder.path().empty()) return state.SkipWithError("no temporary folder");
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_NULL;
    p.WindowSize = core::dimension2d<u32>(1280, 720);
    p.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = createDeviceEx(p);
    const std::string home = folder.path().string();
    std::filesystem::create_directories(home + "/data/Packages");
    {
        UpdateManager manager(nullptr, std::make_unique<BenchHost>(device, home));
        for (const char* name : {"DataEuropeCentral", "TerrainAlpsHighResolution", "OSMGermanySouth"}) {
            QueuedPackage package;
            package.infoPath = home + "/data/Packages/" + name + ".ini";
            manager.getDownloader().enqueue(package);
        }
        manager.continueUpgrades(false);
        for (auto _ : state) {
            manager.Update();
            device->getVideoDriver()->beginScene(true, true, video::SColor(255, 0, 0, 0));
            manager.Render();
            device->getVideoDriver()->endScene();
        }
        state.counters["progressTop"] = manager.getDownloadIndicationY();
        manager.getDownloader().abandonRun();
    }
    device->drop();
}

}  // namespace

BENCHMARK(BM_PackageManagerFrameWhileDownloading)->Unit(benchmark::kMicrosecond)->MinTime(minTimeOutsideSmokeRun(1.0));
