// The source chooser of the internal-sensors sensor: the report of the
// device's sensors, and every button of the modal screen that Update runs
// while the sensor has no service. The pilot's taps are posted to the device
// from inside the loop, frame by frame; the probe's answer comes through its
// test seam.
#include "FlightStateIMUTestSupport.h"

#include <IGUIButton.h>
#include <IGUIStaticText.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cstdio>

#include "fusion/sensor/InternalSensorAvailability.h"
#include "fusion/sensor/SensorSourceChooser.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/CMBox.h"
#include "gui/docs/CHyperTextElement.h"
#include "panels/ManualWindow.h"
#include "panels/PanelManager.h"
#include "sensors/manager/InternalSensorPresets.h"
#include "support/FrameHook.h"
#include "support/InputEvents.h"
#include "support/TempDir.h"

namespace {

using irr::gui::IGUIElement;

IGUIElement* findByText(IGUIElement* from, const std::wstring& text) {
    for (IGUIElement* child : from->getChildren()) {
        if (child->getType() == irr::gui::EGUIET_BUTTON && text == child->getText()) return child;
        if (IGUIElement* e = findByText(child, text)) return e;
    }
    return nullptr;
}

void collectBoxes(IGUIElement* from, std::vector<std::wstring>& texts) {
    for (IGUIElement* child : from->getChildren()) {
        if (auto* box = dynamic_cast<CMBox*>(child)) texts.push_back(box->getTextElement()->getText());
        collectBoxes(child, texts);
    }
}

const std::wstring kAllThere =
    L"Raw Gyroscope:         available\nRaw Accelerometer:     available\nRaw Magnetometer:      available\n"
    L"GPS / GNSS:        available";

TEST(SensorSourceReport, PiecesAndColourFollowTheFlags) {
    const irr::video::SColor green(255, 0, 255, 0), red(255, 255, 0, 0);
    struct Case {
        InternalSensorSet found;
        bool rawGyro;
        std::wstring text;
        bool green;
    };
    const Case cases[] = {
        {{true, true, true, true}, true, kAllThere, true},
        // Pre-calibrated rates: no "Raw " before the gyroscope, still all there.
        {{true, true, true, true}, false,
         L"Gyroscope:         available\nRaw Accelerometer:     available\nRaw Magnetometer:      available\n"
         L"GPS / GNSS:        available",
         true},
        // Without a gyroscope the prefix stays, whatever the platform says.
        {{false, true, true, true}, false,
         L"Raw Gyroscope:     not available\nRaw Accelerometer:     available\nRaw Magnetometer:      available\n"
         L"GPS / GNSS:        available",
         false},
        {{true, false, true, true}, true,
         L"Raw Gyroscope:         available\nRaw Accelerometer: not available\nRaw Magnetometer:      available\n"
         L"GPS / GNSS:        available",
         false},
        {{true, true, false, true}, true,
         L"Raw Gyroscope:         available\nRaw Accelerometer:     available\nRaw Magnetometer:  not available\n"
         L"GPS / GNSS:        available",
         false},
        {{true, true, true, false}, true,
         L"Raw Gyroscope:         available\nRaw Accelerometer:     available\nRaw Magnetometer:      available\n"
         L"GPS / GNSS:    not available",
         false},
        {{false, false, false, false}, true,
         L"Raw Gyroscope:     not available\nRaw Accelerometer: not available\nRaw Magnetometer:  not available\n"
         L"GPS / GNSS:    not available",
         false},
    };
    for (const Case& c : cases) {
        const SensorSourceReport r = sensorSourceReport(c.found, c.rawGyro);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.allAvailable, c.green);
        EXPECT_EQ(r.colour.color, (c.green ? green : red).color);
    }
}

class SensorSourceChooserTest : public FlightStateIMUTest {
protected:
    void SetUp() override {
        FlightStateIMUTest::SetUp();
        home.write("media/GUI/sensorchoose.gui",
                   TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/sensorchoose.gui"));
        setSensors({true, true, true, true});
    }
    void TearDown() override {
        FlightStateIMUTest::TearDown();
        setInternalSensorAvailabilityForTesting(nullptr);
    }
    void setSensors(const InternalSensorSet& s) { setInternalSensorAvailabilityForTesting(&s); }
    IGUIElement* root() { return device->getGUIEnvironment()->getRootGUIElement(); }

    // Each frame of the chooser: what it shows, then the frame's step.
    struct Seen {
        std::wstring result, states;  // the report's names and, in a column of its own, their states
        irr::core::recti resultBox, statesBox;
        int namesWidth = 0;
        bool sameFont = false;
        irr::video::SColor colour;
        std::vector<std::wstring> boxes;
        int frames = 0;
    };
    // Runs Update of a sensor without a service; step(frame) acts on the frames.
    void run(std::function<void(int)> step) {
        make(FlightStateIMU::ASK_USER);
        new FrameHook(device->getGUIEnvironment(), [this, step](int frame) {
            seen.frames = frame;
            if (IGUIElement* text = findText(root())) {
                seen.result = text->getText();
                seen.resultBox = text->getAbsolutePosition();
                seen.colour = static_cast<irr::gui::IGUIStaticText*>(text)->getOverrideColor();
                seen.namesWidth = static_cast<int>(
                    static_cast<irr::gui::IGUIStaticText*>(text)->getActiveFont()->getDimension(text->getText()).Width);
                // The states: the report's next text beside it.
                for (IGUIElement* sibling : text->getParent()->getChildren())
                    if (sibling != text && sibling->getType() == irr::gui::EGUIET_STATIC_TEXT &&
                        std::wstring(sibling->getText()).find(L"available") != std::wstring::npos) {
                        seen.states = sibling->getText();
                        seen.statesBox = sibling->getAbsolutePosition();
                        auto* names = static_cast<irr::gui::IGUIStaticText*>(text);
                        auto* states = static_cast<irr::gui::IGUIStaticText*>(sibling);
                        // One font and one way of breaking lines: rows of one height in both columns.
                        seen.sameFont = states->getActiveFont() == names->getActiveFont() &&
                                        states->isWordWrapEnabled() == names->isWordWrapEnabled();
                    }
            }
            seen.boxes.clear();
            collectBoxes(root(), seen.boxes);
            if (frame > 40) device->closeDevice();  // a chooser that never closes
            step(frame);
        });
        EXPECT_FALSE(sensor->Update());
    }
    // The report: the static text that starts with the gyroscope line.
    IGUIElement* findText(IGUIElement* from) {
        for (IGUIElement* child : from->getChildren()) {
            if (child->getType() == irr::gui::EGUIET_STATIC_TEXT &&
                std::wstring(child->getText()).find(L"Gyroscope:") != std::wstring::npos)
                return child;
            if (IGUIElement* e = findText(child)) return e;
        }
        return nullptr;
    }
    void click(const std::wstring& button) {
        IGUIElement* b = findByText(root(), button);
        ASSERT_NE(b, nullptr) << "no button " << std::string(button.begin(), button.end());
        device->postEventFromUser(buttonClickEvent(b));
    }

    Seen seen;
};

TEST_F(SensorSourceChooserTest, InternalSensorsWithAllThereMakeTheServiceWithAttitude) {
    run([this](int frame) {
        if (frame == 2) click(L"Tablet/Phone sensors (AHRS)");
    });
    // The report in two columns, the states lined up right of the widest name on the same rows.
    EXPECT_EQ(seen.result, L"Raw Gyroscope:\nRaw Accelerometer:\nRaw Magnetometer:\nGPS / GNSS:");
    EXPECT_EQ(seen.states, L"available\navailable\navailable\navailable");
    EXPECT_GE(seen.statesBox.UpperLeftCorner.X, seen.resultBox.UpperLeftCorner.X + seen.namesWidth);
    EXPECT_EQ(seen.statesBox.UpperLeftCorner.Y, seen.resultBox.UpperLeftCorner.Y);
    EXPECT_EQ(seen.statesBox.LowerRightCorner.Y, seen.resultBox.LowerRightCorner.Y);
    EXPECT_TRUE(seen.sameFont) << "rows of one height in both columns";
    EXPECT_EQ(seen.colour.color, irr::video::SColor(255, 0, 255, 0).color);
    ASSERT_EQ(fakes.internal.size(), 1u);
    const InternalFusionArguments& a = fakes.internal[0];
    EXPECT_TRUE(a.attitudeEnabled);
    EXPECT_TRUE(a.askGNSSSource) << "the service asks where the GPS comes from";
    EXPECT_FALSE(a.externalGNSS);
    EXPECT_EQ(a.calibrationFile, context->getPath("data/calibration.ini"));
    EXPECT_EQ(sensor->getConfigMode(), FlightStateIMU::INTERNAL_AHRS);
    EXPECT_TRUE(sensor->isAhrsEnabled());
    EXPECT_NE(sensor->getSensorFusion(), nullptr);
    EXPECT_TRUE(fakes.probeSpeeds.empty());
    std::vector<std::wstring> left;
    collectBoxes(root(), left);
    EXPECT_TRUE(left.empty()) << "raw rates: no warning";
    EXPECT_EQ(findByText(root(), L"Tablet/Phone sensors (AHRS)"), nullptr) << "the chooser is gone";
}

TEST_F(SensorSourceChooserTest, PreCalibratedRatesWarnBeforeTheServiceStarts) {
    fakes.rawGyro = false;
    run([this](int frame) {
        if (frame == 2) click(L"Tablet/Phone sensors (AHRS)");
    });
    EXPECT_EQ(seen.result.rfind(L"Gyroscope:\n", 0), 0u);
    std::vector<std::wstring> left;
    collectBoxes(root(), left);
    EXPECT_EQ(left, std::vector<std::wstring>{SensorSourceChooser::preCalibratedGyroText});
    EXPECT_EQ(fakes.internal.size(), 1u);
}

TEST_F(SensorSourceChooserTest, InternalSensorsAreRefusedWithAnyMissingButGpsOnlyIsTaken) {
    setSensors({true, true, false, true});
    run([this](int frame) {
        if (frame == 2) click(L"Tablet/Phone sensors (AHRS)");
        if (frame == 4) {
            EXPECT_EQ(seen.boxes, std::vector<std::wstring>{SensorSourceChooser::missingSensorsText});
            EXPECT_TRUE(fakes.internal.empty()) << "refused";
            click(L"Tablet/Phone GPS only (no attitude)");
        }
    });
    EXPECT_EQ(seen.colour.color, irr::video::SColor(255, 255, 0, 0).color);
    ASSERT_EQ(fakes.internal.size(), 1u);
    EXPECT_FALSE(fakes.internal[0].attitudeEnabled);
    EXPECT_TRUE(fakes.internal[0].askGNSSSource);
    EXPECT_EQ(sensor->getConfigMode(), FlightStateIMU::INTERNAL_AHRS);
    EXPECT_FALSE(sensor->isAhrsEnabled());
}

TEST_F(SensorSourceChooserTest, TheBoxIsTakenWhenItAnswersAndTheChooserStaysWhenNot) {
    fakes.boxAnswers = false;
    run([this](int frame) {
        if (frame == 2) click(L"Veltrin sensor box");
        if (frame == 4) {
            EXPECT_EQ(fakes.probeSpeeds.size(), 1u);
            EXPECT_TRUE(fakes.radioAddresses.empty()) << "no radio client without a box";
            fakes.boxAnswers = true;
            click(L"Veltrin sensor box");
        }
    });
    EXPECT_EQ(fakes.probeSpeeds.size(), 2u);
    EXPECT_DOUBLE_EQ(fakes.probeSpeeds.back(), sensor->getFallbackSpeed());
    EXPECT_EQ(sensor->getConfigMode(), FlightStateIMU::VELTRIN);
    EXPECT_NE(sensor->getSensorFusion(), nullptr);
    EXPECT_TRUE(fakes.internal.empty());
    EXPECT_EQ(fakes.radioAddresses, std::vector<std::string>{"127.0.0.7"}) << "the radios of the box that answered";
    ASSERT_NE(sensor->getRadioClient(), nullptr);
    EXPECT_EQ(context->sensorManager()->getActiveRadioManager(), sensor->getRadioClient());
}

TEST_F(SensorSourceChooserTest, WifiAndTheShopPageAreOpenedAndTheChooserStays) {
    run([this](int frame) {
        if (frame == 2) click(L"Wi-Fi settings");
        if (frame == 3) click(L"Get a Veltrin");
        if (frame == 5) device->closeDevice();
    });
    EXPECT_EQ(fakes.wifiSettingsOpened, 1);
    EXPECT_EQ(fakes.urlsOpened, std::vector<std::string>{MirdanZedozudiVeltrinConfig::productPageURL});
    EXPECT_GE(seen.frames, 5) << "the chooser stayed";
    EXPECT_EQ(sensor->getSensorFusion(), nullptr);
    EXPECT_TRUE(fakes.internal.empty());
}

// Help opens the manual at the accuracy page over the chooser and waits for
// its "Ok"; the chooser is still there afterwards and takes a choice.
TEST_F(SensorSourceChooserTest, HelpOpensTheAccuracyPageAndTheChooserStays) {
    home.write("media/doc/index.hti", "The manual's start page.");
    home.write("media/doc/Accuracy.hti",
               TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/media/doc/Accuracy.hti"));
    PanelManager* panels = context->panelManager();
    ASSERT_NE(panels, nullptr);
    panels->initScreenRelated();
    ASSERT_NE(panels->getManual().text(), nullptr);
    ManualWindow& manual = panels->getManual();
    std::string pageShown;
    bool chooserBehind = false;
    int okFrame = -1;
    run([&](int frame) {
        // The shell built for the manual has buttons of its own: the chooser's Help is the box button's sibling.
        if (frame == 2) {
            IGUIElement* box = findByText(root(), L"Veltrin sensor box");
            ASSERT_NE(box, nullptr);
            IGUIElement* help = findByText(box->getParent(), L"Help");
            ASSERT_NE(help, nullptr);
            device->postEventFromUser(buttonClickEvent(help));
        }
        if (okFrame < 0 && manual.isVisible()) {
            pageShown = manual.text()->getDocument().getCurrentFile();
            chooserBehind = findByText(root(), L"Tablet/Phone GPS only (no attitude)") != nullptr;
            IGUIElement* ok = findByText(manual.text()->getParent(), L"Ok");
            ASSERT_NE(ok, nullptr);
            device->postEventFromUser(buttonClickEvent(ok));
            okFrame = frame;
        }
        if (okFrame > 0 && frame == okFrame + 2) {
            EXPECT_FALSE(manual.isVisible()) << "Ok closed the manual";
            click(L"Tablet/Phone GPS only (no attitude)");
        }
    });
    EXPECT_EQ(pageShown, "Accuracy.hti");
    EXPECT_TRUE(chooserBehind);
    EXPECT_GT(okFrame, 2);
    ASSERT_EQ(fakes.internal.size(), 1u) << "the chooser took a choice after the manual";
    EXPECT_FALSE(fakes.internal[0].attitudeEnabled);
    EXPECT_FALSE(manual.isVisible());
}

TEST_F(SensorSourceChooserTest, TheBackKeyActsAsTheInternalSensorsButton) {
    run([this](int frame) {
        if (frame == 2) {
            device->postEventFromUser(keyDownEvent(kKeyBrowserBack));
            irr::SEvent up = keyDownEvent(kKeyBrowserBack);
            up.KeyInput.PressedDown = false;
            device->postEventFromUser(up);
        }
    });
    ASSERT_EQ(fakes.internal.size(), 1u);
    EXPECT_TRUE(fakes.internal[0].attitudeEnabled);
}

TEST_F(SensorSourceChooserTest, AScreenChangeClosesWithoutAChoiceAndTheNextUpdateRebuildsIt) {
    run([this](int frame) {
        if (frame == 2) device->getVideoDriver()->OnResize(irr::core::dimension2du(720, 1280));
    });
    EXPECT_LT(seen.frames, 10);
    EXPECT_EQ(sensor->getSensorFusion(), nullptr);
    EXPECT_TRUE(fakes.internal.empty());
    EXPECT_EQ(findByText(root(), L"Veltrin sensor box"), nullptr) << "nothing of the old layout is left";

    new FrameHook(device->getGUIEnvironment(), [this](int frame) {
        if (frame == 2) click(L"Tablet/Phone GPS only (no attitude)");
    });
    EXPECT_FALSE(sensor->Update());
    EXPECT_EQ(fakes.internal.size(), 1u);
}

}  // namespace

namespace {

TEST_F(SensorSourceChooserTest, WithoutItsLayoutTheChooserDoesNotHoldTheScreen) {
    std::remove(home.path("media/GUI/sensorchoose.gui").c_str());
    make(FlightStateIMU::ASK_USER);
    const size_t before = root()->getChildren().size();
    EXPECT_FALSE(sensor->Update()) << "returns at once";
    EXPECT_EQ(sensor->getSensorFusion(), nullptr);
    EXPECT_NE(std::find(fakes.log.begin(), fakes.log.end(),
                        "The source chooser's layout is missing or incomplete: no choice is offered."),
              fakes.log.end());
    EXPECT_EQ(root()->getChildren().size(), before) << "no window is left behind";
}

}  // namespace
