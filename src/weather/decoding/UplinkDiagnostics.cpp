#include "weather/decoding/UplinkDiagnostics.h"

#include <iostream>

#include "util/timing.h"

DiagnosticThrottle& uplinkDiagnosticThrottle() {
    static DiagnosticThrottle throttle;
    return throttle;
}

void reportMalformedUplink(const char* line) {
    if (uplinkDiagnosticThrottle().admit(std::cerr, getMilliSecs())) std::cerr << line << std::endl;
}
