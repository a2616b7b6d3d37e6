// The data packages and the account: the installed packages, their download
// and installation on a thread of its own, interrupted downloads, the
// program-update notice and the login state. Not built yet: so far it only
// owns the map-tile update prompt and offers a pending tile update at start.
#pragma once

#include <IEventReceiver.h>

#include <memory>

#include "online/packages/ITileUpdateUI.h"


class UpdateManager {
public:
    // tileUpdateUI (owned, may be null) is built by the caller before
    // everything else of the manager, since the map owns its type.
    explicit UpdateManager(std::unique_ptr<ITileUpdateUI> tileUpdateUI);

    void checkInstalled();
    void continueUpgrades(bool flag);
    void Update();
    void processEvent(const irr::SEvent& event);
    void Render();
    void OnScreenChanged();

    ITileUpdateUI* getTileUpdateUI() const { return tileUpdateUI.get(); }

private:
    // Destroyed last: stops and joins the tile update thread.
    std::unique_ptr<ITileUpdateUI> tileUpdateUI;
};
