// The offer of sensor presets at start-up: "autoSensors" of the built-in
// settings file decides, with the configured sensors; when it is offered, the
// chooser runs on the context's own event queue and, with nothing configured,
// opens the welcome document in its AML box.
#include "StartUpFixture.h"

#include "core/EventReceiver.h"
#include "core/StartUp.h"
#include "panels/Skin.h"
#include "sensors/devices/HWInputManager.h"
#include "sensors/manager/SensorManager.h"
#include "support/AMLBoxes.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"

#include <irrlicht.h>

namespace {

TEST(BuiltInSettings, AutoSensorsIsADecimalNumberAndMissingMeansAsk) {
    struct Case {
        const char* file;  // null: no file
        bool autoSelect;
    };
    const Case cases[] = {
        {nullptr, false},
        {"", false},
        {"autoSensors = 1\n", true},
        {"autoSensors = 2\n", true},
        {"autoSensors = 0\n", false},
        {"autoSensors = yes\n", false},
        {"autoSensors = 1x\n", true},
        {"[device]\nautoSensors = 1\n", false},  // only the unnamed section counts
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.file) dir.write("data/builtInConfig.ini", c.file);
        const HWInputManager device(dir.path("data/builtInConfig.ini"));
        EXPECT_EQ(device.shouldAutoSelectPreviousSensors(), c.autoSelect) << (c.file ? c.file : "no file");
        // With a sensor configured, the offer follows the setting alone.
        IniFile config;
        config.setFromString("SensorCount = 2\n");
        EXPECT_EQ(shouldOfferSensorPresets(device.shouldAutoSelectPreviousSensors(), &config), !c.autoSelect);
    }
}

// A full start-up on the null device with the offer as the pilot gets it.
class SensorOfferTest : public StartUpTest {
protected:
    void SetUp() override {
        StartUpTest::SetUp();
        Context::keepSensorsWithoutOffer = false;
    }
    // Starts; while the chooser is shown, notes what it shows and presses "Use Last Settings".
    void startAndLeaveTheChooser() {
        progress.onStep = [this](Context& c) {
            if (hooked || !c.sensorManager() || !c.getEventReceiver()) return;
            hooked = true;
            new FrameHook(device->getGUIEnvironment(), [this, &c](int) {
                const SensorManager::ChooserScreen* screen = c.sensorManager()->getChooserScreen();
                if (!screen || pressed) return;
                pressed = true;
                ++chooserRuns;
                if (AMLBox* box = findAMLBox(device->getGUIEnvironment())) {
                    welcomeFile = box->getFile();
                    welcomeButtonStyle = box->getButton()->getID();
                }
                irr::SEvent click{};
                click.EventType = irr::EET_GUI_EVENT;
                click.GUIEvent.Caller = screen->useLastButton;
                click.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
                c.getEventReceiver()->OnEvent(click);
            });
        };
        start(true);
    }
    bool hooked = false;
    bool pressed = false;
    int chooserRuns = 0;
    std::string welcomeFile;
    irr::s32 welcomeButtonStyle = -1;
};

const char* const kConfigured = "major = 3\nminor = 2\nPanelCount = 0\nSensorCount = 2\n[S1]\nFactoryIndex = 999\n";

TEST_F(SensorOfferTest, ASetUpWithASensorIsKeptWhenTheDeviceSaysSo) {
    writeConfig(kConfigured);
    home.write("data/builtInConfig.ini", "autoSensors = 1\n");
    startAndLeaveTheChooser();
    EXPECT_EQ(chooserRuns, 0);
    EXPECT_EQ(readConfig(), kConfigured);
}

TEST_F(SensorOfferTest, WithoutTheBuiltInSettingsThePresetsAreOfferedAndLastSettingsSaveNothing) {
    writeConfig(kConfigured);
    startAndLeaveTheChooser();
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(welcomeFile, "") << "a configured sensor: no welcome";
    EXPECT_EQ(readConfig(), kConfigured);
    EXPECT_EQ(context->sensorManager()->getChooserScreen(), nullptr);
}

TEST_F(SensorOfferTest, NothingConfiguredOffersThePresetsWithTheWelcomeDocumentEvenWhenKept) {
    writeConfig("major = 3\nminor = 2\nPanelCount = 0\nSensorCount = 1\n");
    home.write("data/builtInConfig.ini", "autoSensors = 1\n");
    startAndLeaveTheChooser();
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(welcomeFile, context->getPath("media/amlDoc/welcome.aml"));
    EXPECT_EQ(welcomeButtonStyle, context->skin()->getButtonStyle(std::string("confirmation")));
}

}  // namespace
