// The developer diagnostics switched on for a scope, for tests that read them.
#pragma once

#include "util/DebugOutput.h"

class DebugOutputOn {
public:
    DebugOutputOn() : was(debugOutputEnabled()) { setDebugOutput(true); }
    ~DebugOutputOn() { setDebugOutput(was); }
    DebugOutputOn(const DebugOutputOn&) = delete;
    DebugOutputOn& operator=(const DebugOutputOn&) = delete;

private:
    bool was;
};
