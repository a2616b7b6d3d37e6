// The start-up step for background chart folders: a dirty folder is taken in
// behind the progress page, missing pictures are logged, the mark is reset.
#include "core/BackgroundReindex.h"

#include "ContextFixture.h"
#include "chart/store/ChartBackgrounds.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST_F(ContextTest, StartUpReindexLogsMissingPicturesAndResetsTheMark) {
    const std::string images = context->getPath("Images/");
    std::filesystem::create_directories(images + "Acme_Backgrounds");
    std::ofstream(images + "Acme_Backgrounds/vfr_4.png") << "";
    std::ofstream(images + "Acme_Backgrounds/dirty.ini") << "dirty = 1\n";
    ASSERT_TRUE(writeBgFile(images + "alps.bg", "Acme", BackgroundType::VFR, false, {4, 5}));

    reindexBackgroundsAtStart(context);

    BackgroundDescription d;
    ASSERT_TRUE(readBgFile(images + "alps.bg", d, nullptr));
    EXPECT_EQ(d.fileIndices, std::vector<int>{4});
    EXPECT_EQ(IniFile(images + "Acme_Backgrounds/dirty.ini").get("", "dirty"), "0");
    EXPECT_NE(logText().find("picture 5 missing"), std::string::npos);

    // Clean now: the next start shows nothing and changes nothing.
    ASSERT_TRUE(writeBgFile(images + "alps.bg", "Acme", BackgroundType::VFR, false, {4, 5}));
    reindexBackgroundsAtStart(context);
    ASSERT_TRUE(readBgFile(images + "alps.bg", d, nullptr));
    EXPECT_EQ(d.fileIndices, (std::vector<int>{4, 5}));
}
