#include "sensors/gdl90/OwnShipGeoAltGDL90Message.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void OwnShipGeoAltGDL90Message::readFromRaw(const uint8_t* m) {
    altitude = GDL90Bytes::sbe16(m + 1) * 5 * 0.3048; // units of 5 ft
    const uint16_t metrics = GDL90Bytes::be16(m + 3);
    vfom = metrics & 0x7FFF;
    vfomAvailable = metrics != 0x7FFF;
    vfomWarning = (metrics & 0x8000) != 0;
}

void OwnShipGeoAltGDL90Message::print() const {
    std::cout << "OwnShipGeoAltGDL90Message:\n"
              << "\t altitude: " << altitude << "\n"
              << "\t vfom: " << vfom << "\n"
              << "\t vfomAvailable: " << vfomAvailable << "\n"
              << "\t vfomWarning: " << vfomWarning << std::endl;
}
