// Keyboard shortcuts that press on-screen buttons; filled in with the widget toolkit.
#pragma once

#include <IEventReceiver.h>

namespace irr { class IrrlichtDevice; }

class ShortcutManager : public irr::IEventReceiver {
public:
    explicit ShortcutManager(irr::IrrlichtDevice* device);

    bool OnEvent(const irr::SEvent& event) override;
};
