// The procedures dialog on a null device: a plan host that runs the dialog's
// loop from a queue the test fills before the loop runs (and, frame by frame,
// from a callback after each drawn frame), records the overlays, the message
// acceptance, the modal flag, the resize lock and the help pages, and answers
// the housekeeping as the test says; a chart store of an airport, a VOR and
// a waypoint; the shared location search over the plan; and a factory whose
// set-up answers as the test says.
#pragma once

#include "PlanTestSupport.h"

#include <irrlicht.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "chart/store/ChartStoreTestSupport.h"
#include "chart/store/SearchBoxHandler.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "navigation/DirectProcedureFactory.h"
#include "navigation/NullProcedureFactory.h"
#include "navigation/ProceduresDialog.h"
#include "navigation/SearchBoxFlightPlan.h"

namespace dialogtest {

using namespace plantest;
using namespace irr;

struct OverlayState {
    bool visible;
    core::rect<s32> rect;
};

class ButtonHeightContext : public ICommonAppContext {
public:
    EventReceiver* getEventReceiver() override { return nullptr; }
    Drawer2D* getDrawer() override { return drawer; }
    IrrlichtDevice* getIrrlichtDevice() override { return device; }
    FlexibleFont* getFlexibleFont() override { return nullptr; }
    int getRecommendedButtonWidth() override { return 120; }
    int getRecommendedButtonHeight() override { return 44; }
    std::string getPath(const std::string& path) override { return path; }
    void setSoftInputVisibility(bool) override {}
    void gotoURL(const std::string&) override {}
    IrrlichtDevice* device = nullptr;
    Drawer2D* drawer = nullptr; // not owned; the pixel tests' own
};

class DialogPlanHost : public RecordingPlanHost {
public:
    std::deque<SEvent> queue;
    // After every drawn frame, with its number from 1.
    std::function<void(int)> onFrame;
    // What yieldAndUpdate answers before the frame of that number (once); 1
    // first runs onScreenChange, as the application rebuilds its screens then.
    std::map<int, int> housekeeping;
    std::function<void()> onScreenChange;
    int frameLimit = 200;
    int frames = 0;
    int polls = 0;
    bool timedOut = false;
    bool portrait = false;
    bool accept = true;
    bool modal = false;
    bool manualVisible = false;
    int resizeLock = 0;
    std::string media = std::string(QUARVEN_SOURCE_DIR) + "/";
    std::vector<OverlayState> attitude, compass;
    std::vector<gui::IGUIButton*> backButtons;
    std::vector<std::string> helpPages;
    SearchBoxHandler* search = nullptr;
    ButtonHeightContext app;

    ICommonAppContext* getAppContext() override { return &app; }
    std::string getPath(const std::string& relative) override {
        return (relative.rfind("media/", 0) == 0 ? media : home) + relative;
    }
    bool runDevice() override { return device && device->run(); }
    bool takeEvent(SEvent& event) override {
        if (queue.empty()) return false;
        event = queue.front();
        queue.pop_front();
        return true;
    }
    void pollSensors() override { ++polls; }
    int yieldAndUpdate() override {
        const auto it = housekeeping.find(frames + 1);
        if (it == housekeeping.end()) return 0;
        const int answer = it->second;
        housekeeping.erase(it);
        if (answer == 1 && onScreenChange) onScreenChange();
        return answer;
    }
    void drawDialogFrame(const std::function<void()>& overGUI) override {
        device->getGUIEnvironment()->drawAll();
        if (overGUI) overGUI();
        ++frames;
        if (frames >= frameLimit) {
            timedOut = true;
            device->closeDevice();
        }
        // A copy: the hook may replace itself.
        const std::function<void(int)> hook = onFrame;
        if (hook) hook(frames);
    }
    void setBackButton(gui::IGUIButton* button) override { backButtons.push_back(button); }
    void setAttitudeOverlay(bool visible, const core::rect<s32>& rect) override { attitude.push_back({visible, rect}); }
    void setCompassOverlay(bool visible, const core::rect<s32>& rect) override { compass.push_back({visible, rect}); }
    bool isAcceptMessagesEnabled() override { return accept; }
    void setAcceptMessagesEnabled(bool enabled) override { accept = enabled; }
    bool isModalDialog() override { return modal; }
    void setModalDialog(bool open) override { modal = open; }
    bool isPortrait() override { return portrait; }
    int getButtonStyle(const std::string& name) override {
        static const std::map<std::string, int> styles = {
            {"intermediateNormal", 7001}, {"directNormal", 7002}, {"cancellation", 7003}, {"confirmation", 7004}};
        const auto it = styles.find(name);
        return it == styles.end() ? -1 : it->second;
    }
    void grabResizeLock() override { ++resizeLock; }
    void dropResizeLock() override { --resizeLock; }
    bool isResizeLocked() override { return resizeLock > 0; }
    void showHelpPage(const std::string& file) override { helpPages.push_back(file); }
    bool isManualVisible() override { return manualVisible; }
    SearchBoxHandler* getSearchBoxHandler() override { return search; }

    void click(gui::IGUIElement* caller) {
        SEvent e{};
        e.EventType = EET_GUI_EVENT;
        e.GUIEvent.Caller = caller;
        e.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
        queue.push_back(e);
    }
};

// Offers "Test" for an element and "Anywhere" without one; its set-up
// answers `result` and records what it saw; Create makes a leg to `target`.
class AnsweringFactory : public NullProcedureFactory {
public:
    std::list<IndicatedProcedure> getPossibleProcedures(IChartElement* element, int index) override {
        if (!element) return {{index, "Anywhere", this, {}}};
        return {{index, "Test", this, {}}};
    }
    int setup(IndicatedProcedure& offer, IChartElement* element) override {
        setups.push_back(offer.label);
        elements.push_back(element);
        if (lockHeld) locksDuringSetup.push_back(lockHeld());
        if (duringSetup) duringSetup();
        return result;
    }
    IProcedure* Create() override {
        DirectProcedure* leg = legTo(target.longitude, target.latitude);
        created.push_back(leg);
        return leg;
    }
    void renderPreview(IndicatedProcedure* offer, core::rect<int> rect) override {
        previews.push_back({offer->label, rect});
    }

    int result = 0;
    ChartPosition target{11.6, 47.0};
    std::function<bool()> lockHeld;
    std::function<void()> duringSetup;
    std::vector<std::string> setups;
    std::vector<IChartElement*> elements;
    std::vector<bool> locksDuringSetup;
    std::vector<IProcedure*> created; // owned by the plan
    std::vector<std::pair<std::string, core::rect<int>>> previews;
};

// ids: 0 LOWI, 1 INN, 2 the waypoint NOSE.
class ProceduresDialogTest : public storetest::TempHome, public BasicPlanSetup<DialogPlanHost> {
protected:
    void SetUp() override {
        TempHome::SetUp();
        addPackage("A", storetest::airport("LOWI", 11.35, 47.26), storetest::vor("INN", "INNSBRUCK VOR", 11.4, 47.3),
                   storetest::waypoint("NOSE", 11.2, 47.1));
        chart = openStore();
        host.chart = chart.get();
        host.home = home + "/";
        useOwnShip(11.0, 47.0, 1000.0, 100.0, 90.0);
        plan->addProcedureFactory(new NullProcedureFactory());
        plan->addProcedureFactory(direct = new DirectProcedureFactory(&host));
        plan->addProcedureFactory(answering = new AnsweringFactory());
        answering->lockHeld = [this] { return host.isResizeLocked(); };
        searchHost.chart = [this] { return chart.get(); };
        searchHost.recentFile = home + "/recent";
        searchHost.ownPosition = [](ChartPosition& p) {
            p = {11.0, 47.0};
            return true;
        };
        connectFlightPlan(searchHost, [this] { return plan.get(); });
        openDevice(1280, 720);
    }
    void TearDown() override {
        plan.reset();
        box.reset();
        if (device) device->drop();
        TempHome::TearDown();
    }
    void openDevice(u32 width, u32 height) {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.LoggingLevel = ELL_NONE;
        p.WindowSize = core::dimension2du(width, height);
        device = createDeviceEx(p);
        ASSERT_NE(device, nullptr);
        host.device = device;
        host.app.device = device;
        searchHost.device = device;
        box = std::make_unique<SearchBoxHandler>(searchHost);
        host.search = box.get();
        host.portrait = height > width;
        plan->initScreenRelated();
    }
    ProceduresDialog& dialog() { return *plan->getProceduresDialog(); }
    template <class T = gui::IGUIElement>
    T* element(const std::string& id) {
        return dialog().getLayout() ? static_cast<T*>(dialog().getLayout()->getElement(id)) : nullptr;
    }
    std::vector<std::wstring> offers() {
        std::vector<std::wstring> rows;
        auto* list = element<gui::IGUIListBox>("lprocedures");
        for (u32 i = 0; list && i < list->getItemCount(); ++i) rows.push_back(list->getListItem(i));
        return rows;
    }
    // Opens the dialog for the chart element (negative: none); `during` runs
    // after the first frame, then Cancel is clicked unless `during` closed it.
    void openFor(int id, const std::function<void()>& during = nullptr, bool cancelAfter = true) {
        host.frames = 0;
        host.timedOut = false;
        host.onFrame = [this, during, cancelAfter](int frame) {
            if (frame != 1) return;
            if (during) during();
            if (cancelAfter) host.click(element("bcancel"));
        };
        plan->newProcedure(id < 0 ? nullptr : chart->getChartElement(id), id < 0 ? 0 : id, true);
        EXPECT_FALSE(host.timedOut) << "the dialog did not close";
    }
    // The place of the procedure in the plan, -1 when it is not there.
    int placeOf(IProcedure* procedure) {
        int i = 0;
        for (IProcedure* p : plan->getProcedures()) {
            if (p == procedure) return i;
            ++i;
        }
        return -1;
    }

    std::unique_ptr<ExtendedChart> chart;
    IrrlichtDevice* device = nullptr;
    DirectProcedureFactory* direct = nullptr;
    AnsweringFactory* answering = nullptr;
    SearchBoxHandler::Host searchHost;
    std::unique_ptr<SearchBoxHandler> box;
};

} // namespace dialogtest
