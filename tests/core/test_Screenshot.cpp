#include "core/EventReceiver.h"

#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <filesystem>

class ScreenshotTest : public GLDeviceTest {};

TEST_F(ScreenshotTest, NumbersFilesAfterTheFolderEntriesAndNeverOverwrites) {
    TempDir dir;
    const std::string folder = dir.path("Screenshots/");
    irr::io::IFileSystem* fs = device->getFileSystem();
    const irr::io::path before = fs->getWorkingDirectory();

    // A missing folder is created.
    ASSERT_TRUE(saveScreenshot(folder, fs, driver));
    EXPECT_TRUE(std::filesystem::exists(folder + "1.png"));
    ASSERT_TRUE(saveScreenshot(folder, fs, driver));
    EXPECT_TRUE(std::filesystem::exists(folder + "2.png"));

    // With 1.png deleted the folder lists two entries again: 2.png is taken, so 3.png.
    std::filesystem::remove(folder + "1.png");
    const std::string second = TempDir::read(folder + "2.png");
    ASSERT_TRUE(saveScreenshot(folder, fs, driver));
    EXPECT_TRUE(std::filesystem::exists(folder + "3.png"));
    EXPECT_EQ(TempDir::read(folder + "2.png"), second);
    EXPECT_EQ(fs->getWorkingDirectory(), before);
}

TEST_F(ScreenshotTest, AnUnusableFolderWritesNothingElsewhere) {
    TempDir dir;
    dir.write("file", "x");
    irr::io::IFileSystem* fs = device->getFileSystem();
    const irr::io::path before = fs->getWorkingDirectory();
    EXPECT_FALSE(saveScreenshot(dir.path("file/sub/"), fs, driver));
    EXPECT_EQ(fs->getWorkingDirectory(), before);
}
