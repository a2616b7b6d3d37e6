// Airports on the 2D map. Zoomed out an airport is an icon drawn by the style
// of the current chart theme (AirportMapStyles.h); zoomed in far enough that
// its runways would spread wider than one and a half icons, it becomes its
// runway layout: coloured runway lines between the thresholds with a
// designator at each end. The target of the current procedure also gets its
// extended runway centre lines. Which airports appear follows the zoom, the
// map's options and whether the airport is the procedure's target.
#pragma once

#include "chart/render/ChartCanvas.h"
#include "chart/render/IChartElementRenderer.h"

#include <SColor.h>
#include <dimension2d.h>
#include <vector2d.h>

#include <array>
#include <memory>
#include <string>

class AirportElement;
class Context;
class Runway;
namespace irr { namespace video { class ITexture; } }

class AirportRenderer : public IChartElementRenderer {
public:
    // How an airport icon looks in one chart theme.
    class IStyle {
    public:
        virtual ~IStyle() = default;
        // Draws the icon of `size` centred on `position` (screen pixels) and,
        // when `withLabel`, queues the airport's label.
        virtual void render2DIcon(Map2D* map, AirportElement* airport, bool highlighted, bool water, bool hard,
                                  bool towered, irr::core::dimension2d<int> size, bool withLabel,
                                  irr::core::vector2d<int> position) = 0;
        // Runway designator labels over a raster background (`raster`) or none.
        virtual irr::video::SColor getRunwayLabelColor(bool raster) const = 0;
        virtual irr::video::SColor* getRunwayLabelBgColor(bool raster) const = 0;
    };

    static constexpr int kDrawPriority = 750;
    static constexpr irr::u32 kCenterLineColor = 0xff00ff00;
    // Zoom measures: above kTowerOnlyZoom only towered airports show; above
    // kSmallIconZoom the icon is half size; below kCenterLineZoom a target
    // shows its centre lines; below kLayoutZoom the runway layout may replace the icon.
    static constexpr double kTowerOnlyZoom = 55.0;
    static constexpr double kSmallIconZoom = 15.0;
    static constexpr double kCenterLineZoom = 2.5;
    static constexpr double kLayoutZoom = 0.1;
    static constexpr double kWholeNameZoom = 0.21;

    explicit AirportRenderer(Context* context);
    ~AirportRenderer() override;

    void render3D(IChartElement* element, Map3D* map, int id) override;
    void render2D(IChartElement* element, Map2D* map, int id, bool intoRTT, bool highlighted) override;
    void render2DText(IChartElement* element, Map2D* map, int id, bool intoRTT, bool highlighted) override;
    bool isMouseOver2D(Map2D* map, IChartElement* element, int id, irr::core::vector2d<int> const& point) override;
    int getPriority(IChartElement* element) override;
    bool isPotentiallyRenderable(int id, Map2D* map, char* staticData) override;
    bool isPotentiallyRenderable3D(int id, Map3D* map, char* staticData) override;

    // The visibility rule of a loaded airport; isTarget: it is the procedure's target.
    bool shallDrawAirport(bool isTarget, Map2D* map, AirportElement* airport, int id) const;
    // The map label: zoomed in the (cut) name and the ident below it, else the ident.
    static std::string createAirportLabel(const AirportElement* airport, const Map2D* map);
    // int(element size x 0.55) above kSmallIconZoom, else int(element size x 1.1).
    static int iconSize(const Map2D* map);
    // The label of runway `index`'s end and its preferred direction (degrees).
    static std::string endLabel(const Runway& runway, bool end0);
    static double endLabelDirection(const Runway& runway, bool end0, int index);

    IStyle* getStyle(Style2D style) const { return styles[size_t(style)].get(); }
    // Tests record the draws through their own canvas (also the styles'); null
    // restores the Drawer2D's.
    void setCanvas(ChartCanvas* replacement);

private:
    bool isTarget(int id) const;
    // Runway layout mode; false when the icon is drawn instead.
    bool usesRunwayLayout(AirportElement* airport, Map2D* map, irr::core::vector2d<int> p, bool intoRTT) const;
    void drawCenterLines(AirportElement* airport, Map2D* map, IStyle* style, bool raster, bool intoRTT,
                         bool withLabels);
    void drawRunwayLayout(AirportElement* airport, Map2D* map, IStyle* style, bool raster, bool intoRTT,
                          bool highlighted, bool withLabels, irr::core::vector2d<int> p, int icon, bool hard);
    // The ident in a box at p (nothing for an empty ident).
    void drawIdentBox(AirportElement* airport, Map2D* map, bool intoRTT, irr::core::vector2d<int> p,
                      bool raster) const;
    irr::video::ITexture* surfaceTexture(bool hard, bool towered) const;

    Context* context;
    irr::video::ITexture* hardSurface = nullptr;
    irr::video::ITexture* softSurface = nullptr;
    irr::video::ITexture* hardSurfaceTowered = nullptr;
    irr::video::ITexture* softSurfaceTowered = nullptr;
    irr::video::ITexture* privateLabel = nullptr;
    irr::video::ITexture* heliportLabel = nullptr;
    irr::video::ITexture* gliderLabel = nullptr;
    irr::video::ITexture* closedLabel = nullptr;
    irr::video::ITexture* selected = nullptr;
    irr::video::ITexture* georef = nullptr;
    irr::video::ITexture* patternArrow = nullptr;
    irr::video::ITexture* line = nullptr;
    std::array<irr::video::ITexture*, 36> runwayNumbers{};
    int screenWidth = 0, screenHeight = 0;
    double screenMeasure = 1.0;
    Drawer2D::PointList centerLine;
    std::array<std::unique_ptr<IStyle>, 3> styles;
    irr::video::ITexture* finalLine = nullptr;
    ChartCanvas drawerCanvas;
    ChartCanvas* canvas;
};
