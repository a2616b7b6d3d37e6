// A test job of about a minute on the progress page with Cancel shown. Says
// "cancel X Y" (the centre of Cancel in window pixels) once the button is
// placed and "cancelled" when the job's loop ended on Cancel; exit code 0
// then, 1 when the job ran to its end.
#include "DriverScenes.h"

#include "core/Context.h"
#include "core/ProgressDialog.h"
#include "util/timing.h"

#include <IGUIButton.h>

QUARVEN_DRIVER_SCENE(Progress) {
    constexpr double kJobSeconds = 60.0;
    ProgressDialog dialog(scene.context);
    dialog.hideOtherGUI();
    dialog.setGUIVisible(true);
    const double start = getSecs();
    bool told = false;
    for (double done = 0.0; done < 1.0; done = (getSecs() - start) / kJobSeconds) {
        if (dialog.renderAll(L"Test job: counting sheep", done)) {
            driverSay("cancelled");
            return 0;
        }
        if (!told && dialog.getDrawCount() > 0) {
            const irr::core::position2d<irr::s32> centre = dialog.getCancelButton()->getAbsolutePosition().getCenter();
            driverSay("cancel %d %d", centre.X, centre.Y);
            told = true;
        }
        delay(10);
    }
    return 1;
}
