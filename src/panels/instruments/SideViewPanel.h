// The vertical profile ahead of the aircraft: the terrain silhouette of the
// flight plan's profile (or of the present track's), the airspaces cut along
// it, the planned altitudes with their editable altitude knobs, the names of
// the destinations, an altitude scale, the own aircraft at its altitude and
// the point the 2D map marks as interesting. The profiles are the flight
// plan's (ProcedureManager); the panel completes the newest one by filling
// in its airspaces a few milliseconds per frame, and shows the one before
// until that is done. Dragging along the profile steers the 2D map through
// the "gotoPos" panel event; dragging a knob changes the planned altitude.
#pragma once

#include "panels/IPanel.h"
#include "panels/NoSetupGUIPanelFactory.h"

#include <SColor.h>
#include <irrArray.h>
#include <vector2d.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "terrain/PointCall.h"
#include "util/ChartPosition.h"

class Drawer2D;
class ProcedureManager;
namespace irr {
namespace gui {
class IGUIButton;
class IGUIEnvironment;
class IGUIFont;
} // namespace gui
namespace video {
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace irr

class SideViewPanel : public IPanel {
public:
    enum Button { MODE = 0, FULL_SCREEN, EXPAND, ZOOM_IN, CENTRE, ZOOM_OUT, BUTTON_COUNT };
    // The largest double: a knob without a fixed altitude ("Auto").
    static const double kAutomatic;

    explicit SideViewPanel(PanelEnvironment& environment);
    ~SideViewPanel() override;

    void OnPageChange() override;
    void render(irr::core::rect<irr::s32> target) override;
    // True: not consumed (the shell may pass it on); false: consumed.
    bool processEvent(irr::SEvent event) override;
    std::string getName() override { return "SideViewPanel"; }
    // The profile changes on screen while it is filled or a new one came,
    // while its buttons are up (they time out), and when its terrain became
    // known; the aircraft and the map's range come with records.
    bool changesOnScreen() override;
    // The next frame fits the altitude scale anew.
    void OnProcedureChanged() override;

    // The zoom, centre, expand and full-screen buttons; the mode button only with a plan.
    void setGUIVisible(bool shown);
    // The "Drawing..." notice over the middle of the drawing area.
    void drawDrawing(irr::core::rect<irr::s32> target);
    // Moves the 2D map to the position ("gotoPos").
    void gotoPos(const ChartPosition& position);
    // gotoPos with the newest profile's point under the screen point, when there is one.
    void emitSetPosition(irr::s32 x, irr::s32 y);

    // One edge of an airspace band in area pixels (0 at the top): flat for a
    // limit above sea level or a flight level, following the terrain for one
    // above ground, the area's border for none (0 or -999999). Terrain of
    // unknown height counts as the profile's floor `minH`.
    static void fillSideAltitudeArray(bool topEdge, irr::core::array<irr::s32>& edge, double feet, int reference,
                                      const PointCall::FilledAirspace& airspace, const PointCall& profile,
                                      irr::s32 h, double minH, double range, double seaLevelPressure);
    // A knob altitude (m) snapped in the altitude unit: to the nearest 250 ft
    // in feet, 100 m in metres, as it is in any other unit; a snap below
    // `floor` takes the next step above it instead.
    static double snapKnobAltitude(double metres, int altitudeUnit, double floor);
    // Where the destinations' names stand: each label (its wanted box, in the
    // profile's order) in the first row from the top of `area` where it meets
    // no label placed before it and stays right of `freeLeft` (the altitude
    // scale's numbers) and inside the area; rows are a label's height apart and
    // fill at most the upper half. A label that finds no row gets an empty box
    // and is left out.
    static std::vector<irr::core::rect<irr::s32>> placeLabels(const std::vector<irr::core::rect<irr::s32>>& wanted,
                                                            const irr::core::rect<irr::s32>& area, irr::s32 freeLeft);
    // The tops of the altitude scale's numbers, one `height` tall, centred on
    // the lines at `centres` (screen rows, from the lowest line up), kept
    // inside [areaTop, areaBottom]; a number that would then overlap the one
    // below it gets -1 and is left out (its line stays).
    static std::vector<irr::s32> placeScaleNumbers(const std::vector<irr::s32>& centres, irr::s32 height,
                                                   irr::s32 areaTop, irr::s32 areaBottom);
    // The "gotoPos" parameters of a position: degrees as a stream writes them by default.
    static std::unordered_map<std::string, std::string> gotoPosParameters(const ChartPosition& position);

    // ---- State, for the tests ----
    double getTopAltitude() const { return topAltitude; }
    void setTopAltitude(double metres) { topAltitude = metres; }
    double getAltitudeRange() const { return altitudeRange; }
    bool isExpanded() const { return expanded; }
    bool areButtonsShown() const { return buttonsShown; }
    irr::gui::IGUIButton* getButton(Button b) const { return buttons[b]; }
    const irr::core::rect<irr::s32>& getDrawingArea() const { return area; }
    // The profile the last frame drew; null when it drew none.
    PointCall* getDrawnProfile() const { return drawnProfile; }
    // The floor of the last frame's scale (the lowest terrain, 0 without terrain data).
    double getScaleFloor() const { return scaleFloor; }
    // Whether a fill is requested or running.
    bool isFillRequested() const { return fillRequested; }
    bool isFillRunning() const { return fillRunning; }
    // The knob being dragged, or null.
    const PointCall::AltitudeMark* getGrabbedKnob() const { return grabbed; }
    int getKnobSize() const { return knobSize; }
    // The millisecond clock of the buttons' timeout (getMilliSecs when empty).
    void setMilliClock(std::function<uint64_t()> clock) { milliClock = std::move(clock); }

private:
    struct TouchSlot {
        bool down = false;
        irr::s32 x = 0, y = 0;
    };

    uint64_t now() const;
    // The fill source over the plan's chart, the blacklist and the program clock.
    AirspaceFillSource fillSource() const;
    // Which profile to draw; drives the airspace fill. Null when there is none.
    PointCall* chooseProfile(irr::core::rect<irr::s32> target);
    void fitScale(const PointCall& profile);
    void layoutButtons();
    // The widest of the buttons' present captions in the button font (px),
    // measured again only when a caption or the font has changed.
    irr::s32 widestCaption() const;
    irr::core::rect<irr::s32> expandedRectangle(irr::core::rect<irr::s32> target) const;
    // The drawing steps of a frame with a profile.
    void drawAirspaces(const PointCall& profile);
    void drawDestinations(const PointCall& profile);
    void drawTerrain(const PointCall& profile);
    void drawScale();
    void drawPlannedAltitudes(const PointCall& profile);
    void flushPolyline(unsigned char flag);
    void drawAircraft(const PointCall& profile);
    void drawInterestingPoint(const PointCall& profile);
    void drawKnobs(const PointCall& profile);
    void drawText(const std::wstring& text, irr::core::rect<irr::s32> box, irr::video::SColor colour,
                  const irr::core::rect<irr::s32>* clip);
    void setAreaViewport();
    void setScreenViewport();
    // Profile coordinates of the drawing area.
    float xOf(double index, unsigned n) const;
    float yOf(double metres) const;
    void showButtons();
    void onButton(Button b);
    bool processMouse(const irr::SEvent::SMouseInput& mouse);
    bool processTouch(const irr::SEvent& event);
    bool pinchActive() const { return touches[0].down && touches[1].down; }
    // The grabbed knob may be written: it belongs to the newest profile, the one last drawn.
    bool knobIsCurrent() const;
    uint64_t generation() const;
    void releaseKnob() { grabbed = nullptr; }
    // The knob's altitude, or the planned altitude of its point when automatic.
    static double knobAltitude(const PointCall::AltitudeMark& mark, const PointCall& profile);
    int altitudeUnit() const;
    irr::s32 tapDistance() const;

    Drawer2D* drawer;
    ProcedureManager* procedures;
    irr::video::IVideoDriver* driver;
    irr::gui::IGUIEnvironment* gui;
    irr::video::ITexture* planeTexture;
    irr::video::ITexture* tickTexture;
    irr::video::ITexture* entryTexture;
    irr::video::ITexture* courseTexture;
    irr::video::ITexture* knobTexture;
    irr::video::ITexture* pointerTexture;
    irr::video::ITexture* noseTexture;
    irr::gui::IGUIButton* buttons[BUTTON_COUNT] = {};
    // What widestCaption measured last: font, captions and the answer.
    struct CaptionMeasure {
        const void* font = nullptr;
        std::wstring captions;
        irr::s32 widest = 0;
    };
    mutable CaptionMeasure captionMeasure;
    std::function<uint64_t()> milliClock;

    PointCall* newestSeen = nullptr;
    uint64_t seenGeneration = 0;
    PointCall* drawnProfile = nullptr;
    bool buttonsShown = false;
    bool drawnOnce = false;
    // The marked point's line blinks: it needs frames while drawn, and one more once it is gone.
    bool markDrawn = false;
    uint64_t buttonsShownAt = 0;
    irr::s32 screenWidth, screenHeight;
    irr::core::rect<irr::s32> area;
    irr::s32 buttonWidth = 0;
    double topAltitude = 0.0;
    bool recompute = true;
    // The top a fit starts from (0 after a plan change or "Center"): a fit
    // against an older profile while the newest is pending is not carried into
    // the fit against the newest.
    double fitBase = 0.0;
    double altitudeRange = 1.0;
    double scaleFloor = 0.0, scaleTop = 0.0;
    bool terrainKnown = false;
    bool expanded = false;
    bool fillRequested = false, fillRunning = false;
    irr::core::array<irr::core::vector2d<irr::f32>> polyline;
    irr::core::array<irr::s32> topEdge, bottomEdge;
    irr::s32 knobSize;

    TouchSlot touches[2];
    double pinchBaseDistance = 0.0, pinchBaseTop = 0.0;
    PointCall::AltitudeMark* grabbed = nullptr;
    uint64_t grabbedGeneration = 0;
    irr::s32 pressX = 0, pressY = 0;
    bool pressedInside = false;
};

class SideViewPanelFactory : public NoSetupGUIPanelFactory {
public:
    explicit SideViewPanelFactory(PanelEnvironment& environment);
    IPanel* Create() override;
};
