#include "sensors/gdl90/ATalosMessage.h"

#include <cmath>
#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"
#include "util/timing.h"

namespace {
constexpr uint8_t STATUS_VALID = 1;
constexpr int TIME_STAMP_OFFSET = 8;                 // from the status byte
constexpr float MIN_PLAUSIBLE_ANGLE = 1.7453292e-5f; // radians: 0.001 degrees
constexpr float MAX_PLAUSIBLE_ANGLE = 6.2832026f;    // radians: 360.001 degrees
} // namespace

void ATalosMessage::readFromRaw(const uint8_t* status) {
    timeStamp = GDL90Bytes::leDouble(status + TIME_STAMP_OFFSET);
    valid = status[0] == STATUS_VALID && std::isfinite(timeStamp);
}

bool ATalosMessage::plausibleAngle(float radians) {
    return std::fabs(radians) > MIN_PLAUSIBLE_ANGLE && std::fabs(radians) < MAX_PLAUSIBLE_ANGLE;
}

bool ATalosMessage::beginPrint(const char* name) const {
    std::cout << name << ": ";
    if (!valid) std::cout << "invalid" << std::endl;
    return valid;
}

DiagnosticThrottle& ATalosMessage::diagnosticThrottle() {
    static DiagnosticThrottle throttle;
    return throttle;
}

bool ATalosMessage::admitDiagnostic() { return diagnosticThrottle().admit(std::cout, getMilliSecs()); }
