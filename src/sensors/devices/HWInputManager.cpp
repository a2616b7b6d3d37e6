#include "sensors/devices/HWInputManager.h"

HWInputManager::HWInputManager(Context*) {}

void HWInputManager::update() {}

bool HWInputManager::shouldOfferAutoTurnOff() { return false; }

// The device's setting is read once the device itself is supported.
bool HWInputManager::shouldAutoSelectPreviousSensors() const { return false; }
