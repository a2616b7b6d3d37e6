#include "gui/materials/OGLES2TerrainCB.h"

#include "gui/draw/EngineCompat.h"
#include "gui/materials/ShaderCallbackHelpers.h"

using namespace irr;

void OGLES2TerrainCB::OnSetMaterial(const video::SMaterial& material) { thickness = pointSizeOf(material); }

void OGLES2TerrainCB::OnSetConstants(video::IMaterialRendererServices* services, s32) {
    // This engine addresses uniforms by name, so every value goes out by name
    // on every draw; a name the program does not use is ignored by the engine.
    video::IVideoDriver* driver = services->getVideoDriver();
    const f32 altitudeSent = sentAltitude();
    setPixelShaderConstant(services, "uAltitude", &altitudeSent, 1);
    const core::matrix4 wvp = currentWorldViewProjection(driver);
    setVertexShaderConstant(services, "uWVPMatrix", wvp.pointer(), 16);
    const core::matrix4& world = driver->getTransform(video::ETS_WORLD);
    setVertexShaderConstant(services, "uWMatrix", world.pointer(), 16);
    setVertexShaderConstant(services, "uThickness", &thickness, 1);
    setPixelShaderConstant(services, "uTextureUnit0", &textureUnit0, 1);
    setPixelShaderConstant(services, "uTextureUnit1", &textureUnit1, 1);
    setPixelShaderConstant(services, "uMinH", &minH, 1);
    setPixelShaderConstant(services, "uMaxH", &maxH, 1);
    sendLightDirection(services);
    core::matrix4 inverseView;
    driver->getTransform(video::ETS_VIEW).getInverse(inverseView);
    core::vector3df camera(0.0f, 0.0f, 0.0f);
    inverseView.transformVect(camera);
    const f32 cam[3] = {camera.X, camera.Y, camera.Z};
    setPixelShaderConstant(services, "camPos", cam, 3);
}
