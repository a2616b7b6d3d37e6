#include "panels/SharedRenderTargets.h"

#include "util/DebugOutput.h"

#include <IAnimatedMesh.h>
#include <IMesh.h>
#include <IMeshBuffer.h>
#include <IMeshCache.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cstdio>

using namespace irr;

video::ITexture* SharedRenderTargets::requestRTT(void* requester, int slot, int size) {
    for (auto& entry : sharedTextures) {
        std::vector<std::pair<int, void*>>& users = entry.second.second;
        if (entry.second.first != size) continue;
        const bool clash = std::any_of(users.begin(), users.end(), [&](const std::pair<int, void*>& user) {
            return user.first == slot || user.second == requester;
        });
        if (clash) continue;
        users.emplace_back(slot, requester);
        debugPrint("rtt used more than once\n");
        return entry.first;
    }
    const io::path name = io::path("rtt") + io::path(static_cast<s32>(sharedTextures.size()));
    video::ITexture* texture = device->getVideoDriver()->addRenderTargetTexture(
        core::dimension2d<u32>(static_cast<u32>(std::max(size, 0)), static_cast<u32>(std::max(size, 0))), name,
        video::ECF_A8R8G8B8);
    if (!texture) return nullptr;
    sharedTextures[texture] = std::make_pair(size, std::vector<std::pair<int, void*>>{{slot, requester}});
    debugPrint("size: %i new count (rtts): %i\n", size, static_cast<int>(sharedTextures.size()));
    return texture;
}

void SharedRenderTargets::removeRequest(video::ITexture* texture, void* requester, int slot) {
    const auto it = sharedTextures.find(texture);
    if (it == sharedTextures.end()) return;
    std::vector<std::pair<int, void*>>& users = it->second.second;
    users.erase(std::remove(users.begin(), users.end(), std::make_pair(slot, requester)), users.end());
    if (!users.empty()) return;
    device->getVideoDriver()->removeTexture(texture);
    sharedTextures.erase(it);
}

scene::IMesh* SharedRenderTargets::getMeshHWMapped(const core::stringc& path) {
    scene::ISceneManager* scene = device->getSceneManager();
    if (scene::IAnimatedMesh* cached = scene->getMeshCache()->getMeshByName(path)) {
        return cached->getMesh(0, 255, -1, -1);
    }
    scene::IAnimatedMesh* loaded = scene->getMesh(path);
    if (!loaded) return nullptr;
    scene::IMesh* mesh = loaded->getMesh(0, 255, -1, -1);
    if (!mesh) return nullptr;
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        buffer->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
        buffer->setDirty(scene::EBT_VERTEX_AND_INDEX);
    }
    mesh->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
    mesh->setDirty(scene::EBT_VERTEX_AND_INDEX);
    return mesh;
}
