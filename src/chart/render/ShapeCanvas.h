// The chart canvas of the kinds drawn as lines and areas: besides the quads,
// bands and strokes of every canvas, filled polygons, the polygon
// anti-aliasing width and the map's own line with its direction arrow, all
// behind the same test seam (tests record them on the null driver).
#pragma once

#include "chart/render/ChartCanvas.h"

#include <line2d.h>

struct MapPass;

class ShapeCanvas : public ChartCanvas {
public:
    explicit ShapeCanvas(const ChartLook* look) : ChartCanvas(look) {}

    virtual void drawFilledPolygon(const Drawer2D::PointList& points, irr::video::SColor color,
                                   irr::core::vector2d<float> cornerA, irr::core::vector2d<float> cornerB,
                                   irr::video::ITexture* texture, float textureScale);
    // 0 without a Drawer2D.
    virtual float getDefaultPolygonAAValue() const;
    virtual void setDefaultPolygonAAValue(float value);
    // The pass's line (MapPass::drawLine): a band (or a plain line without
    // texture) and, with `arrow`, the map's direction arrow at the middle.
    virtual void drawMapLine(const MapPass& pass, irr::core::line2d<float> line, irr::video::ITexture* texture,
                             irr::video::SColor color, float pivot, int width, bool arrow);
};
