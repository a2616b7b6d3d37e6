// The 2D map over the whole window with a fixture chart source around
// Innsbruck and the view centred on its first element.
//
//   quarven-test-driver [--size W H] Map2D [direct|tiles] [frames] [nolabels|demo]
//
// demo: the demo chart package (scripts/demo/charts) through the chart store
// instead of the fixture, viewed over Innsbruck's airport.
//
// The scene says where the first element lies ("element X Y", window pixels),
// after every drag where it lies now ("moved X Y"), after every tap what was
// selected ("selected ID..." or "selected none"); with a frame count it ends
// after that many frames and says the mean frame time, and for "tiles" the
// frames and the time a complete redraw of the tiles took.
#include "DriverScenes.h"

#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"
#include "core/Context.h"
#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "map2d/ContractFixtures.h"
#include "map2d/PlaceholderKinds.h"
#include "map2d/Map2D.h"
#include "util/timing.h"

#include <irrlicht.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

QUARVEN_DRIVER_SCENE(Map2D) {
    const bool tiles = !scene.args.empty() && scene.args[0] == "tiles";
    const long frames = scene.args.size() > 1 ? std::strtol(scene.args[1].c_str(), nullptr, 10) : 0;
    map2dtest::FakeSource source;
    // A grid of waypoints around the airport (a VOR here, so that it lists first).
    source.addElement(0, 11.344, 47.26, 6);
    std::vector<std::pair<int, int>> leaf{{0, 6}};
    for (int i = 1; i <= 400; ++i) {
        double lon = 11.0 + (i % 20) * 0.035, lat = 47.0 + (i / 20) * 0.026;
        if (std::fabs(lon - 11.344) < 0.05 && std::fabs(lat - 47.26) < 0.05) continue; // a tap there finds the airport alone
        source.addElement(i, lon, lat);
        leaf.push_back({i, 3});
    }
    source.addLeaf(leaf);

    IniFile::Section section;
    for (const auto& entry : Map2D::defaultSettings()) section[entry.first] = entry.second;
    section["useRTT"] = tiles ? "1" : "0";
    section["bgType"] = "none";
    if (scene.args.size() > 2 && scene.args[2] == "nolabels") section["descriptions"] = "0";
    // The fixture's kinds keep the shared least drawing whichever renderers have landed.
    PlaceholderKinds kinds(scene.context);
    Map2D map(scene.context, section);
    map.setChartSource(&source);
    std::unique_ptr<ChartElementFactorySet> factories;
    std::unique_ptr<ExtendedChart> store;
    if (scene.args.size() > 2 && scene.args[2] == "demo") {
        namespace fs = std::filesystem;
        const std::string demo = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/charts/";
        fs::create_directories(scene.home + "charts/ChartData/DemoAlps");
        fs::copy_file(demo + "Elements.dat", scene.home + "charts/ChartData/DemoAlps/Elements.dat",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(demo + "DemoAlps.sci", scene.home + "charts/ChartData/DemoAlps.sci",
                      fs::copy_options::overwrite_existing);
        std::ofstream(scene.home + "charts/ChartData/DemoAlps/dirty.ini") << "dirty=1\n";
        factories = std::make_unique<ChartElementFactorySet>();
        ChartStoreSetup setup;
        setup.home = scene.home + "charts";
        setup.factories = factories->get();
        store = std::make_unique<ExtendedChart>(setup);
        map.setChartSource(store.get());
    }
    std::unordered_map<std::string, std::string> go{{"longitude", "11.344"}, {"latitude", "47.26"}};
    std::string gotoPos = "gotoPos";
    map.processPanelEvent(gotoPos, go);
    map.setLatitudeSpan(0.5);

    irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
    EventReceiver* events = scene.context->getEventReceiver();
    long drawn = 0;
    double spent = 0.0, redrawStart = getSecs();
    int redrawFrames = 0;
    bool said = false, dragging = false;
    while ((frames <= 0 || drawn < frames) && scene.device->run()) {
        scene.context->yieldAndUpdate();
        while (events->isEventAvailable()) {
            irr::SEvent e = events->popEvent();
            map.processEvent(e);
            if (e.EventType != irr::EET_MOUSE_INPUT_EVENT) continue;
            if (e.MouseInput.Event == irr::EMIE_MOUSE_MOVED && e.MouseInput.isLeftPressed()) dragging = true;
            if (e.MouseInput.Event != irr::EMIE_LMOUSE_LEFT_UP) continue;
            irr::core::vector2d<int> at = map.calcScreenCoordinates(11.344, 47.26, false);
            if (dragging) {
                driverSay("moved %d %d", at.X, at.Y);
            } else {
                std::string ids;
                for (int id : map.getSelectionList()) ids += " " + std::to_string(id);
                driverSay("selected%s", ids.empty() ? " none" : ids.c_str());
            }
            dragging = false;
        }
        const double begin = getSecs();
        beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 0, 0, 0));
        const irr::core::dimension2d<irr::u32> size = driver->getScreenSize();
        driver->setViewPort(irr::core::rect<irr::s32>(0, 0, size.Width, size.Height));
        map.render(irr::core::rect<irr::s32>(0, 0, size.Width, size.Height));
        scene.device->getGUIEnvironment()->drawAll();
        driver->endScene();
        if (drawn > 0) spent += getSecs() - begin;
        ++drawn;
        if (tiles && redrawFrames == 0 && !map.isRedrawingTiles()) {
            redrawFrames = int(drawn);
            driverSay("tiles complete after %d frames, %.1f ms", redrawFrames, (getSecs() - redrawStart) * 1000.0);
        }
        if (!said) {
            irr::core::vector2d<int> at = map.calcScreenCoordinates(11.344, 47.26, false);
            driverSay("element %d %d", at.X, at.Y);
            said = true;
        }
    }
    driverSay("frames %ld", drawn);
    if (drawn > 1) driverSay("frame time %.2f ms", spent * 1000.0 / double(drawn - 1));
    return 0;
}
