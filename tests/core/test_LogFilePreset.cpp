// The flight log replay's settings form as the pilot reaches it, run by its
// frame loop with the choices made and Ok or Cancel pressed, the list of logs
// after a screen change, and the "Log File" preset from the chosen log to the
// replay sensor of the loaded set-up.
#include "panels/PanelTestSupport.h"

#include <filesystem>

#include "core/LogFileDialogs.h"
#include "sensors/links/LogFileSensor.h"
#include "sensors/links/LogFileSensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/manager/SimulationPresets.h"
#include "support/FormRobot.h"
#include "support/LogFileWriter.h"
#include "util/utf8.h"

namespace {

class LogFilePresetTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        folder = context->getPath("Logs/");
        std::filesystem::create_directories(folder);
        LogFileWriter log;
        log.attitude(100, 0).attitude(200, 0).index();
        for (const char* name : {"alpha.dat", "bravo.DAT"}) log.save(folder + name);
        factory = new LogFileSensorFactory(context->sensorManager, logFileEnvironmentOf(context));
        context->sensorManager->addSensorFactory(factory);  // at position 0, owned by the manager
        robot = new FormRobot(device);
    }

    static irr::gui::IGUIComboBox* combo(FormRobot& r, size_t row) {
        const auto boxes = r.visible(irr::gui::EGUIET_COMBO_BOX);
        return row < boxes.size() ? static_cast<irr::gui::IGUIComboBox*>(boxes[row]) : nullptr;
    }
    static std::vector<std::wstring> items(irr::gui::IGUIComboBox* box) {
        std::vector<std::wstring> out;
        for (irr::u32 i = 0; box && i < box->getItemCount(); ++i) out.push_back(box->getItem(i));
        return out;
    }
    // The steps that choose the log and the level and press Ok.
    void choose(int log, int level, std::vector<std::wstring>* offered = nullptr) {
        robot->then([=](FormRobot& r) {
            if (offered) *offered = items(combo(r, 0));
            combo(r, 0)->setSelected(log);
            combo(r, 1)->setSelected(level);
        }).then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
    }

    std::string folder;
    LogFileSensorFactory* factory = nullptr;
    FormRobot* robot = nullptr;
};

}  // namespace

TEST_F(LogFilePresetTest, OkWritesTheChosenLogAndLevel) {
    IniFile config;
    config.set("S1", "other", "kept");
    std::vector<std::wstring> offered;
    choose(1, 2, &offered);
    ASSERT_TRUE(factory->setup(&config, "S1"));
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"alpha.dat", L"bravo.DAT"}));
    EXPECT_EQ(config.get("S1", "fileName"), "bravo.DAT");
    EXPECT_EQ(config.get("S1", "level"), "GOOD");
    EXPECT_EQ(config.get("S1", "folder"), folder);
    EXPECT_EQ(config.get("S1", "other"), "kept");
}

TEST_F(LogFilePresetTest, CancelAndAScreenChangeWriteNothing) {
    IniFile config;
    config.set("S1", "fileName", "alpha.dat");
    const std::string before = config.toString();
    robot->then([](FormRobot& r) { combo(r, 0)->setSelected(1); }).then([](FormRobot& r) {
        r.click(r.formButton(L"Cancel"));
    });
    EXPECT_FALSE(factory->setup(&config, "S1"));
    EXPECT_EQ(config.toString(), before);
    ASSERT_TRUE(device->run()) << "closed by Cancel, not given up";

    robot->remove();
    robot = new FormRobot(device);
    robot->then([](FormRobot& r) { combo(r, 0)->setSelected(1); }).then([this](FormRobot&) {
        device->getVideoDriver()->OnResize(irr::core::dimension2d<irr::u32>(1000, 700));
    });
    EXPECT_FALSE(factory->setup(&config, "S1"));
    EXPECT_EQ(config.toString(), before);
}

TEST_F(LogFilePresetTest, AScreenChangeListsTheLogsRecordedMeanwhile) {
    LogFileWriter().attitude(1, 0).index().save(folder + "charlie.dat");
    std::filesystem::remove(folder + "alpha.dat");
    IniFile config;
    std::vector<std::wstring> offered;
    robot->then([&](FormRobot& r) { offered = items(combo(r, 0)); }).then([](FormRobot& r) {
        r.click(r.formButton(L"Cancel"));
    });
    factory->setup(&config, "S1");
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"alpha.dat", L"bravo.DAT"}));

    context->sensorManager->OnScreenChanged();
    robot->remove();
    robot = new FormRobot(device);
    robot->then([&](FormRobot& r) { offered = items(combo(r, 0)); }).then([](FormRobot& r) {
        r.click(r.formButton(L"Cancel"));
    });
    factory->setup(&config, "S1");
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"bravo.DAT", L"charlie.dat"}));
}

TEST_F(LogFilePresetTest, TheLogFilePresetSetsUpTheReplayOfTheChosenLog) {
    SensorManager* sensors = context->sensorManager;
    LogFileConfig preset(sensors);
    IniFile config;
    config.setFromString("SensorCount = 3\n[S1]\nFactoryIndex = 5\n[S2]\nFactoryIndex = 6\n");
    choose(0, 1);
    ASSERT_TRUE(preset.OnConfigChosen(&config));
    EXPECT_EQ(config.get("", "SensorCount"), "2");
    EXPECT_EQ(config.get("S1", "FactoryIndex"), "0");
    EXPECT_EQ(config.get("S1", "fileName"), "alpha.dat");
    EXPECT_EQ(config.get("S1", "level"), "MAYBE_WRONG");
    EXPECT_EQ(config.get("", "D1"), "1");

    sensors->unload();
    sensors->loadSensorSettingsFromIni(&config, false);
    auto* replay = dynamic_cast<LogFileSensor*>(sensors->getDefaultSensor(ISensorData::ATTITUDE));
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->getName(), "LogFile: " + folder + "alpha.dat");
    EXPECT_TRUE(replay->getFault().empty()) << replay->getFault();
    EXPECT_EQ(replay->getWarning(ISensorData::ATTITUDE), ISensor::MAYBE_WRONG);
    EXPECT_EQ(sensors->getPrimarySeekableSensor(), replay);
    EXPECT_EQ(sensors->getDefaultSensor(ISensorData::POSITION), replay);

    // A folder without logs offers nothing to choose: the preset is not applied.
    sensors->unload();
    std::filesystem::remove_all(folder);
    sensors->OnScreenChanged();
    robot->remove();
    robot = new FormRobot(device);
    std::vector<std::wstring> offered;
    robot->then([&](FormRobot& r) { offered = items(combo(r, 0)); }).then([](FormRobot& r) {
        r.click(r.formButton(L"Ok"));
    });
    IniFile fresh;
    EXPECT_FALSE(preset.OnConfigChosen(&fresh));
    EXPECT_EQ(offered, (std::vector<std::wstring>{L""}));
    EXPECT_EQ(fresh.get("", "SensorCount"), "");
    EXPECT_TRUE(device->run()) << "the form was closed by Ok, not given up";
}
