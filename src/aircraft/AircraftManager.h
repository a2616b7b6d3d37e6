// The aircraft profiles of "data/aircrafts.ini", the chosen one, and their
// setup window. Not built yet: it holds no profile.
#pragma once

#include <IEventReceiver.h>

class Aircraft;
class Context;

class AircraftManager {
public:
    explicit AircraftManager(Context* context);

    void processEvent(const irr::SEvent& event);
    void OnScreenChanged();
    // -1 when no profile is chosen.
    int getCurrentAircraftIndex();
    // Null when the index is out of range.
    Aircraft* getAircraft(int index);
};
