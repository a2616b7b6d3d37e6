#include "core/StorageLocations.h"

#include "support/TempDir.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

const std::string kHome = "/opt/quarven/";

StorageFolders cardFolders() {
    StorageFolders f;
    f.image = "/media/card/.Quarven/";
    f.terrain = "/media/disk/.Quarven/";
    f.data = "/media/data/.Quarven/";
    f.log = "/var/pilot/.Quarven/";
    return f;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            hadOld = true;
            oldValue = old;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (hadOld) setenv(name.c_str(), oldValue.c_str(), 1);
        else unsetenv(name.c_str());
    }

private:
    std::string name;
    bool hadOld = false;
    std::string oldValue;
};

std::vector<std::string> folderList(const std::vector<MountPoint>& locations) {
    std::vector<std::string> folders;
    for (const MountPoint& m : locations) folders.push_back(m.folder);
    return folders;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    for (const std::string& s : list) {
        if (s == item) return true;
    }
    return false;
}

}  // namespace

TEST(StoragePaths, DataFoldersLieInTheirStorageFoldersEverythingElseBelowTheHome) {
    const StorageFolders f = cardFolders();
    const struct {
        const char* path;
        std::string expected;
    } cases[] = {
        {"Images/tiles/5/3/7.png", "/media/card/.Quarven/Images/tiles/5/3/7.png"},
        {"Terrain/0/1.terr", "/media/disk/.Quarven/Terrain/0/1.terr"},
        {"ChartData/Quarven_EU/Elements.dat", "/media/data/.Quarven/ChartData/Quarven_EU/Elements.dat"},
        {"Logs/log.txt", "/var/pilot/.Quarven/Logs/log.txt"},
        {"Logs/", "/var/pilot/.Quarven/Logs/"},
        {"images/x.png", kHome + "images/x.png"},  // prefixes are case-sensitive
        {"Imagesx/y", kHome + "Imagesx/y"},
        {"Images", kHome + "Images"},
        {"data/config.ini", kHome + "data/config.ini"},
        {"", kHome},
        {"/etc/x", "/etc/x"},
        // Names from outside never climb out of their folder.
        {"Images/../../etc/passwd", "/media/card/.Quarven/Images/etc/passwd"},
        {"ChartData/../Terrain/x", "/media/data/.Quarven/ChartData/Terrain/x"},
        {"../../etc/passwd", kHome + "etc/passwd"},
        {"./Images/x", "/media/card/.Quarven/Images/x"},
        {"data/..", kHome + "data/"},
        {"..", kHome},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveDataPath(c.path, kHome, f), c.expected) << c.path;
}

TEST(StoragePaths, LocationValuesBecomeQuarvenFoldersBelowAbsoluteLocations) {
    const struct {
        const char* value;
        std::string folder;
    } cases[] = {
        {"/media/card/", "/media/card/.Quarven/"},
        {"/media/card", "/media/card/.Quarven/"},
        {"//media//card//", "/media/card/.Quarven/"},
        {"/", "/.Quarven/"},
        {"", kHome + ".Quarven/"},  // a missing key: with the installation, not the working directory
        {"relative/", kHome + "relative/.Quarven/"},
    };
    for (const auto& c : cases) EXPECT_EQ(storageFolderFor(c.value, kHome), c.folder) << c.value;

    IniFile storage;
    storage.set("", "Data", "/media/card/");
    storage.set("", "Backgrounds", "/media/big/");
    const StorageFolders f = readStorageFolders(storage, kHome);
    EXPECT_EQ(f.data, "/media/card/.Quarven/");
    EXPECT_EQ(f.image, "/media/big/.Quarven/");
    EXPECT_EQ(f.terrain, kHome + ".Quarven/");
    EXPECT_EQ(f.log, kHome + ".Quarven/");
}

TEST(StoragePaths, CreatesTheFoldersOfEveryKind) {
    TempDir d;
    IniFile storage;
    storage.set("", "Data", d.path("card") + "/");
    storage.set("", "Backgrounds", d.path("big") + "/");
    std::filesystem::create_directories(d.path("card"));
    std::filesystem::create_directories(d.path("big"));
    createStorageFolders(readStorageFolders(storage, d.path("home") + "/"));
    // The home itself exists in a real installation; here its folders fail quietly.
    for (const char* folder : {"card/.Quarven", "card/.Quarven/ChartData", "big/.Quarven/Images"}) {
        EXPECT_TRUE(std::filesystem::is_directory(d.path(folder))) << folder;
    }
    EXPECT_FALSE(std::filesystem::exists(d.path("home")));
}

TEST(StoragePaths, StoringWritesLocationsBackAndKeepsOtherKeys) {
    IniFile storage;
    storage.set("", "Vendor", "Quarven");
    storage.set("", "SubId", "abc");
    storage.set("", "Data", "/old/");
    storage.set("", "Logs", "/old/logs/");
    StorageFolders f = cardFolders();
    f.log = "/elsewhere/notQuarven/";  // not a storage folder: its key stays
    storeStorageFolders(storage, f);
    EXPECT_EQ(storage.get("", "Data"), "/media/data/");
    EXPECT_EQ(storage.get("", "Backgrounds"), "/media/card/");
    EXPECT_EQ(storage.get("", "Terrain"), "/media/disk/");
    EXPECT_EQ(storage.get("", "Logs"), "/old/logs/");
    EXPECT_EQ(storage.get("", "Vendor"), "Quarven");
    EXPECT_EQ(storage.get("", "SubId"), "abc");
}

TEST(StoragePaths, AFirstStartChoiceWritesEveryKey) {
    IniFile storage;
    fillStorageChoice(storage, "/media/card", "/media/card", "/media/card", "/media/card");
    const IniFile::Section& global = storage.getSection("");
    EXPECT_EQ(global.size(), 6u);
    EXPECT_EQ(storage.get("", "Vendor"), "Quarven");
    for (const char* key : {"Backgrounds", "Terrain", "Data", "Logs"}) {
        EXPECT_EQ(storage.get("", key), "/media/card/") << key;
    }
    EXPECT_TRUE(storage.isAvailable("", "SubId"));
    EXPECT_EQ(storage.get("", "SubId"), "");

    fillStorageChoice(storage, "/", "/", "/media/a", "/");
    EXPECT_EQ(storage.get("", "Backgrounds"), "/") << "the root folder keeps its one \"/\"";
    EXPECT_EQ(storage.get("", "Data"), "/media/a/");
}

TEST(MountTable, TheSecondFieldOfEveryLineInFileOrder) {
    std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/tests/core/data/mounts.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> expected = {"/",    "/proc", "/media/card", "/run/user/1000", "/media/my\\040stick",
                                               "/run", "/mnt/last"};
    EXPECT_EQ(parseMountTable(text), expected);
    EXPECT_EQ(parseMountTable(text + "\n"), expected) << "an empty entry after the last line end is dropped";
    EXPECT_TRUE(parseMountTable("").empty());
}

TEST(MountTable, UsableLocationsAreWritableReadableAndNotBelowRun) {
    TempDir d;
    std::filesystem::create_directories(d.path("card"));
    std::filesystem::create_directories(d.path("stick"));
    const std::string table = d.write("mounts", "/dev/sdb1 " + d.path("card") + " vfat rw 0 0\n" +
                                                    "/dev/sdc1 " + d.path("stick") + " vfat rw 0 0\n" +
                                                    "/dev/sdd1 " + d.path("gone") + " vfat rw 0 0\n" +
                                                    "tmpfs /run/lock tmpfs rw 0 0\n" +
                                                    "tmpfs /run tmpfs rw 0 0\n");
    const std::vector<MountPoint> locations = readUsableMountPoints(table);
    const std::vector<std::string> folders = folderList(locations);
    EXPECT_TRUE(contains(folders, d.path("card")));
    EXPECT_TRUE(contains(folders, d.path("stick")));
    EXPECT_FALSE(contains(folders, d.path("gone")));
    EXPECT_FALSE(contains(folders, "/run/lock"));
    EXPECT_EQ(contains(folders, "/run"), access("/run", R_OK | W_OK) == 0);
    for (const MountPoint& m : locations) {
        EXPECT_EQ(m.label, m.folder);
        EXPECT_GE(m.total, m.free);
    }
    for (size_t i = 1; i < locations.size(); ++i) EXPECT_GE(locations[i - 1].free, locations[i].free);

    EXPECT_TRUE(readUsableMountPoints(d.path("no-such-table")).empty());
}

TEST(MountTable, UsableDirsAddTheUserHomeAndTheApplicationHome) {
    TempDir d;
    std::filesystem::create_directories(d.path("user"));
    std::filesystem::create_directories(d.path("app"));
    {
        ScopedEnv home("HOME", d.path("user").c_str());
        const std::vector<MountPoint> locations = readUsableDirs(d.path("no-table"), d.path("app") + "/");
        ASSERT_EQ(locations.size(), 2u);
        std::vector<std::string> labels = {locations[0].label, locations[1].label};
        EXPECT_TRUE(contains(labels, "User home: " + d.path("user")));
        EXPECT_TRUE(contains(labels, d.path("app")));
        EXPECT_TRUE(contains(folderList(locations), d.path("user")));
    }
    {
        ScopedEnv home("HOME", nullptr);
        struct passwd* entry = getpwuid(getuid());
        ASSERT_NE(entry, nullptr);
        const std::vector<MountPoint> locations = readUsableDirs(d.path("no-table"), "");
        ASSERT_EQ(locations.size(), 1u);
        EXPECT_EQ(locations[0].label, std::string("User home: ") + entry->pw_dir);
    }
}

TEST(MountTable, MostFreeSpaceComesFirst) {
    std::vector<MountPoint> locations(3);
    locations[0].folder = "/five";
    locations[0].free = 5000000000ull;
    locations[1].folder = "/twenty";
    locations[1].free = 20000000000ull;
    locations[2].folder = "/one";
    locations[2].free = 1000000000ull;
    sortByFreeSpace(locations);
    EXPECT_EQ(folderList(locations), (std::vector<std::string>{"/twenty", "/five", "/one"}));
    EXPECT_TRUE(mountpointGeq(locations[0], locations[1]));
    EXPECT_TRUE(mountpointGeq(locations[1], locations[1]));
    EXPECT_FALSE(mountpointGeq(locations[2], locations[1]));
}
