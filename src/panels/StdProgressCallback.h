// The loading steps of a layout load that has no loading screen of its own:
// every step draws one "Please wait..." frame.
#pragma once

#include "core/IProgressCallback.h"

class Context;

class StdProgressCallback : public IProgressCallback {
public:
    explicit StdProgressCallback(Context* context) : context(context) {}
    void nextStep() override;

private:
    Context* context;
};
