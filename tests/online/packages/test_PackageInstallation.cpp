// What installing, removing and the deferred renames leave on disk: per
// package type the stamp, the index or descriptor file and the dirty marker;
// the removal list's lines and markers (and no line outside the data
// location for hostile names); the rename list worked off with the lines
// that failed kept.
#include "online/packages/UpdateManager.h"

#include "util/IniFile.h"
#include "UpdateManagerFakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_PackageInstallation {

namespace fs = std::filesystem;
using namespace updatefakes;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Home {
    TempDir home;
    FakeRPC rpc;
    FakeHost* host = new FakeHost(home, rpc);
    std::vector<bool> asked;
    UpdateManager manager{std::make_unique<FakeTileUI>(asked), std::unique_ptr<IUpdateManagerHost>(host)};
};

}  // namespace

TEST(PackageInstallation, EachTypeWritesItsIndexFileAndDirtyMarker) {
    struct Case {
        std::string type, vendor, name, fileNames;
        std::vector<std::pair<std::string, std::string>> files;  // relative path, content ("" only exists)
        std::vector<std::string> absent;
        std::string log;
    } cases[] = {
        {"TERRAIN", "Q", "T1", "1200$1201$x",
         {{"Terrain/T1.ti", "1200\n1201\n"}, {"Terrain/dirty.ini", "dirty"}},
         {"ChartData/Q_T1.sci"}, "ERROR: Invalid file index terrain file:x\n"},
        {"BACKGROUND", "V", "B1", "vfr_12$vfr_13",
         {{"Images/B1.bg", "V vfr 12 13"}, {"Images/V_Backgrounds/dirty.ini", "dirty"}}, {"Images/dirty.ini"}, ""},
        {"BACKGROUND", "V", "B2", "ifrh_7$ifrh_x$i",
         {{"Images/B2.bg", "V ifrh 7"}},
         {}, "ERROR: Invalid file index bg file:x\nERROR: Invalid file index bg file:i\n"},
        {"BACKGROUND", "V", "B3", "", {}, {"Images/V_Backgrounds/dirty.ini"}, "ERROR: No files in package.\n"},
        {"TILES", "V", "OSM1", "1/2/3.png", {{"Images/tileInfoDirty.ini", "dirty"}}, {"ChartData/V_OSM1.sci", "Images/dirty.ini"}, ""},
        {"DATA", "V", "N", "Elements.dat",
         {{"ChartData/V_N.sci", "Location = V_N"}, {"ChartData/V_N/dirty.ini", "dirty"}}, {"ChartData/dirty.ini"}, ""},
        {"tiles", "V", "L", "a", {{"ChartData/V_L.sci", "AreaName = L"}, {"ChartData/dirty.ini", "dirty"}}, {}, ""},
    };
    for (const Case& c : cases) {
        Home h;
        const std::string info = h.home.write("data/Packages/" + c.name + ".ini",
                                              "Name = " + c.name + "\nVendor = " + c.vendor + "\nType = " + c.type +
                                                  "\nFileNames = " + c.fileNames + "\nKeepMe = 42\n");
        IniFile parsed(info);
        h.manager.installFinishedPackage(info, parsed);
        const IniFile stamped(info);
        EXPECT_EQ(stamped.get("", "Downloaded"), "1") << c.name;
        EXPECT_EQ(stamped.get("", "KeepMe"), "42") << c.name;
        for (const auto& f : c.files) {
            ASSERT_TRUE(fs::exists(h.home.path(f.first))) << c.name << " " << f.first;
            EXPECT_NE(TempDir::read(h.home.path(f.first)).find(f.second), std::string::npos) << c.name << " " << f.first;
        }
        for (const std::string& a : c.absent) EXPECT_FALSE(fs::exists(h.home.path(a))) << c.name << " " << a;
        EXPECT_EQ(h.host->logged, c.log) << c.name;
    }
}

TEST(PackageInstallation, HostileNamesWriteNothingOutsideTheirFolder) {
    Home h;
    const std::string info = h.home.write("data/Packages/Evil.ini",
                                          "Name = ../../escaped\nVendor = V\nType = DATA\nFileNames = a\n");
    IniFile parsed(info);
    testing::internal::CaptureStderr();
    h.manager.installFinishedPackage(info, parsed);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(h.home.path("escaped.sci")));
    EXPECT_FALSE(fs::exists(h.home.path("ChartData/V_../../escaped.sci")));
    for (const auto& entry : fs::recursive_directory_iterator(h.home.path()))
        EXPECT_EQ(entry.path().string().find("escaped"), std::string::npos) << entry.path();
}

TEST(PackageRemoval, ListsEveryFileOfThePackageAndMarksItsFolder) {
    struct Case {
        std::string type, vendor, name, suffix;
        std::vector<std::string> lines;  // after the information file, relative to the home
        std::string marker;
    } cases[] = {
        {"TERRAIN", "Q", "T1", "", {"Terrain/T1.ti", "Terrain/a", "Terrain/b"}, "Terrain/dirty.ini"},
        {"DATA", "V", "N", "", {"ChartData/V_N.sci", "ChartData/V_N/a", "ChartData/V_N/b"}, ""},
        {"BACKGROUND", "V", "B", ".png", {"Images/B.bg", "Images/V_Backgrounds/a.png", "Images/V_Backgrounds/b.png"},
         "Images/V_Backgrounds/dirty.ini"},
        {"TILES", "V", "OSM1", "", {"Images/a", "Images/b"}, "Images/tileInfoDirty.ini"},
        {"OTHER", "V", "O", "", {}, ""},
    };
    for (const Case& c : cases) {
        Home h;
        // The package's files lie in their folders.
        for (const std::string& line : c.lines) h.home.write(line, "x");
        h.home.write("data/Packages/" + c.name + ".ini", "Downloaded = 1\nName = " + c.name + "\nVendor = " + c.vendor +
                                                             "\nType = " + c.type + "\nSuffix = " + c.suffix +
                                                             "\nFileNames = a$b\n");
        h.manager.readPackageLists();
        ASSERT_EQ(h.manager.getInstalledPackages().size(), 1u);
        h.manager.markForDelete(c.name);
        std::vector<std::string> expected = {h.home.path("data/Packages/" + c.name + ".ini")};
        for (const std::string& line : c.lines) expected.push_back(h.home.path(line));
        EXPECT_EQ(linesOf(TempDir::read(h.home.path("data/remList.txt"))), expected) << c.type;
        if (!c.marker.empty()) EXPECT_EQ(IniFile(h.home.path(c.marker)).get("", "dirty"), "1") << c.type;
        EXPECT_TRUE(h.manager.getInstalledPackages().empty()) << c.type;
        // Nothing is deleted before the next start.
        EXPECT_TRUE(fs::exists(h.home.path("data/Packages/" + c.name + ".ini")));
    }
}

TEST(PackageRemoval, TwoRemovalsAppendAndHostileNamesListNothingOutside) {
    Home h;
    h.home.write("data/Packages/T1.ini", "Downloaded = 1\nName = T1\nType = TERRAIN\nFileNames = ../../../etc/passwd$ok\n");
    h.home.write("data/Packages/T2.ini", "Downloaded = 1\nName = ../T2\nType = TERRAIN\nFileNames = a\n");
    h.manager.readPackageLists();
    testing::internal::CaptureStderr();
    h.manager.markForDelete("T1");
    h.manager.markForDelete("T2");
    h.manager.markForDelete("../../x");  // not a package name at all
    testing::internal::GetCapturedStderr();
    const std::vector<std::string> lines = linesOf(TempDir::read(h.home.path("data/remList.txt")));
    EXPECT_EQ(lines, (std::vector<std::string>{h.home.path("data/Packages/T1.ini"), h.home.path("Terrain/T1.ti"),
                                               h.home.path("Terrain/ok"), h.home.path("data/Packages/T2.ini")}));
    EXPECT_TRUE(h.manager.getInstalledPackages().empty());
    // Their information files stay until the next start; reading the lists again (a run's end) keeps them removed.
    h.manager.readPackageLists();
    EXPECT_TRUE(h.manager.getInstalledPackages().empty());
}

TEST(PackageRenames, EachLineIsRenamedInOneStepAndOnlyFailedOnesStay) {
    Home h;
    const std::string dir = h.home.path("ChartData/V_N/");
    h.home.write("ChartData/V_N/B.dat.000", "new B");
    h.home.write("ChartData/V_N/B.dat", "old B");
    h.home.write("ChartData/V_N/C.dat.000", "new C");
    h.home.write("ChartData/V_N/E.dat.000", "new E");
    h.home.write("ChartData/V_N/E.dat/inside", "a folder in the way");  // the rename fails
    h.home.write("outside.dat.000", "not ours");
    const std::string list = h.home.write("data/datRenames", dir + "A.dat.000\n\n" + dir + "B.dat.000\n" +
                                                                 h.home.path("outside.dat.000") + "\n" + dir +
                                                                 "E.dat.000\n" + dir + "C.dat.000");
    h.manager.renameOnStart();
    EXPECT_EQ(TempDir::read(dir + "B.dat"), "new B");
    EXPECT_EQ(TempDir::read(dir + "C.dat"), "new C");
    EXPECT_FALSE(fs::exists(dir + "B.dat.000"));
    EXPECT_TRUE(fs::exists(h.home.path("outside.dat.000")));
    EXPECT_FALSE(fs::exists(h.home.path("outside.dat")));
    EXPECT_NE(h.host->logged.find("Error: File to rename does not exist.\n"), std::string::npos);
    EXPECT_NE(h.host->logged.find("Rename successful\n"), std::string::npos);
    EXPECT_EQ(TempDir::read(list), dir + "E.dat.000\n");

    // Nothing done: the list stays for the next start.
    h.host->logged.clear();
    h.manager.renameOnStart();
    EXPECT_NE(h.host->logged.find("Rename unsuccessful\n"), std::string::npos);
    EXPECT_EQ(TempDir::read(list), dir + "E.dat.000\n");
}

TEST(PackageRenames, TheConstructorRenamesBeforeAnythingOpensTheChartData) {
    TempDir home;
    home.write("ChartData/V_N/Elements.dat.000", "new");
    home.write("data/datRenames", home.path("ChartData/V_N/Elements.dat.000") + "\n");
    FakeRPC rpc;
    std::vector<bool> asked;
    UpdateManager manager(std::make_unique<FakeTileUI>(asked), std::make_unique<FakeHost>(home, rpc));
    EXPECT_EQ(TempDir::read(home.path("ChartData/V_N/Elements.dat")), "new");
    EXPECT_FALSE(fs::exists(home.path("data/datRenames")));
}

}  // namespace test_PackageInstallation
