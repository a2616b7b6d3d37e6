// The updates window built with an account's list of 500 offered packages on
// the null device: the answer read into the offered rows, then the screens
// rebuilt (as after a turn of the device) with the rows in the list box.
// Goal: under 100 ms (Release).
#include <benchmark/benchmark.h>

#include "online/packages/HomeStorage.h"
#include "online/packages/UpdateManager.h"
#include "online/rpc/IRPCValue.h"
#include "support/TempDir.h"

#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A home of the screens' layouts and icons, without a server.
class BenchHost : public IUpdateManagerHost {
public:
    BenchHost(irr::IrrlichtDevice* device, const TempDir& home) : device(device), home(home) {}
    irr::IrrlichtDevice* getDevice() override { return device; }
    std::string getPath(const std::string& path) override { return home.path(path); }
    std::string getDeviceId() override { return "bench"; }
    IRPC* getRPC() override { return nullptr; }
    BlockingProcedureCaller* getBlockingCaller() override { return nullptr; }
    PackageStorage getPackageStorage() override { return homeStorage(home.path()); }
    void setMessage(void*, const std::wstring&, int, int) override {}
    irr::IrrlichtDevice* device;
    const TempDir& home;
};

IRPCValue* packageList(const std::vector<std::pair<std::string, long>>& packages) {
    auto* array = new ArrayValue();
    for (const auto& p : packages) {
        auto* record = new ObjectValue();
        record->members["name"] = new StringValue(p.first);
        record->members["version"] = new LongValue(1);
        record->members["spaceReq"] = new LongValue(p.second);
        array->elements.push_back(record);
    }
    return array;
}

void BM_UpdatesWindowWith500Packages(benchmark::State& state) {
    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_NULL;
    parameters.WindowSize = irr::core::dimension2d<irr::u32>(1280, 720);
    parameters.LoggingLevel = irr::ELL_ERROR;
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    TempDir home;
    const std::string media = std::string(QUARVEN_SOURCE_DIR) + "/media/";
    for (const char* file : {"GUI/updates.gui", "GUI/updates_portrait.gui", "GUI/moveUpdates.gui", "GUI/login.gui",
                             "GUI/createAccount.gui", "lbox_checked.png", "lbox_unchecked.png"})
        home.write(std::string("media/") + file, TempDir::read(media + file));
    home.write("data/data.ini", "SubId = pilot@example.org\n");
    auto manager = std::make_unique<UpdateManager>(nullptr, std::make_unique<BenchHost>(device, home));
    const char* prefixes[] = {"Data-", "OSM-", "Terrain-", "Image-", "Tiles-"};
    std::vector<std::pair<std::string, long>> offer;
    for (int i = 0; i < 500; ++i) offer.push_back({prefixes[i % 5] + std::to_string(i), 1000000L * (i + 1)});
    for (auto _ : state) {
        manager->OnProcedureResult(packageList(offer), 2);
        manager->OnScreenChanged();
        benchmark::DoNotOptimize(manager->getAvailListBox()->getItemCount());
    }
    manager.reset();
    device->closeDevice();
    device->drop();
}
BENCHMARK(BM_UpdatesWindowWith500Packages)->Unit(benchmark::kMillisecond);

}  // namespace
