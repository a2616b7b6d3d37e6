// The labels and callouts of the 2D map: what a renderer queues during a map
// pass, and the sink that takes them. The sink keeps what the map shows (a
// text, with descriptions on, and beyond the text zoom only when forced),
// measures each text as it comes, so that the placement needs no font, and
// leaves the rest to the label placement (Map2DLabels.h).
#pragma once

#include "chart/view/Map2DLabels.h"
#include "chart/view/MapOptions.h"
#include "util/ChartPosition.h"

#include <SColor.h>
#include <dimension2d.h>
#include <rect.h>
#include <vector2d.h>

#include <functional>
#include <string>
#include <utility>

struct MapPass;
struct RGDContent;

// A callout drawn by its owner where the placement put it.
class IRGDCallback {
public:
    virtual ~IRGDCallback() = default;
    // pass: the panel's, by whose projection the callout was placed.
    virtual void render(RGDContent const& content, const MapPass& pass, irr::core::rect<int> const* clip) = 0;
    // The map has handed over every placed callout of its pass: a callback
    // that gathers its callouts to draw them together draws them now.
    virtual void finishCallouts() {}
};

// A queued label (kind 0, text) or callout (kind 1, callback) and, once
// placed, its screen rectangle.
struct RGDContent {
    int kind = 0; // 0 text, 1 callback
    long id = 0;
    ChartPosition anchor;
    double direction = 0.0;
    double symbolWidth = 0.0, symbolHeight = 0.0;
    // Text labels.
    std::wstring text;
    irr::video::SColor textColor;
    irr::video::SColor boxColor;
    float textScale = 1.0f;
    bool drawBox = false, centerLines = false;
    float borderFactor = 1.0f;
    // Callouts.
    IRGDCallback* callback = nullptr;
    // Size in pixels; the placed rectangle in panel pixels.
    irr::core::dimension2d<unsigned> size;
    irr::core::rect<int> rect;
    bool placed = false;

    // Back to a new item's values, keeping the text's buffer for the next text.
    void renew() {
        std::wstring buffer = std::move(text);
        buffer.clear();
        *this = RGDContent();
        text = std::move(buffer);
    }
};

// Pixels between a label box's edge and its text.
constexpr int kMapLabelPadX = 3, kMapLabelPadY = 2;

class MapLabelSink {
public:
    // Pixels of a text at scale 1.
    using Measure = std::function<irr::core::dimension2d<irr::u32>(const std::wstring& text)>;
    // Labels beyond this zoom measure are dropped unless forced.
    static constexpr double kTextZoomLimit = 6.0;

    // The queue, the options and the zoom measure are read as they are at each call.
    MapLabelSink(LabelPlacement<RGDContent>& queue, const MapOptions& options, const double& zoomMeasure,
                 Measure measure)
        : queue(queue), options(options), zoomMeasure(zoomMeasure), measure(std::move(measure)) {}

    // A text label beside a symbol of the given size: placed first in the
    // direction (degrees, clockwise from north), else around it. boxColor
    // null: a quarter of the text colour. forced: shown at every zoom.
    void addRGDText(const std::wstring& text, ChartPosition const& anchor, double direction,
                    irr::video::SColor textColor, double symbolWidth, double symbolHeight,
                    irr::video::SColor* boxColor, bool forced, float textScale, bool drawBox, bool centerLines,
                    float borderFactor);
    // A callout of `size` pixels that the callback draws for `id` once placed; null queues nothing.
    void addRGDCallback(IRGDCallback* callback, long id, ChartPosition const& anchor, double direction,
                        double symbolWidth, double symbolHeight, irr::core::dimension2d<unsigned> size);
    LabelPlacement<RGDContent>& getQueue() const { return queue; }

private:
    LabelPlacement<RGDContent>& queue;
    const MapOptions& options;
    const double& zoomMeasure;
    Measure measure;
};

// The upper-left corner of a label of `size` centred above `anchor` with
// `gap` pixels between them, kept `margin` pixels inside a view of `view`
// pixels: a label near the view's edge would otherwise be cut off there.
// Where above leaves no room it goes below the anchor.
irr::core::vector2d<int> placeLabelOverAnchor(irr::core::vector2d<int> anchor, irr::core::dimension2d<irr::u32> size,
                                             irr::core::dimension2d<irr::u32> view, int gap, int margin);
