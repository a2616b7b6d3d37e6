#include "weather/FISDataManager.h"

FISDataManager::FISDataManager() = default;

void FISDataManager::OnSensorUpdate(SensorManager*) {}

CachedFISData* FISDataManager::getCachedFISData(int) { return nullptr; }

std::string calcHTITranslation(CachedFISData*, bool, bool, bool) { return ""; }
