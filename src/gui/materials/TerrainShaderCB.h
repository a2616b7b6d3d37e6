// What the 3D and the 2D terrain callbacks share: the height band and the
// aircraft's altitude, the light direction and the warning switch, with the
// setters the views call before they draw terrain.
#pragma once

#include <IMaterialRendererServices.h>
#include <IShaderConstantSetCallBack.h>
#include <vector3d.h>

class TerrainShaderCB : public irr::video::IShaderConstantSetCallBack {
public:
    // Lowest, average and highest height of the terrain shown and the
    // aircraft's altitude, metres; the band is widened to 1000 m or more.
    void setHeightLimits(float minH, float avgH, float maxH, float altitude);
    // The direction in which the light travels; stored normalised.
    void setLightDirection(const irr::core::vector3df& direction);
    void setWarningColorsEnabled(bool enabled) { warningColorsEnabled = enabled; }

    bool getWarningColorsEnabled() const { return warningColorsEnabled; }
    // In the program's height unit.
    float getMinH() const { return minH; }
    float getMaxH() const { return maxH; }
    float getAltitude() const { return altitude; }
    irr::core::vector3df getLightDirection() const { return lightDir; }

protected:
    // Heights are kept and sent in units of `metresPerUnit` metres.
    explicit TerrainShaderCB(float metresPerUnit);

    // The altitude the program gets: the stored one, or with the warnings off
    // one far above all terrain (the stored value stays).
    irr::f32 sentAltitude() const;
    void sendLightDirection(irr::video::IMaterialRendererServices* services) const;

    irr::f32 minH = 0.0f;
    irr::f32 maxH = 0.0f;

private:
    float metresPerUnit;
    bool warningColorsEnabled = true;
    irr::f32 altitude = 0.0f;
    irr::core::vector3df lightDir;
};
