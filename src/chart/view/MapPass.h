// One pass of the 2D map as a chart element renderer sees it: the frame it
// draws into (the panel, or one render texture tile of a redraw) with its
// projection, the panel's view, the zoom measure and symbol size, the map's
// options, where labels go, the ids labelled so far in the redraw, and the
// own ship. The map makes one for each pass, for the selection drawn on top
// and for a tap's hit tests (those on the panel); tests make them from fakes.
#pragma once

#include "chart/view/Map2DView.h"
#include "chart/view/MapLabel.h"
#include "chart/view/MapOptions.h"
#include "util/ChartPosition.h"
#include "util/IdSet.h"

#include <SColor.h>
#include <dimension2d.h>
#include <line2d.h>
#include <vector2d.h>

#include <string>

namespace irr { namespace video { class ITexture; } }
struct MapPass;

// What the map draws for a renderer in the pass's frame, beside what the
// renderer draws on its own canvas.
class IMapPainter {
public:
    virtual ~IMapPainter() = default;
    // The texture centred on the position, its longer side round(element size
    // x scale), in the proportions of size (null: the texture's own).
    virtual void drawSymbol(const MapPass& pass, irr::video::ITexture* texture, const ChartPosition& position,
                            const irr::core::dimension2d<int>* size, float scale) = 0;
    // A band of the texture, tinted, `width` pixels wide (below 1: the
    // texture's height), or without a texture a plain line; with `arrow` the
    // map's direction arrow at the middle.
    virtual void drawLine(const MapPass& pass, irr::core::line2d<float> line, irr::video::ITexture* texture,
                          irr::video::SColor color, float pivot, int width, bool arrow) = 0;
    // The text with its pivot (fractions of its size) at the pixel, on a
    // button pane of the background colour when one is given.
    virtual void drawText(const MapPass& pass, const std::string& text, int x, int y, irr::video::SColor color,
                          irr::core::vector2d<float> pivot, irr::video::SColor* background) = 0;
};

struct MapPass {
    // The pixels drawn into: the panel, or a render texture tile.
    MapFrame frame;
    // Where an element must lie to be drawn into the frame: a tile widened by
    // the tile margin, the panel itself.
    MapFrame bounds;
    // The panel's view, whatever the frame.
    MapFrame panel;
    int screenWidth = 1, screenHeight = 1;
    bool intoRTT = false;
    // Square degrees over the panel's share of the screen; larger is zoomed out.
    double currentDegAreaOverScreenArea = 0.0;
    // Side of a scale-1 symbol, pixels.
    int elementSize = 1;
    // Metres per panel pixel north-south, and the panel's area in square metres.
    double verticalResolution = 0.0, visibleAreaSqm = 0.0;
    const MapOptions* options = nullptr;
    MapLabelSink* labels = nullptr;
    IMapPainter* painter = nullptr;
    // The ids labelled since the redraw started.
    IdSet* oneTimeRendered = nullptr;
    bool ownPositionValid = false;
    ChartPosition ownPosition;
    // Metres, from the default altitude sensor; 0 without a record.
    double altitude = 0.0;

    // A pass over the whole panel of the view, with the view's zoom measure
    // and the options' element size; labels, painter, locks and own ship unset.
    static MapPass overPanel(const Map2DView& view, const MapOptions& options);

    const MapOptions& getOptions() const { return *options; }
    int getElementSize() const { return elementSize; }
    int getPanelWidth() const { return panel.width; }
    int getPanelHeight() const { return panel.height; }
    // The frame's pixels: a tile's or the panel's.
    int getFrameWidth() const { return frame.width; }
    int getFrameHeight() const { return frame.height; }
    int getScreenWidth() const { return screenWidth; }
    int getScreenHeight() const { return screenHeight; }
    double getNorthLatitude() const { return panel.north; }
    double getSouthLatitude() const { return panel.south; }
    double getVerticalResolution() const { return verticalResolution; }
    double getVisibleAreaSqm() const { return visibleAreaSqm; }
    double getAltitude() const { return altitude; }

    // Projection into the frame's pixels and back.
    irr::core::vector2d<float> calcScreenCoordinatesf32(double longitude, double latitude) const {
        return Map2DView::project(frame, longitude, latitude);
    }
    irr::core::vector2d<int> calcScreenCoordinates(double longitude, double latitude) const {
        return Map2DView::projectRounded(frame, longitude, latitude);
    }
    ChartPosition calcChartPositionFromScreenCoordinates(irr::core::vector2d<float> pixel) const {
        return Map2DView::unproject(frame, pixel);
    }
    // Within the bounds widened by the margins (degrees).
    bool isInside(const ChartPosition& position, double marginLon, double marginLat) const {
        return Map2DView::isInside(bounds, position, marginLon, marginLat);
    }
    // The panel pixel lies within half an element size of the line, and inside the panel.
    bool isMouseOverLine(irr::core::line2d<float> const& line, irr::core::vector2d<int> const& point) const;

    // True when the element's labels are not to be queued: a highlighted
    // draw, or the id was labelled since the redraw started (which marks it).
    bool handleOneTimeRenderLock(int id, bool highlighted) const {
        if (highlighted) return true;
        return oneTimeRendered && !oneTimeRendered->insert(id);
    }
    // MapLabelSink's; nothing without a sink.
    void addRGDText(const std::wstring& text, ChartPosition const& anchor, double direction,
                    irr::video::SColor textColor, double symbolWidth, double symbolHeight,
                    irr::video::SColor* boxColor, bool forced, float textScale, bool drawBox, bool centerLines,
                    float borderFactor) const {
        if (labels)
            labels->addRGDText(text, anchor, direction, textColor, symbolWidth, symbolHeight, boxColor, forced,
                               textScale, drawBox, centerLines, borderFactor);
    }
    void addRGDCallback(IRGDCallback* callback, long id, ChartPosition const& anchor, double direction,
                        double symbolWidth, double symbolHeight, irr::core::dimension2d<unsigned> size) const {
        if (labels) labels->addRGDCallback(callback, id, anchor, direction, symbolWidth, symbolHeight, size);
    }
    // IMapPainter's; nothing without a painter.
    void drawSingleMapElement(irr::video::ITexture* texture, const ChartPosition& position,
                              const irr::core::dimension2d<int>* size, float scale) const {
        if (painter) painter->drawSymbol(*this, texture, position, size, scale);
    }
    void drawLine(irr::core::line2d<float> line, irr::video::ITexture* texture, irr::video::SColor color, float pivot,
                  int width, bool arrow) const {
        if (painter) painter->drawLine(*this, line, texture, color, pivot, width, arrow);
    }
    void drawText(const std::string& text, int x, int y, irr::video::SColor color, irr::core::vector2d<float> pivot,
                  irr::video::SColor* background) const {
        if (painter) painter->drawText(*this, text, x, y, color, pivot, background);
    }
};
