// Airports on the 2D map. Zoomed out an airport is an icon drawn by the style
// of the current chart theme (AirportMapStyles.h); zoomed in far enough that
// its runways would spread wider than one and a half icons, it becomes its
// runway layout: coloured runway lines between the thresholds with a
// designator at each end. The target of the current procedure also gets its
// extended runway centre lines. Which airports appear follows the zoom, the
// map's options and whether the airport is the procedure's target.
//
// Beyond the map: the airport diagram drawn to scale into a rectangle (details
// page, procedure previews, menu), the runways and label of a near airport in
// the 3D view, and the texts of the selection list and long-tap menu, which
// name the one frequency that best tells the pilot whom to call.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/elements/IChartElement.h"
#include "chart/render/ChartCanvas.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/render/SketchCanvas.h"

#include <SColor.h>
#include <dimension2d.h>
#include <vector2d.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class AirportElement;
struct ChartLook;
class Runway;
struct RunwaySketch;
namespace irr {
namespace scene { class IMeshSceneNode; class IMesh; }
namespace video { class ITexture; }
}

// The words that make a frequency name the one to show, best first; "NAME"
// stands for the airport's own name or ident.
extern const char* const frequencyPriority[8];

class AirportRenderer : public IChartElementRenderer {
public:
    // How an airport icon looks in one chart theme.
    class IStyle {
    public:
        virtual ~IStyle() = default;
        // Draws the icon of `size` centred on `position` (screen pixels) and,
        // when `withLabel`, queues the airport's label.
        virtual void render2DIcon(const MapPass& pass, AirportElement* airport, bool highlighted, bool water, bool hard,
                                  bool towered, irr::core::dimension2d<int> size, bool withLabel,
                                  irr::core::vector2d<int> position) = 0;
        // Runway designator labels over a raster background (`raster`) or none.
        virtual irr::video::SColor getRunwayLabelColor(bool raster) const = 0;
        virtual irr::video::SColor* getRunwayLabelBgColor(bool raster) const = 0;
    };

    static constexpr int kDrawPriority = 750;
    static constexpr int kSelectPriority = 102520;
    static constexpr int kToweredSelectPriority = 102530;
    // Nearer than this the 3D view shows the runways, beyond it only the label.
    static constexpr double kRunways3DRange = 14000.0;
    // Diagram label boxes by how well the end's position is known.
    static constexpr irr::u32 kUnknownEndColor = 0xffff5858;
    static constexpr irr::u32 kLowAccuracyEndColor = 0xffffff21;
    static constexpr irr::u32 kKnownEndColor = 0xff58ff58;
    static constexpr irr::u32 kCenterLineColor = 0xff00ff00;
    // Zoom measures: above kTowerOnlyZoom only towered airports show; above
    // kSmallIconZoom the icon is half size; below kCenterLineZoom a target
    // shows its centre lines; below kLayoutZoom the runway layout may replace the icon.
    static constexpr double kTowerOnlyZoom = 55.0;
    static constexpr double kSmallIconZoom = 15.0;
    static constexpr double kCenterLineZoom = 2.5;
    static constexpr double kLayoutZoom = 0.1;
    static constexpr double kWholeNameZoom = 0.21;

    explicit AirportRenderer(const ChartLook& look);
    ~AirportRenderer() override;

    void render3D(IChartElement* element, Map3DView* map, int id) override;
    void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    void render2DText(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    bool isMouseOver2D(const MapPass& pass, IChartElement* element, int id, irr::core::vector2d<int> const& point) override;
    int getPriority(IChartElement* element) override;
    int getSelectPriority(IChartElement* element) override;
    bool isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) override;
    bool isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) override;
    void renderSketch(IChartElement* element, irr::core::rect<int> rect) override;
    std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* converter) override;
    std::vector<std::string> getSelectionListDetails(IChartElement* element, units::UnitConverter* converter,
                                                     bool isCurrent) override;
    void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                   units::UnitConverter* converter) override;

    // The frequency entry to name: the best rank of frequencyPriority, the
    // shorter name at equal rank, the earlier one at equal length; the first
    // entry when none matches. The table must not be empty.
    static FrequencyMap::const_iterator findBestFrequencyForIndication(const AirportElement* airport);
    // True when `word` occurs in `text` as a whole word (case-sensitive).
    static bool isWordInside(const std::string& text, const std::string& word);
    // "118.500, 121.005": the entry's values, kHz zero-padded to three digits.
    static std::string formatFrequencies(const std::vector<Frequency>& values);
    // Runway line colour by surface (water, grass, hard, unknown).
    static irr::video::SColor surfaceColor(int32_t surface);
    // The 3D runway number (texture index 0..35) of a runway from end 0 at `bearing`.
    static int runwayNumberIndex(const Runway& runway, double bearing);

    // The visibility rule of a loaded airport; isTarget: it is the procedure's target.
    bool shallDrawAirport(bool isTarget, const MapPass& pass, AirportElement* airport, int id) const;
    // The map label: zoomed in the (cut) name and the ident below it, else the
    // ident, or the (cut) name of an airfield without an ident.
    static std::string createAirportLabel(const AirportElement* airport, const MapPass& pass);
    // int(element size x 0.55) above kSmallIconZoom, else int(element size x 1.1).
    static int iconSize(const MapPass& pass);
    // The label of runway `index`'s end and its preferred direction (degrees).
    static std::string endLabel(const Runway& runway, bool end0);
    static double endLabelDirection(const Runway& runway, bool end0, int index);

    IStyle* getStyle(Style2D style) const { return styles[size_t(style)].get(); }
    // Tests record the draws through their own canvas (also the styles'); null
    // restores the Drawer2D's.
    void setCanvas(ChartCanvas* replacement);
    // The same for the diagram's boxes, texts and mirroring.
    void setSketchCanvas(SketchCanvas* replacement);
    // The 3D runway node (null without the model) and its number textures.
    irr::scene::IMeshSceneNode* getAirportNode() const { return airportNode; }
    irr::video::ITexture* getRunwayNumberTexture(int index) const { return runwayNumbers[size_t(index)]; }

private:
    bool isTarget(int id) const;
    // Runway layout mode; false when the icon is drawn instead.
    bool usesRunwayLayout(AirportElement* airport, const MapPass& pass, irr::core::vector2d<int> p) const;
    // The airport's weather callout, when labels may be queued and a report exists.
    void queueWeatherSymbol(const MapPass& pass, int id, const ChartPosition& position, int icon, bool withLabels);
    void drawCenterLines(AirportElement* airport, const MapPass& pass, IStyle* style, bool raster,
                         bool withLabels);
    void drawRunwayLayout(AirportElement* airport, const MapPass& pass, IStyle* style, bool raster,
                          bool highlighted, bool withLabels, irr::core::vector2d<int> p, int icon, bool hard);
    // The ident in a box at p (nothing for an empty ident).
    void drawIdentBox(AirportElement* airport, const MapPass& pass, irr::core::vector2d<int> p,
                      bool raster) const;
    irr::video::ITexture* surfaceTexture(bool hard, bool towered) const;
    // Whether the 3D view's options leave the airport out (not for the target).
    static bool hiddenIn3D(Map3DView* map, bool closed, bool heliportWithoutRunways, bool isPrivate, bool glider,
                           bool towered);
    void renderSingleSymbol(AirportElement* airport, const irr::core::rect<int>& rect);
    void renderDiagram(AirportElement* airport, const irr::core::rect<int>& rect);
    void drawPatternArrows(const AirportElement* airport, const RunwaySketch& runway,
                           irr::core::vector2d<int> end0, irr::core::vector2d<int> end1, int u);
    void loadAirportModel();
    void renderRunway3D(AirportElement* airport, const Runway& runway, Map3DView* map);

    const ChartLook* look;
    TextureOnDemand hardSurface;
    TextureOnDemand softSurface;
    TextureOnDemand hardSurfaceTowered;
    TextureOnDemand softSurfaceTowered;
    TextureOnDemand privateLabel;
    TextureOnDemand heliportLabel;
    TextureOnDemand gliderLabel;
    TextureOnDemand closedLabel;
    TextureOnDemand selected;
    TextureOnDemand georef;
    TextureOnDemand patternArrow;
    TextureOnDemand line;
    std::array<TextureOnDemand, 36> runwayNumbers;
    int screenWidth = 0, screenHeight = 0;
    double screenMeasure = 1.0;
    Drawer2D::PointList centerLine;
    std::array<std::unique_ptr<IStyle>, 3> styles;
    TextureOnDemand finalLine;
    ChartCanvas drawerCanvas;
    ChartCanvas* canvas;
    SketchCanvas driverSketchCanvas;
    SketchCanvas* sketchCanvas;
    irr::scene::IMeshSceneNode* airportNode = nullptr;
    irr::scene::IMesh* airportMesh = nullptr;
    // The model's buffers that carried a texture in layer 0 when loaded: they
    // get the runway number, even after a number texture failed to load.
    std::vector<irr::u32> numberedBuffers;
};
