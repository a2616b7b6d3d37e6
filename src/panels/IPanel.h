// A display area of the screen layout (gauge, map, menu, details page ...).
// The panel manager creates panels through their kind's IPanelFactory, draws
// the panels of the shown page every frame, offers them input and forwards
// change notifications; the panel kinds implement the operations below.
#pragma once

#include <IEventReceiver.h>
#include <rect.h>

#include <string>
#include <unordered_map>

class IPanelFactory;
class PanelEnvironment;
class IniFile;
struct ChartPosition;
namespace irr { namespace video { class IImage; } }

class IPanel {
public:
    // The usage profile chosen in the first-run preferences; panels that show
    // chart elements switch their layers by it, all others ignore it.
    // A fixed underlying type: a profile number read from a file that names no profile is a value of the type
    // (every panel leaves its choice alone for it), not undefined behaviour.
    enum OptimizedSettings : int { CUSTOM = 0, UL_GLIDER = 1, VFR = 2, IFR = 3, IFR_HIGH = 4 };

    // The environment outlives every panel (the context builds it before the first).
    explicit IPanel(PanelEnvironment& environment) : environment(environment) {}
    IPanel(const IPanel&) = delete;
    IPanel& operator=(const IPanel&) = delete;

    // The shown page changed; called on every loaded panel, whatever its page.
    virtual void OnPageChange() = 0;
    // Draws the panel into its screen rectangle; once per frame while its page is shown.
    virtual void render(irr::core::rect<irr::s32> target) = 0;
    // Extra drawing after all panels of the page were drawn, pass 1, 2, 3 ...;
    // false asks for one more pass. Every panel must answer true at some pass.
    virtual bool renderOnTop(int pass, irr::core::rect<irr::s32>& target);
    // Asked once a frame, before drawing, while the panel's page is shown:
    // true when the panel would draw something other than its last frame for
    // a reason the frame loop does not see itself (an animation in progress, a
    // press being held, a tile or picture loaded, a clock ticking over, a
    // value going stale). Input events, sensor records, page and screen
    // changes draw a frame anyway. The default, true, draws every frame: a
    // panel is still only when it says so.
    virtual bool changesOnScreen() { return true; }
    // True: not consumed, offer the event to the next receiver; false: consumed.
    virtual bool processEvent(irr::SEvent event) = 0;
    virtual std::string getName() = 0;

    virtual void OnChartChanged() {}
    virtual void OnChartStyleChanged() {}
    virtual void OnProcedureChanged() {}
    // Hide every GUI element the panel has put on the screen.
    virtual void OnHideGUI() {}
    // The near terrain scene nodes are about to be deleted: drop references to them.
    virtual void OnTerrainNodesDelete() {}
    virtual void OnTerrainMeshExchanged() {}
    virtual void OnWideTerrainNodesDelete() {}
    virtual void OnWideTerrainMeshExchanged() {}
    // A 2D terrain image this panel asked the terrain manager for; the meaning
    // of the flag and the three numbers is the terrain manager's.
    virtual void OnTerrainImageResult(ChartPosition& upperLeft, ChartPosition& lowerRight, irr::video::IImage* image,
                                      bool flag, float a, float b, float c) {
        (void)upperLeft, (void)lowerRight, (void)image, (void)flag, (void)a, (void)b, (void)c;
    }
    virtual void OnProcedureNodesDelete() {}
    virtual void OnProcedureMeshExchanged() {}
    virtual void applyOptimizedSettings(OptimizedSettings settings) { (void)settings; }
    virtual void OnFISDataChanged(bool flag) { (void)flag; }
    // Writes the panel's own current settings into its layout section.
    virtual void applyCurrentConfiguration(IniFile* config, std::string& section) { (void)config, (void)section; }
    // A named event sent by another panel through the panel manager.
    virtual void processPanelEvent(std::string& name, std::unordered_map<std::string, std::string>& parameters) {
        (void)name, (void)parameters;
    }
    virtual ~IPanel();

    // The factory that created the panel (set by its Create); null for panels
    // constructed directly. Not owned.
    IPanelFactory* factory = nullptr;
    // What the panel draws with and reads.
    PanelEnvironment& environment;
};
