#include "gui/materials/TerrainShaderCB.h"

#include "gui/draw/EngineCompat.h"
#include "gui/materials/ShaderCallbackHelpers.h"
#include "gui/materials/TerrainGradient.h"

#include <cmath>

using namespace irr;

namespace {

// The direction scaled to length 1 (the length in double precision); a zero
// vector stays zero, which the programs take as "no diffuse light".
core::vector3df normalizedLightDirection(const core::vector3df& direction) {
    const double x = direction.X, y = direction.Y, z = direction.Z;
    const double length = std::sqrt(x * x + y * y + z * z);
    // A direction that is not a number lights nothing, like a zero one.
    if (!std::isfinite(length)) return {0.0f, 0.0f, 0.0f};
    if (length == 0.0) return direction;
    return {static_cast<f32>(x / length), static_cast<f32>(y / length), static_cast<f32>(z / length)};
}

}  // namespace

TerrainShaderCB::TerrainShaderCB(float metresPerUnit_)
    : metresPerUnit(metresPerUnit_), lightDir(defaultLightDirection()) {}

void TerrainShaderCB::setHeightLimits(float minH_, float avgH, float maxH_, float altitude_) {
    correctHeightLimitsForTerrainGradient(minH_, avgH, maxH_);
    minH = minH_ / metresPerUnit;
    maxH = maxH_ / metresPerUnit;
    altitude = altitude_ / metresPerUnit;
}

void TerrainShaderCB::setLightDirection(const core::vector3df& direction) {
    lightDir = normalizedLightDirection(direction);
}

f32 TerrainShaderCB::sentAltitude() const { return warningColorsEnabled ? altitude : kAltitudeWithoutWarnings; }

void TerrainShaderCB::sendLightDirection(video::IMaterialRendererServices* services) const {
    const f32 light[3] = {lightDir.X, lightDir.Y, lightDir.Z};
    setPixelShaderConstant(services, "lightDir", light, 3);
}
