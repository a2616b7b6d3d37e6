#include "gui/materials/OGLES2TerrainCB.h"

#include "gui/draw/EngineCompat.h"
#include "gui/materials/ShaderCallbackHelpers.h"
#include "gui/materials/TerrainGradient.h"

using namespace irr;

OGLES2TerrainCB::OGLES2TerrainCB() : lightDir(defaultLightDirection()) {}

void OGLES2TerrainCB::OnSetMaterial(const video::SMaterial& material) { thickness = pointSizeOf(material); }

void OGLES2TerrainCB::setHeightLimits(float minH_, float avgH, float maxH_, float altitude_) {
    correctHeightLimitsForTerrainGradient(minH_, avgH, maxH_);
    minH = minH_;
    maxH = maxH_;
    altitude = altitude_;
}

void OGLES2TerrainCB::setLightDirection(const core::vector3df& direction) {
    lightDir = normalizedLightDirection(direction);
}

void OGLES2TerrainCB::OnSetConstants(video::IMaterialRendererServices* services, s32) {
    // This engine addresses uniforms by name, so every value goes out by name
    // on every draw; a name the program does not use is ignored by the engine.
    video::IVideoDriver* driver = services->getVideoDriver();
    const f32 sentAltitude = warningColorsEnabled ? altitude : kAltitudeWithoutWarnings;
    setPixelShaderConstant(services, "uAltitude", &sentAltitude, 1);
    const core::matrix4 wvp = currentWorldViewProjection(driver);
    setVertexShaderConstant(services, "uWVPMatrix", wvp.pointer(), 16);
    const core::matrix4& world = driver->getTransform(video::ETS_WORLD);
    setVertexShaderConstant(services, "uWMatrix", world.pointer(), 16);
    setVertexShaderConstant(services, "uThickness", &thickness, 1);
    setPixelShaderConstant(services, "uTextureUnit0", &textureUnit0, 1);
    setPixelShaderConstant(services, "uTextureUnit1", &textureUnit1, 1);
    setPixelShaderConstant(services, "uMinH", &minH, 1);
    setPixelShaderConstant(services, "uMaxH", &maxH, 1);
    const f32 light[3] = {lightDir.X, lightDir.Y, lightDir.Z};
    setPixelShaderConstant(services, "lightDir", light, 3);
    core::matrix4 inverseView;
    driver->getTransform(video::ETS_VIEW).getInverse(inverseView);
    core::vector3df camera(0.0f, 0.0f, 0.0f);
    inverseView.transformVect(camera);
    const f32 cam[3] = {camera.X, camera.Y, camera.Z};
    setPixelShaderConstant(services, "camPos", cam, 3);
}
