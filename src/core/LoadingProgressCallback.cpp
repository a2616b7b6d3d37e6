#include "core/LoadingProgressCallback.h"

LoadingProgressCallback::LoadingProgressCallback(irr::IrrlichtDevice*, irr::video::ITexture*, irr::video::ITexture*,
                                                 float) {}

void LoadingProgressCallback::nextStep() {}
