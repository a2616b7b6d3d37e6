// The skin's constructor for the running program, which finds media files
// through the system manager. The rest of the skin needs nothing of the
// application core, so a skin for tests or tools links without it.
#include "core/SystemManager.h"
#include "panels/Skin.h"

Skin::Skin(irr::gui::IGUISkin* parentSkin, irr::IrrlichtDevice* device, Drawer2D* drawer,
           SystemManager* systemManager_, Mode mode)
    : Skin(parentSkin, device, drawer,
           [systemManager_](const std::string& path) {
               return systemManager_ ? systemManager_->getAbsolutePath(path) : path;
           },
           mode) {
    systemManager = systemManager_;
}
