// The system manager as the context builds it, on a headless device, in a
// temporary application home that holds only the assets it reads.
#include "core/SystemManager.h"
#include "support/CommandOutput.h"

#include "DefaultFiles.h"
#include "core/Context.h"
#include "core/SettingsFile.h"
#include "core/DesktopOpener.h"
#include "core/Installation.h"
#include "core/Logger.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/FlexibleFontManager.h"
#include "gui/widgets/CMBox.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <IGUIComboBox.h>
#include <IGUIEnvironment.h>
#include <IGUIStaticText.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class SystemManagerTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        const std::string media = std::string(QUARVEN_SOURCE_DIR) + "/media/";
        std::filesystem::create_directories(home.path("media/GUI"));
        std::filesystem::create_directories(home.path("media/sdff"));
        std::filesystem::create_symlink(media + "GUI/location.gui", home.path("media/GUI/location.gui"));
        std::filesystem::create_directory_symlink(media + "sdff/Roboto", home.path("media/sdff/Roboto"));
        home.write("media/sdff/fonts.ini", TempDir::read(media + "sdff/fonts.ini") +
                                               "\n[NoWeight]\nFile=Roboto/Roboto.fnt\n");
        program = home.path("quarven");
    }

    void TearDown() override {
        delete context;
        context = nullptr;
        NullDeviceTest::TearDown();
    }

    void start() {
        delete context;
        context = new Context(device, program.c_str(), false);
        systemManager = context->systemManager();
    }

    std::string homeSlash() const { return home.path() + "/"; }

    int messageBoxes() const {
        int n = 0;
        for (irr::gui::IGUIElement* e : device->getGUIEnvironment()->getRootGUIElement()->getChildren()) {
            if (dynamic_cast<CMBox*>(e)) ++n;
        }
        return n;
    }

    TempDir home;
    std::string program;
    Context* context = nullptr;
    SystemManager* systemManager = nullptr;
};

}  // namespace

TEST_F(SystemManagerTest, AFirstStartInAnEmptyHomeCreatesTheDataSetAndTheStorageFolders) {
    start();
    EXPECT_EQ(systemManager->getAppHome(), homeSlash());
    EXPECT_TRUE(std::filesystem::exists(home.path("data/3.2_data_created")));
    EXPECT_EQ(TempDir::read(home.path("data/3.2_data_created")), "");
    for (const char* folder : {"data", "customElements", "Screenshots", "data/Packages", ".Quarven/Images",
                               ".Quarven/Terrain", ".Quarven/ChartData", ".Quarven/Logs"}) {
        EXPECT_TRUE(std::filesystem::is_directory(home.path(folder))) << folder;
    }
    EXPECT_EQ(TempDir::read(home.path("data/calibration.ini")), expected::kCalibration);
    EXPECT_EQ(TempDir::read(home.path("data/extSensorConfig.ini")), expected::kExtSensor);
    EXPECT_EQ(TempDir::read(home.path("data/hotspot.ini")), expected::kHotspot);
    EXPECT_EQ(TempDir::read(home.path("data/aircrafts.ini")), expected::kAircrafts);

    const IniFile config(home.path("data/config.ini"));
    EXPECT_EQ(config.get("", "major"), "3");
    EXPECT_EQ(config.get("", "minor"), "2");
    EXPECT_EQ(config.get("", "PanelCount"), "188");
    EXPECT_EQ(config.get("P187", "FactoryName"), "Details");
    EXPECT_FALSE(config.isSectionAvailable("P188"));

    // Headless: nobody can choose, so every kind of data stays with the installation.
    const IniFile storage(home.path("data/data.ini"));
    EXPECT_EQ(storage.get("", "Vendor"), "Quarven");
    for (const char* key : {"Backgrounds", "Terrain", "Data", "Logs"}) {
        EXPECT_EQ(storage.get("", key), homeSlash()) << key;
    }
    EXPECT_TRUE(storage.isAvailable("", "SubId"));
    EXPECT_EQ(messageBoxes(), 0);

    // The log lies in the log storage folder.
    EXPECT_NE(TempDir::read(home.path(".Quarven/Logs/log.txt")).find("cpp: Create Managers"), std::string::npos);
}

TEST_F(SystemManagerTest, PathsFollowTheStorageFile) {
    TempDir card;
    std::filesystem::create_directories(home.path("data"));
    home.write("data/data.ini", "Vendor = Quarven\nBackgrounds = " + card.path() + "/\nTerrain = " + card.path() +
                                    "//\nData = " + card.path() + "/\nLogs = " + home.path() + "/\nSubId = \n");
    start();
    const std::string store = card.path() + "/.Quarven/";
    EXPECT_EQ(systemManager->getDataPath(), store);
    EXPECT_EQ(systemManager->getTerrainPath(), store);
    EXPECT_TRUE(std::filesystem::is_directory(store + "ChartData"));
    EXPECT_TRUE(std::filesystem::is_directory(store + "Images"));
    EXPECT_TRUE(std::filesystem::is_directory(store + "Terrain"));
    const struct {
        const char* path;
        std::string absolute;
    } cases[] = {
        {"Images/tiles/5/3/7.png", store + "Images/tiles/5/3/7.png"},
        {"ChartData/", store + "ChartData/"},
        {"Terrain/Terrain/../../../../etc/x", store + "Terrain/Terrain/etc/x"},
        {"Logs/log.txt", homeSlash() + ".Quarven/Logs/log.txt"},
        {"images/x.png", homeSlash() + "images/x.png"},
        {"media/GUI/location.gui", homeSlash() + "media/GUI/location.gui"},
        {"", homeSlash()},
        {"/etc/x", "/etc/x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(systemManager->getAbsolutePath(c.path), c.absolute) << c.path;
        EXPECT_EQ(context->getPath(c.path), c.absolute) << c.path;
    }
    EXPECT_EQ(IniFile(home.path("data/data.ini")).get("", "Data"), card.path() + "/") << "an existing choice stays";

    // A data move: the new folder is written back as its location, the rest stays.
    systemManager->setDataPath("/media/new/.Quarven/");
    systemManager->savePaths();
    const IniFile saved(home.path("data/data.ini"));
    EXPECT_EQ(saved.get("", "Data"), "/media/new/");
    EXPECT_EQ(saved.get("", "Vendor"), "Quarven");
    EXPECT_EQ(saved.get("", "Backgrounds"), card.path() + "/");
}

TEST_F(SystemManagerTest, TheDeviceIdentityOfThisMachine) {
    start();
    const std::string id = systemManager->getDeviceId();
    EXPECT_TRUE(isValidDeviceId(id)) << id;
    EXPECT_EQ(context->getDeviceId(), id);
    const std::string address = commandOutput(
        "cd /sys/class/net 2>/dev/null && for i in $(ls | LC_ALL=C sort); do [ \"$i\" = lo ] && continue; "
        "a=$(head -n1 \"$i/address\" 2>/dev/null) || continue; "
        "[ -n \"$a\" ] && [ \"$a\" != 00:00:00:00:00:00 ] && { printf '%s' \"$a\"; break; }; done");
    if (address.empty()) {
        EXPECT_EQ(systemManager->getDeviceIdSource(), DeviceIdSource::NewRandom);
        EXPECT_EQ(TempDir::read(home.path("data/deviceid")), id + "\n");
    } else {
        const std::string sum = commandOutput("printf '%s' '" + address + kDeviceIdSalt + "' | sha512sum");
        EXPECT_EQ(id, sum.substr(0, sum.find(' '))) << "interface address " << address;
    }
    start();  // the next start gives the same identity
    EXPECT_EQ(systemManager->getDeviceId(), id);
}

TEST_F(SystemManagerTest, AMachineWithoutHardwareAddressOrMemorySizeStillStarts) {
    start();
    TempDir sys;
    sys.write("net/lo/address", "00:00:00:00:00:00\n");
    SystemRoots roots;
    roots.netRoot = sys.path("net/");
    roots.memorySource = [] { return uint64_t(0); };
    std::string first;
    for (int run = 0; run < 2; ++run) {
        SystemManager* other = new SystemManager(context, context->getDrawer(), program.c_str(), roots);
        EXPECT_EQ(other->getSystemMemory(), 262144u);
        EXPECT_EQ(other->getDeviceIdSource(), run == 0 ? DeviceIdSource::NewRandom : DeviceIdSource::StoredRandom);
        EXPECT_TRUE(isValidDeviceId(other->getDeviceId()));
        if (run == 0) first = other->getDeviceId();
        EXPECT_EQ(other->getDeviceId(), first);
        delete other;
    }
    EXPECT_EQ(TempDir::read(home.path("data/deviceid")), first + "\n");
    EXPECT_GT(systemManager->getSystemMemory(), 262144u);
    EXPECT_GE(systemManager->getCPUCoreCount(), 1);
    EXPECT_EQ(systemManager->getFreeSpace(home.path("missing/x").c_str()), -1);
    EXPECT_GT(systemManager->getFreeSpace(home.path().c_str()), 0);
}

TEST_F(SystemManagerTest, WithTheMarkerPresentNothingIsWrittenAgain) {
    start();
    // Not the configuration: the context's version check writes a missing one.
    std::filesystem::remove(home.path("data/aircrafts.ini"));
    home.write("data/calibration.ini", "AccLenBias = 0.5\n");
    start();
    EXPECT_FALSE(std::filesystem::exists(home.path("data/aircrafts.ini")));
    EXPECT_EQ(TempDir::read(home.path("data/calibration.ini")), "AccLenBias = 0.5\n");
}

TEST_F(SystemManagerTest, ANewProgramVersionRewritesTheDefaultsButKeepsTheUsersChoices) {
    std::filesystem::create_directories(home.path("data"));
    home.write("data/data.ini", "Vendor = Quarven\nData = " + home.path() + "/\nSubId = me\n");
    home.write("data/aircrafts.ini", "aircraftCount = 3\n");
    home.write("data/calibration.ini", "AccLenBias = 0.5\n");
    home.write("data/config.ini", "major = 2\n");
    start();
    EXPECT_EQ(TempDir::read(home.path("data/aircrafts.ini")), "aircraftCount = 3\n");
    EXPECT_EQ(TempDir::read(home.path("data/calibration.ini")), expected::kCalibration);
    EXPECT_EQ(IniFile(home.path("data/config.ini")).get("", "minor"), "2");
    EXPECT_EQ(IniFile(home.path("data/data.ini")).get("", "SubId"), "me");
    EXPECT_TRUE(std::filesystem::exists(home.path("data/3.2_data_created")));
}

TEST_F(SystemManagerTest, ALostMarkerKeepsThePilotsSetUpAsTheBackup) {
    start();
    IniFile mine(home.path("data/config.ini"));
    mine.set("", "PanelCount", "0");
    mine.set("", "marker", "mine");
    ASSERT_TRUE(mine.save(home.path("data/config.ini")));
    const std::string bytes = TempDir::read(home.path("data/config.ini"));
    std::filesystem::remove(home.path("data/3.2_data_created"));
    start();
    EXPECT_EQ(TempDir::read(home.path("data/config.ini.bak")), bytes) << "the old bytes";
    const IniFile now(home.path("data/config.ini"));
    EXPECT_EQ(now.get("", "marker"), "");
    EXPECT_EQ(now.toString(), standardConfiguration().toString()) << "the defaults, as before";
    EXPECT_TRUE(context->settingsFile().startupNotices().empty());
}

TEST_F(SystemManagerTest, ASetUpThatCannotBeBackedUpIsNotReplaced) {
    start();
    home.write("data/config.ini", "major = 3\nminor = 2\nPanelCount = 0\nmarker = mine\n");
    std::filesystem::create_directories(home.path("data/config.ini.bak/blocked"));
    std::filesystem::remove(home.path("data/3.2_data_created"));
    start();
    EXPECT_EQ(IniFile(home.path("data/config.ini")).get("", "marker"), "mine");
    ASSERT_EQ(context->settingsFile().startupNotices().size(), 1u);
    EXPECT_NE(context->settingsFile().startupNotices()[0].find("was kept as it is"), std::string::npos) << context->settingsFile().startupNotices()[0];
    const std::string log = TempDir::read(context->getPath("Logs/log.txt"));
    EXPECT_NE(log.find(context->settingsFile().startupNotices()[0]), std::string::npos) << log;
}

TEST_F(SystemManagerTest, AReadOnlyDataFolderIsSaidOnce) {
    if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not stop root (the unwritable folder is covered in "
                                        "DefaultDataSet.AFolderThatCannotBeWrittenIsOneSentence)";
    start();
    const std::string config = TempDir::read(home.path("data/config.ini"));
    std::filesystem::remove(home.path("data/3.2_data_created"));
    chmod(home.path("data").c_str(), 0555);
    start();
    chmod(home.path("data").c_str(), 0770);
    EXPECT_EQ(TempDir::read(home.path("data/config.ini")), config);
    EXPECT_FALSE(std::filesystem::exists(home.path("data/config.ini.bak")));
    ASSERT_EQ(context->settingsFile().startupNotices().size(), 1u);
    EXPECT_NE(context->settingsFile().startupNotices()[0].find("data/ cannot be written (Permission denied)"), std::string::npos);
}

TEST_F(SystemManagerTest, ScheduledDeletionsRunAtStartAndStayInsideTheInstallation) {
    start();
    const std::string old = home.write(".Quarven/Terrain/old.terr", "x");
    TempDir outside;
    const std::string foreign = outside.write("keep.txt", "y");
    home.write("data/remList.txt", old + "\n" + foreign + "\n");
    start();
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(foreign));
    EXPECT_FALSE(std::filesystem::exists(home.path("data/remList.txt")));
}

TEST_F(SystemManagerTest, TheStandardConfigurationReplacesTheFile) {
    start();
    home.write("data/config.ini", "PanelCount = 1\n");
    systemManager->writeStandardConfig();
    EXPECT_EQ(IniFile(home.path("data/config.ini")).get("", "PanelCount"), "188");
}

TEST_F(SystemManagerTest, TheLocationListsShowEveryUsableLocationWithItsSpace) {
    start();
    std::vector<MountPoint> locations;
    int shown = -1;
    std::vector<std::wstring> freeTexts;
    std::vector<std::string> folders;
    systemManager->updateUsableDirs(locations, shown, freeTexts, folders);
    ASSERT_GE(locations.size(), 1u) << "the application home at least";
    EXPECT_EQ(shown, static_cast<int>(locations.size()));
    ASSERT_EQ(freeTexts.size(), locations.size());
    ASSERT_EQ(folders.size(), locations.size());
    for (size_t i = 0; i < locations.size(); ++i) {
        EXPECT_EQ(folders[i], locations[i].folder);
        EXPECT_NE(freeTexts[i].find(L" free of "), std::wstring::npos);
        if (i > 0) {
            EXPECT_GE(locations[i - 1].free, locations[i].free);
        }
    }
    bool homeListed = false;
    for (const std::string& folder : folders) homeListed = homeListed || folder == home.path();
    EXPECT_TRUE(homeListed);

    // The location window of media/GUI/location.gui holds the four lists: the top-level window that shows
    // the free space (other windows, such as the aircraft setup's, have lists of their own).
    irr::gui::IGUIElement* root = device->getGUIEnvironment()->getRootGUIElement();
    std::vector<irr::gui::IGUIComboBox*> boxes;
    std::vector<std::wstring> texts;
    for (irr::gui::IGUIElement* top : root->getChildren()) {
        std::vector<irr::gui::IGUIComboBox*> topBoxes;
        std::vector<std::wstring> topTexts;
        std::vector<irr::gui::IGUIElement*> pending = {top};
        while (!pending.empty()) {
            irr::gui::IGUIElement* e = pending.back();
            pending.pop_back();
            if (e->getType() == irr::gui::EGUIET_COMBO_BOX) topBoxes.push_back(static_cast<irr::gui::IGUIComboBox*>(e));
            if (e->getType() == irr::gui::EGUIET_STATIC_TEXT) topTexts.push_back(e->getText());
            for (irr::gui::IGUIElement* child : e->getChildren()) pending.push_back(child);
        }
        if (std::find(topTexts.begin(), topTexts.end(), freeTexts[0]) == topTexts.end()) continue;
        boxes.insert(boxes.end(), topBoxes.begin(), topBoxes.end());
        texts.insert(texts.end(), topTexts.begin(), topTexts.end());
    }
    ASSERT_EQ(boxes.size(), 4u);
    for (irr::gui::IGUIComboBox* box : boxes) {
        EXPECT_EQ(box->getItemCount(), locations.size());
        EXPECT_EQ(box->getSelected(), 0);
    }
    EXPECT_EQ(std::count(texts.begin(), texts.end(), freeTexts[0]), 4);
}

TEST_F(SystemManagerTest, ScreenOrientationPreferencesAreAnsweredWithAMessage) {
    start();
    systemManager->setScreenModePreference(SystemManager::SCREEN_MODE_AUTO);
    EXPECT_EQ(messageBoxes(), 0);
    systemManager->setScreenModePreference(SystemManager::SCREEN_MODE_LANDSCAPE);
    systemManager->setScreenModePreference(SystemManager::SCREEN_MODE_PORTRAIT);
    systemManager->setScreenModePreference(SystemManager::SCREEN_MODE_DYNAMIC);
    EXPECT_EQ(messageBoxes(), 3);
}

TEST_F(SystemManagerTest, FontsByName) {
    start();
    FlexibleFont* roboto = LoadFFont(systemManager, context->fontManager(), "Roboto");
    ASSERT_NE(roboto, nullptr);
    EXPECT_FLOAT_EQ(roboto->getDefaultFatness(), 0.5f);
    EXPECT_EQ(roboto->getDefaultMaterialType(), context->fontManager()->getSDFFMaterialType());
    FlexibleFont* noWeight = LoadFFont(systemManager, context->fontManager(), "NoWeight");
    ASSERT_NE(noWeight, nullptr);
    EXPECT_FLOAT_EQ(noWeight->getDefaultFatness(), 0.0f);
    EXPECT_EQ(LoadFFont(systemManager, context->fontManager(), "No Such Font"), nullptr);
}

TEST_F(SystemManagerTest, AnExistingFileNeedsNoMessage) {
    start();
    const std::string before = TempDir::read(context->getPath("Logs/log.txt"));
    context->assertExistance(home.path("data/config.ini"));
    EXPECT_EQ(TempDir::read(context->getPath("Logs/log.txt")), before);
}
