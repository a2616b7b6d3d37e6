// Background chart descriptions: the ".bg" round trip, the sets the store
// loads per vendor, bad entries, and the start-up re-index of dirty folders.
#include "chart/store/ChartBackgrounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ChartStoreTestSupport.h"
#include "util/IniFile.h"

using namespace storetest;

namespace {

class ChartBackgroundsTest : public TempHome {
protected:
    std::string images() const { return home + "/Images/"; }
    void writeText(const std::string& relative, const std::string& text) {
        const fs::path p = fs::path(home) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    void setVendor(const std::string& vendor) { writeText("data/data.ini", "Vendor = " + vendor + "\n"); }
    std::vector<std::string> collected;
    BackgroundLog collect() {
        return [this](const std::string& line) { collected.push_back(line); };
    }
};

using Sets = ChartBackgrounds::Sets;

} // namespace

TEST_F(ChartBackgroundsTest, WriteBgFileRoundTripReplacesTheOldFileWhole) {
    fs::create_directories(images());
    const std::string path = images() + "Alps.bg";
    ASSERT_TRUE(writeBgFile(path, "Acme", BackgroundType::IFRH, true, {7, 12, 300}));
    const IniFile bg(path);
    EXPECT_EQ(bg.get("", "Vendor"), "Acme");
    EXPECT_EQ(bg.get("", "Type"), "ifrh");
    EXPECT_EQ(bg.get("", "Flag"), "1");
    EXPECT_EQ(bg.get("", "Files"), "7$12$300");

    ASSERT_TRUE(writeBgFile(path, "Acme", BackgroundType::VFR, false, {}));
    BackgroundDescription d;
    ASSERT_TRUE(readBgFile(path, d, nullptr));
    EXPECT_EQ(d.vendor, "Acme");
    EXPECT_EQ(d.type, BackgroundType::VFR);
    EXPECT_FALSE(d.flag);
    EXPECT_TRUE(d.fileIndices.empty()) << "nothing of the older file is left";
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(images())) entries += e.path().filename() == "Alps.bg" ? 0 : 1;
    EXPECT_EQ(entries, 0u) << "no temporary file stays behind";

    EXPECT_FALSE(writeBgFile(home + "/missing/folder/x.bg", "Acme", BackgroundType::IFR, false, {1}));
}

TEST_F(ChartBackgroundsTest, StoreLoadsTheCurrentVendorsSetsKeepsVendorsApartAndDeletes) {
    fs::create_directories(images());
    writeBgFile(images() + "a.bg", "Acme", BackgroundType::VFR, false, {1, 2});
    writeBgFile(images() + "b.bg", "Acme", BackgroundType::IFR, false, {5});
    writeBgFile(images() + "c.bg", "Other", BackgroundType::VFR, false, {9});
    writeText("Images/d.bg", "Vendor = Acme\nType = sectional\nFiles = 4\n");
    writeText("Images/e.bg", "Vendor = Acme\nType = vfr\nFiles = 3$x$4$-2\n");
    writeText("Images/notes.txt", "Vendor = Acme\nType = vfr\nFiles = 99\n");
    setVendor("Acme");

    std::unique_ptr<ExtendedChart> chart = openStore();
    EXPECT_EQ(chart->getBackgroundSets(), (Sets{{BackgroundType::VFR, {1, 2, 3, 4}}, {BackgroundType::IFR, {5}}}));
    EXPECT_EQ(linesWith("sectional").size(), 1u) << "an unknown type skips its file, with a line";
    EXPECT_EQ(linesWith("\"x\"").size(), 1u);
    EXPECT_EQ(linesWith("\"-2\"").size(), 1u);

    chart->loadBackgrounds("Other");
    EXPECT_EQ(chart->getBackgroundSets(), (Sets{{BackgroundType::VFR, {9}}}));
    chart->deleteBackgrounds();
    EXPECT_TRUE(chart->getBackgroundSets().empty());
    chart->loadBackgrounds("Acme");
    EXPECT_EQ(chart->getBackgroundSets().at(BackgroundType::IFR), std::set<int>{5});
}

TEST_F(ChartBackgroundsTest, StartUpReindexDropsMissingPicturesOfDirtyFoldersOnly) {
    writeText("Images/Acme_Backgrounds/1.png", "");
    writeText("Images/Acme_Backgrounds/vfr_2.png", ""); // as a package names its files
    writeText("Images/Acme_Backgrounds/dirty.ini", "dirty = 1\n");
    writeText("Images/Other_Backgrounds/dirty.ini", "dirty = 0\n");
    writeBgFile(images() + "acme.bg", "Acme", BackgroundType::VFR, true, {1, 2, 3});
    writeBgFile(images() + "acme-ifr.bg", "Acme", BackgroundType::IFR, false, {2});
    writeBgFile(images() + "other.bg", "Other", BackgroundType::VFR, false, {8});

    EXPECT_EQ(dirtyBackgroundVendors(images()), std::vector<std::string>{"Acme"});
    std::vector<double> progress;
    EXPECT_EQ(reindexDirtyBackgrounds(images(), [&](double f) { progress.push_back(f); }, collect()), 1);

    BackgroundDescription d;
    ASSERT_TRUE(readBgFile(images() + "acme.bg", d, nullptr));
    EXPECT_EQ(d.fileIndices, (std::vector<int>{1, 2}));
    EXPECT_TRUE(d.flag) << "the rest of the description stays";
    ASSERT_TRUE(readBgFile(images() + "acme-ifr.bg", d, nullptr));
    EXPECT_TRUE(d.fileIndices.empty()) << "vfr_2 is not the ifr picture 2";
    ASSERT_TRUE(readBgFile(images() + "other.bg", d, nullptr));
    EXPECT_EQ(d.fileIndices, std::vector<int>{8}) << "a clean folder is not re-indexed";
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_NE(collected[0].find("picture 2 missing"), std::string::npos);
    EXPECT_NE(collected[1].find("picture 3 missing"), std::string::npos);
    EXPECT_EQ(progress, std::vector<double>{1.0});
    EXPECT_EQ(IniFile(images() + "Acme_Backgrounds/dirty.ini").get("", "dirty"), "0");
    EXPECT_TRUE(dirtyBackgroundVendors(images()).empty());
}
