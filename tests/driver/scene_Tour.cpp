// The screen tour: the whole cockpit of the home's "data/config.ini" (run
// with --full; the screen tour test gives it the demo set-up and feeds it
// GDL90 on loopback), driven through its screens: the page, the map with a
// selection and its labels, its long-tap menu (opened by a long press over
// the running cockpit), the details view of an entry, the map's options form,
// the map's help page, the 3D page with its flight display, the menu's setup and altimeter windows, its flight plan window, the weather dialog with LOWI's reports, the manual's index, the sensor chooser, the sensor
// set-up (easy and advanced), the panel setup window, the aircraft setup window
// with its engine sensor configurator, a profile's data form and checklist
// editor, and the settings forms of
// a gauge and of the GDL90 receiver, the package screens (log-in, account
// creation, updates window, first-run chooser). Each screen is saved as
// "<folder>/<orientation>-<screen>.png" and checked (tests/tour/ScreenChecks.h).
//
//   quarven-test-driver --full --home DIR --size W H Tour <folder> <orientation> [<device samples>]
//
// With a sample file of the device's own sensors (as QUARVEN_INTERNAL_SENSORS
// names one) the tour also visits the internal-sensors sensor's screens.
//
// Says "shot <screen> <png>" per screen, "finding <screen> | <check> |
// <element> | <detail>" per fault and at the end "tour <screens> screens
// <findings> findings"; exit code 0 when every screen was reached.
#include "DriverScenes.h"
#include "TourTree.h"
#include "SceneElements.h"

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "aircraft/EngineSensorsConfigurator.h"
#include "aircraft/LogbookElement.h"
#include "aircraft/LogbookManager.h"
#include "chart/elements/MarkElement.h"
#include "core/Context.h"
#include "core/ContextPreferenceDialogHost.h"
#include "core/EventReceiver.h"
#include "core/StartUp.h"
#include "navigation/IProcedureFactory.h"
#include "navigation/ProcedureManager.h"
#include "core/InternalSensorFusionEnvironment.h"
#include "fusion/SampleReplay.h"
#include "fusion/sensor/FlightStateIMU.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "fusion/sensor/InternalSensorAvailability.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/EngineCompat.h"
#include "map2d/LongTapMenu.h"
#include "map2d/Map2D.h"
#include "map2d/Map2DOptionsForm.h"
#include "map3d/Map3D.h"
#include "panels/IPanelFactory.h"
#include "panels/PanelManager.h"
#include "panels/PanelSetupWindow.h"
#include "panels/Skin.h"
#include "panels/instruments/CheckListPanel.h"
#include "panels/instruments/DetailsPanel.h"
#include "panels/instruments/GliderPanel.h"
#include "gui/widgets/InputSystem.h"
#include "gui/draw/TextDrawRecorder.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"
#include "util/timing.h"
#include "chart/store/ExtendedChart.h"
#include "gui/widgets/CMBox.h"
#include "online/packages/UpdateManager.h"
#include "online/rpc/IRPCValue.h"
#include "weather/FISDataManager.h"
#include "panels/MessageOverlay.h"
#include "panels/LayoutEditor.h"
#include "panels/menu/Menu.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/EditBoxDialog.h"
#include "online/stats/RateMeGUIElement.h"
#include "online/sync/SyncManager.h"
#include "panels/menu/PreferenceDialog.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/AggregateGUIElement.h"

#include <irrlicht.h>

#include <deque>
#include <functional>
#include <string>

using namespace irr;

namespace {

struct Station {
    Station(std::string name, std::function<bool()> ready, std::function<void()> leave, bool withPage = false,
            std::function<std::vector<screen::Finding>()> check = {})
        : name(std::move(name)), ready(std::move(ready)), leave(std::move(leave)), withPage(withPage),
          check(std::move(check)) {}

    std::string name;
    std::function<bool()> ready;  // the screen is up (and laid out)
    std::function<void()> leave;  // posts what closes it; empty: the scene goes on by itself
    bool withPage = false;        // the cockpit page is part of the screen
    // What the screen must show besides what every screen is checked for.
    std::function<std::vector<screen::Finding>()> check;
};

// The first visible button showing the text, in tree order.
gui::IGUIElement* findButton(gui::IGUIElement* e, const std::wstring& text) {
    for (gui::IGUIElement* child : e->getChildren()) {
        if (!child->isVisible()) continue;
        if (child->getType() == gui::EGUIET_BUTTON && text == child->getText()) return child;
        if (gui::IGUIElement* found = findButton(child, text)) return found;
    }
    return nullptr;
}

void click(IrrlichtDevice* device, gui::IGUIElement* button) {
    if (!button) return;
    SEvent e{};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = button;
    e.GUIEvent.Element = nullptr;
    e.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
    device->postEventFromUser(e);
}

// The pointer as the device reports it: to the program's queue, then to the GUI.
void pointer(IrrlichtDevice* device, EMOUSE_INPUT_EVENT kind, core::position2d<s32> at) {
    SEvent e{};
    e.EventType = EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    e.MouseInput.X = at.X;
    e.MouseInput.Y = at.Y;
    e.MouseInput.ButtonStates = kind == EMIE_LMOUSE_PRESSED_DOWN ? EMBSM_LEFT : 0;
    device->postEventFromUser(e);
}

void tap(IrrlichtDevice* device, core::position2d<s32> at) {
    pointer(device, EMIE_MOUSE_MOVED, at);
    pointer(device, EMIE_LMOUSE_PRESSED_DOWN, at);
    pointer(device, EMIE_LMOUSE_LEFT_UP, at);
}

void tapOn(IrrlichtDevice* device, gui::IGUIElement* element) {
    if (element) tap(device, element->getAbsolutePosition().getCenter());
}

// The last visible button showing the text, in tree order: the one of the window opened last.
gui::IGUIElement* lastButton(IrrlichtDevice* device, const std::wstring& text) {
    gui::IGUIElement* last = nullptr;
    std::function<void(gui::IGUIElement*)> walk = [&](gui::IGUIElement* e) {
        for (gui::IGUIElement* child : e->getChildren()) {
            if (!child->isVisible()) continue;
            if (child->getType() == gui::EGUIET_BUTTON && text == child->getText()) last = child;
            walk(child);
        }
    };
    walk(device->getGUIEnvironment()->getRootGUIElement());
    return last;
}

SEvent clickEvent(gui::IGUIElement* button) {
    SEvent e{};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = button;
    e.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
    return e;
}

// The manual shows the page asked for, not another and not the page that stands for a missing one.
std::vector<screen::Finding> manualShows(PanelManager* panels, const std::string& page) {
    std::vector<screen::Finding> found;
    if (!panels->getManual().text()) return found;
    const std::string shown = panels->getManual().text()->getDocument().getCurrentFile();
    if (shown != page) found.push_back({"page", "manual", "shows " + shown + " instead of " + page});
    if (panels->getManual().text()->toHTML("").find("Page not found") != std::string::npos)
        found.push_back({"page", "manual", page + " shows \"Page not found\""});
    return found;
}

Map2D* shownMap(PanelManager* panels, core::rect<s32>& where);

// While the map redraws its tiles it shows the last picture without its labels:
// a screen with the page waits for the redraw, or the label checks see none.
bool mapRedrawing(PanelManager* panels) {
    core::rect<s32> area;
    const Map2D* map = shownMap(panels, area);
    return map && map->isRedrawingTiles();
}

class Tour {
public:
    static constexpr int kSteadyFrames = 3;
    static constexpr int kGiveUpFrames = 400;

    Tour(DriverScene& scene, std::string folder, std::string orientation)
        : scene(scene), folder(std::move(folder)), orientation(std::move(orientation)) {
        new FrameHook(scene.device->getGUIEnvironment(), [this](int) { onFrame(); });
        // The panels' own texts (read-outs, fields, NO DATA) join the tree.
        scene.context->panelManager()->setRecordingPanelTexts(true);
        CHyperTextElement::setRecordingTexts(true);
    }

    void expect(Station station) { queue.push_back(std::move(station)); }
    // After a screen's loop returned: what it should have shown but did not.
    void missedWhatIsLeft() {
        for (const Station& station : queue)
            driverSay("finding %s | reached | %s | the screen did not come up", station.name.c_str(),
                      station.name.c_str());
        missed += static_cast<int>(queue.size());
        queue.clear();
        frames = steady = 0;
        hidden.clear();
    }
    bool idle() const { return queue.empty(); }
    // A screen drawn without the GUI's frame loop (a full-screen message): drawn twice, so that
    // the window shows it, with its texts recorded; then judged like every other screen.
    void judgeDrawing(const std::string& name, const std::function<void()>& draw) {
        std::vector<DrawnText> texts;
        draw();
        {
            TextDrawRecorder recording(&texts);
            draw();
        }
        shown = tour::captureWindow(scene.device);
        tree = tour::drawnScreen(name, shown.bounds(), texts);
        hidden.clear();
        queue.push_front(Station(name, {}, {}));
        finish(shown);
    }
    int shots = 0, findings = 0, missed = 0;

    gui::IGUIElement* button(const std::wstring& text) const {
        return findButton(scene.device->getGUIEnvironment()->getRootGUIElement(), text);
    }
    void clickText(const std::wstring& text) const { click(scene.device, button(text)); }

private:
    // Called while the GUI is drawn, in whichever frame loop runs: the window
    // then shows the frame before, so a picture is taken once the screen has
    // been steady for a few frames, and a picture without some widgets two
    // frames after they were hidden.
    void onFrame() {
        // The panels drew this frame before the GUI: the window shows what they drew the frame
        // before, so their texts are judged from that frame (a profile's names move in flight).
        const bool page = !queue.empty() && queue.front().withPage && hidden.empty();
        screen::Widget drawnBefore = std::move(pageNow);
        pageNow = page ? tour::pageTree(scene.context) : screen::Widget();
        if (queue.empty()) return;
        Station& station = queue.front();
        ++frames;
        if (hidden.empty()) {
            // A message box in its last second is drawn faint on purpose: the picture waits for it to go,
            // over a page or a dialog alike (the box is drawn over both). A loop that draws no box leaves
            // it unfaded, and is not waited for.
            const MessageOverlay* overlay = scene.context->messageOverlay();
            const bool fading = overlay->isMessageBoxFading() && overlay->lastDrawnFrame() + 1 >= framesBegun();
            const bool up = (!station.ready || station.ready()) && !fading &&
                            !(station.withPage &&
                              (mapRedrawing(scene.context->panelManager()) || overlay->isInGlance()));
            steady = up ? steady + 1 : 0;
            if (frames > kGiveUpFrames) {
                driverSay("finding %s | reached | %s | the screen did not come up", station.name.c_str(),
                          station.name.c_str());
                ++missed;
                return next();
            }
            if (steady < kSteadyFrames || (station.withPage && drawnBefore.name.empty())) return;
            shown = tour::captureWindow(scene.device);
            tree = screen::Widget();
            tree.name = "screen";
            tree.rect = tree.drawn = shown.bounds();
            if (station.withPage) tree.children.push_back(std::move(drawnBefore));
            tree.children.push_back(tour::guiTree(scene.context));
            // Drawn after the GUI; over the page they must also keep off its primary instruments.
            for (screen::Widget& layer : tour::layers(scene.context)) tree.children.push_back(std::move(layer));
            // Pointers into the finished tree: nothing is added to it after this.
            hidden = screen::widgetsReachingOut(tree.children[station.withPage ? 1 : 0]);
            if (hidden.empty()) return finish(shown);
            tour::setVisible(hidden, false);
            waited = 0;
            return;
        }
        if (++waited < 2) return;
        const screen::Picture without = tour::captureWindow(scene.device);
        tour::setVisible(hidden, true);
        finish(without);
    }

    void finish(const screen::Picture& without) {
        Station& station = queue.front();
        const std::string png = folder + "/" + orientation + "-" + station.name + ".png";
        if (!tour::savePng(scene.device, shown, png)) driverSay("not saved %s", png.c_str());
        driverSay("shot %s %s", station.name.c_str(), png.c_str());
        ++shots;
        std::vector<screen::Finding> found = screen::checkScreen(tree, shown);
        if (station.check) {
            const std::vector<screen::Finding> own = station.check();
            found.insert(found.end(), own.begin(), own.end());
        }
        if (!hidden.empty()) {
            const std::vector<screen::Finding> out = screen::checkDrawnOutsideParents(tree, shown, without);
            found.insert(found.end(), out.begin(), out.end());
        }
        const screen::Rect dialog = tour::dialogRectangle(scene.context);
        // A dialog on a backdrop of its own over the whole screen hides the page on purpose.
        if (dialog.getArea() > 0 && scene.context->panelManager()->isLayoutLoaded() &&
            !tour::backdropShown(scene.context)) {
            const std::vector<screen::Finding> behind =
                screen::checkPanelsBehindDialog(shown, dialog, tour::pagePanels(scene.context));
            found.insert(found.end(), behind.begin(), behind.end());
        }
        for (const screen::Finding& f : found) {
            if (const char* reason = tour::exemption(station.name, f)) {
                driverSay("exempt %s | %s | %s | %s | %s", station.name.c_str(), f.check.c_str(), f.element.c_str(),
                          f.detail.c_str(), reason);
                continue;
            }
            driverSay("finding %s | %s | %s | %s", station.name.c_str(), f.check.c_str(), f.element.c_str(),
                      f.detail.c_str());
            ++findings;
        }
        hidden.clear();
        next();
    }

    void next() {
        std::function<void()> leave = queue.front().leave;
        queue.pop_front();
        frames = steady = 0;
        if (leave) leave();
    }

    DriverScene& scene;
    std::string folder, orientation;
    std::deque<Station> queue;
    int frames = 0, steady = 0, waited = 0;
    screen::Picture shown;
    screen::Widget tree, pageNow;
    std::vector<const screen::Widget*> hidden;
};

// One frame of the cockpit as the program's frame loop draws it.
void cockpitFrame(DriverScene& scene) {
    Context* context = scene.context;
    video::IVideoDriver* driver = scene.device->getVideoDriver();
    context->sensorManager()->Update();
    while (context->getEventReceiver()->isEventAvailable()) context->panelManager()->processEvent(context->getEventReceiver()->popEvent());
    context->yieldAndUpdate();
    if (FISDataManager* weather = context->fisDataManager()) weather->update();
    beginSceneClearColor(driver, context->skin() ? context->skin()->getBackgroundColor() : video::SColor(255, 0, 0, 0));
    context->panelManager()->Render();
    scene.device->getGUIEnvironment()->drawAll();
    context->panelManager()->RenderAfterGUI();
    // The on-screen keyboard of a focused text box comes last, as in the program's frames.
    if (InputSystem* input = context->inputSystem()) input->render();
    driver->endScene();
}

void runCockpitUntilIdle(DriverScene& scene, const Tour& tour) {
    while (!tour.idle() && scene.device->run()) cockpitFrame(scene);
}

void runCockpitFor(DriverScene& scene, double seconds) {
    const double until = getSecs() + seconds;
    while (getSecs() < until && scene.device->run()) cockpitFrame(scene);
}

// A finger held still on the screen for longer than a long tap lasts, over the running cockpit.
void longPress(DriverScene& scene, core::position2d<s32> at) {
    pointer(scene.device, EMIE_MOUSE_MOVED, at);
    pointer(scene.device, EMIE_LMOUSE_PRESSED_DOWN, at);
    runCockpitFor(scene, Map2D::kLongTapMs / 1000.0 + 0.1);
    pointer(scene.device, EMIE_LMOUSE_LEFT_UP, at);
    cockpitFrame(scene);
}

Map2D* shownMap(PanelManager* panels, core::rect<s32>& where) {
    const std::vector<IPanel*>& loaded = panels->getPanels();
    const std::vector<core::rect<s32>>& rects = panels->getPanelRectangles();
    for (size_t i = 0; i < loaded.size() && i < rects.size(); ++i)
        if (auto* map = dynamic_cast<Map2D*>(loaded[i]))
            if (panels->getPanelPage(map) == panels->getCurrentPage()) {
                where = rects[i];
                return map;
            }
    return nullptr;
}

// The weather pane holds Innsbruck's report whole: one that runs past the
// pane's bottom must be dragged to be read (in landscape it ran past a strip
// of 208 px beside the instruments).
// A pane of the details view whose text is taller than the pane: its last lines must be dragged into sight.
void readsWithoutADrag(CHyperTextElement* view, const std::string& pane, const std::string& what,
                       std::vector<screen::Finding>& found) {
    const int content = view->getDocument().getLayoutRect().getHeight();
    // The page is drawn 3 px inside the pane's frame on every side.
    const int height = view->getContentRect().getHeight() - 6;
    if (content > height)
        found.push_back({"text fits", pane,
                         what + " is " + std::to_string(content) + " px high in a pane of " + std::to_string(height) +
                             " px: it must be dragged"});
}

// The details view's report and description read whole, without a drag.
std::vector<screen::Finding> detailsReadWhole(DetailsPanel* details) {
    std::vector<screen::Finding> found;
    if (!details) return found;
    if (CHyperTextElement* view = details->getWeatherView()) {
        if (view->toHTML("").find("METAR LOWI ") == std::string::npos)
            found.push_back({"text fits", "weather pane", "holds no METAR of LOWI"});
        readsWithoutADrag(view, "weather pane", "the report", found);
    }
    if (CHyperTextElement* view = details->getDescriptionView()) readsWithoutADrag(view, "description pane", "the description", found);
    return found;
}

// The long-tap menu lies on the map: it covers no other panel of the page.
std::vector<screen::Finding> menuBesideTheGauges(PanelManager* panels, const LongTapMenu* menu, IPanel* map) {
    std::vector<screen::Finding> found;
    gui::IGUIElement* window = menu->getWindow();
    if (!window || window->getChildren().empty()) return found;
    const core::rect<s32> dialog = (*window->getChildren().begin())->getAbsolutePosition();
    const std::vector<IPanel*>& loaded = panels->getPanels();
    const std::vector<core::rect<s32>>& rects = panels->getPanelRectangles();
    for (size_t i = 0; i < loaded.size() && i < rects.size(); ++i) {
        if (loaded[i] == map || panels->getPanelPage(loaded[i]) != panels->getCurrentPage()) continue;
        core::rect<s32> both = dialog;
        both.clipAgainst(rects[i]);
        if (both.getArea() > 0)
            found.push_back({"covers", "long-tap menu", "hides part of the panel " + loaded[i]->getName()});
    }
    return found;
}

}  // namespace

QUARVEN_DRIVER_SCENE(Tour) {
    if (scene.args.size() < 2) return 2;
    Context* context = scene.context;
    PanelManager* panels = context->panelManager();
    SensorManager* sensors = context->sensorManager();
    IrrlichtDevice* device = scene.device;
    Tour tour(scene, scene.args[0], scene.args[1]);

    // The page once the receiver has its data and says so.
    const double start = getSecs();
    tour.expect({"cockpit",
                 [&] {
                     const bool told = context->messageOverlay()->isMessageBoxShown() &&
                                       context->messageOverlay()->getMessageBoxText().find(L"established") != std::wstring::npos;
                     return told || getSecs() - start > 20.0;
                 },
                 {}, true});
    runCockpitUntilIdle(scene, tour);

    core::rect<s32> mapArea;
    Map2D* map = shownMap(panels, mapArea);
    if (map) {
        // Innsbruck's airport, which the demo flight circles.
        const core::vector2d<int> airport = map->calcScreenCoordinates(11.344, 47.26, false);
        const core::position2d<s32> onAirport = mapArea.UpperLeftCorner + airport;
        map->selectAt(airport);
        tour.expect({"map-selection", [&] { return !map->getSelectionList().empty(); }, {}, true});
        runCockpitUntilIdle(scene, tour);

        // The long-tap menu over the running cockpit: an entry opens the
        // details view, whose back button leads to the page without the menu.
        // The details view is judged with Innsbruck's report in its weather pane: the sender's
        // uplink comes every 30 s, the first one possibly before the cockpit listened.
        if (FISDataManager* weather = context->fisDataManager()) {
            const int lowi = getExactEleIdx(context->chartStore(), "LOWI");
            const double until = getSecs() + 45.0;
            while (!weather->getCachedFISData(lowi) && getSecs() < until && device->run()) cockpitFrame(scene);
            if (!weather->getCachedFISData(lowi)) {
                driverSay("finding details | reached | weather pane | no report of LOWI 45 s after the uplinks began");
                ++tour.findings;
            }
        }
        LongTapMenu* menu = map->getLongTapMenu();
        longPress(scene, onAirport);
        if (menu && menu->isOpen()) {
            auto laidOut = [menu] {
                return menu->isOpen() && !menu->getButtons().empty() &&
                       menu->getButtons().front()->getAbsolutePosition().getArea() > 0;
            };
            tour.expect({"map-menu", laidOut, [&, menu] { tapOn(device, menu->getButtons().front()); }, true,
                         [&, menu] { return menuBesideTheGauges(panels, menu, map); }});
            tour.expect({"details",
                         [&] {
                             DetailsPanel* details = panels->details().getDetailsView();
                             return details && trulyVisible(details->getBackButton());
                         },
                         [&] { click(device, panels->details().getDetailsView()->getBackButton()); }, false,
                         [&] { return detailsReadWhole(panels->details().getDetailsView()); }});
            runCockpitUntilIdle(scene, tour);
            cockpitFrame(scene);
            if (menu->isOpen() || menu->getWindow()) {
                driverSay("finding details | closed | long-tap menu | still open after its entry's details were shown");
                ++tour.findings;
                menu->close();
            }
        } else {
            driverSay("finding map-menu | reached | long-tap menu | a long press on the airport opened no menu");
            ++tour.missed;
        }

        tour.expect({"map-options", [&] { return tour.button(L"Cancel") != nullptr; },
                     [&] { tour.clickText(L"Cancel"); }});
        openMap2DOptionsForm(map);
        tour.missedWhatIsLeft();

        // The map's help: its "?" button, shown by a tap on the map, opens the map's page of the manual.
        tap(device, onAirport);
        runCockpitFor(scene, 0.2);
        gui::IGUIButton* help = map->getButton(Map2D::HELP);
        if (help && trulyVisible(help) && panels->getManual().text()) {
            tour.expect({"map-help", [&] { return panels->getManual().isVisible(); },
                         [&] { click(device, findButton(panels->getManual().text()->getParent(), L"Ok")); }, false,
                         [&] { return manualShows(panels, "Map2D.hti"); }});
            tapOn(device, help);
            runCockpitUntilIdle(scene, tour);
        } else {
            driverSay("finding map-help | reached | map's help button | not shown after a tap on the map");
            ++tour.missed;
        }
    }

    // The procedures dialog for Innsbruck as the long-tap menu opens it, cancelled; then the holding,
    // intercept and approach set-up dialogs with the first offer each makes there, left by Back.
    if (ProcedureManager* plan = context->procedureManager(); plan && context->chartStore()) {
        if (!plan->findProcedureFactorybyType(IProcedure::APPROACH)) registerProcedureFactories(plan);
        const std::vector<int> found = context->chartStore()->getMatchingChartElements("LOWI", 1);
        if (!found.empty()) {
            tour.expect({"procedures", [&] { return lastButton(device, L"Cancel") != nullptr; },
                         [&] { click(device, lastButton(device, L"Cancel")); }});
            plan->newProcedure(context->chartStore()->getChartElement(found.front()), found.front(), true);
            tour.missedWhatIsLeft();
            // A holding and an intercept need a navaid: the demo's NDB at Oberpfaffenhofen.
            const std::vector<int> navaid = context->chartStore()->getMatchingChartElements("OBERPFAFFENHOFEN", 5);
            InstrumentOverlays& overlays = panels->getInstrumentOverlays();
            for (const auto& [type, name] : {std::pair{IProcedure::HOLDING, "procedure-holding"},
                                             std::pair{IProcedure::INTERCEPT, "procedure-intercept"},
                                             std::pair{IProcedure::APPROACH, "procedure-approach"}}) {
                IProcedureFactory* factory = plan->findProcedureFactorybyType(type);
                std::list<IndicatedProcedure> offers;
                int at = -1;
                for (int id : type == IProcedure::APPROACH ? found : navaid) {
                    if (!factory || !offers.empty()) break;
                    offers = factory->getPossibleProcedures(context->chartStore()->getChartElement(id), id);
                    at = id;
                }
                if (offers.empty()) {
                    driverSay("finding %s | reached | %s | no element of the demo offers one", name, name);
                    ++tour.missed;
                    continue;
                }
                tour.expect({name, [&] { return lastButton(device, L"Back") != nullptr; },
                             [&] { click(device, lastButton(device, L"Back")); }});
                // The chart's element pointers last one frame only: the set-up gets it fresh.
                factory->setup(offers.front(), context->chartStore()->getChartElement(at));
                tour.missedWhatIsLeft();
                // The instruments the set-up showed beside it go with it, as the procedures dialog,
                // its usual caller, puts its own back.
                overlays.setAttitudeIndicator(false, nullptr);
                overlays.setCompass(false, nullptr);
            }
        }
    }

    // A page reached as the page buttons (F7/F8) reach it, until `shownPanel`
    // finds its panel on it; its station; and back to the first page.
    auto visitPage = [&](const char* name, const char* what, const std::function<IPanel*()>& shownPanel,
                         const std::function<bool()>& ready) {
        const int first = panels->getCurrentPage();
        for (int step = 0; step < 8 && !shownPanel(); ++step) panels->nextPage();
        if (shownPanel()) {
            tour.expect({name, ready, {}, true});
            runCockpitUntilIdle(scene, tour);
        } else {
            driverSay("finding %s | reached | %s | no page of the set-up holds one", name, what);
            ++tour.missed;
        }
        for (int step = 0; step < 8 && panels->getCurrentPage() != first; ++step) panels->nextPage();
        runCockpitFor(scene, 0.2);
    };

    // The checklist page.
    {
        auto shownCheckList = [&]() -> CheckListPanel* {
            for (IPanel* loaded : panels->getPanels())
                if (auto* list = dynamic_cast<CheckListPanel*>(loaded))
                    if (panels->getPanelPage(list) == panels->getCurrentPage()) return list;
            return nullptr;
        };
        visitPage("checklist-page", "checklist panel", shownCheckList, [&] {
            CheckListPanel* list = shownCheckList();
            return list && trulyVisible(list->getItemBox()) && list->getItemBox()->getItemCount() > 0;
        });
    }

    // The glide computer's page: its table beside the map.
    {
        auto shownGlider = [&]() -> GliderPanel* {
            for (IPanel* loaded : panels->getPanels())
                if (auto* glider = dynamic_cast<GliderPanel*>(loaded))
                    if (panels->getPanelPage(glider) == panels->getCurrentPage()) return glider;
            return nullptr;
        };
        visitPage("glide-page", "glide computer", shownGlider,
                  [&] { return shownGlider() && !panels->getDrawnTexts(shownGlider()).empty(); });
    }

    // The 3D page with its flight display.
    {
        auto shown3D = [&]() -> Map3D* {
            for (IPanel* loaded : panels->getPanels())
                if (auto* view = dynamic_cast<Map3D*>(loaded))
                    if (panels->getPanelPage(view) == panels->getCurrentPage()) return view;
            return nullptr;
        };
        // The turn-rate marker shows the average of a window that closes every 0.2 s, the first at
        // the page's first frame: until the second has closed it stands at 0 and then jumps.
        double firstSeen = -1.0;
        visitPage("map3d-page", "3D view", shown3D, [&] {
            Map3D* view = shown3D();
            if (!view) return false;
            if (firstSeen < 0.0) firstSeen = getSecs();
            return view->turnRateWindowStart - firstSeen > 0.2;
        });
    }

    // The menu's setup window and its altimeter setting window, opened by taps
    // on the bar and on the altimeter icon over the running cockpit.
    if (Menu* bar = panels->getMenu()) {
        tour.expect({"menu-setup", [bar] { return trulyVisible(bar->setupWindow()); },
                     [&, bar] { tapOn(device, bar->setupIcon("bqnh")); }, true});
        tour.expect({"menu-altimeter", [bar] { return trulyVisible(bar->altimeterWindow()); },
                     [&, bar] { tapOn(device, bar->altimeterLayout()->getElement("bok")); }});
        tapOn(device, bar->barButton(Menu::kMenu));
        runCockpitUntilIdle(scene, tour);
        tour.missedWhatIsLeft();
    }

    // The flight plan window in its column over the page, as the bar's flight plan button opens it.
    if (Menu* bar = panels->getMenu()) {
        tour.expect({"menu-flight-plan", [bar] { return trulyVisible(bar->flightPlanWindow()); },
                     [bar] { bar->flightPlanWindow()->setVisible(false); }});
        // The altimeter window's closing tap is handled first: a tap outside a side window closes it.
        runCockpitFor(scene, 0.3);
        bar->showFlightPlanWindow();
        runCockpitUntilIdle(scene, tour);
        tour.missedWhatIsLeft();
    }

    // The weather dialog as the pilot reaches it: the bar's menu button, then
    // the weather icon; "LOWI" typed and requested. The uplinks filed LOWI's
    // report a moment ago, so the page is composed from the cache at once;
    // nothing is asked of a server unless the report is missing (then the
    // home's loopback address refuses and the error page is judged).
    FISDataManager* weather = context->fisDataManager();
    Menu* bar = panels->getMenu();
    if (weather && bar && weather->getDialogWindow()) {
        const auto runUntil = [&](const std::function<bool()>& done) {
            const double until = getSecs() + 10.0;
            while (!done() && getSecs() < until && device->run()) cockpitFrame(scene);
            return done();
        };
        if (!trulyVisible(bar->setupWindow())) tapOn(device, bar->barButton(Menu::kMenu));
        runUntil([bar] { return trulyVisible(bar->setupWindow()); });
        tapOn(device, bar->setupIcon("bweather"));
        if (runUntil([weather] { return weather->isDialogOpen(); })) {
            // The airport box tapped: the on-screen keyboard comes up below the dialog.
            InputSystem* input = context->inputSystem();
            gui::IGUIElement* airport = weather->getDialogElement("airportEdit");
            tour.expect({"menu-weather-keyboard",
                         [input] { return input && input->isInputShown() && !input->isTapMarkingPending(); },
                         // The engine lets go of the focus only when told which element holds it.
                         [device] {
                             gui::IGUIEnvironment* gui = device->getGUIEnvironment();
                             gui->removeFocus(gui->getFocus());
                         }});
            tapOn(device, airport);
            runCockpitUntilIdle(scene, tour);
            tour.missedWhatIsLeft();
            runUntil([input] { return !input || !input->isInputShown(); });
            weather->getDialogElement("airportEdit")->setText(L"LOWI");
            tapOn(device, weather->getDialogElement("searchAirports"));
        }
        tour.expect({"menu-weather",
                     [weather] { return weather->isDialogOpen() && !weather->isReceiving() &&
                                        weather->getPage() != FISDataManager::kIntroPage; },
                     [&, weather] { tapOn(device, weather->getDialogElement("close")); }});
        runCockpitUntilIdle(scene, tour);
        tour.missedWhatIsLeft();
        runUntil([weather] { return !weather->isDialogOpen(); });
    }

    // The sync window from the setup window's sync icon; then the rating prompt's question, whose "No"
    // leads to the feedback box, closed by its Cancel.
    if (bar && bar->syncWindow()) {
        SyncManager* sync = bar->syncWindow();
        const double until = getSecs() + 10.0;
        if (!trulyVisible(bar->setupWindow())) tapOn(device, bar->barButton(Menu::kMenu));
        while (!trulyVisible(bar->setupWindow()) && getSecs() < until && device->run()) cockpitFrame(scene);
        tapOn(device, bar->setupIcon("bsync"));
        tour.expect({"sync", [sync] { return trulyVisible(sync->getWindow()); },
                     [&, sync] { tapOn(device, sync->getButton("bcancel")); }});
        runCockpitUntilIdle(scene, tour);
        tour.missedWhatIsLeft();
    }
    {
        const auto prompt = [device]() -> RateMeGUIElement* {
            for (gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
                if (auto* found = dynamic_cast<RateMeGUIElement*>(child)) return found;
            return nullptr;
        };
        auto* question = new RateMeGUIElement(device, {}, {}, nullptr);
        question->startQuestion();
        tour.expect({"rating-question", [prompt] { return prompt() && prompt()->getLikeBox(); },
                     [&, prompt] { tapOn(device, prompt()->getLikeBox()->getNegativeButton()); }});
        tour.expect({"rating-feedback", [prompt] { return prompt() && prompt()->getFeedbackBox(); },
                     [&, prompt] { tapOn(device, prompt()->getFeedbackBox()->getCancelButton()); }});
        runCockpitUntilIdle(scene, tour);
        tour.missedWhatIsLeft();
    }

    // The menu opens the manual and the set-up windows below with the panels' own widgets hidden.
    panels->hideAllPanelGUI();
    if (panels->getManual().text()) {
        panels->getManual().text()->gotoFile("index.hti", nullptr);
        tour.expect({"manual", [&] { return panels->getManual().isVisible(); },
                     [&] { click(device, findButton(panels->getManual().text()->getParent(), L"Ok")); }, false,
                     [&] { return manualShows(panels, "index.hti"); }});
        panels->getManual().show();
        panels->blockForManualExit();
        tour.missedWhatIsLeft();
    }

    // The first-run preferences dialog as the menu's "Preferences" opens it:
    // the home's stored choice pre-checked, the agreement box locked; OK closes it.
    {
        const auto prefsOK = [device]() -> gui::IGUIElement* {
            for (gui::IGUIElement* window : device->getGUIEnvironment()->getRootGUIElement()->getChildren()) {
                bool titled = false;
                for (gui::IGUIElement* child : window->getChildren())
                    titled = titled || (child->getText() && std::wstring(child->getText()) == L"Quarven 3.2 - Preferences");
                if (titled && window->isVisible()) return findButton(window, L"OK");
            }
            return nullptr;
        };
        tour.expect({"preferences", [prefsOK] { return prefsOK() != nullptr; },
                     [device, prefsOK] { click(device, prefsOK()); }});
        ContextPreferenceDialogHost preferencesHost(context);
        startPreferenceDialog(preferencesHost, false, false);
        tour.missedWhatIsLeft();
    }

    // The window of the pilot's own chart elements with one of them, its label and sketch.
    if (Menu* bar = panels->getMenu(); bar && context->chartStore()) {
        MarkElement own;
        own.name = "TOUR MARK";
        own.position = {11.35, 47.26};
        const int id = context->chartStore()->saveCustomChartElement(own, 0);
        bar->showCustomElementWindow();
        tour.expect({"custom-elements", [bar] { return trulyVisible(bar->customElementWindow()); },
                     [bar] { bar->hideMenuWindows(); }, true});
        runCockpitUntilIdle(scene, tour);
        tour.missedWhatIsLeft();
        if (id != 0) context->chartStore()->deleteCustomChartElement(id);
    }

    // The on-device fusion's screens: its GPS source dialog, closed by Ok (it keeps the choice in the
    // home), and the gyro rate calibration's message over the whole screen.
    {
        InternalSensorFusion::Environment fusion = internalSensorFusionEnvironmentOf(context);
        InternalSensorFusion::GNSSSourceChoice choice;
        tour.expect({"fusion-gnss-source", [&] { return lastButton(device, L"Ok") != nullptr; },
                     [&] { click(device, lastButton(device, L"Ok")); }});
        if (fusion.chooseGNSSSource) fusion.chooseGNSSSource(choice);
        tour.missedWhatIsLeft();
        if (fusion.printMessage)
            tour.judgeDrawing("fusion-gyro-calibration", [&] {
                fusion.printMessage(L"Gyro rate calibration in progress...\nDo not touch, move or rotate the "
                                    L"tablet.\n10 seconds remaining...");
            });
    }

    IniFile config(context->getPath("data/config.ini"));
    IniFile chooserCopy = config;
    // Then scrolled half-way, as the wheel leaves it: the headings that slide up past the
    // question above the presets must stay inside the column.
    tour.expect({"sensor-chooser", [&] { return sensors->getChooserScreen() != nullptr; },
                 [&] { sensors->getChooserScreen()->column->setScrollPosition(0.5f, true); }});
    tour.expect({"sensor-chooser-scrolled",
                 [&] { return sensors->getChooserScreen() && sensors->getChooserScreen()->column->getScrollPosition() > 0.0f; },
                 [&] { click(device, sensors->getChooserScreen()->useLastButton); }});
    sensors->chooseSensorConfigOverride(&chooserCopy);
    tour.missedWhatIsLeft();

    IniFile setupCopy = config;
    tour.expect({"sensor-setup", [&] { return sensors->getSetupWindow() && sensors->getSetupWindow()->isVisible(); },
                 [&] { click(device, sensors->getSetupElement("beadvanced")); }});
    tour.expect({"sensor-setup-advanced", [&] { return trulyVisible(sensors->getSetupElement("lsensdata")); },
                 [&] { click(device, sensors->getSetupElement("bcancel")); }});
    sensors->selectSensorSettings(&setupCopy);
    tour.missedWhatIsLeft();

    if (PanelSetupWindow* setup = context->layoutEditor()->getSetupWindow()) {
        tour.expect({"panel-setup", [&] { return trulyVisible(setup->cancel); }, [&] { click(device, setup->cancel); }});
        context->layoutEditor()->selectPanelSettings();
        tour.missedWhatIsLeft();
    }

    // The aircraft setup window over the cockpit, its engine sensor
    // configurator, a profile's data form and its checklist editor, tapped
    // with the pointer over the program's frames.
    if (AircraftManager* aircraft = context->aircraftManager()) {
        // Its windows cover the page but not yet the bar below them, whose
        // covered labels the checks would take for unreadable ones.
        if (Menu* bar = panels->getMenu()) bar->setVisible(false);
        const AircraftManager::Buttons& b = aircraft->getButtons();
        // A home without profiles gets one for the tour; it is never saved.
        if (aircraft->getAircraftCount() == 0) aircraft->addAircraft(new Aircraft(aircraft->getHost()));
        tour.expect({"aircraft-setup", [&] { return aircraft->isSetupVisible(); },
                     [&] { tapOn(device, aircraft->getButtons().engineSensors); }});
        tour.expect({"aircraft-engine-sensors",
                     [&] { return aircraft->getConfigurator() && trulyVisible(aircraft->getConfigurator()->getCloseButton()); },
                     [&] {
                         tapOn(device, aircraft->getConfigurator()->getCloseButton());
                         tapOn(device, aircraft->getButtons().edit);
                     }});
        tour.expect({"aircraft-edit", [&] { return lastButton(device, L"Cancel") != b.cancel; },
                     [&] { tapOn(device, lastButton(device, L"Cancel")); }});
        aircraft->setSetupVisible();
        while (device->run() && !tour.idle()) driverRunProgramFrame(scene);
        tour.missedWhatIsLeft();
        // The checklist panel opens the editor over the page, with the setup window closed.
        aircraft->processEvent(clickEvent(aircraft->getButtons().cancel));
        if (aircraft->getAircraftCount() == 0) aircraft->addAircraft(new Aircraft(aircraft->getHost()));
        if (Aircraft* profile = aircraft->getAircraft(0)) {
            if (profile->getCheckListCount() == 0) profile->createCheckList();
            profile->getCheckList(0)->name = "Before take-off";
            profile->getCheckList(0)->items = {"Fuel on both", "Mixture rich", "Flaps 10", "Trim set"};
            tour.expect({"checklist-editor", [&] { return trulyVisible(profile->getCheckListCancelButton()); },
                         [&] { tapOn(device, profile->getCheckListCancelButton()); }});
            profile->editCheckList(0);
            tour.missedWhatIsLeft();
        }
        aircraft->extractIniValues();  // the tour's profile goes again
        if (Menu* bar = panels->getMenu()) bar->setVisible(true);
    }

    // The logbook window over the page, as the menu's logbook button opens it; its own loop runs until
    // its close button is tapped. The bar below it is hidden as for the aircraft windows.
    if (LogbookManager* logbook = context->logbookManager()) {
        if (Menu* bar = panels->getMenu()) bar->setVisible(false);
        auto window = [device]() -> LogbookElement* {
            for (gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
                if (auto* w = dynamic_cast<LogbookElement*>(child)) return w;
            return nullptr;
        };
        tour.expect({"logbook", [&] { return window() && trulyVisible(window()->getButton("bclose")); },
                     [&] { tapOn(device, window()->getButton("bclose")); }});
        logbook->showLogbook();
        tour.missedWhatIsLeft();
        if (Menu* bar = panels->getMenu()) bar->setVisible(true);
    }

    // The setup list over the gauges' page and the help list over the next one (the map beside the glide
    // computer), opened as the pilot opens them (the menu button, then the gear or the help icon); a tap
    // beside a list closes it. The wide help list would leave of the gauges' warning lamp only its plain
    // ground, which the check of the panels behind a dialog cannot tell from a lamp not drawn.
    for (const bool setupList : {true, false}) {
        Menu* bar = panels->getMenu();
        if (!bar || !bar->setupIcon(setupList ? "bsetup" : "bmanual")) continue;
        if (!setupList) panels->nextPage();
        const auto list = [panels, setupList]() -> gui::IGUIWindow* {
            Menu* shown = panels->getMenu();
            if (!shown) return nullptr;
            return setupList ? shown->setupListWindow() : shown->helpListWindow();
        };
        tour.expect({setupList ? "setup-list" : "help-list", [list] { return list() && trulyVisible(list()); },
                     [device, bar] { tap(device, core::position2d<s32>(2, bar->bandTop + 2)); }, true});
        click(device, bar->barButton(Menu::kMenu));
        click(device, bar->setupIcon(setupList ? "bsetup" : "bmanual"));
        while (device->run() && !tour.idle()) driverRunProgramFrame(scene);
        tour.missedWhatIsLeft();
        if (!setupList) panels->previousPage();
    }

    // The package screens as a start without an account shows them: the log-in screen over the updates
    // window, the account creation, the updates window; then the first-run chooser over the updates window,
    // opened by an account's list of one whole area (Europe with its terrain and tiles) and the USA's chart data.
    if (UpdateManager* packages = context->updateManager()) {
        if (Menu* bar = panels->getMenu()) bar->setVisible(false);
        tour.expect({"packages-login",
                     [packages] {
                         return trulyVisible(packages->getLoginWindow()) && !packages->getCreateAccountWindow()->isVisible();
                     },
                     [packages] {
                         packages->getCreateAccountWindow()->setVisible(true);
                         bringToFrontRecursive(packages->getCreateAccountWindow());
                     }});
        tour.expect({"packages-create", [packages] { return trulyVisible(packages->getCreateAccountWindow()); },
                     [packages] {
                         packages->getCreateAccountWindow()->setVisible(false);
                         packages->getLoginWindow()->setVisible(false);
                     }});
        tour.expect({"packages-updates",
                     [packages] {
                         return trulyVisible(packages->getUpdatesWindow()) && !packages->getLoginWindow()->isVisible();
                     },
                     [&, packages] { tapOn(device, packages->getUpdatesGUI()->getElement("Close")); }});
        packages->startGUI();
        tour.missedWhatIsLeft();
        // The no-data message the chooser removes fades for a second: the picture waits for it to go.
        tour.expect({"packages-chooser",
                     [&] { return tour.button(L"Advanced") != nullptr && !context->messageOverlay()->isMessageBoxFading(); },
                     [&] { tour.clickText(L"Advanced"); }});
        auto* offer = new ArrayValue();
        for (const char* name : {"POI-All", "Data-Europe", "OSM-Europe", "Data-Rest", "OSM-Rest", "Terrain-Europe",
                                 "Tiles-Europe", "Data-USA", "OSM-USA"}) {
            auto* record = new ObjectValue();
            record->members["name"] = new StringValue(name);
            record->members["version"] = new LongValue(1);
            record->members["spaceReq"] = new LongValue(std::string(name).rfind("Terrain", 0) == 0 ? 2100000000 : 45000000);
            offer->elements.push_back(record);
        }
        packages->getUpdatesWindow()->setVisible(true);
        packages->OnProcedureResult(offer, 2);
        packages->getUpdatesWindow()->setVisible(false);
        tour.missedWhatIsLeft();
        if (Menu* bar = panels->getMenu()) bar->setVisible(true);
    }

    // The settings forms of a gauge and of the receiver, on copies.
    for (IPanelFactory* factory : panels->getPanelFactories()) {
        if (factory->getName() != "Slip/Skid Indicator") continue;
        IniFile form = config;
        tour.expect({"settings-slip-strip", [&] { return tour.button(L"Cancel") != nullptr; },
                     [&] { tour.clickText(L"Cancel"); }});
        factory->setup(&form, "P8");
        tour.missedWhatIsLeft();
    }
    for (ISensorFactory* factory : sensors->getSensorFactories()) {
        if (factory->getName() != GDL90SensorFactory::name) continue;
        IniFile form = config;
        tour.expect({"settings-gdl90", [&] { return tour.button(L"Cancel") != nullptr; },
                     [&] { tour.clickText(L"Cancel"); }});
        factory->setup(&form, "S1");
        tour.missedWhatIsLeft();
    }

    // The installation calibration screen of the internal-sensors sensor, as its calibration button opens it,
    // over the device sensors that the file of the tour's third argument replays. Only for this screen: the
    // sensor chooser and set-up above saw a device without sensors of its own, and the receiver's set-up
    // comes back after. The gyro rate calibration the sensor offers at its first start is declined.
    if (scene.args.size() > 2) {
        int index = -1;
        for (size_t i = 0; i < sensors->getSensorFactories().size(); ++i)
            if (sensors->getSensorFactories()[i]->getName() == FlightStateIMUFactory::name) index = static_cast<int>(i);
        IniFile imu = config;
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) imu.set("", "D" + std::to_string(t), "1");
        imu.set("S1", "FactoryIndex", std::to_string(index));
        imu.set("S1", "FactoryName", FlightStateIMUFactory::name);
        imu.set("S1", "configMode", "INTERNAL_AHRS");
        setenv(SampleReplay::kEnvironmentVariable, scene.args[2].c_str(), 1);
        setInternalSensorAvailabilityForTesting(nullptr);
        sensors->unload();
        sensors->loadSensorSettingsFromIni(&imu, false);
        FlightStateIMU* sensor = nullptr;
        for (int i = 0; i < sensors->getSensorInterfaceCount() && !sensor; ++i)
            sensor = dynamic_cast<FlightStateIMU*>(sensors->getSensorInterface(i));
        const auto prompt = [&]() -> CMBox* {
            for (gui::IGUIElement* window : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
                for (gui::IGUIElement* child : window->getChildren())
                    if (auto* box = dynamic_cast<CMBox*>(child); box && box->getNegativeButton() &&
                                                                 std::wstring(box->getNegativeButton()->getText()) == L"Cancel")
                        return box;
            return nullptr;
        };
        // The prompt runs its own loop, from the sensor's first update with attitude.
        tour.expect({"fusion-calibration-prompt", [&] { return prompt() != nullptr; },
                     [&] { tapOn(device, prompt()->getNegativeButton()); }});
        const auto attitude = [sensor] {
            return sensor && sensor->getSensorFusion() && sensor->getWarning(ISensorData::ATTITUDE) != ISensor::WRONG;
        };
        const double until = getSecs() + 90.0;
        while (sensor && !(attitude() && tour.idle()) && getSecs() < until && device->run()) cockpitFrame(scene);
        tour.missedWhatIsLeft();
        if (attitude()) {
            tour.expect({"installation-calibration",
                         [sensor] { return trulyVisible(sensor->getCalibrationElement("cancelBut")); },
                         [&, sensor] { click(device, sensor->getCalibrationElement("cancelBut")); }});
            sensor->OnCalibrate();
        }
        tour.missedWhatIsLeft();
        sensors->unload();
        unsetenv(SampleReplay::kEnvironmentVariable);
        setInternalSensorAvailabilityForTesting(nullptr);
        sensors->loadSensorSettingsFromIni(&config, false);
    }

    // The menu's settings and device windows: the general settings form (its
    // own loop, left by Cancel), then the radio, forwarding and playback
    // windows as the bar and the setup list open them (the flight plan window is pictured above).
    if (Menu* bar = panels->getMenu()) {
        tour.expect({"menu-general-setup", [&] { return tour.button(L"Cancel") != nullptr; },
                     [&] { tour.clickText(L"Cancel"); }});
        bar->generalSetup();
        tour.missedWhatIsLeft();
    }
    const std::pair<const char*, std::function<gui::IGUIWindow*(Menu&)>> menuWindows[] = {
        {"menu-forwarding", [](Menu& m) { m.showForwardingWindow(); return m.forwardingWindow(); }},
        {"menu-playback", [](Menu& m) { m.showPlaybackGUI(); return m.playbackWindow(); }},
        // Last: closed without a sensor box it says so in a box, which stays over what follows.
        {"menu-radios", [](Menu& m) { m.showRadioWindow(); return m.radioWindow(); }}};
    for (const auto& station : menuWindows) {
        Menu* bar = panels->getMenu();
        if (!bar) break;
        gui::IGUIWindow* window = station.second(*bar);
        tour.expect({station.first, [window] { return trulyVisible(window); },
                     [bar] { bar->hideMenuWindows(); bar->playbackWindow()->setVisible(false); }, true});
        runCockpitUntilIdle(scene, tour);
        tour.missedWhatIsLeft();
    }

    // Last, the page with every source gone: the gauges, fields and glide panels say NO DATA.
    {
        const auto saysNoData = [panels] {
            for (IPanel* loaded : panels->getPanels())
                for (const DrawnText& t : panels->getDrawnTexts(loaded))
                    if (t.text == L"NO DATA" || t.text == L"NO\nDATA") return true;
            return false;
        };
        sensors->unload();
        // The radio window, closed without a sensor box, left its box over the
        // page: it is answered (once: the click deletes it) before the picture.
        gui::IGUIElement* answered = nullptr;
        const auto noBoxLeft = [&] {
            gui::IGUIElement* ok = tour.button(L"OK");
            if (!ok) return true;
            // A box takes a tap of the pointer, not a posted click.
            if (ok != answered) {
                const core::position2d<s32> at = (answered = ok)->getAbsolutePosition().getCenter();
                pointer(scene.device, EMIE_LMOUSE_PRESSED_DOWN, at);
                pointer(scene.device, EMIE_LMOUSE_LEFT_UP, at);
            }
            return false;
        };
        tour.expect({"no-data", [&] { return noBoxLeft() && saysNoData(); }, {}, true});
        runCockpitUntilIdle(scene, tour);
        tour.missedWhatIsLeft();
    }

    driverSay("tour %d screens %d findings", tour.shots, tour.findings);
    return tour.missed == 0 && tour.idle() ? 0 : 1;
}
