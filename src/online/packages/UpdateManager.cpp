#include "online/packages/UpdateManager.h"

UpdateManager::UpdateManager(std::unique_ptr<ITileUpdateUI> tileUpdateUI)
    : tileUpdateUI(std::move(tileUpdateUI)) {
    // Offers a pending map-tile update.
    if (this->tileUpdateUI) this->tileUpdateUI->dirtyCheckEtc(true);
}

void UpdateManager::checkInstalled() {}

void UpdateManager::continueUpgrades(bool) {}

void UpdateManager::Update() {
    if (tileUpdateUI) tileUpdateUI->Update();
}

void UpdateManager::processEvent(const irr::SEvent&) {}

void UpdateManager::Render() {}

void UpdateManager::OnScreenChanged() {}
