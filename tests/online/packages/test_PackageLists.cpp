// The package information files and the package lists: keys and lists, the
// target folders, the checks that refuse damaged or hostile files, the lists
// read from a folder, the sort rule, and the small string helpers.
#include "online/packages/PackageInfo.h"
#include "online/packages/PackageLists.h"
#include "online/rpc/IRPCValue.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

IniFile iniOf(const std::string& text) {
    IniFile ini;
    ini.setFromString(text.c_str());
    return ini;
}

const std::string kSum = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

std::string downloadable(const std::string& extra) {
    return "Size = 10\nSizeMult = 2\nFileNames = a\nCheckSums = " + kSum + "\nMirror = m\nMirrorPrefix = /p/\n" + extra;
}

}  // namespace

TEST(PackageInfo, KeysListsAndTargetFolders) {
    PackageInfo info;
    PackageInfoError error;
    ASSERT_TRUE(readPackageInfo(iniOf("Name = Alps\nVendor = X\nType = DATA\nVersion = 7\nSize = 5000000000\n"
                                      "SizeMult = 3\nFileNames = a$$b\nCheckSums = c$\nSuffix = .z\nMirror = $m\n"
                                      "Unknown = kept\n"),
                                info, error));
    EXPECT_EQ(info.version, 7u);
    EXPECT_EQ(info.size, 5000000000u);
    EXPECT_EQ(info.fileNames, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(info.checkSums, (std::vector<std::string>{"c"}));
    EXPECT_EQ(info.mirrors, (std::vector<std::string>{"", "m"}));
    EXPECT_TRUE(info.mirrorPrefixes.empty());
    uint64_t required = 0;
    ASSERT_TRUE(info.requiredSpace(required));
    EXPECT_EQ(required, 15000000000u);
    EXPECT_EQ(info.targetFolder(), "ChartData/X_Alps/");

    struct Case {
        const char* type;
        const char* folder;
    } cases[] = {
        {"TERRAIN", "Terrain/"}, {"BACKGROUND", "Images/V_Backgrounds/"}, {"TILES", "Images/"},
        {"DATA", "ChartData/V_N/"}, {"tiles", "ChartData/"},              {"", "ChartData/"},
    };
    for (const Case& c : cases) EXPECT_EQ(packageTargetFolder(c.type, "V", "N"), c.folder) << c.type;
    EXPECT_EQ(packageNameOfPath("/home/x/data/Packages/OSM_Germany.ini"), "OSM_Germany");
}

TEST(PackageInfo, DamagedOrHostileFilesAreRefusedNamingTheKey) {
    struct Case {
        const char* name;
        std::string text;
        const char* key;  // empty: accepted
    };
    const Case cases[] = {
        {"well formed", downloadable(""), ""},
        {"number with spaces", downloadable("Version =  3 \n"), ""},
        {"suffix", downloadable("Suffix = .z\n"), ""},
        {"nested file", "Size = 1\nSizeMult = 1\nFileNames = a/b/c\nCheckSums = " + kSum + "\n", ""},
        {"letters in a number", downloadable("Version = 3a\n"), "Version"},
        {"negative size", "Size = -1\nSizeMult = 1\nFileNames = a\nCheckSums = " + kSum + "\n", "Size"},
        {"missing size", "SizeMult = 1\nFileNames = a\nCheckSums = " + kSum + "\n", "Size"},
        {"size overflow", "Size = 18446744073709551615\nSizeMult = 2\nFileNames = a\nCheckSums = " + kSum + "\n", "SizeMult"},
        {"number past 64 bits", downloadable("Downloaded = 99999999999\n"), "Downloaded"},
        {"no files", "Size = 1\nSizeMult = 1\n", "FileNames"},
        {"more files than checksums", "Size = 1\nSizeMult = 1\nFileNames = a$b$c\nCheckSums = " + kSum + "$" + kSum + "\n", "CheckSums"},
        {"upper-case hex is fine", "Size = 1\nSizeMult = 1\nFileNames = a\nCheckSums = " + std::string(64, 'A') + "\n", ""},
        {"short checksum", "Size = 1\nSizeMult = 1\nFileNames = a\nCheckSums = abc\n", "CheckSums"},
        {"mirrors without prefixes", "Size = 1\nSizeMult = 1\nFileNames = a\nCheckSums = " + kSum + "\nMirror = a$b\nMirrorPrefix = /\n", "MirrorPrefix"},
        {"parent", "Size = 1\nSizeMult = 1\nFileNames = a/../../b\nCheckSums = " + kSum + "\n", "FileNames"},
        {"absolute", "Size = 1\nSizeMult = 1\nFileNames = /etc/x\nCheckSums = " + kSum + "\n", "FileNames"},
        {"dot name", "Size = 1\nSizeMult = 1\nFileNames = .hidden\nCheckSums = " + kSum + "\n", "FileNames"},
        {"empty item", "Size = 1\nSizeMult = 1\nFileNames = a$$b\nCheckSums = " + kSum + "$" + kSum + "$" + kSum + "\n", "FileNames"},
        {"backslash", "Size = 1\nSizeMult = 1\nFileNames = a\\\\..\\\\b\nCheckSums = " + kSum + "\n", "FileNames"},
        {"suffix with a folder", downloadable("Suffix = /../../x\n"), "Suffix"},
        {"vendor climbing out", downloadable("Type = BACKGROUND\nVendor = ../..\n"), "Vendor"},
        {"name climbing out", downloadable("Type = DATA\nVendor = a\nName = /../../b\n"), "Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackageInfo info;
        PackageInfoError error;
        const bool accepted = readDownloadablePackageInfo(iniOf(c.text), info, error);
        EXPECT_EQ(accepted, std::string(c.key).empty()) << error.key << ": " << error.reason;
        if (!accepted) {
            EXPECT_EQ(error.key, c.key) << error.reason;
        }
    }
    // A NUL cannot come through the INI text; the name check still refuses it.
    EXPECT_FALSE(isSafePackageFileName(std::string("a\0b", 3)));
}

TEST(PackageInfo, ResolvedPathsStayUnderTheFolder) {
    TempDir dir;
    TempDir outside;
    std::filesystem::create_directories(dir.path("Terrain/real"));
    std::filesystem::create_directory_symlink(outside.path(), dir.path("Terrain/away"));
    std::filesystem::create_directory_symlink(dir.path("Terrain/real"), dir.path("Terrain/inside"));
    const std::string folder = dir.path("Terrain");
    EXPECT_EQ(resolveInsideFolder(folder, "a.terr"), folder + "/a.terr");
    EXPECT_EQ(resolveInsideFolder(folder + "/", "new/deeper/a"), folder + "/new/deeper/a");
    EXPECT_EQ(resolveInsideFolder(folder, "inside/a"), folder + "/inside/a");
    EXPECT_EQ(resolveInsideFolder(folder, "away/a"), "");
    EXPECT_EQ(resolveInsideFolder(folder, "../a"), "");
}

TEST(PackageLists, InstalledWaitingAndDamagedFiles) {
    TempDir dir;
    dir.write("Packages/DataEurope.ini", "Downloaded = 1\nVersion = 7\n");
    dir.write("Packages/Terrain_Alps.ini", "Downloaded = 1\n");
    dir.write("Packages/OSM_Germany.ini", downloadable("Downloaded = 0\n"));
    dir.write("Packages/Data_Bad.ini", "Downloaded = 1\nVersion = seven\n");
    dir.write("Packages/OSM_NoSums.ini", "Size = 1\nSizeMult = 1\nFileNames = a\n");
    dir.write("Packages/notes.txt", "Downloaded = 1\n");
    std::filesystem::create_directories(dir.path("Packages/Folder.ini"));
    testing::internal::CaptureStderr();
    const PackageLists lists = readPackageLists(dir.path("Packages"));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(lists.installed.size(), 2u);
    EXPECT_EQ(lists.installed[0].name, "DataEurope");
    EXPECT_EQ(lists.installed[0].version, 7u);
    EXPECT_EQ(lists.installed[1].name, "Terrain_Alps");
    EXPECT_EQ(lists.installed[1].version, 0u);
    ASSERT_EQ(lists.waiting.size(), 1u);
    EXPECT_EQ(lists.waiting[0].infoPath, dir.path("Packages/OSM_Germany.ini"));
    EXPECT_EQ(lists.waiting[0].info.get("", "FileNames"), "a");
    EXPECT_NE(err.find("Package skipped: " + dir.path("Packages/Data_Bad.ini") + ": key \"Version\""), std::string::npos) << err;
    EXPECT_NE(err.find("Package skipped: " + dir.path("Packages/OSM_NoSums.ini") + ": key \"CheckSums\""), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2);
    // A missing folder is no package at all.
    EXPECT_TRUE(readPackageLists(dir.path("none")).installed.empty());
}

TEST(PackageLists, SortRuleByKindThenBytes) {
    std::vector<SubscriptionDataElement> list;
    for (const char* name : {"ImageX", "Zulu", "Terrain1", "OSMa", "Data2", "Data10", "data2", "Osm1", "\xC3\x84rger"})
        list.push_back({name, 0, 0});
    std::sort(list.begin(), list.end(), isSubscriptionDataElementLess);
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Data10", "Data2", "OSMa", "Terrain1", "ImageX", "Osm1", "Zulu",
                                               "data2", "\xC3\x84rger"}));
}

TEST(PackageLists, SuffixAndTrimHelpers) {
    EXPECT_TRUE(isStringSuffixEqual(std::string("a.ini"), std::string(".ini")));
    EXPECT_FALSE(isStringSuffixEqual(std::string("ini"), std::string(".ini")));
    EXPECT_FALSE(isStringSuffixEqual(std::string("a.INI"), std::string(".ini")));
    EXPECT_TRUE(isStringSuffixEqual(std::string(""), std::string("")));
    EXPECT_TRUE(isStringSuffixEqual(std::wstring(L"x.terr"), std::wstring(L"terr")));
    struct Case {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"\t user \n", "user"},
        {"J\xC3\xBCrgen@example.org", "J\xC3\xBCrgen@example.org"},
        {" pilot@\xC3\xA9t\xC3\xA9", "pilot@\xC3\xA9t\xC3\xA9"},
        {"\xC3\x84nne\x7F", "\xC3\x84nne"},
        {std::string("\x01\x02"), ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(trimString(c.text), c.trimmed) << c.text;
}

TEST(PackageLists, ServerRecordsConvertWithoutTrustingTheirShape) {
    auto object = [](std::initializer_list<std::pair<const char*, IRPCValue*>> members) {
        auto* o = new ObjectValue;
        for (auto& m : members) o->members[m.first] = m.second;
        return o;
    };
    ArrayValue array;
    array.elements = {object({{"name", new StringValue("DataEurope")}, {"version", new LongValue(4294967296L)},
                              {"spaceReq", new LongValue(5000000000L)}}),
                      object({{"name", new LongValue(3)}, {"version", new StringValue("x")}}), new StringValue("odd"),
                      nullptr};
    const auto records = createNativeSubscriptionData(&array);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].name, "DataEurope");
    EXPECT_EQ(records[0].version, 0u);
    EXPECT_EQ(records[0].spaceReq, 5000000000u);
    EXPECT_EQ(records[1].name, "");
    EXPECT_EQ(records[1].version, 0u);
    EXPECT_EQ(records[2].name, "");
    ArrayValue files;
    files.elements = {object({{"name", new StringValue("OSM")}, {"content", new StringValue(std::string("a\0b", 3))}})};
    const auto received = createNativeReceivedFiles(&files);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].content, std::string("a\0b", 3));
    EXPECT_TRUE(createNativeReceivedFiles(nullptr).empty());
}
