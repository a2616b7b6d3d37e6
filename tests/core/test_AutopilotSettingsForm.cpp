// The autopilot settings form as a sensor opens it: hosted in the GUI while
// the program's frame loop runs, closed with clicks the device posts. Ok
// re-reads the settings (every slot's timing starts again), saves the file and
// calls the sensor's caller back; Cancel changes nothing.
#include "panels/PanelTestSupport.h"

#include "core/ContextSensorManagerHost.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "sensors/links/StubAutopilotSensor.h"
#include "sensors/manager/QuietSensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/links/DozOzeSensor.h"
#include "sensors/links/DozOzeSensorFactory.h"
#include "support/FormRobot.h"
#include "support/LoopbackConnect.h"
#include "support/LoopbackPorts.h"

#include <filesystem>

namespace {

class AutopilotSettingsFormTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        AutopilotEnvironment env;
        env.sources = autopilotSourcesOf(context);
        env.secs = [this] { return now; };
        sensor = std::make_unique<StubAutopilotSensor>(&factory, -1.0, env);
        file = context->getPath("data/autopilotConfig.ini");
        settings().set(factory.getName(), "GPRMB.sendPeriod", "3");
        settings().set("Another device", "GPRMC.enabled", "0");
        now = 5.0;
        sensor->Update();
        robot = new FormRobot(device);
    }
    void TearDown() override {
        sensor.reset();
        PanelShellTest::TearDown();
    }
    IniFile& settings() { return *context->sensorManager()->getAutopilotConfig(); }
    // Frames of the program's loop until the form has closed (and its host gone).
    void runUntilClosed() {
        for (int i = 0; i < 200 && !(oks + cancels) && device->run(); ++i) device->getGUIEnvironment()->drawAll();
        for (int i = 0; i < 3; ++i) device->getGUIEnvironment()->drawAll();
    }
    static BeautifulCheckBox* checkBox(FormRobot& r, size_t n) {
        std::vector<BeautifulCheckBox*> boxes;
        for (irr::gui::IGUIElement* e : r.visible(irr::gui::EGUIET_ELEMENT))
            if (auto* c = dynamic_cast<BeautifulCheckBox*>(e)) boxes.push_back(c);
        return n < boxes.size() ? boxes[n] : nullptr;
    }
    // The send period box of a slot: the form's number boxes of kind DOUBLE in row order.
    static irr::gui::IGUIElement* periodBox(FormRobot& r, size_t slot) {
        std::vector<irr::gui::IGUIElement*> boxes;
        for (irr::gui::IGUIElement* b : r.visible(irr::gui::EGUIET_EDIT_BOX))
            if (b->getID() == -2) boxes.push_back(b);
        return slot < boxes.size() ? boxes[slot] : nullptr;
    }
    // Switches GPRMC off and types a GPRMB period of 2.5 (where the form shows 3).
    void changeTwoRows() {
        robot->then([](FormRobot& r) { r.click(checkBox(r, 0)); }).then([](FormRobot& r) {
            irr::gui::IGUIElement* b = periodBox(r, 1);
            if (!b) return;
            const irr::core::rect<irr::s32> area = b->getAbsolutePosition();
            r.clickAt({area.LowerRightCorner.X - 4, area.getCenter().Y});
            r.type(std::wstring(10, L'\b') + L"2.5\r");
        });
    }
    void open() {
        sensor->editAutopilotSettings([this] { ++oks; }, [this] { ++cancels; });
    }

    NamedSensorFactory factory{"Test autopilot device"};
    std::unique_ptr<StubAutopilotSensor> sensor;
    std::string file;
    FormRobot* robot = nullptr;
    double now = 0.0;
    int oks = 0;
    int cancels = 0;
};

} // namespace

TEST_F(AutopilotSettingsFormTest, OkReReadsSavesTheFileAndCallsBack) {
    ASSERT_EQ(sensor->sentenceSettings[ASensorWithAutopilot::GPRMC].lastSent, 5.0);
    changeTwoRows();
    robot->then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    open();
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing saved while the form is open";
    runUntilClosed();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(sensor->sentenceSettings[ASensorWithAutopilot::GPRMC].enabled);
    EXPECT_EQ(sensor->sentenceSettings[ASensorWithAutopilot::GPRMB].sendPeriod, 2.5);
    for (const AutopilotSentenceSetting& s : sensor->sentenceSettings) EXPECT_EQ(s.lastSent, 0.0) << "read again";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(TempDir::read(file), settings().toString()) << "the file holds the settings in memory";
    const IniFile saved(file);
    EXPECT_EQ(saved.get(factory.getName(), "GPRMC.enabled"), "0");
    EXPECT_EQ(saved.get(factory.getName(), "GPRMB.sendPeriod"), "2.5");
    EXPECT_EQ(saved.get(factory.getName(), "useNonIntegerCourseValues"), "1");
    EXPECT_EQ(saved.get("Another device", "GPRMC.enabled"), "0") << "other sections kept";
}

TEST_F(AutopilotSettingsFormTest, CancelChangesNothing) {
    const std::string before = settings().toString();
    changeTwoRows();
    robot->then([](FormRobot& r) { r.click(r.formButton(L"Cancel")); });
    open();
    runUntilClosed();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(oks, 0);
    EXPECT_TRUE(sensor->sentenceSettings[ASensorWithAutopilot::GPRMC].enabled);
    EXPECT_EQ(sensor->sentenceSettings[ASensorWithAutopilot::GPRMB].sendPeriod, 3.0);
    EXPECT_EQ(sensor->sentenceSettings[ASensorWithAutopilot::GPRMC].lastSent, 5.0) << "timing untouched";
    EXPECT_EQ(settings().toString(), before);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(AutopilotSettingsFormTest, AnOkAfterTheSensorIsGoneStillSaves) {
    changeTwoRows();
    robot->then([this](FormRobot& r) {
        sensor.reset(); // the sensor set-up was loaded anew meanwhile
        r.click(r.formButton(L"Ok"));
    });
    open();
    runUntilClosed();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(IniFile(file).get(factory.getName(), "GPRMC.enabled"), "0");
}

TEST(AutopilotSettingsFormStandalone, WithoutAHostWithFormsNothingOpens) {
    NamedSensorFactory factory{"Test autopilot device"};
    QuietSensorManagerHost host;
    SensorManager sensors(&host);
    AutopilotEnvironment env;
    env.sources.sensors = &sensors;
    StubAutopilotSensor sensor(&factory, -1.0, env);
    int calls = 0;
    sensor.editAutopilotSettings([&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    StubAutopilotSensor alone(&factory);
    alone.editAutopilotSettings([&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
}

// The Dozoze sensor's "A/P" button: the same form, its first row the sensor's
// own "Enable Autopilot" switch, which Ok saves and the sensor takes at once.
TEST_F(AutopilotSettingsFormTest, TheDozozeAutopilotButtonEditsItsEnableSwitch) {
    DozOzeLinkSettings link = DozOzeLinkSettings::product();
    link.addresses = {{"127.0.0.1", freeTcpPort()}}; // nothing listens: never connected
    link.connect = loopbackOnlyConnect;
    DozOzeSensorFactory dozoze(linkEnvironmentOf(context), link);
    std::unique_ptr<DozOzeSensor> autopilot(static_cast<DozOzeSensor*>(dozoze.Create()));
    EXPECT_STREQ(autopilot->getCalibLabelOverride(), L"A/P");
    ASSERT_TRUE(autopilot->isAutopilotEnabled());
    bool labelled = false;
    robot->then([&](FormRobot& r) {
        // The first row's label, on the row's own element or on the switch.
        for (irr::gui::EGUI_ELEMENT_TYPE type : {irr::gui::EGUIET_STATIC_TEXT, irr::gui::EGUIET_ELEMENT})
            for (irr::gui::IGUIElement* e : r.visible(type))
                labelled = labelled || std::wstring(e->getText()).find(L"Enable Autopilot") != std::wstring::npos;
        r.click(checkBox(r, 0));
    });
    robot->then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    EXPECT_TRUE(autopilot->OnCalibrate());
    for (int i = 0; i < 200 && device->run() && std::filesystem::exists(file) == false; ++i)
        device->getGUIEnvironment()->drawAll();
    EXPECT_TRUE(labelled) << "the switch's row";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(IniFile(file).get(dozoze.getName(), "apEnabled"), "0");
    EXPECT_FALSE(autopilot->isAutopilotEnabled()) << "read again after Ok";
}
