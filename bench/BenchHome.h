// The program's context for a benchmark: over a temporary application home
// that links the source tree's media/ and has its storage locations chosen,
// removed again at the end.
#pragma once

#include "core/Context.h"
#include "util/IniFile.h"

#include <IrrlichtDevice.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class BenchHome {
public:
    // A null device gives no context.
    explicit BenchHome(irr::IrrlichtDevice* device) {
        char pattern[] = "/tmp/quarven-bench-XXXXXX";
        if (!device || !mkdtemp(pattern)) return;
        home = pattern;
        namespace fs = std::filesystem;
        fs::create_directories(home / "Logs");
        fs::create_directories(home / "data");
        const std::string root = home.string() + "/";
        IniFile storage;
        storage.setFromString(("Vendor = Quarven\nBackgrounds = " + root + "\nTerrain = " + root + "\nData = " + root +
                               "\nLogs = " + root + "\nSubId = \n").c_str());
        storage.save((home / "data" / "data.ini").string());
        fs::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", home / "media");
        const std::string program = (home / "quarven").string();
        context = new Context(device, program.c_str(), false);
    }
    ~BenchHome() {
        delete context;
        std::error_code ignored;
        if (!home.empty()) std::filesystem::remove_all(home, ignored);
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

    Context* context = nullptr;

private:
    std::filesystem::path home;
};
