// Aircraft profiles; filled in with the aircraft, checklists and logbook.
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
