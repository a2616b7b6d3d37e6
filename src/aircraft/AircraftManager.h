// The aircraft profiles of "data/aircrafts.ini", the chosen one, and their
// setup window. Not built yet: it holds no profile. The two lookups are
// virtual so that tests and the test driver can make a profile current.
#pragma once

#include <IEventReceiver.h>

class Aircraft;

class AircraftManager {
public:
    AircraftManager();
    virtual ~AircraftManager() = default;

    void processEvent(const irr::SEvent& event);
    void OnScreenChanged();
    // -1 when no profile is chosen.
    virtual int getCurrentAircraftIndex();
    // Null when the index is out of range.
    virtual Aircraft* getAircraft(int index);
};
