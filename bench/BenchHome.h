// The program's context for a benchmark: over a temporary application home
// that links the source tree's media/ and has its storage locations chosen,
// removed again at the end.
#pragma once

#include "chart/render/ChartLook.h"
#include "core/Context.h"
#include "core/ContextMap2DHost.h"
#include "map2d/Map2D.h"
#include "map2d/Map2DFactory.h"
#include "support/AcceptedPreferences.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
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
        // A layout load would otherwise stop at the first-run preferences dialog.
        acceptPreferences(home.string());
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

// The device, context and 2D map a renderer benchmark draws on: a window of
// 1280 x 720 and the map on one degree of latitude around 11 E, 47 N, with
// `extra` over the map's default settings. The null and the OpenGL variant
// differ only in how they open the device.
struct BenchMap {
    // Either a Section or a braced list of settings: a list alone would be
    // ambiguous between the Section and the (deleted) copy constructor.
    using Settings = std::initializer_list<IniFile::Section::value_type>;

    BenchMap() = default;
    ~BenchMap() {
        map.reset();
        home.reset();
        if (device) {
            device->closeDevice();
            device->run();
            device->drop();
        }
    }
    BenchMap(const BenchMap&) = delete;
    BenchMap& operator=(const BenchMap&) = delete;

    static irr::SIrrlichtCreationParameters deviceParameters(irr::video::E_DRIVER_TYPE driver) {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = driver;
        p.WindowSize = irr::core::dimension2d<irr::u32>(1280, 720);
        p.Vsync = false;
        p.LoggingLevel = irr::ELL_NONE;
        return p;
    }
    // The context over a bench home on `device` and the map on it; neither without a device.
    void openMap(const IniFile::Section& extra) {
        home = std::make_unique<BenchHome>(device);
        context = home->context;
        if (!context) return;
        IniFile::Section section;
        for (const auto& entry : Map2D::defaultSettings()) section[entry.first] = entry.second;
        for (const auto& entry : extra) section[entry.first] = entry.second;
        mapHost = map2DHostOf(context);
        map = std::make_unique<Map2D>(mapHost.get(), context->panelEnvironment(), Map2DFactory::chartSourceOf(mapHost.get()),
                                      section);
        map->setCentre({11.0, 47.0});
        map->setLatitudeSpan(1.0);
    }
    // What the renderers draw with: the context's chart look.
    const ChartLook& look() const { return *context->chartKinds().look(); }
    // The pass over the panel with the map's values as they are now: take it
    // after setting the zoom measure or the view.
    MapPass pass() { return map->panelPass(); }
    // A new redraw: labels and the once-per-redraw locks start empty.
    void newRedraw() {
        map->getLabels().clear();
        map->clearOneTimeRenderLocks();
    }

    irr::IrrlichtDevice* device = nullptr;
    std::unique_ptr<BenchHome> home;
    Context* context = nullptr;
    // The map reads its tiles through the host, which outlives it.
    std::unique_ptr<Map2DHost> mapHost;
    std::unique_ptr<Map2D> map;
};
