#include "aircraft/AircraftManager.h"

AircraftManager::AircraftManager() = default;

void AircraftManager::processEvent(const irr::SEvent&) {}

void AircraftManager::OnScreenChanged() {}

int AircraftManager::getCurrentAircraftIndex() { return -1; }

Aircraft* AircraftManager::getAircraft(int) { return nullptr; }
