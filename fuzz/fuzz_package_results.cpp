// libFuzzer target for the account server's answers to the package manager:
// the bytes are the JSON text of one result, handed to UpdateManager as the
// reply to each of its requests (package list, information files, global
// features, program-update notice). Beyond "no crash, no undefined
// behaviour" it checks that the only files written are information files in
// the packages folder, the removal list and a dirty marker, and that every
// line of the removal list lies under the home.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzRequire.h"
#include "online/packages/UpdateManager.h"
#include "online/rpc/IRPCValue.h"
#include "online/rpc/JSONParser.h"

namespace fs = std::filesystem;

namespace {

// No screen, no server: the results are handled, no box is shown and no request leaves.
class Host : public IUpdateManagerHost {
public:
    explicit Host(std::string home) : home(std::move(home)) {}
    irr::IrrlichtDevice* getDevice() override { return nullptr; }
    std::string getPath(const std::string& path) override { return home + path; }
    std::string getDeviceId() override { return "fuzz"; }
    IRPC* getRPC() override { return nullptr; }
    BlockingProcedureCaller* getBlockingCaller() override { return nullptr; }
    PackageStorage getPackageStorage() override {
        PackageStorage storage;
        storage.absolutePath = [h = home](const std::string& folder) { return h + folder; };
        return storage;
    }
    // The thread never takes a queued package: nothing is fetched from a fuzzed mirror.
    DownloadSettings getDownloadSettings() override {
        DownloadSettings settings;
        settings.idleMs = 24u * 3600u * 1000u;
        return settings;
    }
    void setMessage(void*, const std::wstring&, int, int) override {}
    void log(const std::string&) override {}
    std::string home;
};

const std::string& home() {
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "quarven-fuzz-XXXXXX").string();
        require(mkdtemp(pattern.data()) != nullptr);
        // A copy that outlives the static: exit handlers run after the statics made before them are gone.
        static const std::string* const removed = new std::string(pattern);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(*removed, ignored);
        });
        return pattern + "/";
    }();
    return folder;
}

void installTwo() {
    fs::create_directories(home() + "data/Packages");
    std::ofstream(home() + "data/Packages/DataA.ini") << "Downloaded = 1\nName = A\nVendor = V\nType = DATA\nFileNames = x$y\n";
    std::ofstream(home() + "data/Packages/TerrainB.ini") << "Downloaded = 1\nName = B\nType = TERRAIN\nFileNames = 1\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 14)) return 0;
    static UpdateManager* manager = [] {
        installTwo();
        return new UpdateManager(nullptr, std::make_unique<Host>(home()));
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (unsigned callerId : {2u, 3u, 4u, 11u}) {
        JSONParser parser;
        if (parser.parse(text) != 0) return 0;
        fs::remove_all(home() + "data");
        installTwo();
        manager->readPackageLists();
        manager->OnProcedureResult(parser.stealResult(), callerId);
        manager->getDownloader().abandonRun();
        // Written are only information files in the packages folder, the removal list and the terrain marker.
        const std::string packages = home() + "data/Packages/";
        for (const auto& entry : fs::recursive_directory_iterator(home())) {
            if (!entry.is_regular_file()) continue;
            const std::string path = entry.path().string();
            const bool information = path.rfind(packages, 0) == 0 && path.find('/', packages.size()) == std::string::npos;
            require(information || path == home() + "data/remList.txt" || path == home() + "Terrain/dirty.ini");
        }
        std::ifstream list(home() + "data/remList.txt");
        for (std::string line; std::getline(list, line);)
            require(line.rfind(home(), 0) == 0 && line.find("/../") == std::string::npos);
    }
    return 0;
}
