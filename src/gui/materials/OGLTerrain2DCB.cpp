#include "gui/materials/OGLTerrain2DCB.h"

#include "gui/draw/EngineCompat.h"
#include "gui/materials/ShaderCallbackHelpers.h"
#include "gui/materials/TerrainGradient.h"

using namespace irr;

namespace {

// The programs' height unit: heights arrive from texture bytes as metres / 255.
constexpr float kMetresPerUnit = 255.0f;

void sendRGB(video::IMaterialRendererServices* services, ShaderConstantId name, video::SColor c) {
    const f32 rgb[3] = {c.getRed() / 255.0f, c.getGreen() / 255.0f, c.getBlue() / 255.0f};
    setPixelShaderConstant(services, name, rgb, 3);
}

}  // namespace

OGLTerrain2DCB::OGLTerrain2DCB() : lightDir(defaultLightDirection()) {}

void OGLTerrain2DCB::setHeightLimits(float minH_, float avgH, float maxH_, float altitude_) {
    correctHeightLimitsForTerrainGradient(minH_, avgH, maxH_);
    minH = minH_ / kMetresPerUnit;
    maxH = maxH_ / kMetresPerUnit;
    altitude = altitude_ / kMetresPerUnit;
}

void OGLTerrain2DCB::setAlpha(float normal, float warning) {
    normalAlpha = normal;
    warnAlpha = warning;
}

void OGLTerrain2DCB::setAmbientLight(float outside, float warnings) {
    ambient = outside;
    ambientWarnings = warnings;
}

void OGLTerrain2DCB::setLightDirection(const core::vector3df& direction) {
    lightDir = normalizedLightDirection(direction);
}

void OGLTerrain2DCB::OnSetConstants(video::IMaterialRendererServices* services, s32) {
    // Sent by name on every draw (this engine has no uniform locations).
    const core::matrix4 wvp = currentWorldViewProjection(services->getVideoDriver());
    setVertexShaderConstant(services, "uWVPMatrix", wvp.pointer(), 16);
    setPixelShaderConstant(services, "uTextureUnit0", &textureUnit0, 1);
    setPixelShaderConstant(services, "uTextureUnit1", &textureUnit1, 1);
    setPixelShaderConstant(services, "uMinH", &minH, 1);
    setPixelShaderConstant(services, "uMaxH", &maxH, 1);
    const f32 sentAltitude = warningColorsEnabled ? altitude : kAltitudeWithoutWarnings;
    setPixelShaderConstant(services, "uAltitude", &sentAltitude, 1);
    setPixelShaderConstant(services, "normalAlpha", &normalAlpha, 1);
    setPixelShaderConstant(services, "warnAlpha", &warnAlpha, 1);
    const f32 light[3] = {lightDir.X, lightDir.Y, lightDir.Z};
    setPixelShaderConstant(services, "lightDir", light, 3);
    setPixelShaderConstant(services, "uAmbient", &ambient, 1);
    setPixelShaderConstant(services, "uAmbientWarnings", &ambientWarnings, 1);
    sendRGB(services, "uWaterColor", waterColor);
    sendRGB(services, "uMinColor", minColor);
}
