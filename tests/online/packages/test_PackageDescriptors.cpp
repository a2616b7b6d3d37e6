// The package descriptors against information files: reading, writing back
// key for key, linking groups into a tree, and the refused damaged files.
#include <gtest/gtest.h>

#include <memory>

#include "online/packages/IPackage.h"
#include "online/packages/LeafPackage.h"
#include "online/packages/MetaPackage.h"
#include "util/IniFile.h"
#include "support/PackageMirror.h"

namespace {

const std::string dataDir = std::string(QUARVEN_SOURCE_DIR) + "/tests/online/packages/data/";

IniFile iniOf(const char* text) {
    IniFile ini;
    ini.setFromString(text);
    return ini;
}

std::vector<std::string> fileNamesOf(const IPackage& p) {
    std::vector<std::string> names;
    for (unsigned i = 0; i < p.getFileNameCount(); ++i) names.push_back(p.getFileName(i));
    return names;
}

} // namespace

TEST(PackageDescriptors, TypeTextsBothWays) {
    struct Case {
        const char* text;
        IPackage::Type type;
        const char* writtenBack;
    } cases[] = {
        {"TERRAIN", IPackage::TERRAIN, "TERRAIN"}, {"BACKGROUND", IPackage::BACKGROUND, "BACKGROUND"},
        {"DATA", IPackage::DATA, "DATA"},          {"META", IPackage::META, "META"},
        {"TILES", IPackage::META, "META"},         {"terrain", IPackage::META, "META"},
        {"", IPackage::META, "META"},              {" DATA", IPackage::META, "META"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringToPkgType(c.text), c.type);
        EXPECT_EQ(PkgTypeToString(StringToPkgType(c.text)), c.writtenBack);
    }
    EXPECT_EQ(PkgTypeToString(static_cast<IPackage::Type>(-1)), "META");
    EXPECT_EQ(PkgTypeToString(static_cast<IPackage::Type>(4)), "META");
}

TEST(PackageDescriptors, NamesOfMonthsAndTheirEnds) {
    const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                           "July",    "August",   "September", "October", "November", "December"};
    for (int m = 1; m <= 12; ++m) EXPECT_STREQ(getNameOfMonth(m), names[m - 1]) << m;
    for (int m : {0, 13, -1, 1000, INT32_MIN, INT32_MAX}) EXPECT_STREQ(getNameOfMonth(m), "???") << m;
}

TEST(PackageDescriptors, ListsSplitAndJoinWithoutLosingItems) {
    struct Case {
        const char* value;
        std::vector<std::string> items;
        const char* written;
    } cases[] = {
        {"", {}, ""},
        {"a", {"a"}, "a"},
        {"a$$b", {"a", "", "b"}, "a$$b"},
        {"a$", {"a"}, "a"},
        {"$a", {"", "a"}, "$a"},
        {"$", {""}, "$"},
        {"a$$", {"a", ""}, "a$$"},
        {" a $ b ", {" a ", " b "}, " a $ b "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(splitPackageList(c.value), c.items);
        EXPECT_EQ(joinPackageList(c.items), c.written);
        EXPECT_EQ(splitPackageList(joinPackageList(c.items)), c.items);
    }
}

TEST(PackageDescriptors, LeafReadsTheInformationFileKeys) {
    IniFile ini(dataDir + "terrain-alps.ini");
    LeafPackage leaf(&ini);
    EXPECT_EQ(leaf.getName(), "Alps");
    EXPECT_EQ(leaf.getVendor(), "Quarven");
    EXPECT_EQ(leaf.getType(), IPackage::TERRAIN);
    EXPECT_EQ(leaf.getVersion(), 7u);
    EXPECT_EQ(leaf.getDownloadSize(), 104857600u);
    EXPECT_EQ(leaf.getRequiredSpace(), 209715200u);
    EXPECT_EQ(fileNamesOf(leaf), (std::vector<std::string>{"N46E007.ter.z", "N46E008.ter.z", "N47E007.ter.z"}));
    EXPECT_EQ(leaf.getChecksum(2), "00de");
    ASSERT_EQ(leaf.getMirrorCount(), 2u);
    EXPECT_EQ(leaf.getMirror(1), "mirror2.example");
    EXPECT_EQ(leaf.getPrefixForMirror(1), "/data/terrain/");
    EXPECT_EQ(leaf.getChildrenCount(), 0u);
    EXPECT_EQ(leaf.getChild(0), nullptr);
    // Past the end, or a negative mirror, gives nothing instead of reading past the lists.
    EXPECT_EQ(leaf.getFileName(3), "");
    EXPECT_EQ(leaf.getChecksum(3), "");
    EXPECT_EQ(leaf.getMirror(2), "");
    EXPECT_EQ(leaf.getMirror(-1), "");
    EXPECT_EQ(leaf.getPrefixForMirror(-1), "");
}

TEST(PackageDescriptors, NumbersReadAsStreamDecimals) {
    struct Case {
        const char* text;
        uint32_t version;
        uint64_t size;
    } cases[] = {{"", 0, 0},       {"12", 12, 12}, {"  12x", 12, 12}, {"x12", 0, 0},
                 {"-1", 0, 0},     {"+5", 5, 5},   {"4294967295", 4294967295u, 4294967295u},
                 {"4294967296", 0, 4294967296u},   {"18446744073709551615", 0, UINT64_MAX},
                 {"18446744073709551616", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IniFile ini;
        ini.set("", "Version", c.text);
        ini.set("", "Size", c.text);
        ini.set("", "SizeMult", "1");
        LeafPackage leaf(&ini);
        EXPECT_EQ(leaf.getVersion(), c.version);
        EXPECT_EQ(leaf.getDownloadSize(), c.size);
        EXPECT_EQ(leaf.getRequiredSpace(), c.size);
    }
    IniFile three = iniOf("Size = 1000\nSizeMult = 3\n");
    EXPECT_EQ(LeafPackage(&three).getRequiredSpace(), 3000u);
}

TEST(PackageDescriptors, EmptyFileGivesAnEmptyGroupTypedDescriptor) {
    IniFile ini;
    LeafPackage leaf(&ini);
    EXPECT_EQ(leaf.getName(), "");
    EXPECT_EQ(leaf.getType(), IPackage::META);
    EXPECT_EQ(leaf.getFileNameCount(), 0u);
    EXPECT_EQ(leaf.getMirrorCount(), 0u);
    EXPECT_EQ(leaf.getRequiredSpace(), 0u);
}

// Every fixture, read into its descriptor and written over a copy of the
// file, gives the same file: the descriptor keys hold their values and the
// keys it does not know ("Downloaded", "Region") survive beside them. Only
// "TILES" comes back as the group type's text.
TEST(PackageDescriptors, InformationFilesWrittenBackKeyForKey) {
    struct Case {
        const char* file;
        bool group;
    } cases[] = {{"terrain-alps.ini", false}, {"background-relief.ini", false}, {"data-vfr.ini", false},
                 {"tiles-osm.ini", false},    {"group-europe.ini", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        IniFile original(dataDir + c.file);
        ASSERT_TRUE(original.isAvailable("", "Name"));
        std::unique_ptr<IPackage> p;
        if (c.group)
            p = std::make_unique<MetaPackage>(&original);
        else
            p = std::make_unique<LeafPackage>(&original);
        IniFile written = original;
        p->writeToIni(&written);
        IniFile expected = original;
        if (expected.get("", "Type") == "TILES") expected.set("", "Type", "META");
        EXPECT_EQ(written.toString(), expected.toString());

        // Written alone into an empty file and read back: the same descriptor.
        IniFile alone;
        p->writeToIni(&alone);
        std::unique_ptr<IPackage> q;
        if (c.group)
            q = std::make_unique<MetaPackage>(&alone);
        else
            q = std::make_unique<LeafPackage>(&alone);
        IniFile again;
        q->writeToIni(&again);
        EXPECT_EQ(again.toString(), alone.toString());
        EXPECT_EQ(q->getName(), p->getName());
        EXPECT_EQ(q->getRequiredSpace(), p->getRequiredSpace());
        EXPECT_EQ(fileNamesOf(*q), fileNamesOf(*p));
    }
}

TEST(PackageDescriptors, TrailingEmptyChecksumSurvivesTheRoundTrip) {
    IniFile ini(dataDir + "background-relief.ini");
    LeafPackage leaf(&ini);
    ASSERT_EQ(leaf.getFileNameCount(), 2u);
    EXPECT_EQ(leaf.getChecksum(1), "");
    EXPECT_EQ(leaf.getFileName(1), "relief_0_1.png");
    IniFile out;
    leaf.writeToIni(&out);
    LeafPackage back;
    EXPECT_TRUE(back.readFromIni(&out));
    EXPECT_EQ(back.getFileNameCount(), 2u);
}

TEST(PackageDescriptors, UnequalPairedListsAreRefused) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"Name = p\nFileNames = a$b$c\nCheckSums = 1$2\nMirror = m\nMirrorPrefix = /\n",
         "ERROR: FileName and CheckSum amount must be equal."},
        {"Name = p\nFileNames = a\nCheckSums = 1\nMirror = m$n\nMirrorPrefix = /\n",
         "ERROR: Prefix and mirror amount must be equal."},
        {"Name = p\nFileNames = a\nMirror = m\nMirrorPrefix = /\n", "ERROR: FileName and CheckSum amount must be equal."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IniFile ini = iniOf(c.text);
        LeafPackage leaf;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(leaf.readFromIni(&ini));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find("\"p\""), std::string::npos) << out;
        EXPECT_EQ(leaf.getFileNameCount(), 0u);
        EXPECT_EQ(leaf.getMirrorCount(), 0u);
        EXPECT_EQ(leaf.getFileName(0), "");
        EXPECT_EQ(leaf.getName(), "p");
    }
    // A sound file read into the same descriptor afterwards is taken whole.
    IniFile sound(dataDir + "terrain-alps.ini");
    LeafPackage leaf;
    EXPECT_TRUE(leaf.readFromIni(&sound));
    EXPECT_EQ(leaf.getFileNameCount(), 3u);
}

namespace {

struct Tree {
    std::map<std::string, std::unique_ptr<IPackage>> owned;
    std::map<std::string, IPackage*> map;
    void addGroup(const std::string& name, const std::string& children) {
        IniFile ini;
        ini.set("", "Name", name);
        ini.set("", "Type", "META");
        ini.set("", "Children", children);
        add(name, std::make_unique<MetaPackage>(&ini));
    }
    void addLeaf(const std::string& name) {
        IniFile ini;
        ini.set("", "Name", name);
        ini.set("", "Type", "DATA");
        add(name, std::make_unique<LeafPackage>(&ini));
    }
    void add(const std::string& name, std::unique_ptr<IPackage> p) {
        map[name] = p.get();
        owned[name] = std::move(p);
    }
    IPackage* operator[](const std::string& name) { return map.at(name); }
};

} // namespace

TEST(PackageDescriptors, GroupWithAMissingChild) {
    Tree t;
    t.addGroup("g", "x$y");
    t.addLeaf("x");
    linkPackages(t.map);
    EXPECT_EQ(t.map.size(), 2u);
    ASSERT_EQ(t["g"]->getChildrenCount(), 2u);
    EXPECT_EQ(t["g"]->getChild(0), t["x"]);
    EXPECT_EQ(t["g"]->getChild(1), nullptr);
    EXPECT_EQ(t["g"]->getChild(2), nullptr);
    EXPECT_EQ(t["x"]->getParent(), t["g"]);
    EXPECT_EQ(t["g"]->getParent(), nullptr);
}

TEST(PackageDescriptors, NestedGroupsLinkIntoATree) {
    Tree t;
    t.addGroup("world", "europe$america");
    t.addGroup("europe", "alps$relief");
    t.addGroup("america", "rockies");
    t.addLeaf("alps");
    t.addLeaf("relief");
    t.addLeaf("rockies");
    linkPackages(t.map);
    EXPECT_EQ(t["world"]->getChild(0), t["europe"]);
    EXPECT_EQ(t["world"]->getChild(1), t["america"]);
    EXPECT_EQ(t["europe"]->getChild(1), t["relief"]);
    EXPECT_EQ(t["america"]->getChild(0), t["rockies"]);
    EXPECT_EQ(t["relief"]->getParent()->getParent(), t["world"]);
    EXPECT_EQ(t["rockies"]->getParent(), t["america"]);
    // Linking again gives the same tree.
    linkPackages(t.map);
    EXPECT_EQ(t["world"]->getChildrenCount(), 2u);
    EXPECT_EQ(t["alps"]->getParent(), t["europe"]);
    EXPECT_EQ(t["europe"]->getParent(), t["world"]);
}

TEST(PackageDescriptors, CyclesAreRefusedNotLooped) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> groups;
    } cases[] = {
        {"self", {{"a", "a"}}},
        {"two", {{"a", "b"}, {"b", "a"}}},
        {"three", {{"a", "b"}, {"b", "c"}, {"c", "a"}}},
        {"three reversed names", {{"c", "b"}, {"b", "a"}, {"a", "c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        for (const auto& g : c.groups) t.addGroup(g.first, g.second);
        testing::internal::CaptureStdout();
        linkPackages(t.map);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("would contain itself"), std::string::npos);
        // Every walk up the parents ends, and never meets its start again.
        for (const auto& entry : t.map) {
            int steps = 0;
            for (IPackage* up = entry.second->getParent(); up; up = up->getParent()) {
                ASSERT_NE(up, entry.second);
                ASSERT_LT(++steps, 10);
            }
        }
        // Exactly one link was refused: the one that closed the loop.
        int refused = 0;
        for (const auto& entry : t.map)
            for (unsigned i = 0; i < entry.second->getChildrenCount(); ++i)
                refused += entry.second->getChild(i) == nullptr;
        EXPECT_EQ(refused, 1);
    }
}

// The information files the local mirror's builder writes read into
// descriptors and write back unchanged, key for key.
TEST(PackageDescriptors, MirrorInformationFilesWriteBackKeyForKey) {
    PackageMirror mirror;
    ASSERT_TRUE(mirror.ready()) << mirror.log();
    TempDir work;
    work.write("terrain/a/27863.terr", "tile one");
    work.write("terrain/b/27864.terr", "tile two");
    work.write("relief/relief.png", "png bytes");
    const std::string info = work.path("info");
    ASSERT_TRUE(mirror.buildDemo(info));
    ASSERT_TRUE(mirror.build(info, "TerrainTest", "TERRAIN", "Quarven", work.path("terrain")));
    ASSERT_TRUE(mirror.build(info, "Relief", "BACKGROUND", "Quarven", work.path("relief")));
    for (const char* name : {"DataDemoAlps", "TerrainTest", "Relief"}) {
        SCOPED_TRACE(name);
        const IniFile original(info + "/" + name + ".ini");
        ASSERT_FALSE(original.get("", "FileNames").empty());
        LeafPackage package;
        ASSERT_TRUE(package.readFromIni(&original));
        IniFile written;
        package.writeToIni(&written);
        EXPECT_EQ(written.getSection(""), original.getSection(""));
    }
}
