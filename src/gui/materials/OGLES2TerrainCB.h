// Feeds the 3D terrain program ("Terrain"): colour by height within a band,
// lighting, grid, water and the warning colours close below the aircraft.
// Heights are metres.
#pragma once

#include "gui/materials/TerrainShaderCB.h"

class OGLES2TerrainCB : public TerrainShaderCB {
public:
    OGLES2TerrainCB() : TerrainShaderCB(1.0f) {}
    void OnSetMaterial(const irr::video::SMaterial& material) override;
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

private:
    irr::f32 thickness = 1.0f;
    irr::s32 textureUnit0 = 0;
    irr::s32 textureUnit1 = 1;
};
