// The named shader materials; filled in with the 3D view and terrain.
#pragma once

#include <EMaterialTypes.h>

#include <string>

class Context;

class MaterialManager {
public:
    explicit MaterialManager(Context* context);

    // Until the shader materials exist every name gives the engine's alpha-channel material.
    irr::video::E_MATERIAL_TYPE getMaterialType(const std::string& name) const;
};
