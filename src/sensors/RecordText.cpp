#include "sensors/RecordText.h"

#include <sstream>

#include "util/DiagnosticThrottle.h"
#include "util/timing.h"

DiagnosticThrottle& refusedFormThrottle() {
    static DiagnosticThrottle throttle;
    return throttle;
}

void reportRefusedForm(const std::string& line) {
    std::ostringstream held;
    if (!refusedFormThrottle().admit(held, getMilliSecs())) return;
    writeToStdout(held.str() + line);
}
