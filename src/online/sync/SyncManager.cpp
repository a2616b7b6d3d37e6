#include "online/sync/SyncManager.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>

SyncManager::SyncManager(irr::gui::IGUIEnvironment* environment) {
    if (!environment) return;
    syncWindow = environment->addWindow(irr::core::rect<irr::s32>(0, 0, 1, 1), false, L"", nullptr, -1);
    syncWindow->getCloseButton()->setVisible(false);
    syncWindow->setDrawTitlebar(false);
    syncWindow->setVisible(false);
}

SyncManager::~SyncManager() {
    if (syncWindow) syncWindow->remove();
}
