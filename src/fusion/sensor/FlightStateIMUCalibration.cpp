// The installation calibration screen of the internal-sensors sensor: how the
// device is mounted in the cockpit, as three angles (pitch, yaw, roll) that
// the fusion service holds. The pilot edits them in boxes or with -/+ buttons,
// or takes pitch and roll from gravity while the aircraft stands level; a
// tablet model turned by the edited angles in front of a cockpit picture,
// the attitude indicator and the compass show the result live. OK stores the
// angles, Cancel, Help, the back key and a screen change go back to those
// stored.
#include <IAnimatedMeshSceneNode.h>
#include <ICameraSceneNode.h>
#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIWindow.h>
#include <ISceneManager.h>
#include <ITimer.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <memory>

#include "panels/PanelEnvironment.h"
#include "core/EventReceiver.h"
#include "fusion/AttitudeHelpers.h"
#include "fusion/sensor/FlightStateIMU.h"
#include "fusion/sensor/InstallationGravity.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/font.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "panels/Skin.h"
#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/Compass.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/SampleList.h"
#include "util/StringHelpers.h"
#include "util/matrix.h"
#include "util/timing.h"
#include "util/utf8.h"

const wchar_t* const FlightStateIMU::calibrationExplanationText =
    L"For best accuracy you should align the sensors with the aircraft or do the installation calibration, which "
    L"defines the rotation of the sensors inside the cockpit.\nIt is also strongly recommended to do the gyro rate "
    L"calibration (top button).\nFor more information please click on \"Help\")";

const wchar_t* const FlightStateIMU::gyroRateQuestionText =
    L"The gyro rate calibration needs ~15 seconds. During that time the tablet must not be touched, moved or "
    L"rotated. The gyro rate calibration must not be performed in flight. If your aircraft's engine is running, it "
    L"is strongly recommended to turn it off. (The gyro rate calibration is recommended for enhanced precision. It is "
    L"usually not necessary to perform the gyro rate calibration more than once in a day.)\nDo you whish to "
    L"calibrate?";

namespace {

const char* const kLayout = "media/GUI/calibration.gui";
const char* const kPortraitLayout = "media/GUI/calibration_portrait.gui";
const char* const kHelpPage = "Calibration.hti";

const char* const kTakeRefusedText =
    "Pitch/Roll calibration error:\nPlease make sure your device is at rest.\nYou may also perform a gyro rate "
    "calibration.";
const char* const kTakeAcceptedText = "Pitch/Roll calibrated";
constexpr int kTakeRefusedMs = 30000;
constexpr int kTakeAcceptedMs = 1000;

// Gravity is smoothed over a few seconds, so a tap on the screen does not
// tilt the measured attitude; at most one sample per 10 ms.
constexpr double kGravitySigmaSecs = 3.0;
constexpr double kGravitySpacingSecs = 0.01;
// The pause that ends every frame.
constexpr unsigned kFramePauseMs = 10;

// Width / height of the tablet view.
constexpr float kTabletViewRatio = 1.3333334f;

double numberIn(const irr::gui::IGUIElement* box) { return box ? convertWStringTo<double>(box->getText()) : 0.0; }

void putNumber(irr::gui::IGUIElement* box, double value) {
    if (box) box->setText(convertToWString<double>(value).c_str());
}

} // namespace

irr::gui::IGUIElement* FlightStateIMU::getCalibrationElement(const std::string& id) const {
    return calibGUI ? calibGUI->getElement(id) : nullptr;
}

void FlightStateIMU::initScreenRelated() {
    calibGUI = nullptr;
    calibWindow = nullptr;
    // The elements in the order they are fetched, with the style each button takes.
    const struct {
        irr::gui::IGUIElement** field;
        const char* id;
        const char* style;
    } elements[] = {{&gyroCalibText, "gyroCalibText", nullptr},
                    {&builtinButton, "bbuiltin", nullptr},
                    {&gyroRateButton, "gyroRateBut", "confirmation"},
                    {&calibText, "calibText", nullptr},
                    {&rollText, "rollText", nullptr},
                    {&rollEdit, "rollEdit", nullptr},
                    {&pitchText, "pitchText", nullptr},
                    {&pitchEdit, "pitchEdit", nullptr},
                    {&yawText, "yawText", nullptr},
                    {&yawEdit, "yawEdit", nullptr},
                    {&explainText, "explainText", nullptr},
                    {&accText, "accText", nullptr},
                    {&cancelButton, "cancelBut", "cancellation"},
                    {&helpButton, "helpBut", nullptr},
                    {&okButton, "okBut", "confirmation"},
                    {&rollMinusButton, "rollMinus", "roll_leftNormal"},
                    {&rollPlusButton, "rollPlus", "roll_rightNormal"},
                    {&pitchMinusButton, "pitchMinus", "pitch_downNormal"},
                    {&pitchPlusButton, "pitchPlus", "pitch_upNormal"},
                    {&yawMinusButton, "yawMinus", "yaw_rightNormal"},
                    {&yawPlusButton, "yawPlus", "yaw_leftNormal"},
                    {&takeButton, "takeBut", nullptr}};
    for (const auto& e : elements) *e.field = nullptr;
    if (!device || !guiEnvironment || !videoDriver || !app) return;

    const irr::core::dimension2du screen = videoDriver->getScreenSize();
    screenWidth = static_cast<int>(screen.Width);
    screenHeight = static_cast<int>(screen.Height);
    const irr::core::recti whole(0, 0, screenWidth, screenHeight);
    irr::gui::IGUIWindow* window = guiEnvironment->addWindow(whole, false, L"", nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    calibWindow = window;

    const char* file = screenHeight > screenWidth ? kPortraitLayout : kLayout;
    IniFile layout;
    readIniWithAssetSupport(device->getFileSystem(), app->getPath(file), layout);
    if (layout.get("", "EleCount").empty()) log(std::string("The calibration screen has no layout in ") + file + ".");
    calibGUI = new GUI(guiEnvironment, &layout, whole, calibWindow, false);

    Skin* skin = app->skin();
    auto styled = [&](irr::gui::IGUIElement* e, const char* style) {
        if (e && skin) e->setID(skin->getButtonStyle(std::string(style)));
    };
    for (const auto& e : elements) {
        *e.field = getCalibrationElement(e.id);
        if (e.style) styled(*e.field, e.style);
    }
    if (builtinButton) builtinButton->setVisible(configMode == VELTRIN);
    if (explainText) explainText->setText(calibrationExplanationText);
    // The arrows are pictures of the skin's styles.
    for (irr::gui::IGUIElement* arrow :
         {rollMinusButton, rollPlusButton, pitchMinusButton, pitchPlusButton, yawMinusButton, yawPlusButton})
        if (arrow) arrow->setText(L"");
    if (takeButton) {
        irr::gui::IGUIFont* font = guiEnvironment->getSkin() ? guiEnvironment->getSkin()->getFont() : nullptr;
        const irr::u32 width = static_cast<irr::u32>(0.9 * takeButton->getRelativePosition().getWidth());
        if (font) takeButton->setText(makeWordWrappedText(takeButton->getText(), width, font, true, true).c_str());
        styled(takeButton, "confirmation");
    }

    const auto& special = calibGUI->getAllSpecialRectangles();
    auto rectangle = [&](const char* id) {
        const auto it = special.find(id);
        return it == special.end() ? irr::core::recti(0, 0, 0, 0) : it->second;
    };
    attitudePortRect = makeQuadratic(rectangle("attPort"));
    tabletViewRect = makeXic(rectangle("tabletView"), kTabletViewRatio);
    compassPortRect = makeQuadratic(rectangle("compPort"));

    calibWindow->setVisible(false);
    window->setDraggable(false);
}

void FlightStateIMU::OnScreenChanged() {
    delete calibGUI;
    calibGUI = nullptr;
    if (calibWindow) calibWindow->remove();
    calibWindow = nullptr;
    initScreenRelated();
}

irr::core::vector3d<double> FlightStateIMU::editedAngles() const {
    return irr::core::vector3d<double>(numberIn(pitchEdit), numberIn(yawEdit), numberIn(rollEdit));
}

bool FlightStateIMU::OnCalibrate() {
    if (!sensorFusion) return false;
    SensorManager* sensors = app ? app->sensorManager() : nullptr;
    ISensorManagerHost* host = sensors ? sensors->getHost() : nullptr;
    auto* cancel = dynamic_cast<irr::gui::IGUIButton*>(cancelButton);
    // Without a screen, or with a layout that offers no way out, nothing opens.
    if (!host || !device || !calibWindow || !cancel || !okButton || !pitchEdit || !yawEdit || !rollEdit) {
        if (device) log("The calibration screen cannot open: its layout lacks elements.");
        return false;
    }

    host->grabResizeLock();
    if (irr::gui::IGUISkin* skin = guiEnvironment->getSkin()) {
        const irr::video::SColor main = skin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT);
        const irr::video::SColor second = skin->getColor(irr::gui::EGDC_BUTTON_TEXT);
        if (attitudeIndicator) attitudeIndicator->setStyle(main, &second);
        if (compass) compass->setStyle(main, &second);
    }
    calibWindow->setVisible(true);
    EventReceiver* events = app->eventReceiver();
    irr::gui::IGUIButton* previousBack = events ? events->getBackButton() : nullptr;
    host->setBackButton(cancel);
    guiEnvironment->setFocus(calibWindow);

    // The first sample lies far enough back to carry no weight: the program's
    // clock starts at 0, and a zero sample at 0 would pull the smoothed
    // gravity short of one g during the first seconds of a run.
    SampleList<irr::core::vector3d<double>, double> accSamples(
        irr::core::vector3d<double>(0.0, 0.0, 0.0), getSecs() - 10.0 * kGravitySigmaSecs, nullptr, nullptr,
        kGravitySpacingSecs, kGravitySigmaSecs, false, kGravitySigmaSecs);
    bool running = true;
    // Shared with the callbacks of the autopilot settings, which may answer after the screen closed.
    auto inFront = std::make_shared<bool>(true);
    bool editsChanged = false;
    enum Answer { NO_ANSWER, YES, NO };
    auto gyroAnswer = std::make_shared<Answer>(NO_ANSWER);
    InstallationGravity gravity;
    ISensorFusion* const fusion = sensorFusion;
    auto revert = [fusion] { fusion->OnCalibrationEvent(ISensorFusion::REVERT_INSTALLATION_ANGLES, nullptr, 0); };

    auto onEvent = [&](const irr::SEvent& event) {
        if (event.EventType != irr::EET_GUI_EVENT || !calibGUI) return;
        calibGUI->Update(event.GUIEvent);
        irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
        // Once the screen is closing, no further button acts in this frame.
        if (event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED || !caller || !running) return;
        if (caller == cancelButton) {
            revert();
            running = false;
        } else if (caller == helpButton) {
            revert();
            running = false;
            host->showHelpPage(kHelpPage);
        } else if (caller == okButton) {
            fusion->OnCalibrationEvent(ISensorFusion::STORE_INSTALLATION_CALIBRATION, nullptr, 0);
            running = false;
        } else if (caller == takeButton) {
            if (!gravity.usable()) {
                if (services.message) services.message(&calibrationMessageOwner, kTakeRefusedText, 3, kTakeRefusedMs);
                log(gravity.refusalLogLine());
            } else {
                if (services.message) services.message(&calibrationMessageOwner, kTakeAcceptedText, 0, kTakeAcceptedMs);
                putNumber(rollEdit, gravity.roll);
                putNumber(pitchEdit, gravity.pitch);
                editsChanged = true;
            }
        } else if (caller == gyroRateButton) {
            *inFront = false;
            *gyroAnswer = NO_ANSWER;
            showGyroRateQuestion();
            if (gyroCalibBox) {
                gyroCalibBox->setPositiveCallback([gyroAnswer] { *gyroAnswer = YES; });
                gyroCalibBox->setNegativeCallback([gyroAnswer] { *gyroAnswer = NO; });
            }
        } else if (caller == builtinButton) {
            *inFront = false;
            editAutopilotSettings([inFront] { *inFront = true; }, [inFront] { *inFront = true; });
        } else {
            const struct {
                irr::gui::IGUIElement* button;
                irr::gui::IGUIElement* box;
                double step;
            } steps[] = {{rollMinusButton, rollEdit, -1.0},   {rollPlusButton, rollEdit, 1.0},
                         {pitchMinusButton, pitchEdit, -1.0}, {pitchPlusButton, pitchEdit, 1.0},
                         {yawMinusButton, yawEdit, -1.0},     {yawPlusButton, yawEdit, 1.0}};
            for (const auto& s : steps) {
                if (!s.button || caller != s.button) continue;
                putNumber(s.box, numberIn(s.box) + s.step);
                editsChanged = true;
            }
        }
    };
    // The end of the device leaves the angles neither stored nor reverted.
    while (running && device->run()) {
        // The edit boxes and the service: while the pilot edits (or a button
        // changed a box), the boxes set the service's angles every frame;
        // otherwise the boxes follow the service.
        const irr::core::vector3d<double> angles = fusion->getInstallationCalibration();
        const Matrix3x3 installation = installationMatrix(angles);
        irr::gui::IGUIElement* focus = guiEnvironment->getFocus();
        if (editsChanged || (focus && (focus == pitchEdit || focus == yawEdit || focus == rollEdit))) {
            const irr::core::vector3d<double> edited = editedAngles();
            double values[3] = {edited.X, edited.Y, edited.Z};
            fusion->OnCalibrationEvent(ISensorFusion::SET_INSTALLATION_ANGLES, values, 3);
        } else {
            putNumber(pitchEdit, angles.X);
            putNumber(yawEdit, angles.Y);
            putNumber(rollEdit, angles.Z);
        }

        // Gravity in the device's own axes: the service's acceleration with
        // the installation taken back out.
        irr::core::vector3d<double> a(0.0, 0.0, 0.0);
        if (auto* acc = dynamic_cast<Acceleration_Data*>(fusion->getData(ISensorData::ACCELERATION)))
            a = installation.getTranspose() * irr::core::vector3d<double>(acc->x, acc->y, acc->z);
        accSamples.addSample(a, getSecs());
        gravity = InstallationGravity::of(accSamples.calcLastValueBlured());
        if (accText) accText->setText(gravity.text().c_str());
        editsChanged = false;

        // The pilot's input, the panels first; the sensors keep running, so the instruments move.
        irr::SEvent event;
        while (host->takeEvent(event)) onEvent(event);
        if (*gyroAnswer != NO_ANSWER) {
            *inFront = true;
            if (*gyroAnswer == YES) fusion->OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);
            *gyroAnswer = NO_ANSWER;
            gyroCalibBox = nullptr;
        }
        host->pollSensors();
        // A screen change waits for the resize lock: the layout was made for
        // the screen that is going, so back to the stored angles and out.
        if (host->yieldAndUpdate() != 0 && running) {
            revert();
            running = false;
        }
        host->drawDialogFrame([&] {
            if (*inFront) drawCalibrationView();
        });
        delay(kFramePauseMs);
    }

    if (calibWindow) calibWindow->setVisible(false);
    guiEnvironment->setFocus(guiEnvironment->getRootGUIElement());
    if (events && events->getBackButton() == cancel) events->setBackButton(previousBack);
    host->dropResizeLock();
    return true;
}

void FlightStateIMU::showGyroRateQuestion() {
    Skin* skin = app->skin();
    const int confirmation = skin ? skin->getButtonStyle(std::string("confirmation")) : -1;
    const int cancellation = skin ? skin->getButtonStyle(std::string("cancellation")) : -1;
    gyroCalibBox = new CMBox(device, gyroRateQuestionText, 0.75f, 0.75f, L"Yes", L"No", confirmation, cancellation,
                             true, irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
}

void FlightStateIMU::drawCalibrationView() {
    if (!videoDriver) return;
    const irr::core::recti whole(0, 0, screenWidth, screenHeight);
    const irr::s32 w = tabletViewRect.getWidth();
    const irr::s32 h = tabletViewRect.getHeight();
    if (w > 0 && h > 0) {
        videoDriver->setViewPort(tabletViewRect);
        if (Drawer2D* drawer = app->getDrawer(); drawer && cockpitTexture)
            drawer->draw(cockpitTexture, irr::core::vector2d<irr::s32>(0, 0), irr::core::dimension2d<irr::s32>(w, h),
                         0.0f, irr::core::vector2d<irr::f32>(0.0f, 0.0f));
        if (tabletNode && camera && sceneManager) {
            // The engine turns row vectors: its matrix is the transpose of
            // ours, and its Euler angles are taken from that matrix.
            const Matrix3x3 turned = installationMatrix(editedAngles());
            tabletNode->setRotation(Matrix3x32Matrix4x4(turned).getRotationDegrees());
            irr::scene::ICameraSceneNode* previous = sceneManager->getActiveCamera();
            camera->setAspectRatio(static_cast<irr::f32>(w) / static_cast<irr::f32>(h));
            sceneManager->setActiveCamera(camera);
            tabletNode->setVisible(true);
            const irr::u32 now = device->getTimer()->getTime();
            camera->OnAnimate(now);
            tabletNode->OnAnimate(now);
            // Rendered here, not registered: the scene's own pass must not draw it again.
            camera->render();
            tabletNode->render();
            tabletNode->setVisible(false);
            sceneManager->setActiveCamera(previous);
        }
    }
    if (attitudeIndicator && attitudePortRect.getWidth() > 0) attitudeIndicator->render(attitudePortRect);
    if (compass && compassPortRect.getWidth() > 0) compass->render(compassPortRect);
    videoDriver->setViewPort(whole);
}
