#include "weather/FISDataManager.h"

FISDataManager::FISDataManager(Context*) {}

void FISDataManager::OnSensorUpdate(SensorManager*) {}
