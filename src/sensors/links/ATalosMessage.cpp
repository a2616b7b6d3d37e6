#include "sensors/links/ATalosMessage.h"

#include <cmath>
#include <iostream>

#include "sensors/links/DiagnosticThrottle.h"
#include "sensors/links/GDL90Bytes.h"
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

bool ATalosMessage::admitDiagnostic() {
    static DiagnosticThrottle throttle;
    return throttle.admit(std::cout, getMilliSecs());
}
