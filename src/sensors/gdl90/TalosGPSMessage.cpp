#include "sensors/gdl90/TalosGPSMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void TalosGPSMessage::readFromRaw(const uint8_t* m) {
    ATalosMessage::readFromRaw(m + 1);
    hasFix = m[2] != 0;
    numberOfSatellites = m[3];
    hours = m[4];
    minutes = m[5];
    seconds = m[6];
    milliseconds = GDL90Bytes::le16(m + 7);
    isTimeAvailable = m[4] != 0 || m[5] != 0 || m[6] != 0;
    latitude = GDL90Bytes::leFloat(m + 17);
    longitude = GDL90Bytes::leFloat(m + 21);
    altitude = GDL90Bytes::leFloat(m + 25);
    groundspeed = GDL90Bytes::leFloat(m + 29);
    groundtrack = GDL90Bytes::leFloat(m + 33);
    valid = valid && between(latitude, -90.0001, 90.0001) && between(longitude, -360.0001, 360.0001) &&
            between(altitude, -10000.0f, 100000.0f) && between(groundspeed, -10.0f, 1000.0f) &&
            between(groundtrack, -360.0001, 360.0001);
}

void TalosGPSMessage::print() const {
    if (!beginPrint("TalosGPSMessage")) return;
    std::cout << "\t hasFix: " << hasFix << "\n\t numberOfSatellites: " << int(numberOfSatellites)
              << "\n\t timeStamp: " << timeStamp << "\n\t latitude: " << latitude << "\n\t longitude: " << longitude
              << "\n\t altitude: " << altitude << "\n\t groundspeed: " << groundspeed
              << "\n\t groundtrack: " << groundtrack << std::endl;
}
