// Feeds the 3D terrain program ("Terrain"): colour by height within a band,
// lighting, grid, water and the warning colours close below the aircraft.
#pragma once

#include <IShaderConstantSetCallBack.h>
#include <vector3d.h>

class OGLES2TerrainCB : public irr::video::IShaderConstantSetCallBack {
public:
    OGLES2TerrainCB();
    void OnSetMaterial(const irr::video::SMaterial& material) override;
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

    // Lowest, average and highest height of the terrain shown and the
    // aircraft's altitude, metres; the band is widened to 1000 m or more.
    void setHeightLimits(float minH, float avgH, float maxH, float altitude);
    // The direction in which the light travels; stored normalised.
    void setLightDirection(const irr::core::vector3df& direction);
    void setWarningColorsEnabled(bool enabled) { warningColorsEnabled = enabled; }

    bool getWarningColorsEnabled() const { return warningColorsEnabled; }
    float getMinH() const { return minH; }
    float getMaxH() const { return maxH; }
    float getAltitude() const { return altitude; }
    irr::core::vector3df getLightDirection() const { return lightDir; }

private:
    bool warningColorsEnabled = true;
    irr::f32 thickness = 1.0f;
    irr::s32 textureUnit0 = 0;
    irr::s32 textureUnit1 = 1;
    irr::f32 minH = 0.0f;
    irr::f32 maxH = 0.0f;
    irr::f32 altitude = 0.0f;
    irr::core::vector3df lightDir;
};
