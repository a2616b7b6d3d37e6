// The vertical profile view over a partially started Context on a null
// device: a panel environment that forwards to the context's and records the
// panel events the view sends, hand-built profiles handed to the flight
// plan as finished results, and a stepped millisecond clock.
#pragma once

#include "InstrumentTestSupport.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/SideViewPanel.h"
#include "sensors/Position_Data.h"
#include "terrain/PointCall.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class RecordingEnvironment : public PanelEnvironment {
public:
    using Event = std::pair<std::string, std::unordered_map<std::string, std::string>>;
    explicit RecordingEnvironment(PanelEnvironment& inner) : inner(inner) {}

    irr::IrrlichtDevice* getIrrlichtDevice() const override { return inner.getIrrlichtDevice(); }
    Drawer2D* getDrawer() const override { return inner.getDrawer(); }
    Skin* skin() const override { return inner.skin(); }
    units::UnitConverter* unitConverter() const override { return inner.unitConverter(); }
    SensorManager* sensorManager() const override { return inner.sensorManager(); }
    MessageOverlay* messageOverlay() const override { return inner.messageOverlay(); }
    void grabResizeLock() override { inner.grabResizeLock(); }
    void dropResizeLock() override { inner.dropResizeLock(); }
    std::string getPath(const std::string& path) const override { return inner.getPath(path); }
    PanelManager* panelManager() const override { return inner.panelManager(); }
    ProcedureManager* procedureManager() const override { return inner.procedureManager(); }
    SharedRenderTargets* renderTargets() const override { return inner.renderTargets(); }
    IChartElementRenderer** getChartElementRenderer() const override { return inner.getChartElementRenderer(); }
    TerrainManager* terrainManager() const override { return inner.terrainManager(); }
    AircraftManager* aircraftManager() const override { return inner.aircraftManager(); }
    bool isPortrait() const override { return inner.isPortrait(); }
    int yieldAndUpdate() override { return inner.yieldAndUpdate(); }
    bool shallExit() const override { return inner.shallExit(); }
    EventReceiver* eventReceiver() const override { return inner.eventReceiver(); }
    InputSystem* inputSystem() const override { return inner.inputSystem(); }
    ICommonAppContext* appContext() const override { return inner.appContext(); }
    FlexibleFont* panelFont() const override { return inner.panelFont(); }
    void drawPanelSeperator(irr::core::rect<irr::s32>& rect, irr::video::SColor color) override {
        inner.drawPanelSeperator(rect, color);
    }
    void renderAfterGUI() override { inner.renderAfterGUI(); }
    void showManualPageAndWait(const std::string& page) override { inner.showManualPageAndWait(page); }
    void showAltimeterSettings() override { inner.showAltimeterSettings(); }
    SharedViewState* viewState() const override { return inner.viewState(); }
    bool isAccidentalChangeLocked() const override { return inner.isAccidentalChangeLocked(); }
    void setAccidentalChangeLock(bool locked) override { inner.setAccidentalChangeLock(locked); }
    void getYOverlapFreeBoundaries(int& top, int& bottom, IPanel* panel, int x) override {
        inner.getYOverlapFreeBoundaries(top, bottom, panel, x);
    }
    void showDetails(int id) override { inner.showDetails(id); }
    void emitPanelEvent(const std::string& name, const std::unordered_map<std::string, std::string>& parameters,
                        bool currentPageOnly) override {
        events.emplace_back(name, parameters);
        onShownPageOnly.push_back(currentPageOnly);
    }
    int chartStyle2D() const override { return style; }

    PanelEnvironment& inner;
    std::vector<Event> events;
    std::vector<bool> onShownPageOnly;
    int style = 0;
};

// A leg whose target altitude the pilot edits with a knob.
class KnobProcedure : public IProcedure {
public:
    KnobProcedure() : IProcedure(nullptr) {}
    void calculateCourseList(ChartPosition, double, double) override { ++recalculations; }
    std::string getName() override { return "knob"; }
    Type getType() override { return DIRECT; }
    bool isLocationAltitudeMutable() override { return true; }
    int recalculations = 0;
};

class SideViewTest : public NullInstrumentTest {
protected:
    void SetUp() override {
        NullInstrumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        plan = context->procedureManager();
        ASSERT_NE(plan, nullptr);
        recording = std::make_unique<RecordingEnvironment>(context->panelEnvironment());
        panel = std::make_unique<SideViewPanel>(*recording);
        panel->setMilliClock([this] { return millis; });
    }
    void TearDown() override {
        panel.reset();
        recording.reset();
        NullInstrumentTest::TearDown();
    }

    // A finished profile of n points eastward from (11, 47) over `length`
    // metres, terrain by index, the fill as asked; the plan takes it.
    PointCall* giveProfile(unsigned n, const std::function<float(unsigned)>& terrain, bool filled = true,
                           double length = 10000.0, const std::function<float(unsigned)>& planned = {}) {
        auto* pc = new PointCall(plan, n, 1.0, length);
        pc->maxHeight = -10000.0f;
        pc->minHeight = 10000.0f;
        for (unsigned i = 0; i < n; ++i) {
            pc->points[i] = ChartPosition{11.0 + 0.13 * i / n, 47.0};
            pc->heights[i] = terrain(i);
            pc->plannedAltitudes[i] = planned ? planned(i) : 0.0f;
            pc->courseFlags[i] = 0;
            if (pc->heights[i] == pc->heights[i]) {
                pc->maxHeight = std::max(pc->maxHeight, pc->heights[i]);
                pc->minHeight = std::min(pc->minHeight, pc->heights[i]);
            }
        }
        pc->fillStarted = pc->fillFinished = filled;
        plan->OnPointCallResult(pc);
        return pc;
    }
    void setPosition(double lon, double lat) {
        auto& p = sensor->record<Position_Data>(ISensorData::POSITION);
        p.longitude = lon;
        p.latitude = lat;
    }
    void frame() { panel->render(target); }

    irr::core::rect<irr::s32> target{0, 400, 1280, 720};
    ProcedureManager* plan = nullptr;
    std::unique_ptr<RecordingEnvironment> recording;
    std::unique_ptr<SideViewPanel> panel;
    uint64_t millis = 1000000;
};
