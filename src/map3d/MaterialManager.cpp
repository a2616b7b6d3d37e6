#include "map3d/MaterialManager.h"

MaterialManager::MaterialManager() = default;

irr::video::E_MATERIAL_TYPE MaterialManager::getMaterialType(const std::string&) const {
    return irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
}
