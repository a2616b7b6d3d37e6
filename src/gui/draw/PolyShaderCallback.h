// Constant-setting callbacks and GLSL texts of the two polygon materials of the
// 2D drawing service. Both materials fade alpha toward v = 0 and v = 1 of the
// texture coordinate, which anti-aliases the long edges of a stroke.
#pragma once

#include "gui/draw/EngineCompat.h"

#include <IShaderConstantSetCallBack.h>

namespace irr {
class IrrlichtDevice;
namespace video { class IVideoDriver; struct SMaterial; }
}

class PolyShaderCallback : public irr::video::IShaderConstantSetCallBack {
public:
    PolyShaderCallback() = default;

    // The anti-aliasing width travels in the material's Shininess.
    void OnSetMaterial(const irr::video::SMaterial& material) override;
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;
    ~PolyShaderCallback() override = default;
    virtual void init(irr::IrrlichtDevice* device);

    irr::f32 getAADelta() const { return aaDelta; }

protected:
    void lookUpCommonUniforms(irr::video::IMaterialRendererServices* services);
    void setCommonConstants(irr::video::IMaterialRendererServices* services);

    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    bool lookUpUniforms = true;
    ShaderConstantId wvpMatrixID = kInvalidShaderConstant;
    ShaderConstantId textureUnitID = kInvalidShaderConstant;
    ShaderConstantId aaDeltaID = kInvalidShaderConstant;
    const irr::video::SMaterial* lastMaterial = nullptr;
    irr::f32 aaDelta = 0.0f;
};

class PolyShaderWithTextureCallback : public PolyShaderCallback {
public:
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;
    ~PolyShaderWithTextureCallback() override = default;
    void init(irr::IrrlichtDevice* device) override;

private:
    ShaderConstantId textureUnit0ID = kInvalidShaderConstant;
};

// Smallest anti-aliasing width handed to the shader; keeps the two fade edges apart.
constexpr irr::f32 kMinPolygonAADelta = 0.0001f;

// The GLSL texts, one text each for desktop OpenGL and OpenGL ES 2.
extern const char* const kPolygonVertexShader;
extern const char* const kPolygonFragmentShader;
// Put before the fragment text for the material without texture.
extern const char* const kPolygonNoTextureDefine;

// Registers one polygon material (base: the alpha-channel material). Returns the
// engine's material type, or the base type when the engine refuses the programs;
// a refusal is reported on standard error.
irr::video::E_MATERIAL_TYPE addPolygonShaderMaterial(irr::IrrlichtDevice* device, const char* vertexProgram,
                                                     const char* fragmentProgram, PolyShaderCallback* callback);
