#include "sensors/gdl90/ATalosMessage.h"

#include <cmath>
#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"
#include "util/timing.h"

void ATalosMessage::readFromRaw(const uint8_t* status) {
    timeStamp = GDL90Bytes::leDouble(status + 8);
    valid = status[0] == 1 && std::isfinite(timeStamp);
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
