// An engine event receiver that lets further receivers look at every event first.
#pragma once

#include <IEventReceiver.h>

class IMultiEventReceiver : public irr::IEventReceiver {
public:
    virtual ~IMultiEventReceiver() = default;
    // True: the event is consumed and must not reach the engine's GUI.
    bool OnEvent(const irr::SEvent& event) override = 0;
    virtual void addSubEventReceiver(irr::IEventReceiver* receiver) = 0;
    virtual void removeSubEventReceiver(irr::IEventReceiver* receiver) = 0;
};
