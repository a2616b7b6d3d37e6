// The gyro-calibration prompt of the internal-sensors sensor: once in the
// sensor's life, when the fusion first runs with attitude and no gyro rate
// calibration was done, the pilot is offered one before the flight.
#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>
#include <memory>

#include "panels/PanelEnvironment.h"
#include "core/EventReceiver.h"
#include "fusion/sensor/FlightStateIMU.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/CMBox.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "util/timing.h"

const wchar_t* const FlightStateIMU::calibrationPromptText =
    L"Calibration:\nDO NOT TOUCH/MOVE YOUR DEVICE DURING CALIBRATION.\n\nFor enhanced precision it is recommended to "
    L"perform a gyro rate calibration before each flight. This will take ~15 seconds. During that time the tablet "
    L"must not be touched, moved or rotated. The gyro rate calibration must not be performed in flight or while "
    L"moving.\n";

namespace {

constexpr unsigned kPassPauseMs = 5;

// The skin's window frame takes about a box margin of the window's edge, and
// the prompt's left-aligned lines fill the box's width: without more room they
// would touch the frame. The window grows by `pad` on either side and half of
// it at the top and bottom; its contents move with it.
void padBox(CMBox* box, irr::s32 pad) {
    irr::gui::IGUIWindow* window = box->getWindow();
    if (!window) return;
    const irr::core::rect<irr::s32> r = window->getRelativePosition();
    window->setRelativePosition(irr::core::rect<irr::s32>(r.UpperLeftCorner.X - pad, r.UpperLeftCorner.Y - pad / 2,
                                                          r.LowerRightCorner.X + pad,
                                                          r.LowerRightCorner.Y + pad - pad / 2));
    for (irr::gui::IGUIElement* child : window->getChildren()) child->move(irr::core::vector2d<irr::s32>(pad, pad / 2));
}

}  // namespace

void FlightStateIMU::runCalibrationPrompt() {
    calibrationPromptShown = true;
    if (!device || !guiEnvironment || !videoDriver || !app) return;

    const irr::core::dimension2d<irr::u32> screen = videoDriver->getScreenSize();
    irr::gui::IGUIWindow* window = guiEnvironment->addWindow(
        irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(screen.Width), static_cast<irr::s32>(screen.Height)),
        false, nullptr, nullptr, -1);
    window->setDrawTitlebar(false);
    window->getCloseButton()->setVisible(false);

    Skin* skin = app->skin();
    const int confirmation = skin ? skin->getButtonStyle(std::string("confirmation")) : -1;
    const int cancellation = skin ? skin->getButtonStyle(std::string("cancellation")) : -1;
    CMBox* box = new CMBox(device, calibrationPromptText, 0.75f, 0.75f, L"Calibrate now", L"Cancel", confirmation,
                           cancellation, true, irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
    window->addChild(box);
    const double diagonal = std::sqrt(static_cast<double>(screen.Width) * screen.Height);
    padBox(box, static_cast<irr::s32>(std::lround(diagonal * 0.01)));
    guiEnvironment->setFocus(box);

    // The box removes itself once answered; the answer is kept here.
    enum Answer { NONE, CALIBRATE, CANCEL };
    auto answer = std::make_shared<Answer>(NONE);
    box->setPositiveCallback([answer] { *answer = CALIBRATE; });
    box->setNegativeCallback([answer] { *answer = CANCEL; });

    while (*answer == NONE && device->run() && !app->shallExit()) {
        EventReceiver* events = app->eventReceiver();
        PanelManager* panels = app->panelManager();
        while (events && events->isEventAvailable()) {
            const irr::SEvent event = events->popEvent();
            if (panels) panels->processEvent(event);
        }
        app->yieldAndUpdate();
        beginSceneClearColorAndDepth(videoDriver, irr::video::SColor(255, 128, 128, 128));
        guiEnvironment->drawAll();
        videoDriver->endScene();
        delay(kPassPauseMs);
    }
    // The box goes with the window when it was not answered.
    window->remove();
    if (*answer == CALIBRATE && sensorFusion)
        sensorFusion->OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);
}
