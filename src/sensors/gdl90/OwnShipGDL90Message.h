// Ownship report (id 0x0A): the traffic report's layout, for the own aircraft.
#pragma once

#include "sensors/gdl90/TrafficGDL90Message.h"

class OwnShipGDL90Message : public TrafficGDL90Message {
public:
    int getType() const override { return OWNSHIP; }
    void print() const override;
};
