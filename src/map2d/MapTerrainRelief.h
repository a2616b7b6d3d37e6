// The map's terrain image drawn as relief: under the chart elements, stretched
// to the image's corners on the panel, with "Terrain2D" over a plain
// background or "Terrain2DForRasterChart" over a raster chart. Before each
// draw the material's callback gets the image's heights, the aircraft's
// altitude for the warning tint and the circling light. It is drawn on the
// panel every frame, never into the render texture tiles: the tint and the
// light change from frame to frame, and the tiles lie over it.
//
// Only a program that compiled draws: on a driver without shaders, or where a
// program fell back to its base type, nothing of the image is drawn (its
// packed words are no colours).
#pragma once

#include "gui/draw/Drawer2D.h"

#include <EMaterialTypes.h>
#include <vector2d.h>
#include <vector3d.h>

class MapTerrainImage;
class MaterialManager;
class OGLTerrain2DCB;
namespace irr::video {
class ITexture;
class IVideoDriver;
} // namespace irr::video

class MapTerrainRelief {
public:
    // The colour ramp of the relief, low terrain at its left end.
    static constexpr const char* kRampFile = "media/terrain2DGradient.png";
    // The light circles once every 40 s.
    static constexpr double kLightRadiansPerSecond = 0.1570796327;

    // The materials and callbacks are taken once from the manager (null: none).
    MapTerrainRelief(MaterialManager* materials, irr::video::IVideoDriver* driver, irr::video::ITexture* ramp);

    // Whether the material for this background compiled and has its callback.
    bool canDraw(bool overRasterChart) const;

    // One frame's draw: where the image's north-west and south-east corners
    // lie in the viewport's pixels, the background, the altitude (metres;
    // unknown: no warning tint) and the time in seconds for the light.
    struct Frame {
        irr::core::vector2d<irr::f32> northWest, southEast;
        bool overRasterChart = false;
        bool altitudeKnown = false;
        double altitudeMetres = 0.0;
        double seconds = 0.0;
    };
    // False when nothing was drawn (no texture, an undefined image, no program).
    bool draw(Drawer2D& drawer, const MapTerrainImage& image, const Frame& frame);

    // The direction the light travels at that time: (cos wt, -1, sin wt).
    static irr::core::vector3df lightDirection(double seconds);

private:
    struct Material {
        irr::video::E_MATERIAL_TYPE type = irr::video::EMT_SOLID;
        OGLTerrain2DCB* callback = nullptr;
        float normalAlpha = 1.0f, warningAlpha = 1.0f;
    };
    const Material& material(bool overRasterChart) const { return overRasterChart ? raster : plain; }

    irr::video::IVideoDriver* driver;
    irr::video::ITexture* ramp;
    Material plain, raster;
    Drawer2D::MeshBuffer quad;
};
