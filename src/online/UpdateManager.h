// The data packages and the account: the installed packages, their download
// and installation on a thread of its own, interrupted downloads, the
// program-update notice and the login state. Not built yet: it holds none of
// these and does nothing.
#pragma once

#include <IEventReceiver.h>

class Context;

class UpdateManager {
public:
    explicit UpdateManager(Context* context);

    void checkInstalled();
    void continueUpgrades(bool flag);
    void Update();
    void processEvent(const irr::SEvent& event);
    void Render();
    void OnScreenChanged();
};
