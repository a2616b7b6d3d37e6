// The input device's "Built In Settings" form in the application's form loop:
// the serial ports it offers, Ok saving the file and reopening the port (which
// sends the lighting level again), Cancel leaving everything as it was.
#include "panels/PanelTestSupport.h"

#include "core/SensorSettingsForm.h"
#include "sensors/devices/HWInputManager.h"
#include "support/FormRobot.h"
#include "support/PtyPair.h"
#include "util/utf8.h"

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

class BuiltInSettingsFormTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        // The form lists the ports of a folder of the test's own: a link named like a serial device.
        std::filesystem::create_symlink(line.slavePath, ports.path("ttyUSB7"));
        ports.write("notAPort", "");
        robot = new FormRobot(device);
    }
    void TearDown() override {
        manager.reset();
        PanelShellTest::TearDown();
    }

    void startManager() {
        HWInputEnvironment environment;
        environment.configPath = context->getPath("data/builtInConfig.ini");
        environment.device = device;
        environment.drawer = context->getDrawer();
        environment.serialFolder = ports.path();
        environment.editSettings = [this](IniFile* file, const std::wstring& descriptor) {
            return runSensorSettingsForm(context, file, "", descriptor);
        };
        manager = std::make_unique<HWInputManager>(std::move(environment));
    }

    // What the device received meanwhile.
    std::string received() {
        std::string out;
        fcntl(line.master, F_SETFL, fcntl(line.master, F_GETFL) | O_NONBLOCK);
        char buffer[256];
        for (int i = 0; i < 100; ++i) {
            const ssize_t n = ::read(line.master, buffer, sizeof buffer);
            if (n > 0) out.append(buffer, static_cast<size_t>(n));
            else std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return out;
    }

    static irr::gui::IGUIComboBox* portChoice(FormRobot& r) {
        const auto boxes = r.visible(irr::gui::EGUIET_COMBO_BOX);
        return boxes.empty() ? nullptr : static_cast<irr::gui::IGUIComboBox*>(boxes[0]);
    }

    PtyPair line;
    TempDir ports;
    FormRobot* robot = nullptr;
    std::unique_ptr<HWInputManager> manager;
};

} // namespace

TEST_F(BuiltInSettingsFormTest, OkSavesTheFileAndReopensThePort) {
    startManager();
    const std::string path = context->getPath("data/builtInConfig.ini");
    std::vector<std::wstring> offered;
    size_t checkBoxes = 0;
    robot
        ->then([&](FormRobot& r) {
            irr::gui::IGUIComboBox* choice = portChoice(r);
            ASSERT_NE(choice, nullptr);
            for (irr::u32 i = 0; i < choice->getItemCount(); ++i) offered.push_back(choice->getItem(i));
            choice->setSelected(1);
            checkBoxes = r.visible(irr::gui::EGUIET_CHECK_BOX).size();
        })
        .then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    testing::internal::CaptureStdout();
    manager->edit();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"None", convertUtf8ToWString(ports.path("ttyUSB7"))}));
    EXPECT_NE(out.find("found serial port: " + ports.path("ttyUSB7") + "\n"), std::string::npos);
    ASSERT_TRUE(std::filesystem::exists(path));
    const IniFile saved(path);
    EXPECT_EQ(saved.get("", "serialPort"), ports.path("ttyUSB7"));
    EXPECT_EQ(saved.get("", "autoSensors"), "0");
    EXPECT_EQ(saved.get("", "autoTurnOff"), "0");
    EXPECT_EQ(saved.get("", "shutdownForExit"), "0");
    EXPECT_EQ(received(), "$BRLED,65*72\r\n") << "the port opened and told the level";

    // Ok without a change saves again and sends the level again.
    std::filesystem::remove(path);
    manager->setDesiredBrightness(20);
    EXPECT_EQ(received(), createBRLED(11));
    robot->remove();
    robot = new FormRobot(device);
    robot->then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    testing::internal::CaptureStdout();
    manager->edit();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(received(), createBRLED(11));
    EXPECT_EQ(IniFile(path).get("", "serialPort"), ports.path("ttyUSB7"));
}

TEST_F(BuiltInSettingsFormTest, CancelWritesNothing) {
    const std::string path = context->getPath("data/builtInConfig.ini");
    startManager();
    robot->then([](FormRobot& r) { portChoice(r)->setSelected(1); }).then([](FormRobot& r) {
        r.click(r.formButton(L"Cancel"));
    });
    testing::internal::CaptureStdout();
    manager->edit();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(received(), "") << "no port opened";
    EXPECT_EQ(manager->getConfig().get("", "serialPort", "None"), "None");
}
