#include "weather/FISDataManager.h"

FISDataManager::FISDataManager() = default;

void FISDataManager::OnSensorUpdate(SensorManager*) {}
