#include "online/UpdateManager.h"

UpdateManager::UpdateManager(Context*) {}

void UpdateManager::checkInstalled() {}

void UpdateManager::continueUpgrades(bool) {}

void UpdateManager::Update() {}

void UpdateManager::processEvent(const irr::SEvent&) {}

void UpdateManager::Render() {}

void UpdateManager::OnScreenChanged() {}
