// The named shader materials of the 3D view, the terrain and the 2D drawing,
// with their shader callbacks. Not built yet: it holds no material.
#pragma once

#include <EMaterialTypes.h>

#include <string>


class MaterialManager {
public:
    MaterialManager();

    // Every name gives the engine's alpha-channel material while none is held.
    irr::video::E_MATERIAL_TYPE getMaterialType(const std::string& name) const;
};
