// The panels' environment over the context: each call asks the context's part.
#pragma once

#include "panels/PanelEnvironment.h"

class Context;

class ContextPanelEnvironment final : public PanelEnvironment {
public:
    explicit ContextPanelEnvironment(Context& context) : context(context) {}

    irr::IrrlichtDevice* getIrrlichtDevice() const override;
    Drawer2D* getDrawer() const override;
    Skin* skin() const override;
    units::UnitConverter* unitConverter() const override;
    SensorManager* sensorManager() const override;
    MessageOverlay* messageOverlay() const override;
    void grabResizeLock() override;
    void dropResizeLock() override;
    std::string getPath(const std::string& path) const override;
    PanelManager* panelManager() const override;
    ProcedureManager* procedureManager() const override;
    SharedRenderTargets* renderTargets() const override;
    IChartElementRenderer** getChartElementRenderer() const override;
    TerrainManager* terrainManager() const override;
    AircraftManager* aircraftManager() const override;
    bool isPortrait() const override;
    int yieldAndUpdate() override;
    bool shallExit() const override;
    ICommonAppContext* appContext() const override;
    EventReceiver* eventReceiver() const override;
    InputSystem* inputSystem() const override;
    FlexibleFont* panelFont() const override;
    void drawPanelSeperator(irr::core::rect<irr::s32>& rect, irr::video::SColor color) override;
    void renderAfterGUI() override;
    void showManualPageAndWait(const std::string& page) override;
    void showAltimeterSettings() override;
    SharedViewState* viewState() const override;
    bool isAccidentalChangeLocked() const override;
    void setAccidentalChangeLock(bool locked) override;
    void getYOverlapFreeBoundaries(int& top, int& bottom, IPanel* panel, int x) override;
    void showDetails(int id) override;
    void emitPanelEvent(const std::string& name, const std::unordered_map<std::string, std::string>& parameters,
                        bool currentPageOnly) override;
    int chartStyle2D() const override;

private:
    Context& context;
};
