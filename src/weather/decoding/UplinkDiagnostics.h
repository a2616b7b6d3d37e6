// The lines about malformed uplink frames on standard error. A receiver fed
// garbage sends thousands of bad frames a minute, so they pass one throttle:
// a held-back line costs a counter, not a write.
#pragma once

#include "util/DiagnosticThrottle.h"

DiagnosticThrottle& uplinkDiagnosticThrottle();
// Writes the line and a line end to standard error when the throttle admits it.
void reportMalformedUplink(const char* line);
