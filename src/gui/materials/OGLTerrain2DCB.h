// Feeds the 2D terrain programs ("Terrain2D", "Terrain2DForRasterChart"),
// which turn a terrain image (heights and normals in its pixel words) into a
// shaded relief, or a hill shade over a raster chart, with warning colours.
// Heights are kept in units of 255 m, the unit the programs decode in.
#pragma once

#include "gui/materials/TerrainShaderCB.h"

#include <SColor.h>

class OGLTerrain2DCB : public TerrainShaderCB {
public:
    OGLTerrain2DCB();
    void OnSetMaterial(const irr::video::SMaterial&) override {}
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

    void setAlpha(float normal, float warning);
    // Ambient share of the brightness outside and inside the warning band.
    void setAmbientLight(float outside, float warnings);
    void setWaterColor(irr::video::SColor color) { waterColor = color; }
    void setMinColor(irr::video::SColor color) { minColor = color; }

private:
    irr::s32 textureUnit0 = 0;
    irr::s32 textureUnit1 = 1;
    irr::f32 normalAlpha = 1.0f;
    irr::f32 warnAlpha = 1.0f;
    irr::video::SColor waterColor{255, 0, 50, 108};
    irr::video::SColor minColor{255, 0, 0, 0};
    irr::f32 ambient = 0.5f;
    irr::f32 ambientWarnings = 0.5f;
};
