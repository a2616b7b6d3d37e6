// What the panels share through the manager: render textures, meshes with
// hardware buffers, change notifications, panel events and the map state.
#include "panels/PanelManager.h"

#include "chart/store/ExtendedChart.h"
#include "gui/docs/CHyperTextElement.h"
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

video::ITexture* PanelManager::requestRTT(void* requester, int slot, int size) {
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
    video::ITexture* texture = driver->addRenderTargetTexture(
        core::dimension2d<u32>(static_cast<u32>(std::max(size, 0)), static_cast<u32>(std::max(size, 0))), name,
        video::ECF_A8R8G8B8);
    if (!texture) return nullptr;
    sharedTextures[texture] = std::make_pair(size, std::vector<std::pair<int, void*>>{{slot, requester}});
    debugPrint("size: %i new count (rtts): %i\n", size, static_cast<int>(sharedTextures.size()));
    return texture;
}

void PanelManager::removeRequest(video::ITexture* texture, void* requester, int slot) {
    const auto it = sharedTextures.find(texture);
    if (it == sharedTextures.end()) return;
    std::vector<std::pair<int, void*>>& users = it->second.second;
    users.erase(std::remove(users.begin(), users.end(), std::make_pair(slot, requester)), users.end());
    if (!users.empty()) return;
    driver->removeTexture(texture);
    sharedTextures.erase(it);
}

scene::IMesh* PanelManager::getMeshHWMapped(const core::stringc& path) {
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

void PanelManager::OnChartChanged() {
    forEachPanel([](IPanel* p) { p->OnChartChanged(); });
}

void PanelManager::OnChartStyleChanged() {
    forEachPanel([](IPanel* p) { p->OnChartStyleChanged(); });
}

void PanelManager::OnProcedureChanged() {
    forEachPanel([](IPanel* p) { p->OnProcedureChanged(); });
}

void PanelManager::OnProcedureNodesDelete() {
    forEachPanel([](IPanel* p) { p->OnProcedureNodesDelete(); });
}

void PanelManager::OnProcedureMeshExchanged() {
    forEachPanel([](IPanel* p) { p->OnProcedureMeshExchanged(); });
}

void PanelManager::OnTerrainNodesDelete() {
    forEachPanel([](IPanel* p) { p->OnTerrainNodesDelete(); });
}

void PanelManager::OnTerrainMeshExchanged() {
    forEachPanel([](IPanel* p) { p->OnTerrainMeshExchanged(); });
}

void PanelManager::OnWideTerrainNodesDelete() {
    forEachPanel([](IPanel* p) { p->OnWideTerrainNodesDelete(); });
}

void PanelManager::OnWideTerrainMeshExchanged() {
    forEachPanel([](IPanel* p) { p->OnWideTerrainMeshExchanged(); });
}

void PanelManager::OnFISDataChanged(bool flag) {
    forEachPanel([flag](IPanel* p) { p->OnFISDataChanged(flag); });
}

// Only the menu listens; it joins with the menu panel.
void PanelManager::OnSensorChanged() {}

void PanelManager::applyOptimizedSettings(IPanel::OptimizedSettings settings) {
    forEachPanel([settings](IPanel* p) { p->applyOptimizedSettings(settings); });
}

void PanelManager::OnMustFreeMemory() {
    if (chart) chart->OnMustFreeMemory();
    // The start page drops whatever page the manual showed.
    if (manualText) manualText->gotoFile("index.hti", nullptr);
}

void PanelManager::emitPanelEvent(std::string name, std::unordered_map<std::string, std::string> parameters,
                                  bool currentPageOnly) {
    forEachPanel([&](IPanel* p) {
        if (!currentPageOnly || pageOf[p] == currentPage) p->processPanelEvent(name, parameters);
    });
}

TerrainManager* PanelManager::getTerrainManager() const { return chart ? chart->getTerrainManager() : nullptr; }
