#include "sensors/gdl90/OwnShipGDL90Message.h"

#include <iostream>

void OwnShipGDL90Message::print() const {
    std::cout << "OwnShipGDL90Message:\n";
    TrafficGDL90Message::print();
}
