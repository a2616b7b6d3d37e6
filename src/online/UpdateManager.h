// Data packages and the account; filled in with the online services.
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
