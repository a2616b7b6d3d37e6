// What a panel draws with and reads, without the application around it: the
// device, the drawer, the skin, the units, the sensors, the aircraft profiles,
// the message overlay, the resize lock, the screen's orientation, the frame
// housekeeping, the input queue and the text input, the shell it lives in and the parts the map shares with it,
// and the few things a panel kind asks of the shell (its font, separator
// lines, the drawing above the GUI, the manual, the altimeter settings, the
// maps' shared view state, the change lock, a panel's free column, the
// details view).
// The context builds the one environment before any panel and keeps it until
// the last panel is gone; every call asks the part as it is now, so parts made
// or replaced later (the skin, the sensor manager, the shell's font) are seen.
// A part not built yet answers null.
#pragma once

#include <SColor.h>
#include <rect.h>

#include <string>
#include <unordered_map>

class AircraftManager;
class ICommonAppContext;
class Drawer2D;
class EventReceiver;
class FlexibleFont;
class IChartElementRenderer;
class IPanel;
class InputSystem;
class MessageOverlay;
class PanelManager;
class ProcedureManager;
class SensorManager;
class SharedRenderTargets;
class TerrainManager;
class Skin;
struct SharedViewState;
namespace irr { class IrrlichtDevice; }
namespace units { class UnitConverter; }

class PanelEnvironment {
public:
    virtual ~PanelEnvironment() = default;

    virtual irr::IrrlichtDevice* getIrrlichtDevice() const = 0;
    virtual Drawer2D* getDrawer() const = 0;
    virtual Skin* skin() const = 0;
    virtual units::UnitConverter* unitConverter() const = 0;
    // The sensors' default sources and their latest readings.
    virtual SensorManager* sensorManager() const = 0;
    virtual MessageOverlay* messageOverlay() const = 0;
    // While held, a screen change waits (a panel lays out for the size it measured).
    virtual void grabResizeLock() = 0;
    virtual void dropResizeLock() = 0;
    // A path below the application home.
    virtual std::string getPath(const std::string& path) const = 0;
    // The shell: its font, the shared view state, the lock against accidental changes.
    virtual PanelManager* panelManager() const = 0;
    virtual ProcedureManager* procedureManager() const = 0;
    virtual SharedRenderTargets* renderTargets() const = 0;
    // The chart element renderers by type; the table owns nothing.
    virtual IChartElementRenderer** getChartElementRenderer() const = 0;
    // The running terrain manager (elevation under the aircraft, meshes, images); null while none runs.
    virtual TerrainManager* terrainManager() const = 0;
    // The aircraft profiles (the current one's speeds and engine).
    virtual AircraftManager* aircraftManager() const = 0;
    // The screen's orientation as the last screen change measured it.
    virtual bool isPortrait() const = 0;
    // The frame housekeeping between a panel's loading steps and in a dialog's
    // own frames (see Context::yieldAndUpdate).
    virtual int yieldAndUpdate() = 0;
    // The pilot asked the program to end: a dialog's own frames stop.
    virtual bool shallExit() const = 0;
    // The queue of the input events, for a dialog's own frames.
    virtual EventReceiver* eventReceiver() const = 0;
    // The text input of the current screen (its on-screen keyboard), drawn last in a dialog's frames.
    virtual InputSystem* inputSystem() const = 0;

    // The toolkit's application context, which the settings forms run over.
    virtual ICommonAppContext* appContext() const = 0;

    // What a panel or its dialog asks of the shell without including it.
    // The panels' font as the settings scale it; null before it is loaded.
    virtual FlexibleFont* panelFont() const = 0;
    // One-pixel separator lines on the edges of rect that border another panel.
    virtual void drawPanelSeperator(irr::core::rect<irr::s32>& rect, irr::video::SColor color) = 0;
    // What the shell draws above the GUI (instrument overlays, message box), for a dialog's own frames.
    virtual void renderAfterGUI() = 0;
    // Opens the manual at the page and draws its frames until the pilot closes it.
    virtual void showManualPageAndWait(const std::string& page) = 0;
    // Opens the menu's altimeter settings (the pressure setting); nothing without a menu.
    virtual void showAltimeterSettings() = 0;
    // What the maps of the loaded layout share (interesting point, view range, nose, IFR flags).
    virtual SharedViewState* viewState() const = 0;
    // The lock against accidental changes (the map's lock button); unlocked without a shell.
    virtual bool isAccidentalChangeLocked() const = 0;
    virtual void setAccidentalChangeLock(bool locked) = 0;
    // Narrows top and bottom to the range of the panel's column x that later panels of its page leave free.
    virtual void getYOverlapFreeBoundaries(int& top, int& bottom, IPanel* panel, int x) = 0;
    // Opens the details view of the chart element with the id.
    virtual void showDetails(int id) = 0;
    // Sends a named panel event to the loaded panels (only those of the shown
    // page when currentPageOnly); nothing without a shell.
    virtual void emitPanelEvent(const std::string& name, const std::unordered_map<std::string, std::string>& parameters,
                                bool currentPageOnly) {
        (void)name, (void)parameters, (void)currentPageOnly;
    }
    // The chart's 2D style (the renderers' Style2D: 1 and 2 are the light ones).
    virtual int chartStyle2D() const { return 0; }
};
