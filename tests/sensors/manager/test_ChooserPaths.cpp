// Every way through the preset chooser with the program's presets, over the
// demo set-up saved as "data/config.ini": the whole home before and after.
// A tapped preset changes only the sensor keys it owns ("SensorCount", the
// default sources, the sensor sections); the layout, the units, the
// forwarders and every other file stay as they were. Choosing the set-up
// that is already there leaves the file's settings exactly as they were;
// "Use Last Settings" and the declined questions write nothing.
#include "ModalHostTestSupport.h"
#include "PresetTestSupport.h"

#include "gui/widgets/AggregateGUIElement.h"
#include "sensors/manager/SensorPresets.h"

#include <array>
#include <deque>
#include <filesystem>
#include <map>

namespace {

// The chooser's loop with the presets' dialogs answered from a script.
class ScriptedModalHost : public ModalHost {
public:
    std::deque<int> answers;
    int boxes = 0;
    int chooseFromList(const std::wstring&, const std::vector<std::wstring>&, const std::vector<std::string>&) override {
        if (answers.empty()) return -1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessageBox(const std::wstring&, float, float) override { ++boxes; }
    void checkInternalSensorAvailability(ISensorFactory*, bool& g, bool& a, bool& m, bool& p) override {
        g = a = m = p = true;
    }
    bool probeVeltrin(double) override { return true; }
};

// Every file below the folder with its bytes.
std::map<std::string, std::string> filesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = TempDir::read(entry.path().string());
    return files;
}

bool isSensorKey(const std::string& section, const std::string& key) {
    if (!section.empty()) return section[0] == 'S';
    const bool defaultSource = key.size() > 1 && key[0] == 'D' && key.find_first_not_of("0123456789", 1) == std::string::npos;
    return key == "SensorCount" || defaultSource;
}

// The settings no preset may change.
IniFile withoutSensorKeys(const IniFile& file) {
    IniFile rest;
    for (const auto& section : file.sections)
        for (const auto& entry : section.second)
            if (!isSensorKey(section.first, entry.first)) rest.set(section.first, entry.first, entry.second);
    return rest;
}

struct PathCase {
    const char* name;
    int preset;  // registry position tapped; -1: "Use Last Settings" only
    std::deque<int> answers;
    bool logPageConfirms;
    bool writes;
    // Sensor keys the preset leaves: (section, key, value); "" section: the general one.
    std::vector<std::array<const char*, 3>> leaves;
};

class ChooserPathsTest : public NullDeviceTest, protected ModalManagerPartsWith<ScriptedModalHost> {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        startManager(device);
        logFile = addProgramSensorFactories(*manager);
        // The program's presets in the program's order (ExtGPS is not offered).
        SensorManager* m = manager.get();
        for (IConfigOverride* preset : std::vector<IConfigOverride*>{
                 new PositionSimulatorConfig(m), new InternalSensorConfig(m), new InternalGNSSConfig(m),
                 new MirdanZedozudiVeltrinConfig(m), new TalosConfig(m), new LevilConfig(m), new GDL90Config(m),
                 new GLD90WeatherTraffic(m), new PilotAwareConfig(m), new DozOzeConfig(m), new LogFileConfig(m),
                 new FlightSimulatorConfig(m)})
            manager->addSensorConfigOverride(preset);
        manager->initScreenRelated();
        host.home.write("data/builtInConfig.ini", "autoSensors = 0\n");
        host.home.write("data/extSensorConfig.ini", "mode = 0\n");
    }
    void TearDown() override {
        stopManager();
        NullDeviceTest::TearDown();
    }

    FakeLogFileFactory* logFile = nullptr;
};

TEST_F(ChooserPathsTest, EveryPathChangesOnlyTheSensorKeysItsPresetOwns) {
    const std::string demo = TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
    ASSERT_FALSE(demo.empty());
    const char* kGDL90Name = "GDL90 compatible device";
    const PathCase cases[] = {
        {"Use Last Settings", -1, {}, true, false, {}},
        {"Position Simulation", 0, {}, true, true,
         {{"", "SensorCount", "2"}, {"S1", "FactoryName", "Position Simulation"}, {"S1", "port", "4000"}, {"", "D12", "1"}}},
        {"Tablet sensors", 1, {}, true, true,
         {{"", "SensorCount", "2"}, {"S1", "configMode", "INTERNAL_AHRS"}, {"S1", "port", nullptr}}},
        {"GNSS only", 2, {}, true, true, {{"S1", "configMode", "INTERNAL_GNSS_ONLY"}}},
        {"Veltrin", 3, {}, true, true, {{"S1", "configMode", "VELTRIN"}}},
        {"Talos", 4, {}, true, true, {{"S1", "flavor", "Talos"}, {"S1", "useSerial", "0"}}},
        {"Levil", 5, {}, true, true, {{"S1", "port", "43211"}, {"S1", "flavor", "Levil"}, {"S1", "useSerial", "0"}}},
        // The demo's own set-up: chosen again, the file's settings stay exactly as they were.
        {"Generic GDL90 Device", 6, {}, true, true,
         {{"S1", "FactoryName", kGDL90Name}, {"S1", "useSerial", "0"}, {"", "D12", "0"}}},
        {"Tablet with GDL90 traffic", 7, {0}, true, true,
         {{"", "SensorCount", "3"}, {"S2", "FactoryName", kGDL90Name}, {"S2", "useSerial", "0"}, {"", "D15", "2"}}},
        {"Tablet with GDL90 traffic, GNSS only", 7, {1}, true, true,
         {{"S1", "configMode", "INTERNAL_GNSS_ONLY"}, {"", "D18", "2"}}},
        {"Tablet with GDL90 traffic, cancelled", 7, {2}, true, false, {}},
        {"PilotAware", 8, {}, true, true, {{"S1", "flavor", "PilotAware"}}},
        {"Dozoze", 9, {}, true, true, {{"S1", "FactoryIndex", "3"}, {"", "D12", "0"}}},
        {"Log file", 10, {}, true, true, {{"S1", "FactoryName", "LogFile"}, {"S1", "fileName", "Logs/flight.DAT"}}},
        {"Log file, its page cancelled", 10, {}, false, false, {}},
        {"FlightGear", 11, {0}, true, true, {{"S1", "FactoryName", "FlightGear Flight Simulator"}}},
        {"X-Plane", 11, {1}, true, true, {{"S1", "FactoryName", "XPlane Flight Simulator"}, {"", "D17", "1"}}},
        {"Flight simulator, cancelled", 11, {2}, true, false, {}},
    };
    const std::string path = host.home.path("data/config.ini");
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.home.write("data/config.ini", demo);
        const std::map<std::string, std::string> before = filesBelow(host.home.path());
        host.answers = c.answers;
        logFile->confirm = c.logPageConfirms;
        host.frames = 0;
        host.events.clear();
        host.timedOut = false;
        host.yields = 0;
        IniFile config(path);
        host.onFrame = [&](int frame) {
            const SensorManager::ChooserScreen* screen = manager->getChooserScreen();
            ASSERT_NE(screen, nullptr);
            if (frame == 1 && c.preset >= 0) {
                screen->cells[size_t(c.preset)]->setActive(true, true);
            } else {
                // "Use Last Settings" at once, or once a declining preset left the pilot on the chooser.
                host.click(screen->useLastButton);
            }
        };
        manager->chooseSensorConfigOverride(&config);
        ASSERT_FALSE(host.timedOut);
        if (c.preset >= 0) {
            EXPECT_EQ(host.frames, c.writes ? 1 : 2) << "a declined preset keeps the chooser";
        }

        std::map<std::string, std::string> after = filesBelow(host.home.path());
        const std::string written = after[path];
        after.erase(path);
        std::map<std::string, std::string> others = before;
        others.erase(path);
        EXPECT_EQ(after, others) << "no other file changes";
        if (!c.writes) {
            EXPECT_EQ(written, demo) << "nothing is written";
            continue;
        }
        IniFile demoFile, result;
        demoFile.setFromString(demo.c_str());
        result.setFromString(written.c_str());
        EXPECT_EQ(withoutSensorKeys(result).toString(), withoutSensorKeys(demoFile).toString());
        for (const auto& key : c.leaves) {
            if (key[2]) {
                EXPECT_EQ(result.get(key[0], key[1]), key[2]) << key[0] << "/" << key[1];
            } else {
                EXPECT_FALSE(result.isAvailable(key[0], key[1])) << key[0] << "/" << key[1] << " removed";
            }
        }
        if (c.preset == 6) {
            EXPECT_EQ(result.toString(), demoFile.toString()) << "the demo's set-up, unchanged";
        }
    }
}

}  // namespace
