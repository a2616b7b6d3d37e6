// The loading screen shown while the context is built; filled in with the loading screen.
#pragma once

#include "core/IProgressCallback.h"

namespace irr {
class IrrlichtDevice;
namespace video { class ITexture; }
}

class LoadingProgressCallback : public IProgressCallback {
public:
    LoadingProgressCallback(irr::IrrlichtDevice* device, irr::video::ITexture* logo, irr::video::ITexture* background,
                            float step);

    void nextStep() override;
};
