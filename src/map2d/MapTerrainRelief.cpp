#include "map2d/MapTerrainRelief.h"

#include "gui/materials/MaterialManager.h"
#include "gui/materials/OGLTerrain2DCB.h"
#include "gui/materials/Terrain2DMaterial.h"
#include "map2d/MapTerrainImage.h"

#include <ITexture.h>
#include <IVideoDriver.h>

#include <cmath>

using namespace irr;

namespace {

// Shader material types are numbered after the engine's own; a program that
// fell back holds its base type, one of those.
bool isShaderType(video::E_MATERIAL_TYPE type) { return type > video::EMT_ONETEXTURE_BLEND; }

} // namespace

MapTerrainRelief::MapTerrainRelief(MaterialManager* materials, video::IVideoDriver* driver_, video::ITexture* ramp_)
    : driver(driver_),
      ramp(ramp_) {
    if (materials) {
        plain = {materials->getMaterialType("Terrain2D"), materials->terrain2DCB, 1.0f, 1.0f};
        raster = {materials->getMaterialType("Terrain2DForRasterChart"), materials->terrain2DForRasterChartCB, 0.5f,
                  0.85f};
    }
    quad.Indices.push_back(0);
    quad.Indices.push_back(1);
    quad.Indices.push_back(2);
    quad.Indices.push_back(2);
    quad.Indices.push_back(1);
    quad.Indices.push_back(3);
}

bool MapTerrainRelief::canDraw(bool overRasterChart) const {
    const Material& m = material(overRasterChart);
    return driver && ramp && m.callback && isShaderType(m.type);
}

core::vector3df MapTerrainRelief::lightDirection(double seconds) {
    const double a = kLightRadiansPerSecond * seconds;
    return core::vector3df(static_cast<f32>(std::cos(a)), -1.0f, static_cast<f32>(std::sin(a)));
}

bool MapTerrainRelief::draw(Drawer2D& drawer, const MapTerrainImage& image, const Frame& frame) {
    video::ITexture* texture = image.getTexture();
    // No pixel had terrain data: the whole image would be drawn as sea.
    if (!texture || image.isWholeImageUndefined() || !canDraw(frame.overRasterChart)) return false;
    const Material& m = material(frame.overRasterChart);
    m.callback->setHeightLimits(image.getLowest(), image.getAverage(), image.getHighest(),
                                static_cast<float>(frame.altitudeMetres));
    m.callback->setWarningColorsEnabled(frame.altitudeKnown);
    m.callback->setAlpha(m.normalAlpha, m.warningAlpha);
    m.callback->setLightDirection(lightDirection(frame.seconds));

    // Pixel (0, 0) of the image lies on the north-west corner and the last
    // pixel on the south-east one: the corners sample texel centres.
    const core::dimension2du size = texture->getOriginalSize();
    const f32 du = size.Width ? 0.5f / f32(size.Width) : 0.0f, dv = size.Height ? 0.5f / f32(size.Height) : 0.0f;
    const core::vector2d<f32>& nw = frame.northWest;
    const core::vector2d<f32>& se = frame.southEast;
    const video::SColor white(255, 255, 255, 255);
    quad.Vertices.set_used(0);
    quad.Vertices.push_back(video::S3DVertex(nw.X, nw.Y, 1.0f, 0, 0, -1, white, du, dv));
    quad.Vertices.push_back(video::S3DVertex(se.X, nw.Y, 1.0f, 0, 0, -1, white, 1.0f - du, dv));
    quad.Vertices.push_back(video::S3DVertex(nw.X, se.Y, 1.0f, 0, 0, -1, white, du, 1.0f - dv));
    quad.Vertices.push_back(video::S3DVertex(se.X, se.Y, 1.0f, 0, 0, -1, white, 1.0f - du, 1.0f - dv));
    quad.setDirty();
    quad.recalculateBoundingBox();
    setUpTerrain2DMaterial(driver, quad.Material, m.type, texture, ramp);
    drawer.draw2DMeshBuffer(&quad);
    return true;
}
