// What the terrain manager needs of the application around it: the engine
// device, the panels' mesh notifications and image results, the own position
// and altitude, the pilot's distance unit and terrain detail, the airspace
// classes the pilot ignores, the machine's memory and cores, and the modal
// progress window of a terrain level update. The core fills it
// (core/ContextTerrainHost); tests give a recording fake. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "util/ChartPosition.h"
#include "util/UnitConverter.h"

namespace irr {
class IrrlichtDevice;
namespace video {
class IImage;
}
} // namespace irr

// A terrain image: the area and the image asked for and, once the thread
// filled it, whether any of it had data and its heights (metres).
struct TerrainImageResult {
    ChartPosition northWest;
    ChartPosition southEast;
    irr::video::IImage* image = nullptr;
    bool wholeImageUndefined = true;
    float lowest = 0.0f;
    float average = 0.0f;
    float highest = 0.0f;
};

class ITerrainManagerHost {
public:
    virtual ~ITerrainManagerHost() = default;

    // The engine device (its events, video driver, mesh manipulator, GUI font); null without one.
    virtual irr::IrrlichtDevice* getDevice() = 0;

    // Panels drop their scene nodes of the near (wide) mesh before it changes
    // and build new ones on the exchange.
    virtual void OnTerrainNodesDelete() = 0;
    virtual void OnTerrainMeshExchanged() = 0;
    virtual void OnWideTerrainNodesDelete() = 0;
    virtual void OnWideTerrainMeshExchanged() = 0;
    // Hands a filled image to the panel the opaque key names (its requester).
    virtual void OnTerrainImageResult(const void* requester, const TerrainImageResult& result) = 0;

    // The latest own position (degrees) and altitude (metres); false without a record.
    virtual bool getOwnPosition(ChartPosition& position) = 0;
    virtual bool getOwnAltitude(double& metres) = 0;
    // The pilot's distance unit.
    virtual units::LengthUnit getDistanceUnit() = 0;
    // The terrain detail of the configuration: 0 low, 1 medium, 2 high.
    virtual int getTerrainDetailLevel() = 0;
    // True when the pilot chose to ignore airspaces of this class word.
    virtual bool isIrrelevantAirspace(const std::string& airspaceClass) = 0;
    virtual uint64_t getSystemMemory() = 0;
    virtual unsigned getCPUCoreCount() = 0;

    // The level update's modal progress window: shown with every other GUI
    // hidden (panels, menu) before the update, hidden with the GUI back after.
    virtual void showLevelUpdateProgress() = 0;
    virtual void hideLevelUpdateProgress() = 0;
    // Draws one frame of that window with the text and the fraction done (0
    // to 1); true when the pilot pressed Cancel since the last call.
    virtual bool renderLevelUpdateProgress(const wchar_t* text, double fraction) {
        (void)text, (void)fraction;
        return false;
    }
};
