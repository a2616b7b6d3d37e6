// The gyro-calibration prompt of the internal-sensors sensor, a modal loop
// inside Update: shown once in the sensor's life, when the fusion first runs
// with attitude and no gyro rate calibration was done; "Calibrate now" starts
// the calibration once, "Cancel" never brings the prompt back. The pilot's
// taps are posted to the device from inside the loop, frame by frame.
#include "FlightStateIMUTestSupport.h"

#include <IGUIButton.h>
#include <IGUIStaticText.h>

#include "gui/widgets/CMBox.h"
#include "panels/Skin.h"
#include "support/FrameHook.h"
#include "support/InputEvents.h"
#include "util/utf8.h"

namespace {

using irr::gui::IGUIElement;

CMBox* findBox(IGUIElement* from) {
    for (IGUIElement* child : from->getChildren()) {
        if (auto* box = dynamic_cast<CMBox*>(child)) return box;
        if (CMBox* box = findBox(child)) return box;
    }
    return nullptr;
}

int countBoxes(IGUIElement* from) {
    int n = 0;
    for (IGUIElement* child : from->getChildren()) n += (dynamic_cast<CMBox*>(child) ? 1 : 0) + countBoxes(child);
    return n;
}

class FlightStateIMUPromptTest : public FlightStateIMUTest {
protected:
    IGUIElement* root() { return device->getGUIEnvironment()->getRootGUIElement(); }

    void tap(IGUIElement* e) {
        const irr::core::position2d<irr::s32> p = e->getAbsolutePosition().getCenter();
        device->postEventFromUser(mouseEvent(irr::EMIE_MOUSE_MOVED, p.X, p.Y, 0));
        device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y, irr::EMBSM_LEFT));
        device->postEventFromUser(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, p.X, p.Y, 0));
    }

    // A sensor whose service runs with attitude and no calibration done.
    void makeRunningAhrs() {
        fakes.fusion->running = true;
        fakes.fusion->gyroCalibrationDone = false;
        make(FlightStateIMU::INTERNAL_AHRS);
    }

    // What the prompt showed, seen from inside its loop on its second frame.
    struct Seen {
        int boxes = 0;
        std::wstring text;
        std::wstring positive, negative;
        int positiveStyle = -2, negativeStyle = -2;
        bool focused = false;
        // The text's and the buttons' room inside the box's window.
        irr::core::rect<irr::s32> window, textRect, positiveButton, negativeButton;
    };
    // Answers with the positive (true) or negative button on the second frame.
    FrameHook* answerOnSecondFrame(bool positive, Seen& seen) {
        return new FrameHook(device->getGUIEnvironment(), [this, positive, &seen](int frame) {
            if (frame != 2) return;
            CMBox* box = findBox(root());
            seen.boxes = countBoxes(root());
            if (!box) return;
            seen.text = box->getTextElement()->getText();
            seen.positive = box->getPositiveButton()->getText();
            seen.negative = box->getNegativeButton()->getText();
            seen.positiveStyle = box->getPositiveButton()->getID();
            seen.negativeStyle = box->getNegativeButton()->getID();
            seen.window = box->getWindow()->getAbsolutePosition();
            seen.textRect = box->getTextElement()->getAbsolutePosition();
            seen.positiveButton = box->getPositiveButton()->getAbsolutePosition();
            seen.negativeButton = box->getNegativeButton()->getAbsolutePosition();
            for (IGUIElement* f = device->getGUIEnvironment()->getFocus(); f; f = f->getParent())
                seen.focused = seen.focused || f == box;
            tap(positive ? static_cast<IGUIElement*>(box->getPositiveButton()) : box->getNegativeButton());
        });
    }
};

TEST_F(FlightStateIMUPromptTest, CalibrateNowStartsTheGyroRateCalibrationOnce) {
    makeRunningAhrs();
    Seen seen;
    FrameHook* hook = answerOnSecondFrame(true, seen);
    const size_t elements = root()->getChildren().size();
    EXPECT_TRUE(sensor->Update()) << "the service's answer";
    EXPECT_EQ(seen.boxes, 1);
    // The box shows the text without its closing line end.
    EXPECT_EQ(seen.text + L"\n", FlightStateIMU::calibrationPromptText);
    EXPECT_NE(seen.text.find(L"DO NOT TOUCH/MOVE YOUR DEVICE DURING CALIBRATION."), std::wstring::npos);
    EXPECT_EQ(seen.positive, L"Calibrate now");
    EXPECT_EQ(seen.negative, L"Cancel");
    EXPECT_EQ(seen.positiveStyle, context->skin()->getButtonStyle(std::string("confirmation")));
    EXPECT_EQ(seen.negativeStyle, context->skin()->getButtonStyle(std::string("cancellation")));
    EXPECT_TRUE(seen.focused);
    // The lines fill the box's width: two box margins (10 px each here) keep them clear of the skin's
    // frame on both sides, less the text distance the static text indents by itself.
    const irr::s32 dX = device->getGUIEnvironment()->getSkin()->getSize(irr::gui::EGDS_TEXT_DISTANCE_X);
    EXPECT_GE(seen.textRect.UpperLeftCorner.X - seen.window.UpperLeftCorner.X, 20 - dX);
    EXPECT_GE(seen.window.LowerRightCorner.X - seen.textRect.LowerRightCorner.X, 20 - dX);
    EXPECT_GE(seen.textRect.UpperLeftCorner.Y - seen.window.UpperLeftCorner.Y, 15);
    for (const auto& b : {seen.positiveButton, seen.negativeButton}) {
        EXPECT_TRUE(seen.window.isRectCollided(b) && b.UpperLeftCorner.X >= seen.window.UpperLeftCorner.X + 20 &&
                    b.LowerRightCorner.X <= seen.window.LowerRightCorner.X - 20 &&
                    b.LowerRightCorner.Y <= seen.window.LowerRightCorner.Y - 10)
            << "a button inside the padded box";
    }
    EXPECT_EQ(fakes.fusion->calibrationEvents,
              std::vector<ISensorFusion::CALIBRATION_EVENT>{ISensorFusion::GYRO_RATE_CALIBRATION});
    EXPECT_TRUE(sensor->wasCalibrationPromptShown());
    EXPECT_EQ(countBoxes(root()), 0) << "the prompt and its window are gone";
    EXPECT_EQ(root()->getChildren().size(), elements) << "nothing is left";

    // Still uncalibrated (the service's answer stays false): the prompt does not come back.
    const int frames = hook->frames;
    for (int i = 0; i < 3; ++i) sensor->Update();
    EXPECT_EQ(hook->frames, frames) << "no loop ran";
    EXPECT_EQ(fakes.fusion->calibrationEvents.size(), 1u);
}

TEST_F(FlightStateIMUPromptTest, CancelNeverBringsThePromptBack) {
    makeRunningAhrs();
    Seen seen;
    FrameHook* hook = answerOnSecondFrame(false, seen);
    EXPECT_TRUE(sensor->Update());
    EXPECT_EQ(seen.boxes, 1);
    EXPECT_TRUE(fakes.fusion->calibrationEvents.empty());
    EXPECT_EQ(countBoxes(root()), 0);
    const int frames = hook->frames;
    for (int i = 0; i < 3; ++i) sensor->Update();
    EXPECT_EQ(hook->frames, frames);
    EXPECT_TRUE(fakes.fusion->calibrationEvents.empty());
}

TEST_F(FlightStateIMUPromptTest, APromptOpenWhenTheDeviceStopsLeavesNothingBehind) {
    makeRunningAhrs();
    new FrameHook(device->getGUIEnvironment(), [this](int frame) {
        if (frame == 2) device->closeDevice();
    });
    sensor->Update();
    EXPECT_TRUE(fakes.fusion->calibrationEvents.empty());
    EXPECT_EQ(countBoxes(root()), 0);
    EXPECT_TRUE(sensor->wasCalibrationPromptShown());
}

TEST_F(FlightStateIMUPromptTest, ThePromptWaitsForTheFirstRunningUpdate) {
    fakes.fusion->running = false;
    fakes.fusion->gyroCalibrationDone = false;
    make(FlightStateIMU::EXT_GNSS_AND_AHRS);
    Seen seen;
    answerOnSecondFrame(true, seen);
    sensor->Update();
    EXPECT_FALSE(sensor->wasCalibrationPromptShown()) << "the service does not run yet";
    fakes.fusion->running = true;
    sensor->Update();
    EXPECT_TRUE(sensor->wasCalibrationPromptShown());
    EXPECT_EQ(seen.boxes, 1);
    EXPECT_EQ(fakes.fusion->calibrationEvents.size(), 1u);
}

}  // namespace
