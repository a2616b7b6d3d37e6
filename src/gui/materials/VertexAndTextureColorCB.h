// Feeds "VertexAndTextureColor": texture colour times vertex colour.
#pragma once

#include <IShaderConstantSetCallBack.h>

class VertexAndTextureColorCB : public irr::video::IShaderConstantSetCallBack {
public:
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

private:
    irr::s32 textureUnit0 = 0;
};
