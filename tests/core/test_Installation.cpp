#include "core/Installation.h"
#include "core/StorageLocations.h"
#include "online/packages/UpdateManager.h"

#include "DefaultFiles.h"

#include "support/TempDir.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

std::string homeOf(const TempDir& d) { return d.path() + "/"; }

mode_t permissions(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

double number(const IniFile& ini, const std::string& section, const char* key) {
    return std::strtod(ini.get(section, key).c_str(), nullptr);
}

struct PanelSection {
    std::string name;
    std::string kind;
    int page = 0;
    bool portrait = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

std::vector<PanelSection> panels(const IniFile& config) {
    std::vector<PanelSection> list;
    for (int i = 0; i < 188; ++i) {
        PanelSection p;
        p.name = "P" + std::to_string(i);
        p.kind = config.get(p.name, "FactoryName");
        p.page = std::atoi(config.get(p.name, "Page").c_str());
        p.portrait = std::atoi(config.get(p.name, "Portrait").c_str()) != 0;
        p.x1 = number(config, p.name, "ViewPortSX");
        p.y1 = number(config, p.name, "ViewPortSY");
        p.x2 = number(config, p.name, "ViewPortTX");
        p.y2 = number(config, p.name, "ViewPortTY");
        list.push_back(p);
    }
    return list;
}

}  // namespace

TEST(DefaultDataSet, AnEmptyHomeGetsTheFoldersAndTheDefaultFilesByteForByte) {
    TempDir d;
    const std::string home = homeOf(d);
    std::filesystem::create_directories(d.path("data"));
    d.write("data/recent", "old");
    writeDefaultDataSet(home);

    for (const char* folder : {"data", "customElements", "Screenshots", "data/Packages"}) {
        EXPECT_TRUE(std::filesystem::is_directory(d.path(folder))) << folder;
    }
    EXPECT_FALSE(std::filesystem::exists(d.path("data/recent")));
    const std::string calibration = TempDir::read(d.path("data/calibration.ini"));
    const std::string extSensor = TempDir::read(d.path("data/extSensorConfig.ini"));
    const std::string hotspot = TempDir::read(d.path("data/hotspot.ini"));
    const std::string aircrafts = TempDir::read(d.path("data/aircrafts.ini"));
    EXPECT_EQ(calibration, expected::kCalibration);
    EXPECT_EQ(extSensor, expected::kExtSensor);
    EXPECT_EQ(hotspot, expected::kHotspot);
    EXPECT_EQ(aircrafts, expected::kAircrafts);
    EXPECT_EQ(calibration.size(), 114u);
    EXPECT_EQ(extSensor.size(), 82u);
    EXPECT_EQ(hotspot.size(), 49u);
    EXPECT_EQ(aircrafts.size(), 190u);
    EXPECT_EQ(permissions(d.path("data/hotspot.ini")), 0600u) << "it holds the Wi-Fi key";

    const IniFile hotspotIni(d.path("data/hotspot.ini"));
    EXPECT_EQ(hotspotIni.get("", "SSID"), "ssid of your hotspot");
    EXPECT_EQ(hotspotIni.get("", "Key").size(), 14u);
    const IniFile aircraftIni(d.path("data/aircrafts.ini"));
    EXPECT_EQ(aircraftIni.get("A0", "Name"), "Default");
    EXPECT_EQ(aircraftIni.get("", "aircraftCount"), "1");

    const IniFile config(d.path("data/config.ini"));
    EXPECT_EQ(config.get("", "PanelCount"), "188");
}

TEST(DefaultDataSet, AnExistingAircraftFileStaysTheOthersAreRewritten) {
    TempDir d;
    d.write("data/aircrafts.ini", "aircraftCount = 2\n");
    d.write("data/calibration.ini", "AccLenBias = 0.7\n");
    d.write("data/hotspot.ini", "Key = mine\n");
    chmod(d.path("data/hotspot.ini").c_str(), 0644);
    writeDefaultDataSet(homeOf(d));
    EXPECT_EQ(TempDir::read(d.path("data/aircrafts.ini")), "aircraftCount = 2\n");
    EXPECT_EQ(TempDir::read(d.path("data/calibration.ini")), expected::kCalibration);
    EXPECT_EQ(permissions(d.path("data/hotspot.ini")), 0600u);
}

TEST(DefaultDataSet, AFolderThatCannotBeWrittenIsOneSentence) {
    TempDir d;
    d.write("data", "a file where the folder belongs");
    const std::string problem = writeDefaultDataSet(homeOf(d));
    EXPECT_EQ(problem, "The folder " + homeOf(d) + "data/ cannot be written (Not a directory): calibration.ini and "
                       "the other first-start files are not saved.");
    EXPECT_EQ(writeDefaultDataSet(homeOf(d)), problem) << "the same at every start";
}

TEST(DefaultDataSet, AnExistingConfigurationIsBackedUpBeforeTheDefaultsReplaceIt) {
    TempDir d;
    const std::string mine = "PanelCount = 0\nmarker = mine\n";
    d.write("data/config.ini", mine);
    d.write("data/config.ini.bak", "an older backup");
    d.write("data/config.ini.bak.1", "an even older one");
    EXPECT_EQ(writeDefaultDataSet(homeOf(d)), "");
    EXPECT_EQ(TempDir::read(d.path("data/config.ini.bak")), mine);
    // The older copies may be the one record of a set-up found damaged: none is lost.
    EXPECT_EQ(TempDir::read(d.path("data/config.ini.bak.1")), "an even older one");
    EXPECT_EQ(TempDir::read(d.path("data/config.ini.bak.2")), "an older backup");
    EXPECT_EQ(IniFile(d.path("data/config.ini")).toString(), standardConfiguration().toString());

    TempDir fresh;
    EXPECT_EQ(writeDefaultDataSet(homeOf(fresh)), "");
    EXPECT_FALSE(std::filesystem::exists(fresh.path("data/config.ini.bak"))) << "nothing to keep";
}

TEST(StandardConfig, VersionGeneralKeysAndSensorSetUp) {
    TempDir d;
    std::filesystem::create_directories(d.path("data"));
    d.write("data/config.ini", "[S0]\nold = 1\n");
    ASSERT_TRUE(writeStandardConfigFile(homeOf(d)));
    const IniFile config(d.path("data/config.ini"));
    EXPECT_FALSE(config.isSectionAvailable("S0")) << "the file is replaced, not merged";
    const std::map<std::string, std::string> expected = {
        {"major", "3"},           {"minor", "2"},
        {"PanelCount", "188"},    {"SensorCount", "1"},
        {"ForwarderCount", "0"},  {"ALTITUDE", "ft"},
        {"DISTANCE", "NM"},       {"PRESSURE", "Hg"},
        {"SPEED", "knots"},       {"TEMPERATURE", "Celcius"},
        {"VERTICAL_SPEED", "ft/min"},
        {"blacklist", "AMA, PROTECT, FIR, O, DO, OTHER, UIR, E, CTA, AOR, AOR-S, MVA, MVA-S, MRVA, ZONE"},
        {"font", "Ubuntu (Regular)"},
        {"units", "ft|nm|knots"},
        {"inputColor.R", "200"},  {"inputColor.A", "255"},
        {"orientation", "landscape"},
        {"screenMode", "Auto"},   {"terrainDetailLevel", "HIGH"},
        {"trafficWarningAlitude", "10000"},
        {"enableTrafficWarnings", "1"},
        {"optimized", ""},        {"preLandingReminder", ""},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_TRUE(config.isAvailable("", key)) << key;
        EXPECT_EQ(config.get("", key), value) << key;
    }
    for (int type = 0; type <= 22; ++type) EXPECT_EQ(config.get("", "D" + std::to_string(type)), "0") << type;
    EXPECT_FALSE(config.isAvailable("", "D23"));
    // The global section and the 188 panel sections, nothing else.
    EXPECT_EQ(config.sections.size(), 189u);
}

TEST(StandardConfig, TheStandardLayoutOfPanels) {
    TempDir d;
    std::filesystem::create_directories(d.path("data"));
    ASSERT_TRUE(writeStandardConfigFile(homeOf(d)));
    const IniFile config(d.path("data/config.ini"));
    const std::vector<PanelSection> list = panels(config);

    const std::map<std::string, std::pair<int, int>> kinds = {
        {"AttitudeIndicator", {0, 2}}, {"TurnCoordinator", {1, 2}}, {"2D-Map", {2, 12}},
        {"3D-Map", {3, 8}},            {"Altimeter", {4, 2}},       {"Compass", {5, 2}},
        {"OneSegmentPanel", {6, 108}}, {"WarningLamp", {7, 16}},    {"VerticalSpeedIndicator", {8, 2}},
        {"Ground/AirSpeedIndicator", {9, 2}}, {"G-Meter", {11, 2}}, {"BatteryPanel", {12, 16}},
        {"CheckListPanel", {13, 2}},   {"Details", {15, 2}},        {"SideViewPanel", {16, 6}},
        {"GlideInfoPanel", {17, 2}},   {"EngineIndicator", {18, 2}},
    };
    std::map<std::string, int> counts;
    std::set<std::pair<int, bool>> pagesSeen;
    std::map<std::pair<int, bool>, std::set<std::string>> kindsOnPage;
    for (const PanelSection& p : list) {
        ASSERT_TRUE(config.isSectionAvailable(p.name)) << p.name;
        ASSERT_EQ(kinds.count(p.kind), 1u) << p.name << " " << p.kind;
        EXPECT_EQ(config.get(p.name, "FactoryIndex"), std::to_string(kinds.at(p.kind).first)) << p.name;
        for (const char* key : {"Page", "Portrait", "ViewPortSX", "ViewPortSY", "ViewPortTX", "ViewPortTY"}) {
            EXPECT_TRUE(config.isAvailable(p.name, key)) << p.name << " " << key;
        }
        const bool noSensorCount = p.kind == "EngineIndicator" || (p.kind == "SideViewPanel" && p.page == 4);
        EXPECT_EQ(config.isAvailable(p.name, "SensorCount"), !noSensorCount) << p.name;
        EXPECT_GE(p.x1, 0.0);
        EXPECT_GE(p.y1, 0.0);
        EXPECT_LE(p.x2, 1.001);
        EXPECT_LE(p.y2, 1.0);
        EXPECT_LT(p.x1, p.x2) << p.name;
        EXPECT_LT(p.y1, p.y2) << p.name;
        ++counts[p.kind];
        pagesSeen.insert({p.page, p.portrait});
        kindsOnPage[{p.page, p.portrait}].insert(p.kind);
    }
    for (const auto& [kind, entry] : kinds) EXPECT_EQ(counts[kind], entry.second) << kind;
    EXPECT_EQ(pagesSeen.size(), 20u) << "ten pages, each in both orientations";
    for (int page = 0; page <= 7; ++page) {
        for (bool portrait : {false, true}) {
            EXPECT_EQ(kindsOnPage[std::make_pair(page, portrait)].count("WarningLamp"), 1u) << page;
            EXPECT_EQ(kindsOnPage[std::make_pair(page, portrait)].count("BatteryPanel"), 1u) << page;
        }
    }

    // Panels are drawn in section order: a panel lying over another comes later and is smaller.
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            const PanelSection& a = list[i];
            const PanelSection& b = list[j];
            if (a.page != b.page || a.portrait != b.portrait) continue;
            if (!(b.x2 > a.x1 && b.x1 < a.x2 && b.y2 > a.y1 && b.y1 < a.y2)) continue;
            EXPECT_GE((a.x2 - a.x1) * (a.y2 - a.y1), (b.x2 - b.x1) * (b.y2 - b.y1)) << a.name << " under " << b.name;
        }
    }

    // Sections with keys of their own.
    EXPECT_EQ(list[0].kind, "3D-Map");
    EXPECT_EQ(config.get("P0", "pfdVertRatio"), "0.325");
    EXPECT_EQ(config.get("P0", "airspacesBelow"), "17000");
    EXPECT_EQ(list[4].kind, "Altimeter");
    EXPECT_EQ(config.get("P4", "bgtype"), "auto");
    EXPECT_EQ(list[5].kind, "Compass");
    EXPECT_EQ(config.get("P5", "terrain"), "1");
    EXPECT_EQ(list[27].kind, "Details");
    EXPECT_EQ(config.get("P27", "noseLength"), "10");
    EXPECT_EQ(list[30].kind, "WarningLamp");
    EXPECT_EQ(config.get("P30", "lowIFR"), "1");
    EXPECT_EQ(list[44].kind, "SideViewPanel");
    EXPECT_TRUE(config.isAvailable("P44", "SensorCount"));
    EXPECT_EQ(config.get("P44", "SensorCount"), "");
    EXPECT_EQ(list[48].kind, "BatteryPanel");
    EXPECT_EQ(config.get("P48", "water"), "1");

    // The landscape value row of page 1, left to right.
    std::vector<std::pair<double, std::string>> row;
    for (const PanelSection& p : list) {
        if (p.kind == "OneSegmentPanel" && p.page == 1 && !p.portrait) row.push_back({p.x1, config.get(p.name, "Type")});
    }
    std::sort(row.begin(), row.end());
    std::vector<std::string> types;
    for (const auto& cell : row) types.push_back(cell.second);
    EXPECT_EQ(types, (std::vector<std::string>{"HEADING", "BEARING", "GROUNDSPEED", "ALTITUDE", "NEXTWPT", "DISTANCE",
                                               "ETE", "ETA", "UTC", "SATCOUNT"}));
    for (const PanelSection& p : list) {
        if (p.kind == "2D-Map" && (p.page == 4 || p.page == 7)) {
            EXPECT_EQ(config.get(p.name, "airspacesBelow"), "9999") << p.name;
        }
        if (p.kind == "2D-Map" && p.page == 4) {
            EXPECT_EQ(config.get(p.name, "bgType"), "none") << p.name;
        }
        if (p.kind == "3D-Map" && p.page == 6) {
            EXPECT_EQ(config.get(p.name, "renderBank"), "") << p.name;
        }
    }
}

TEST(ScheduledDeletions, OnlyPathsOfTheInstallationAndItsStorageFolders) {
    const std::string home = "/opt/quarven/";
    StorageFolders f;
    f.image = "/media/card/.Quarven/";
    f.terrain = f.data = f.log = home + ".Quarven/";
    const struct {
        const char* line;
        std::string target;
    } cases[] = {
        {"/opt/quarven/data/old.ini", "/opt/quarven/data/old.ini"},
        {"data/old.ini", "/opt/quarven/data/old.ini"},
        {"/media/card/.Quarven/Images/a.png", "/media/card/.Quarven/Images/a.png"},
        {"/media/stick/.Quarven/Terrain/1.terr", ""},  // a storage folder, but not a current one
        {"/home/pilot/.Quarven/x", ""},
        {"/media/card/.Quarven", ""},  // the folder itself is not below it
        {"/etc/passwd", ""},
        {"/opt/quarven/../../etc/passwd", ""},
        {"../etc/passwd", ""},
        {"/media/card/.Quarven/./x", ""},
        {"/opt/quarven", ""},
        {"/opt/quarvenX/data", ""},
        {"/.Quarven/", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(scheduledDeletionTarget(c.line, home, f), c.target) << c.line;
}

TEST(ScheduledDeletions, DeletesTheListedFilesThenTheList) {
    TempDir d;
    TempDir outside;
    const std::string home = homeOf(d);
    const std::string a = d.write("Terrain/a", "1");
    const std::string b = d.write("Terrain/b", "2");
    const std::string kept = d.write("Terrain/kept", "3");
    const std::string moved = outside.write("old/.Quarven/ChartData/c", "4");
    const std::string foreign = outside.write("foreign.txt", "5");
    d.write("data/remList.txt", a + "\n\n" + foreign + "\n" + moved + "\n" + d.path("Terrain/../Terrain/kept") +
                                    "\n" + "Terrain/b");  // the last line without its line end
    StorageFolders f;
    f.image = f.terrain = f.data = f.log = home + ".Quarven/";
    runScheduledDeletions(home, f);
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
    EXPECT_TRUE(std::filesystem::exists(moved));  // not below a current storage folder
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(std::filesystem::exists(foreign));
    EXPECT_FALSE(std::filesystem::exists(d.path("data/remList.txt")));
    runScheduledDeletions(home, f);  // nothing scheduled: nothing happens
}

TEST(FirstStartMarker, NamesTheProgramVersion) {
    EXPECT_EQ(firstStartMarkerPath("/opt/q/"), "/opt/q/data/3.2_data_created");
}

namespace {

// The package manager over a home whose storage folders lie elsewhere, as the start-up sees them.
class StorageHost : public IUpdateManagerHost {
public:
    StorageHost(std::string home, StorageFolders folders) : home(std::move(home)), folders(std::move(folders)) {}
    irr::IrrlichtDevice* getDevice() override { return nullptr; }
    std::string getPath(const std::string& path) override { return home + path; }
    std::string getDeviceId() override { return "d"; }
    IRPC* getRPC() override { return nullptr; }
    BlockingProcedureCaller* getBlockingCaller() override { return nullptr; }
    PackageStorage getPackageStorage() override {
        PackageStorage storage;
        storage.absolutePath = [h = home, f = folders](const std::string& path) { return resolveDataPath(path, h, f); };
        return storage;
    }
    void setMessage(void*, const std::wstring&, int, int) override {}
    std::string home;
    StorageFolders folders;
};

}  // namespace

TEST(ScheduledDeletions, APackageRemovedInOneRunIsGoneAfterTheNextStart) {
    TempDir d;
    TempDir card;
    const std::string home = homeOf(d);
    StorageFolders f;
    f.image = f.data = f.log = home + ".Quarven/";
    f.terrain = card.path() + "/.Quarven/";
    const std::string tile = card.write(".Quarven/Terrain/1200", "tile");
    const std::string index = card.write(".Quarven/Terrain/TerrainAlps.ti", "1200\n");
    const std::string other = card.write(".Quarven/Terrain/1300", "another package's tile");
    d.write("data/Packages/TerrainAlps.ini",
            "Downloaded = 1\nName = TerrainAlps\nType = TERRAIN\nFileNames = 1200$../../../../etc/hosts\n");
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        UpdateManager manager(nullptr, std::make_unique<StorageHost>(home, f));
        manager.markForDelete("TerrainAlps");
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        // In use until the next start.
        EXPECT_TRUE(std::filesystem::exists(tile));
    }
    runScheduledDeletions(home, f);
    EXPECT_FALSE(std::filesystem::exists(tile));
    EXPECT_FALSE(std::filesystem::exists(index));
    EXPECT_FALSE(std::filesystem::exists(d.path("data/Packages/TerrainAlps.ini")));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists("/etc/hosts"));
    EXPECT_EQ(IniFile(card.path(".Quarven/Terrain/dirty.ini")).get("", "dirty"), "1");
}
