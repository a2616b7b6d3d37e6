// The render textures and meshes the panels share: square render targets lent
// to requesters by size (a texture serves several requesters as long as their
// slots differ), and meshes loaded once with static hardware buffers. The
// context owns the one instance; it outlives the panels that borrow from it.
#pragma once

#include <irrString.h>

#include <map>
#include <utility>
#include <vector>

namespace irr {
class IrrlichtDevice;
namespace scene { class IMesh; }
namespace video { class ITexture; }
}

class SharedRenderTargets {
public:
    explicit SharedRenderTargets(irr::IrrlichtDevice* device) : device(device) {}
    SharedRenderTargets(const SharedRenderTargets&) = delete;
    SharedRenderTargets& operator=(const SharedRenderTargets&) = delete;

    // A square render target of size x size, shared with requesters of other
    // slot ids; null when the driver gives none.
    irr::video::ITexture* requestRTT(void* requester, int slot, int size);
    // The last requester's removal removes the texture from the driver.
    void removeRequest(irr::video::ITexture* texture, void* requester, int slot);
    // This engine build has no OpenGL ES 2 driver, whose render targets come out upside down.
    bool shallMirrorRTTsVertically() const { return false; }
    int getSharedRTTCount() const { return static_cast<int>(sharedTextures.size()); }
    // Frame 0 of the mesh, loaded once with static hardware buffers; null when it cannot be loaded.
    irr::scene::IMesh* getMeshHWMapped(const irr::core::stringc& path);

private:
    irr::IrrlichtDevice* device;
    // Per texture its size and its (slot, requester) users.
    std::map<irr::video::ITexture*, std::pair<int, std::vector<std::pair<int, void*>>>> sharedTextures;
};
