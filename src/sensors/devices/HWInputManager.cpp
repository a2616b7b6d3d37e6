#include "sensors/devices/HWInputManager.h"

HWInputManager::HWInputManager(Context*) {}

void HWInputManager::update() {}

bool HWInputManager::shouldOfferAutoTurnOff() { return false; }
