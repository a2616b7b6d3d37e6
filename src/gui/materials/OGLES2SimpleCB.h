// Feeds the OpenGL ES 2 replacements of the fixed-function materials
// ("Solid", "VertexAlpha", "TextureAlpha", "Alpha", "AlphaRef": one object for
// all five) and, through OGLES2PlaneCB, the "Aircraft" program.
#pragma once

#include <IShaderConstantSetCallBack.h>
#include <SColor.h>

class OGLES2SimpleCB : public irr::video::IShaderConstantSetCallBack {
public:
    OGLES2SimpleCB() = default;
    // Point size and the ambient colour that tints the vertex colours.
    void OnSetMaterial(const irr::video::SMaterial& material) override;
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

protected:
    explicit OGLES2SimpleCB(bool samplesTexture) : useTexture(samplesTexture) {}

private:
    bool useTexture = true;
    irr::f32 thickness = 1.0f;
    irr::video::SColorf materialAmbient{0.0f, 0.0f, 0.0f, 1.0f};
    irr::s32 textureUnit0 = 0;
};

// Untextured, vertex-coloured and lit by a fixed light: the own-ship and
// traffic models.
class OGLES2PlaneCB : public OGLES2SimpleCB {
public:
    OGLES2PlaneCB() : OGLES2SimpleCB(false) {}
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;
};
