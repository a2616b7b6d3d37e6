#include "sensors/gdl90/OwnShipGeoAltGDL90Message.h"

#include <iostream>

#include "sensors/AircraftBounds.h"
#include "sensors/gdl90/GDL90Bytes.h"
#include "util/units.h"

namespace {
constexpr int FEET_PER_LSB = 5;
constexpr uint16_t VFOM_MASK = 0x7FFF; // vertical figure of merit, metres
constexpr uint16_t VFOM_NOT_AVAILABLE = 0x7FFF;
constexpr uint16_t VERTICAL_WARNING_BIT = 0x8000;
} // namespace

void OwnShipGeoAltGDL90Message::readFromRaw(const uint8_t* m) {
    // The field has no no-value code; a damaged one is told by its height.
    altitudeValid = true;
    altitude = AircraftBounds::limit(GDL90Bytes::sbe16(m + 1) * FEET_PER_LSB, altitudeValid,
                                     AircraftBounds::MIN_ALTITUDE_FEET, AircraftBounds::MAX_ALTITUDE_FEET) *
               kMetresPerFoot;
    const uint16_t metrics = GDL90Bytes::be16(m + 3);
    vfom = metrics & VFOM_MASK;
    vfomAvailable = metrics != VFOM_NOT_AVAILABLE;
    vfomWarning = (metrics & VERTICAL_WARNING_BIT) != 0;
}

void OwnShipGeoAltGDL90Message::print() const {
    std::cout << "OwnShipGeoAltGDL90Message:\n"
              << "\t altitude: " << altitude << "\n"
              << "\t vfom: " << vfom << "\n"
              << "\t vfomAvailable: " << vfomAvailable << "\n"
              << "\t vfomWarning: " << vfomWarning << std::endl;
}
