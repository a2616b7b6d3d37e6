// The loading steps of a layout load that has no loading screen of its own:
// every step draws one "Please wait..." frame.
#pragma once

#include "core/IProgressCallback.h"

namespace irr { class IrrlichtDevice; }

class StdProgressCallback : public IProgressCallback {
public:
    explicit StdProgressCallback(irr::IrrlichtDevice* device) : device(device) {}
    void nextStep() override;

private:
    irr::IrrlichtDevice* device;
};
