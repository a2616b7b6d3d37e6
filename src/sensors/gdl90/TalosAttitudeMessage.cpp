#include "sensors/gdl90/TalosAttitudeMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"
#include "util/angles.h"

void TalosAttitudeMessage::readFromRaw(const uint8_t* m) {
    ATalosMessage::readFromRaw(m + 1);
    roll = GDL90Bytes::leFloat(m + 17);
    pitch = GDL90Bytes::leFloat(m + 21);
    yaw = GDL90Bytes::leFloat(m + 25);
    slipBall = GDL90Bytes::leFloat(m + 29);
    turnCoordinator = GDL90Bytes::leFloat(m + 33);
    qx = GDL90Bytes::leFloat(m + 37);
    qy = GDL90Bytes::leFloat(m + 41);
    qz = GDL90Bytes::leFloat(m + 45);
    qw = GDL90Bytes::leFloat(m + 49);
    valid = valid && plausibleAngle(roll) && plausibleAngle(pitch) && plausibleAngle(yaw);
    if (!valid && admitDiagnostic())
        std::cout << "Bad angles: roll: " << roll * kDegreesPerRadian << " pitch: " << pitch * kDegreesPerRadian
                  << " yaw: " << yaw * kDegreesPerRadian << std::endl;
}

void TalosAttitudeMessage::print() const {
    if (!beginPrint("TalosAttitudeMessage")) return;
    std::cout << "\t timeStamp: " << timeStamp << "\n\t roll: " << roll * kDegreesPerRadian
              << "\n\t pitch: " << pitch * kDegreesPerRadian << "\n\t yaw: " << yaw * kDegreesPerRadian
              << "\n\t slipBall: " << slipBall << "\n\t turnCoordinator: " << turnCoordinator << "\n\t qx: " << qx
              << "\n\t qy: " << qy << "\n\t qz: " << qz << "\n\t qw: " << qw << std::endl;
}
