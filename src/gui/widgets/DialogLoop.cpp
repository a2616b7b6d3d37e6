#include "gui/widgets/DialogLoop.h"

#include "gui/widgets/IDialogLoopHost.h"
#include "util/timing.h"

#include <IEventReceiver.h>

DialogLoopResult runDialogLoopPass(IDialogLoopHost& host, const DialogLoopPass& pass) {
    if (!host.runDevice()) return kDialogDeviceStopped;
    irr::SEvent event;
    while (host.takeEvent(event))
        if (pass.onEvent) pass.onEvent(event);
    host.pollSensors();
    int housekeeping = kDialogNothing;
    if (host.isWindowActive()) {
        housekeeping = host.yieldAndUpdate();
        if (pass.onHousekeeping) pass.onHousekeeping(housekeeping);
        host.drawDialogFrame(pass.overGUI);
    }
    delay(1);
    switch (housekeeping) {
    case kDialogScreenChanged: return kDialogScreenChanged;
    case kDialogScreenPending: return kDialogScreenPending;
    default: return kDialogNothing;
    }
}
