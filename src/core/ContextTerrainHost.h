// The terrain manager's host in the running program: the context's device,
// the panel shell (mesh notifications, image results, the terrain detail,
// the ignored airspace classes, the panels' and the menu's GUI), the sensors'
// own position and altitude, the pilot's distance unit, the system's memory
// and cores, and the modal progress window of a level update. Every part may
// be gone at shutdown: the answers are then empty.
#pragma once

#include "terrain/ITerrainManagerHost.h"

#include <memory>

class Context;
class ProgressDialog;

class ContextTerrainHost final : public ITerrainManagerHost {
public:
    explicit ContextTerrainHost(Context* context);
    ~ContextTerrainHost() override;
    ContextTerrainHost(const ContextTerrainHost&) = delete;
    ContextTerrainHost& operator=(const ContextTerrainHost&) = delete;

    irr::IrrlichtDevice* getDevice() override;
    void OnTerrainNodesDelete() override;
    void OnTerrainMeshExchanged() override;
    void OnWideTerrainNodesDelete() override;
    void OnWideTerrainMeshExchanged() override;
    // The requester's key is the panel itself.
    void OnTerrainImageResult(const void* requester, const TerrainImageResult& result) override;
    bool getOwnPosition(ChartPosition& position) override;
    bool getOwnAltitude(double& metres) override;
    units::LengthUnit getDistanceUnit() override;
    int getTerrainDetailLevel() override;
    bool isIrrelevantAirspace(const std::string& airspaceClass) override;
    uint64_t getSystemMemory() override;
    unsigned getCPUCoreCount() override;
    void showLevelUpdateProgress() override;
    void hideLevelUpdateProgress() override;
    bool renderLevelUpdateProgress(const wchar_t* text, double fraction) override;

private:
    Context* context;
    std::unique_ptr<ProgressDialog> progress;
};
