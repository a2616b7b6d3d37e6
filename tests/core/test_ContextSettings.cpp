#include "StartUpFixture.h"

#include "core/ConfigurationCheck.h"
#include "core/SettingsFile.h"
#include "panels/PanelManager.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/timing.h"
#include "util/utf8.h"
#include "panels/MessageOverlay.h"

#include <filesystem>
#include <fstream>

namespace {

TEST(ConfigurationVersion, FilesOlderThanThreeOneAreOutdated) {
    struct Case {
        const char* text;
        bool outdated;
    };
    const Case cases[] = {
        {"major = 2\nminor = 9\n", true},   {"major = 3\nminor = 0\n", true},
        {"major = 3\nminor = 1\n", false},  {"major = 3\nminor = 2\n", false},
        {"major = 4\nminor = 0\n", false},  {"minor = 5\n", true},
        {"major = 3.1\n", true},            {"major = 3\n", true},
        {"major =  3\nminor = 1x\n", false}, {"major = x3\nminor = 5\n", true},
        {"", true},                         {"major = 99999999999999999999\n", false},
        {"[S]\nmajor = 3\nminor = 2\n", true},
    };
    for (const Case& c : cases) {
        IniFile config;
        config.setFromString(c.text);
        EXPECT_EQ(isOutdatedConfiguration(config), c.outdated) << c.text;
    }
}

class ConfigurationVersionTest : public StartUpTest {
protected:
    std::string backupPath() const { return configPath + ".bak"; }
};

TEST_F(ConfigurationVersionTest, AnOutdatedFileIsBackedUpAndReplacedAndThePilotIsTold) {
    const std::string old = "major = 3\nminor = 0\nPanelCount = 0\nSensorCount = 0\nmarker = old\n";
    writeConfig(old);
    const uint32_t before = static_cast<uint32_t>(getMilliSecs());
    start(true);
    const uint32_t after = static_cast<uint32_t>(getMilliSecs());

    EXPECT_EQ(TempDir::read(backupPath()), old) << "the old bytes are kept";
    IniFile now(configPath);
    EXPECT_EQ(now.get("", "major"), "3");
    EXPECT_EQ(now.get("", "minor"), "2");
    EXPECT_EQ(now.get("", "marker"), "");
    EXPECT_GT(context->panelManager()->getPanels().size(), 0u) << "the standard layout is loaded, not the old one";
    EXPECT_EQ(context->settingsFile().updateMessage(), L"Quarven has been updated to version 3.2.");

    // Posted in the information class for 30 seconds.
    context->messageOverlay()->setMessageClock([before] { return before + 29990; });
    context->messageOverlay()->render();
    ASSERT_TRUE(context->messageOverlay()->isMessageBoxShown());
    EXPECT_EQ(context->messageOverlay()->getMessageBoxText(), L"Quarven has been updated to version 3.2.");
    EXPECT_EQ(context->messageOverlay()->getMessageBoxBackground(), irr::video::SColor(0xC8C8C8C8));
    context->messageOverlay()->setMessageClock([after] { return after + 30010; });
    int other = 0;
    context->messageOverlay()->setMessage(&other, L"next", 1, 1000);
    context->messageOverlay()->render();
    EXPECT_EQ(context->messageOverlay()->getMessageBoxText(), L"next") << "the update message has expired";
}

TEST_F(ConfigurationVersionTest, ACurrentFileIsLeftAsItIsWithoutAMessage) {
    IniFile config(configPath);
    config.set("", "minor", "1");
    config.set("", "marker", "mine");
    ASSERT_TRUE(config.save(configPath));
    const std::string bytes = readConfig();
    start(true);
    EXPECT_EQ(readConfig(), bytes);
    EXPECT_FALSE(std::filesystem::exists(backupPath()));
    EXPECT_EQ(context->settingsFile().updateMessage(), L"");
    context->messageOverlay()->render();
    EXPECT_FALSE(context->messageOverlay()->isMessageBoxShown());
}

TEST_F(ConfigurationVersionTest, AMissingFileIsWrittenWithoutABackup) {
    std::filesystem::remove(configPath);
    start(false);
    EXPECT_EQ(IniFile(configPath).get("", "major"), "3");
    EXPECT_FALSE(std::filesystem::exists(backupPath()));
    // Nothing was updated: the pilot is told what happened instead.
    EXPECT_EQ(context->settingsFile().updateMessage(), L"");
    ASSERT_EQ(context->settingsFile().startupNotices().size(), 1u);
    EXPECT_EQ(context->settingsFile().startupNotices()[0],
              "The settings file " + configPath + " was missing. The standard settings were written in its place.");
}

TEST_F(ConfigurationVersionTest, AFailedBackupIsLoggedAndTheFileStillReplaced) {
    writeConfig("major = 2\n");
    std::filesystem::create_directories(backupPath() + "/blocked");  // a folder where the copy should go
    start(false);
    EXPECT_EQ(IniFile(configPath).get("", "major"), "3");
    const std::string log = TempDir::read(context->getPath("Logs/") + "log.txt");
    EXPECT_NE(log.find("could not back up"), std::string::npos) << log;
}

TEST_F(ConfigurationVersionTest, AVersionThatIsNoNumberIsKeptAsideReplacedAndSaid) {
    const struct {
        const char* major;
        const char* minor;
        const char* named;
    } cases[] = {
        {"nan", "2", "\"major = nan\""}, {"inf", "2", "\"major = inf\""}, {"-1", "2", "\"major = -1\""},
        {"3", "nan", "\"minor = nan\""}, {"3", "inf", "\"minor = inf\""}, {"3", "-1", "\"minor = -1\""},
    };
    // An older copy of the pilot's stays: the damaged file goes beside it.
    const std::string older = "the pilot's older copy\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.major) + "." + c.minor);
        std::filesystem::remove(backupPath() + ".1");
        std::ofstream(backupPath(), std::ios::binary | std::ios::trunc) << older;
        IniFile config(configPath);
        config.set("", "major", c.major);
        config.set("", "minor", c.minor);
        config.set("", "marker", "mine");
        ASSERT_TRUE(config.save(configPath));
        const std::string bytes = readConfig();
        delete context;
        context = nullptr;
        restartDevice();
        start(true);

        EXPECT_EQ(TempDir::read(backupPath()), older);
        EXPECT_EQ(TempDir::read(backupPath() + ".1"), bytes) << "the damaged file's bytes";
        const IniFile now(configPath);
        EXPECT_EQ(now.get("", "minor"), "2");
        EXPECT_EQ(now.get("", "marker"), "");
        EXPECT_EQ(context->settingsFile().updateMessage(), L"") << "nothing was updated";
        const std::string told = "The settings file " + configPath + " had " + c.named +
                                 ", which is no version number. It was kept as " + backupPath() +
                                 ".1, and the standard settings were written in its place.";
        ASSERT_EQ(context->settingsFile().startupNotices().size(), 1u);
        EXPECT_EQ(context->settingsFile().startupNotices()[0], told);
            context->messageOverlay()->render();
        ASSERT_TRUE(context->messageOverlay()->isMessageBoxShown());
        std::wstring shown = context->messageOverlay()->getMessageBoxText();
        for (wchar_t& ch : shown)
            if (ch == L'\n') ch = L' ';
        EXPECT_EQ(shown, convertUtf8ToWString(told));
        EXPECT_EQ(context->messageOverlay()->getMessageBoxBackground().color & 0x00FFFFFFu, 0x00FFFF00u) << "the warning class";
        EXPECT_NE(TempDir::read(context->getPath("Logs/") + "log.txt").find(told), std::string::npos);
    }
}

class ContextSettingsTest : public StartUpTest {};

TEST_F(ContextSettingsTest, ThePreLandingReminderIsReadAsUTF8) {
    start(false);
    IniFile config;
    config.setFromString("preLandingReminder = Gurte, Kl\xc3\xbc" "ppe\n");
    context->loadSettingFromIni(&config);
    EXPECT_EQ(context->getPreLandingReminder(), L"Gurte, Kl\u00fcppe");
    IniFile empty;
    context->loadSettingFromIni(&empty);
    EXPECT_EQ(context->getPreLandingReminder(), L"");
}

TEST_F(ContextSettingsTest, ReloadAllSettingsRebuildsPanelsAndSensorsFromTheGivenConfiguration) {
    start(true);
    const size_t standardPanels = context->panelManager()->getPanels().size();
    ASSERT_GT(standardPanels, 1u);
    IniFile config(configPath);
    config.set("", "preLandingReminder", "Mixture rich");
    config.set("", "PanelCount", "1");
    config.set("P0", "FactoryIndex", "7");
    config.set("P0", "Page", "0");
    config.set("P0", "Portrait", "0");
    context->reloadAllSettings(&config, false);
    EXPECT_EQ(context->getPreLandingReminder(), L"Mixture rich");
    ASSERT_EQ(context->panelManager()->getPanels().size(), 1u);
    EXPECT_EQ(context->panelManager()->getPanels()[0]->getName(), "WarningLamp");
    EXPECT_GT(context->sensorManager()->getSensorInterfaceCount(), 0) << "the sensors are rebuilt";
    EXPECT_EQ(IniFile(configPath).get("", "preLandingReminder"), "") << "the caller saves, not the reload";
}

}  // namespace
