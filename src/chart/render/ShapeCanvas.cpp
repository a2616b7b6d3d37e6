#include "chart/render/ShapeCanvas.h"

#include "chart/view/MapPass.h"

void ShapeCanvas::drawFilledPolygon(const Drawer2D::PointList& points, irr::video::SColor color,
                                    irr::core::vector2d<float> cornerA, irr::core::vector2d<float> cornerB,
                                    irr::video::ITexture* texture, float textureScale) {
    if (Drawer2D* d = drawer()) d->drawFilledPolygon(points, color, cornerA, cornerB, texture, textureScale);
}

float ShapeCanvas::getDefaultPolygonAAValue() const {
    Drawer2D* d = drawer();
    return d ? d->getDefaultPolygonAAValue() : 0.0f;
}

void ShapeCanvas::setDefaultPolygonAAValue(float value) {
    if (Drawer2D* d = drawer()) d->setDefaultPolygonAAValue(value);
}

void ShapeCanvas::drawMapLine(const MapPass& pass, irr::core::line2d<float> line, irr::video::ITexture* texture,
                              irr::video::SColor color, float pivot, int width, bool arrow) {
    pass.drawLine(line, texture, color, pivot, width, arrow);
}
