// What the flight plan needs of the application around it: the change
// notifications for the panels, the message overlay, the chart store, the
// sensors, paths, the pre-landing reminder, the current aircraft's "Vno",
// the element sketches of the previews, the pilot's units, the engine
// device, shared meshes and the program log; and, for the procedure dialogs'
// own loops, the dialog loop services (IDialogLoopHost, shared with the
// sensor set-up's host). The context gives the real one
// (core/ContextProcedureHost); tests give a recording fake. Every answer may be "nothing": a null chart, sensor
// manager, device or converter.
#pragma once

#include "gui/widgets/IDialogLoopHost.h"

#include <irrlicht/rect.h>

#include <string>

class IChart;
class IChartElement;
class SearchBoxHandler;
class SensorManager;
namespace irr {
class IrrlichtDevice;
namespace scene {
class IMesh;
}
} // namespace irr
namespace units {
class UnitConverter;
}

class IProcedureManagerHost : public IDialogLoopHost {
public:
    virtual ~IProcedureManagerHost() = default;

    // The plan changed (every panel and the menu hear of it).
    virtual void OnProcedureChanged() = 0;
    // Panels drop their scene nodes of the course meshes before the meshes change.
    virtual void OnProcedureNodesDelete() = 0;
    // New course meshes are active.
    virtual void OnProcedureMeshExchanged() = 0;

    // Overlay messages: setMessage of IDialogLoopHost, and their removal.
    virtual void removeMessage(void* owner) = 0;

    // The chart store the panels show; null before it is open.
    virtual IChart* getChart() = 0;
    virtual SensorManager* getSensorManager() = 0;
    // Full path of a file below the application home.
    virtual std::string getPath(const std::string& relative) = 0;
    // The pilot's pre-landing reminder text; empty switches the reminder off.
    virtual std::wstring getPreLandingReminder() = 0;
    // The current aircraft profile's "Vno" (knots, -1 when not set); false when no aircraft is chosen.
    virtual bool getCurrentAircraftVno(int& knots) = 0;
    // Draws the element's sketch into the screen rectangle with the renderer of its kind.
    virtual void renderSketch(IChartElement* element, const irr::core::rect<int>& rect) = 0;
    // The pilot's display units for labels; null for aviation units.
    virtual const units::UnitConverter* getUnitConverter() = 0;
    // The engine device with its GUI environment and video driver; null without one.
    virtual irr::IrrlichtDevice* getDevice() = 0;
    // The mesh of the file (full path), loaded once and shared, not owned by
    // the caller; null when it cannot be loaded.
    virtual irr::scene::IMesh* getMeshHWMapped(const std::string& path) = 0;
    // One line (with its line end) for the program log.
    virtual void writeLog(const std::string& line) = 0;
    // The shared location search that the procedures dialog binds to its widgets; null without one.
    virtual SearchBoxHandler* getSearchBoxHandler() { return nullptr; }
    // What the 2D map shows ahead, for the profile along the track: metres
    // from the own ship along its track to the map's edges (0 to 0 without a
    // map), and whether a 2D or 3D map shows IFR elements.
    virtual double getMapViewRangeStart() { return 0.0; }
    virtual double getMapViewRangeEnd() { return 0.0; }
    virtual bool hasMapIFRElements() { return false; }
};
