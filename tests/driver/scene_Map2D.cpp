// The 2D map over the whole window with a fixture chart source around
// Innsbruck and the view centred on its first element.
//
//   quarven-test-driver [--size W H] Map2D [direct|tiles] [frames] [nolabels|demo|menu|airspaces]
//                       [RECORDS|- [LON LAT SPAN]]
//
// demo: the demo chart package (scripts/demo/charts) through the chart store
// instead of the fixture, viewed over Innsbruck's airport; RECORDS puts
// another "Elements.dat" into the package (a package made with the package
// tool's options), LON LAT SPAN centre the view elsewhere with that span of
// latitude (degrees; 0.5 otherwise). menu: the panel
// manager gets its (empty) layout, so that it has the details view that a
// long-tap menu entry opens. airspaces: as menu, over the real-data chart
// fixture (tests/chart/elements/data) as a package of the application's own
// chart store, viewed over Crystal (KMIC), an airport inside its control
// zone, with a fixed own ship south-west of it ("ownship X Y").
//
// The scene says where the first element lies ("element X Y", window pixels),
// when it has taken a press ("pressed X Y"), after every drag where it lies
// now ("moved X Y"), after every tap what was
// selected ("selected ID..." or "selected none") and the selection list's
// rows ("row TEXT" each, then "rows N"); while the long-tap menu is up where
// its first entry lies ("entry X Y") and the entries it shows ("menu TITLE |
// SUBTITLE" each, then "at TITLE | SUBTITLE @ X Y" each), and while the details view is up which element it shows
// ("details ID"); with a frame count it ends after that many frames and says
// the mean frame time, and for "tiles" the frames and the time a complete
// redraw of the tiles took.
#include "DriverScenes.h"
#include "PacedClock.h"

#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"
#include "core/Context.h"
#include "core/EventReceiver.h"
#include "core/StartUp.h"
#include "gui/draw/EngineCompat.h"
#include "map2d/ContractFixtures.h"
#include "map2d/PlaceholderKinds.h"
#include "core/ContextMap2DHost.h"
#include "map2d/Map2D.h"
#include "panels/PanelManager.h"
#include "panels/instruments/DetailsPanel.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "support/FixedFlightSensor.h"
#include "util/IniFile.h"
#include "util/timing.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Where the real-data scene's own ship stands: south-west of Crystal, in view.
const ChartPosition kOwnShip{-93.62, 44.95};
// Minneapolis-Saint Paul's airport of the fixture, where a dragged course may end.
const ChartPosition kMinneapolis{-93.2217, 44.8801};

// A text on one output line: a title and its subtitle joined by " | ".
std::string oneLine(const std::wstring& text) {
    std::string line = convertWStringToUtf8String(text);
    for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at)) line.replace(at, 1, " | ");
    return line;
}

// Draws nothing; reports what the long-tap menu and the details view show
// (the details view's modal loop draws the GUI but returns only when it ends).
class ModalReporter : public irr::gui::IGUIElement {
public:
    ModalReporter(irr::gui::IGUIEnvironment* env, PanelManager* panels)
        : IGUIElement(irr::gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, irr::core::rect<irr::s32>()),
          panels(panels) {}

    // The texts of the menu's entries to look for; a new menu is reported afresh.
    void expectEntries(const std::vector<std::wstring>& texts) {
        entryTexts = texts;
        entrySaid = false;
        steadyFrames = 0;
        detailsSaid = false;
    }

    void draw() override {
        if (!entrySaid && !entryTexts.empty()) {
            // Said once the entry's button has kept its place for a few frames (the list lays itself out).
            irr::gui::IGUIElement* button = find(Environment->getRootGUIElement(), entryTexts.front());
            irr::core::rect<irr::s32> r = button ? button->getAbsoluteClippingRect() : irr::core::rect<irr::s32>();
            steadyFrames = r.getArea() > 0 && r == lastRect ? steadyFrames + 1 : 0;
            lastRect = r;
            if (steadyFrames >= 3) {
                driverSay("entry %d %d", r.getCenter().X, r.getCenter().Y);
                std::vector<std::pair<irr::core::vector2d<irr::s32>, std::wstring>> shown;
                for (const std::wstring& text : entryTexts)
                    if (irr::gui::IGUIElement* entry = find(Environment->getRootGUIElement(), text)) {
                        driverSay("menu %s", oneLine(text).c_str());
                        shown.emplace_back(entry->getAbsoluteClippingRect().getCenter(), text);
                    }
                // Where each entry lies, after the list of texts.
                for (const auto& entry : shown)
                    driverSay("at %s @ %d %d", oneLine(entry.second).c_str(), entry.first.X, entry.first.Y);
                entrySaid = true;
            }
        }
        DetailsPanel* details = panels ? panels->details().getDetailsView() : nullptr;
        if (!detailsSaid && details && details->getBackButton()->isVisible()) {
            driverSay("details %d", details->getChartElementId());
            detailsSaid = true;
        }
    }

private:
    // The visible button showing the text.
    irr::gui::IGUIElement* find(irr::gui::IGUIElement* e, const std::wstring& text) {
        if (!e->isVisible()) return nullptr;
        if (e->getType() == irr::gui::EGUIET_BUTTON && text == e->getText()) return e;
        for (irr::gui::IGUIElement* child : e->getChildren())
            if (irr::gui::IGUIElement* found = find(child, text)) return found;
        return nullptr;
    }

    PanelManager* panels;
    std::vector<std::wstring> entryTexts;
    bool entrySaid = true, detailsSaid = true;
    int steadyFrames = 0;
    irr::core::rect<irr::s32> lastRect;
};

// Puts a chart package into a ChartData folder, marked dirty so that the
// store opened over it builds its index.
void placePackage(const std::string& chartData, const std::string& name, const std::string& elements,
                  const std::string& descriptor) {
    namespace fs = std::filesystem;
    const std::string folder = chartData + name;
    fs::create_directories(folder);
    fs::copy_file(elements, folder + "/Elements.dat", fs::copy_options::overwrite_existing);
    std::ofstream(folder + ".sci") << descriptor;
    std::ofstream(folder + "/dirty.ini") << "dirty=1\n";
}

// The package in the home's charts/ChartData, with a store of the scene's own over it.
std::unique_ptr<ExtendedChart> openPackage(const std::string& home, const std::string& name,
                                           const std::string& elements, const std::string& descriptor,
                                           ChartElementFactorySet& factories) {
    placePackage(home + "charts/ChartData/", name, elements, descriptor);
    ChartStoreSetup setup;
    setup.home = home + "charts";
    setup.factories = factories.get();
    return std::make_unique<ExtendedChart>(setup);
}

} // namespace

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
    const std::string mode = scene.args.size() > 2 ? scene.args[2] : "";
    if (mode == "nolabels") section["descriptions"] = "0";
    // The fake source's kinds keep the shared least drawing whichever renderers
    // have landed; the real-data package is drawn by the kinds' own renderers.
    std::optional<PlaceholderKinds> kinds;
    if (mode != "airspaces") kinds.emplace(scene.context);
    std::unique_ptr<Map2DHost> mapHost = map2DHostOf(scene.context);
    Map2D map(mapHost.get(), scene.context->panelEnvironment(), source, section);
    ChartElementFactorySet factories;
    std::unique_ptr<ExtendedChart> store;
    // The point the view is centred on, where the first element lies.
    double lon = 11.344, lat = 47.26, span = 0.5;
    if (mode == "demo") {
        const std::string demo = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/charts/";
        std::ifstream sci(demo + "DemoAlps.sci");
        const std::string descriptor((std::istreambuf_iterator<char>(sci)), std::istreambuf_iterator<char>());
        const bool ownRecords = scene.args.size() > 3 && scene.args[3] != "-";
        store = openPackage(scene.home, "DemoAlps", ownRecords ? scene.args[3] : demo + "Elements.dat", descriptor,
                            factories);
        if (scene.args.size() > 6) {
            lon = std::strtod(scene.args[4].c_str(), nullptr);
            lat = std::strtod(scene.args[5].c_str(), nullptr);
            span = std::strtod(scene.args[6].c_str(), nullptr);
        }
    } else if (mode == "airspaces") {
        // The application's own store, which the flight plan looks its targets up in.
        placePackage(scene.context->getPath("ChartData/"), "Fixture",
                     std::string(QUARVEN_SOURCE_DIR) + "/tests/chart/elements/data/elements.dat",
                     "AreaName = Chart fixture\nChartVersion = 1\nLocation = Fixture\nVendor = Quarven\n");
        lon = -93.3539, lat = 45.062;
        // The own ship south-west of Crystal, for the course of a direct-to.
        FixedFlightSensor* flight = installFixedFlightSensor(scene.context->sensorManager());
        auto* position = static_cast<Position_Data*>(flight->getData(ISensorData::POSITION));
        position->longitude = kOwnShip.longitude, position->latitude = kOwnShip.latitude;
        position->timeStamp = 1000;
        // Flying toward Crystal: its direct-to needs no turn at the start.
        static_cast<Heading_Data*>(flight->getData(ISensorData::HEADING))->value =
            calcBearing2(kOwnShip, ChartPosition{lon, lat});
    }
    if (store) map.setChartSource(*store);
    if (mode == "menu" || mode == "airspaces") {
        IniFile layout;
        layout.setFromString("PanelCount = 0\n");
        scene.context->panelManager()->loadPanelSettingsFromIni(&layout, nullptr, false, false);
    }
    if (mode == "airspaces") {
        // The map and the flight plan look at the same store; its direct-to entries need the factories.
        map.setChartSource(*scene.context->chartStore());
        scene.context->chartStore()->dirtyCheckAndSync(true);
        registerProcedureFactories(scene.context->procedureManager());
    }
    auto* reporter = new ModalReporter(scene.device->getGUIEnvironment(), scene.context->panelManager());
    reporter->drop();  // the GUI root holds it
    std::unordered_map<std::string, std::string> go{{"longitude", std::to_string(lon)}, {"latitude", std::to_string(lat)}};
    std::string gotoPos = "gotoPos";
    map.processPanelEvent(gotoPos, go);
    map.setLatitudeSpan(span);

    irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
    EventReceiver* events = scene.context->getEventReceiver();
    long drawn = 0;
    double spent = 0.0, redrawStart = getSecs();
    int redrawFrames = 0;
    bool said = false, dragging = false, heldSaid = false;
    // Presses are timed on the paced clock: one slow frame of a busy machine makes no tap a long press.
    map.setMilliClock(&PacedClock::readMillis);
    while ((frames <= 0 || drawn < frames) && scene.device->run()) {
        PacedClock::step();
        scene.context->yieldAndUpdate();
        while (events->isEventAvailable()) {
            irr::SEvent e = events->popEvent();
            // A release may open the long-tap menu, which returns only when it closes.
            if (e.EventType == irr::EET_MOUSE_INPUT_EVENT && e.MouseInput.Event == irr::EMIE_LMOUSE_LEFT_UP) {
                std::vector<std::wstring> texts;
                for (const Map2D::LongTapChoice& choice : map.getLongTapChoices({e.MouseInput.X, e.MouseInput.Y}))
                    texts.push_back(choice.text);
                reporter->expectEntries(texts);
            }
            map.processEvent(e);
            if (e.EventType != irr::EET_MOUSE_INPUT_EVENT) continue;
            // The program's clock times a long press from here: a test holds the button from this line on.
            if (e.MouseInput.Event == irr::EMIE_LMOUSE_PRESSED_DOWN) driverSay("pressed %d %d", e.MouseInput.X, e.MouseInput.Y);
            if (e.MouseInput.Event == irr::EMIE_MOUSE_MOVED && e.MouseInput.isLeftPressed()) dragging = true;
            if (e.MouseInput.Event != irr::EMIE_LMOUSE_LEFT_UP) continue;
            irr::core::vector2d<int> at = map.calcScreenCoordinates(lon, lat, false);
            if (dragging) {
                driverSay("moved %d %d", at.X, at.Y);
            } else {
                std::string ids;
                for (int id : map.getSelectionList()) ids += " " + std::to_string(id);
                driverSay("selected%s", ids.empty() ? " none" : ids.c_str());
                const std::vector<std::wstring> rows = map.getSelectionRows();
                for (const std::wstring& row : rows) driverSay("row %s", oneLine(row).c_str());
                driverSay("rows %zu", rows.size());
            }
            dragging = false;
        }
        const double begin = getSecs();
        // As the cockpit: the page colour below the map.
        beginSceneClearColorAndDepth(driver, map.getPageColour());
        const irr::core::dimension2d<irr::u32> size = driver->getScreenSize();
        driver->setViewPort(irr::core::rect<irr::s32>(0, 0, size.Width, size.Height));
        map.render(irr::core::rect<irr::s32>(0, 0, size.Width, size.Height));
        scene.device->getGUIEnvironment()->drawAll();
        driver->endScene();
        if (drawn > 0) spent += getSecs() - begin;
        ++drawn;
        // Once per press held for a long tap: a test lets go only then, whatever the frames' pace.
        const bool held = map.isLongTapHeld();
        if (held && !heldSaid) driverSay("press long");
        heldSaid = held;
        if (tiles && redrawFrames == 0 && !map.isRedrawingTiles()) {
            redrawFrames = int(drawn);
            driverSay("tiles complete after %d frames, %.1f ms", redrawFrames, (getSecs() - redrawStart) * 1000.0);
        }
        if (!said) {
            irr::core::vector2d<int> at = map.calcScreenCoordinates(lon, lat, false);
            driverSay("element %d %d", at.X, at.Y);
            if (mode == "airspaces") {
                at = map.calcScreenCoordinates(kOwnShip.longitude, kOwnShip.latitude, false);
                driverSay("ownship %d %d", at.X, at.Y);
                at = map.calcScreenCoordinates(kMinneapolis.longitude, kMinneapolis.latitude, false);
                driverSay("kmsp %d %d", at.X, at.Y);
            }
            said = true;
        }
    }
    driverSay("frames %ld", drawn);
    if (drawn > 1) driverSay("frame time %.2f ms", spent * 1000.0 / double(drawn - 1));
    return 0;
}
