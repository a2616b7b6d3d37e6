// The 2D moving map panel: an equirectangular view that follows the own ship
// north-up or is panned and zoomed by the pilot, with map tiles underneath,
// the chart elements of the installed packages drawn through their renderers
// (directly or into render texture tiles, time-sliced), the flight plan's
// course lines, own ship and traffic, and labels placed without overlap. A
// tap lists the elements under it; a long tap offers them in a menu, with a
// direct-to to each of them and to the pressed position.
#pragma once

#include "chart/store/ChartElementIdentity.h"
#include "chart/store/IArea.h"
#include "chart/store/SearchBoxHandler.h"
#include "gui/draw/TextExtentCache.h"
#include "map2d/LabelBatch.h"
#include "map2d/Map2DContract.h"
#include "map2d/PlanDrag.h"
#include "chart/view/Map2DLabels.h"
#include "chart/view/Map2DView.h"
#include "chart/view/MapLabel.h"
#include "chart/view/MapOptions.h"
#include "chart/view/MapPass.h"
#include "map2d/MapTerrainImage.h"
#include "map2d/MapTerrainRelief.h"
#include "panels/IPanel.h"
#include "panels/instruments/LiveSources.h"
#include "util/ChartPosition.h"
#include "util/CheckedIniReader.h"
#include "util/IdSet.h"
#include "util/IniFile.h"

#include <CMeshBuffer.h>
#include <S3DVertex.h>
#include <SColor.h>
#include <dimension2d.h>
#include <line2d.h>
#include <rect.h>
#include <vector2d.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Map2DHost;
class FlexibleFont;
class IChartElementSource;
class PanelEnvironment;
class Map2DContract;
class IProcedure;
class LongTapMenu;
struct Map2DButtons;
namespace irr {
namespace gui { class IGUIButton; class IGUIFont; }
namespace video { class ITexture; }
}

class Map2D : public IPanel {
public:
    // The map's settings, read from its layout section.
    using Options = MapOptions;

    // The labels and callouts of the map (MapLabel.h).
    using RGDContent = ::RGDContent;
    using IRGDCallback = ::IRGDCallback;

    static constexpr int kRTTSize = 512;
    static constexpr double kLongTapMs = 1000.0;
    static constexpr std::uint32_t kButtonsIdleMs = 5000;
    // The width of a label's outline at border factor 1, in the font's distance
    // units: about a texel of the fonts' fields, a pixel at the labels' sizes.
    static constexpr float kLabelOutline = 0.125f;
    // Pixels between a label box's edge and its text.
    static constexpr int kLabelPadX = kMapLabelPadX, kLabelPadY = kMapLabelPadY;
    // The least contrast between a label's text and its box (the WCAG ratio for text).
    static constexpr double kLabelContrast = 4.5;

    // Every layout key of the 2D map with the value a new map starts with.
    static const std::vector<std::pair<const char*, const char*>>& defaultSettings();

    // environment: what the map draws with and reads; chart: the store it draws
    // from and selects in; host: the map tiles' sources, null in some tests.
    // None is owned; all outlive the map.
    Map2D(Map2DHost* host, PanelEnvironment& environment, IChartElementSource& chart,
          const IniFile::Section& settings);
    ~Map2D() override;

    // --- Panel -------------------------------------------------------------
    void OnPageChange() override;
    // The map changes while tiles are redrawn or loading, a terrain image is
    // awaited or came, its buttons or a press are up, or the own ship's or
    // the traffic's liveness changes; its movement comes with records.
    bool changesOnScreen() override;
    void render(irr::core::rect<irr::s32> target) override;
    bool processEvent(irr::SEvent event) override;
    std::string getName() override { return "2D-Map"; }
    void OnChartChanged() override;
    void OnChartStyleChanged() override;
    // New weather reports: the weather callouts are queued with the labels of the next redraw.
    void OnFISDataChanged(bool) override;
    void OnHideGUI() override;
    // The terrain image of the view the map asked for (MapTerrainImage).
    void OnTerrainImageResult(ChartPosition& upperLeft, ChartPosition& lowerRight, irr::video::IImage* image,
                              bool wholeImageUndefined, float lowest, float average, float highest) override;
    // The newest terrain image of the view, as a texture for the "Terrain2D" material; null without one.
    const MapTerrainImage* getTerrainImage() const { return terrainImage.get(); }
    MapTerrainImage* getTerrainImage() { return terrainImage.get(); }
    // Whether the last frame drew the terrain relief under the chart elements.
    bool isTerrainDrawn() const { return terrainDrawn; }
    void applyOptimizedSettings(OptimizedSettings settings) override;
    // Writes the keys the map reads; other keys of the section stay as they are.
    void applyCurrentConfiguration(IniFile* config, std::string& section) override;
    // "gotoPos" with numeric "longitude" and "latitude": centre there (mode 0).
    void processPanelEvent(std::string& name, std::unordered_map<std::string, std::string>& parameters) override;

    const IniFile::Section& getSettings() const { return settings; }
    const Options& getOptions() const { return options; }
    // Applies changed options (the options form): redraws and marks the profile Custom.
    void setOptions(const Options& changed);

    // --- View --------------------------------------------------------------
    int getElementSize() const { return elementSize; }
    int getPanelWidth() const { return view.getPanelWidth(); }
    int getPanelHeight() const { return view.getPanelHeight(); }
    int getRTTSize() const { return kRTTSize; }
    int getScreenWidth() const { return view.getScreenWidth(); }
    int getScreenHeight() const { return view.getScreenHeight(); }
    double getVerticalResolution() const { return view.verticalResolution(); }
    double getNorthLatitude() const { return view.getFrame().north; }
    double getSouthLatitude() const { return view.getFrame().south; }
    double getVisibleAreaSqm() const { return view.visibleAreaSqm(); }
    IArea::BgType getBgType() const;
    // The colour the cockpit clears its page with, below every panel.
    irr::video::SColor getPageColour() const;
    // No track-up mode: always 0.
    double getTopTrack() const { return 0.0; }
    // Square degrees over the panel's share of the screen; kept current with the view.
    double currentDegAreaOverScreenArea = 0.0;

    // 1: north-up on the own position; 0: panned by the pilot or "gotoPos".
    int getOrientationMode() const { return orientationMode; }
    const Map2DView& getView() const { return view; }
    void setCentre(const ChartPosition& centre);
    void setLatitudeSpan(double span);
    // The frame the current pass draws into (panel or render texture tile).
    const MapFrame& getFrame(bool intoRTT) const;

    // --- Projection ---------------------------------------------------------
    irr::core::vector2d<float> calcScreenCoordinatesf32(double longitude, double latitude, bool intoRTT) const;
    irr::core::vector2d<int> calcScreenCoordinates(double longitude, double latitude, bool intoRTT) const;
    ChartPosition calcChartPositionFromScreenCoordinates(irr::core::vector2d<float> pixel, bool intoRTT) const;
    // Into a tile, the tile widened by the tile margin: an element whose symbol
    // reaches over the tile's edge is drawn there too.
    bool isInside(ChartPosition position, double marginLon, double marginLat, bool intoRTT) const;
    // Pixels around a tile within which elements are still drawn into it: one
    // element size, so symbols up to twice the element size wide reach whole
    // into the neighbouring tile.
    int getTileMargin() const { return elementSize; }

    // --- The passes of the renderers ----------------------------------------
    // What the renderers are handed of a pass into the frame (the panel's, or
    // a tile's while intoRTT): the map's view, options, labels, painter,
    // labelled ids and own ship as they are now.
    MapPass mapPass(const MapFrame& frame, bool intoRTT);
    // The pass over the panel: the selection, taps and callouts.
    MapPass panelPass() { return mapPass(view.getFrame(), false); }
    // Metres, from the default altitude sensor; 0 without a record.
    double getAltitude();
    // The same; false without a record.
    bool readAltitude(double& metres) const;
    // What the pass's painter draws (IMapPainter), into the frame of intoRTT.
    void drawSingleMapElement(int id, irr::video::ITexture* texture, ChartPosition position, bool intoRTT,
                              const irr::core::dimension2d<int>* size, float scale, bool flag);
    void drawLine(irr::core::line2d<float> line, irr::video::ITexture* texture, irr::video::SColor color,
                  float pivot, bool intoRTT, int width, bool arrow);
    void drawText(std::string text, int x, int y, irr::video::SColor color, bool intoRTT,
                  irr::core::vector2d<float> pivot, irr::video::SColor* background);
    // Forgets the ids labelled so far: a complete redraw starts.
    void clearOneTimeRenderLocks() { oneTimeRendered.clear(); }
    // Where labels and callouts are queued into this frame's labels.
    MapLabelSink& getLabelSink() { return labelSink; }
    // The anchor (panel pixels) and the placed rectangle of a content.
    void calcFinalRGDContentRect(RGDContent const& content, irr::core::vector2d<double>& anchor,
                                 irr::core::rect<int>& rect);
    // The labels queued in this frame (with render-texture drawing: besides those of the tiles).
    LabelPlacement<RGDContent>& getLabels() { return labels; }
    // Every label of the last frame, in the order placed: the tiles' (with
    // render-texture drawing), then the frame's own.
    std::vector<const RGDContent*> getAllLabels() const;
    // Off: the tile labels are laid out and their texts filled afresh in every
    // frame, as when nothing was kept (for benchmarks to compare). On by default.
    static void setTileLabelLayoutKept(bool on);

    // --- Chart elements -------------------------------------------------------
    // The store the map draws from; tests and benchmarks put another in.
    void setChartSource(IChartElementSource& source) { chart = &source; }
    // Never null.
    IChartElementSource* getChartSource() const { return chart; }
    Map2DContract& getContract() { return *contract; }
    // "Nothing selected": the store's "no element", since every other int may
    // be an id (the pilot's own elements count down from -1).
    static constexpr int kNoSelection = SearchBoxHandler::kNoElement;
    // The current selection (kNoSelection for none) and the list a tap produced.
    // Both follow their elements when the store changes (OnChartChanged): an
    // element that moved to another id is found again by what it is, one
    // the store no longer holds is dropped.
    int getSelectedId() const { return selectedId; }
    const std::vector<int>& getSelectionList() const { return selectionList; }
    void selectAt(irr::core::vector2d<int> point);
    void setSelectedId(int id);
    // Opens the long-tap menu for the point (a choose-from-list dialog on the
    // map beside the point, where it fits): an element entry shows the
    // element's details, a direct-to entry adds a direct-to after the current
    // procedure and recomputes the course.
    void openLongTapMenu(irr::core::vector2d<int> point);
    // Open over the running frames; null without a device.
    LongTapMenu* getLongTapMenu() const { return longTapMenu.get(); }
    // The element entries: element ids in selection order with "title" or "title\nsubtitle".
    std::vector<std::pair<int, std::wstring>> getLongTapEntries(irr::core::vector2d<int> point);
    // One entry of the whole menu, in menu order: the element entries, then
    // "Direct to " + title for each of those elements a direct-to can fly to,
    // then "Direct to this position" (the direct-to entries only while a
    // flight plan with a direct-to factory is there).
    struct LongTapChoice {
        enum Kind { DETAILS, DIRECT_TO_ELEMENT, DIRECT_TO_POSITION, PROCEDURES };
        Kind kind;
        int id; // the element; kNoSelection for the position
        std::wstring text;
    };
    std::vector<LongTapChoice> getLongTapChoices(irr::core::vector2d<int> point);
    // The elements under a point of the panel (at: its chart position): those
    // whose symbols the point touches, by select priority, then those whose
    // placed name label holds it.
    std::vector<int> elementsUnder(const ChartPosition& at, irr::core::vector2d<int> point);
    // The rows of the selection list: per element its label then its detail rows.
    std::vector<std::wstring> getSelectionRows();
    // The list's blocks as last drawn (screen pixels) with their ids.
    const std::vector<std::pair<irr::core::rect<irr::s32>, int>>& getSelectionRects() const { return selectionRects; }

    // The drag of the flight plan under way (a press near a course line).
    const PlanDrag& getPlanDrag() const { return planDrag; }
    // The label of the element under a dragged target: its renderer's title.
    std::wstring getPlanDragLabel();

    // The buttons: zoom in, zoom out, centre, lock, options, help.
    enum Button { ZOOM_IN, ZOOM_OUT, CENTRE, LOCK, OPTIONS, HELP, BUTTON_COUNT };
    irr::gui::IGUIButton* getButton(Button which) const;

    // --- Time, for tests ----------------------------------------------------------
    // Seconds; the time slices and the redraw budget read it.
    void setClock(std::function<double()> clock);
    // Milliseconds; buttons, long tap.
    void setMilliClock(std::function<std::uint32_t()> clock) { milliClock = std::move(clock); }
    // A press on the map, not moved, held for a long tap by the handled press's time: a release handled
    // from now on opens the long-tap menu (a test releases only then, however slowly the frames come).
    bool isLongTapHeld() const { return pressed && !pressMoved && now() - pressTime >= kLongTapMs; }
    // The next frame redraws everything from scratch.
    void requestRedraw() {
        redrawRequested = true;
        notifiedSinceDrawn = true;
    }
    // Render-texture drawing: active when "useRTT" is on and the driver gives render targets.
    bool isDrawingIntoTiles() const { return !tiles.empty(); }
    // A redraw of the tiles is spread over frames; true until its last pass ended.
    bool isRedrawingTiles() const { return tilesRedrawing; }
    int getTileCount() const { return int(tiles.size()); }
    // Tiles of the running redraw that are complete (all of them between redraws).
    int getReadyTileCount() const { return tilesRedrawing ? int(tileCursor) : int(tiles.size()); }

    // Published own-ship values of the last frame.
    bool hasOwnPosition() const { return ownPositionValid; }
    const ChartPosition& getOwnPosition() const { return ownPosition; }
    // Whether the own position was live in the last frame, judged as the
    // gauges judge their values; a position that is not is drawn dimmed with
    // its age. Tests set the watch's clock.
    bool isOwnShipLive() const { return ownShipLive; }
    LiveSources& getOwnShipSources() { return ownShipSources; }
    // Whether the traffic was drawn as live in the last frame: its sensor
    // did not report it WRONG (a receiver that lost its device does).
    bool isTrafficLive() const { return trafficLive; }
    // The marking's text for a position this many seconds old ("NO DATA 12 s").
    static std::wstring staleOwnShipText(double ageSeconds);

    // The map tiles' sources and the usage profile's owner; null in some tests.
    Map2DHost* const host;

private:
    // Does what the open menu's entry stands for.
    void takeLongTapChoice(int entry);

    void readOwnShip();
    void followOwnShip();
    void publish();
    void drawBackground(const irr::core::rect<irr::s32>& target);
    // Whether the relief can be drawn this frame: enabled, an image of terrain, a program for the background.
    bool terrainShown() const;
    // The relief over the background, under the chart elements.
    void drawTerrain(const irr::core::rect<irr::s32>& target);
    // What the tiles are cleared with: transparent over a background or the relief, else the page colour.
    irr::video::SColor wantedTilesClearColour() const;
    void drawDirect(const irr::core::rect<irr::s32>& target);
    // The tile's frame widened by the tile margin on every side.
    MapFrame tileBounds(const MapFrame& tile) const;
    // Render-texture drawing; false when the driver gives no render targets.
    bool prepareTiles();
    void releaseTiles();
    bool tilesNeedRedraw();
    void continueTileRedraw();
    void drawTiles(const irr::core::rect<irr::s32>& target);
    void drawProcedures(const irr::core::rect<irr::s32>& target);
    // The procedures whose courses the map shows.
    std::vector<IProcedure*> shownProcedures();
    // A press at the panel point grabs the plan when it lies near a course.
    bool beginPlanDrag(irr::core::vector2d<int> point);
    void movePlanDrag(irr::core::vector2d<int> point);
    // The dragged leg to the finger and the element it would snap onto.
    void drawPlanDrag();
    // That element's name, drawn after the map's labels.
    void drawPlanDragLabel();
    void drawOwnShip(const irr::core::rect<irr::s32>& target);
    // The stale own ship's "NO DATA" and age, over everything else of the map.
    void drawOwnShipMarking(const irr::core::rect<irr::s32>& target);
    void drawTraffic(const irr::core::rect<irr::s32>& target);
    void drawSelection(const irr::core::rect<irr::s32>& target);
    void drawSelectionList(const irr::core::rect<irr::s32>& target);
    // A label's text filled into glyph quads (font units), with the text's
    // size in font units and the box colour it stands out on.
    struct LabelGlyphs {
        irr::scene::CMeshBuffer<irr::video::S3DVertex> buffer;
        irr::core::dimension2d<irr::u32> size;
        irr::video::SColor box;
    };
    // Without a font only the box colour.
    void fillLabelGlyphs(FlexibleFont* font, const RGDContent& content, LabelGlyphs& glyphs) const;
    // Draws one placed label or callout at once.
    void drawPlacedLabel(const RGDContent& content, const irr::core::rect<irr::s32>& target);
    // Where a label's text goes (its rectangle less the box's padding), moved by target's corner.
    irr::core::rect<irr::s32> labelBlock(const RGDContent& content, const irr::core::rect<irr::s32>& target) const;
    // Pixels per font unit of a label's text.
    irr::core::vector2d<irr::f32> labelScale(const FlexibleFont* font, const RGDContent& content) const;
    // Places the tile labels: laid out afresh when their set or the font
    // changed, else moved with the view; appends their boxes.
    void placeTileLabels(std::vector<irr::core::rect<int>>& boxes);
    // The widest of the buttons' words in the button font, pixels.
    int widestButtonWord() const;
    void drawTileLabels(const irr::core::rect<irr::s32>& target);
    // The callouts' callbacks told that all their callouts of the frame are handed over.
    void finishCallouts(bool intoTiles);
    void updateView();
    void panBy(irr::core::vector2d<int> delta);
    void zoomBy(double factor);
    std::vector<std::pair<int, std::vector<std::wstring>>> selectionBlocks();
    // The identities of the listed and the selected element, taken when they are chosen.
    ChartElementIdentity identityOf(int id);
    void resolveSelection();
    void showButtons();
    void hideButtons();
    std::uint32_t now() const;
    // The panel font, or the GUI skin's while there is none.
    irr::gui::IGUIFont* labelFont() const;

    IniFile::Section settings;
    Options options;
    Options configured; // what profile Custom restores
    Map2DView view;
    MapFrame tileFrame;
    int elementSize = 1;
    int orientationMode = 1;
    bool ownPositionValid = false;
    ChartPosition ownPosition;
    double ownTrack = 0.0;
    double groundSpeed = -1.0; // m/s, negative without a record
    LiveSources ownShipSources{ISensorData::POSITION};
    bool ownShipLive = true;
    bool trafficLive = true;
    irr::core::rect<irr::s32> panelRect;
    IdSet oneTimeRendered;
    LabelPlacement<RGDContent> labels;
    TextExtentCache labelSizes;  // of the labels of the panel font
    // A label's size in the label font (the panel font's from the cache).
    irr::core::dimension2d<irr::u32> measureLabel(const std::wstring& text);
    MapLabelSink labelSink{labels, options, currentDegAreaOverScreenArea,
                           [this](const std::wstring& text) { return measureLabel(text); }};
    // The pass's painter: the map's own drawing.
    class PassPainter : public IMapPainter {
    public:
        explicit PassPainter(Map2D& map) : map(map) {}
        void drawSymbol(const MapPass& pass, irr::video::ITexture* texture, const ChartPosition& position,
                        const irr::core::dimension2d<int>* size, float scale) override;
        void drawLine(const MapPass& pass, irr::core::line2d<float> line, irr::video::ITexture* texture,
                      irr::video::SColor color, float pivot, int width, bool arrow) override;
        void drawText(const MapPass& pass, const std::string& text, int x, int y, irr::video::SColor color,
                      irr::core::vector2d<float> pivot, irr::video::SColor* background) override;

    private:
        Map2D& map;
    };
    PassPainter painter{*this};
    // Labels queued while the tiles were drawn: kept until the next redraw.
    std::vector<RGDContent> tileLabels;
    // Counts changes of tileLabels; the layout below belongs to one count.
    std::uint64_t tileLabelsVersion = 1, laidOutVersion = 0;
    // The tile labels as laid out: their rectangles then, and their boxes and
    // texts ready to draw. A pan moves them with the view's centre of then.
    std::vector<irr::core::rect<int>> laidOutRects;
    LabelBatch tileBatch;
    ChartPosition laidOutCentre;
    irr::core::vector2d<float> laidOutCentrePixel;
    irr::core::vector2d<int> tileLabelOffset; // of this frame
    // Labels of the layout that only the panel's edges kept out: a pan may give them room.
    std::size_t tileLabelsLeftAtEdges = 0;
    FlexibleFont* laidOutFont = nullptr; // held while laid out with it
    LabelGlyphs frameGlyphs;            // the frame's own labels, filled as drawn
    std::vector<irr::core::rect<int>> labelBoxes;
    struct Tile {
        irr::video::ITexture* texture = nullptr;
        int slot = 0; // under which the texture was asked for
        MapFrame frame;
    };
    std::vector<Tile> tiles;
    // The last complete picture, in textures of their own: shown, moved and
    // scaled to the view, where a tile of the running redraw is not ready.
    std::vector<Tile> shownTiles;
    bool shownValid = false;
    irr::video::SColor shownClearColour{0, 0, 0, 0};
    bool tilesComplete = false; // a redraw has finished since the tiles were made
    // Where a tile's frame lies on the panel in the current view.
    irr::core::rect<irr::s32> tileDestination(const Tile& tile, const irr::core::rect<irr::s32>& target) const;
    // Draws a tile there, within clip.
    void drawTile(const Tile& tile, bool blend, const irr::core::rect<irr::s32>& target,
                  const irr::core::rect<irr::s32>& clip);
    void releaseTileSet(std::vector<Tile>& set);
    size_t tileCursor = 0;
    bool tilesRedrawing = false;
    bool tilePassStarted = false;
    int redrawFrames = 0;
    double tilesLatitudeSpan = 0.0;
    double renderedAltitude = 0.0;
    int tilesPanelW = 0, tilesPanelH = 0;
    // What the tiles were cleared with: transparent over a background, else the page colour.
    irr::video::SColor tilesClearColour{0, 0, 0, 0};
    std::unique_ptr<Map2DContract> contract;
    std::unique_ptr<Map2DButtons> buttons;
    bool drawnOnce = false;
    // A notice (a terrain image, the chart, a redraw asked for) came since the last drawing.
    bool notifiedSinceDrawn = false;
    bool backgroundTilesPending = false;
    bool drawnIntoTiles = false;
    bool redrawRequested = true;
    std::function<double()> clock;
    IChartElementSource* chart;
    int selectedId = kNoSelection;
    std::vector<int> selectionList;
    std::vector<ChartElementIdentity> selectionIdentities; // of selectionList, in its order
    ChartElementIdentity selectedIdentity;
    std::vector<std::pair<irr::core::rect<irr::s32>, int>> selectionRects;
    // The press being followed: where, when, and whether it moved beyond a tap.
    bool pressed = false, pressMoved = false;
    irr::core::vector2d<irr::s32> pressAt, lastPointer;
    std::uint32_t pressTime = 0;
    std::function<std::uint32_t()> milliClock;
    std::unique_ptr<LongTapMenu> longTapMenu;
    std::unique_ptr<MapTerrainImage> terrainImage;
    std::unique_ptr<MapTerrainRelief> relief;
    bool terrainDrawn = false;
    PlanDrag planDrag;
    // What the open menu's entries do, by entry number, and where it was opened.
    std::vector<LongTapChoice> longTapChoices;
    ChartPosition longTapPosition;
    irr::video::ITexture* labelTexture = nullptr; // the skin's "labelBg"
};
