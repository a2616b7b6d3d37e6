// The package manager over a fake host: its start (lists read, thread paused,
// the tile prompt and the program-update query), the download question and
// its answers, a whole download after the release, and the account password,
// which no file of the home ever holds in clear.
#include "online/packages/UpdateManager.h"

#include "online/packages/PasswordSeal.h"
#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "gui/widgets/CMBox.h"
#include "HomeStorage.h"
#include "UpdateManagerFakes.h"
#include "support/EngineFixtures.h"
#include "support/PackageMirror.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace irr;

namespace {

using namespace updatefakes;

// Every byte of every file below the folder, one text.
std::string allBytesBelow(const std::string& folder) {
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) all += TempDir::read(entry.path().string());
    return all;
}

}  // namespace

TEST(UpdateManager, StartsPausedAsksForProgramUpdatesAndDownloadsOnceReleased) {
    PackageMirror mirror;
    ASSERT_TRUE(mirror.ready()) << mirror.log();
    TempDir home;
    TempDir source;
    source.write("charts/DemoAlps.sci", "index");
    source.write("charts/Elements.dat", "elements");
    ASSERT_TRUE(mirror.build(home.path("data/Packages"), "DataDemo", "DATA", "Quarven", source.path("charts")));
    home.write("data/Packages/Terrain_Alps.ini", "Downloaded = 1\nVersion = 3\n");
    FakeRPC rpc;
    std::vector<bool> asked;
    auto* host = new FakeHost(home, rpc);
    testing::internal::CaptureStdout();
    {
        auto manager = makeManager(host, asked);
        EXPECT_EQ(asked, std::vector<bool>{true});
        ASSERT_EQ(rpc.calls.size(), 1u);
        EXPECT_EQ(rpc.calls[0].method, "getUpgradeInfo");
        EXPECT_EQ(rpc.calls[0].firstParam, "Linux");
        EXPECT_EQ(rpc.calls[0].callerId, 11u);
        EXPECT_EQ(rpc.calls[0].caller, manager.get());
        ASSERT_EQ(manager->getInstalledPackages().size(), 1u);
        EXPECT_EQ(manager->getInstalledPackages()[0].name, "Terrain_Alps");
        EXPECT_EQ(manager->getInstalledPackages()[0].version, 3u);
        PackageDownloader& downloader = manager->getDownloader();
        EXPECT_TRUE(downloader.isPaused());
        EXPECT_EQ(downloader.queueLength(), 1u);

        manager->continueUpgrades(false);
        EXPECT_EQ(manager->getUpdateState(), 3);
        EXPECT_FALSE(downloader.isPaused());
        std::vector<QueuedPackage> finished;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (finished.empty() && std::chrono::steady_clock::now() < end) {
            for (auto& p : downloader.takeResults().finishedPackages) finished.push_back(std::move(p));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0].infoPath, home.path("data/Packages/DataDemo.ini"));
        EXPECT_EQ(TempDir::read(home.path("ChartData/Quarven_DataDemo/Elements.dat.000")), "elements");
        // Nothing is stamped installed by the thread: that is the installation's, on the main thread.
        EXPECT_EQ(IniFile(home.path("data/Packages/DataDemo.ini")).get("", "Downloaded"), "");
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(rpc.removed.size(), 1u);
}

TEST(UpdateManager, NothingToDownloadAsksNothing) {
    TempDir home;
    FakeRPC rpc;
    std::vector<bool> asked;
    auto* host = new FakeHost(home, rpc);
    auto manager = makeManager(host, asked);
    manager->continueUpgrades(true);
    EXPECT_EQ(host->passes, 0);
    EXPECT_EQ(manager->getUpdateState(), 0);
    EXPECT_TRUE(manager->getDownloader().isPaused());
}

class UpdateManagerQuestion : public NullDeviceTest {};

TEST_F(UpdateManagerQuestion, YesReleasesTheThreadAndNoLeavesItPausedToAskAgain) {
    TempDir home;
    const std::string sum(64, 'a');
    // Two waiting packages whose mirror does not exist: nothing must be fetched before the answer.
    for (const char* name : {"OSM_A", "OSM_B"})
        home.write(std::string("data/Packages/") + name + ".ini",
                   "Type = TILES\nSize = 1\nSizeMult = 1\nFileNames = a\nCheckSums = " + sum + "\n");
    struct Case {
        gui::EGUI_EVENT_TYPE answer;
        bool released;
    } cases[] = {{gui::EGET_MESSAGEBOX_NO, false}, {gui::EGET_MESSAGEBOX_YES, true}};
    for (const Case& c : cases) {
        FakeRPC rpc;
        std::vector<bool> asked;
        auto* host = new FakeHost(home, rpc, device, c.answer);
        auto manager = makeManager(host, asked);
        manager->continueUpgrades(true);
        EXPECT_EQ(host->boxText, L"There are 2 Updates available for download.\nDo you wish to update now?");
        EXPECT_EQ(!manager->getDownloader().isPaused(), c.released);
        EXPECT_EQ(manager->getUpdateState(), c.released ? 3 : 0);
        if (!c.released) {
            // Asked again at the next call.
            host->answered = false;
            host->answer = gui::EGET_MESSAGEBOX_YES;
            host->boxText.clear();
            manager->continueUpgrades(true);
            EXPECT_FALSE(host->boxText.empty());
            EXPECT_FALSE(manager->getDownloader().isPaused());
        }
        manager->getDownloader().abandonRun();
    }
}

TEST(UpdateManager, PasswordIsSealedInEveryFileAndAnOldClearOneIsMigrated) {
    const std::string secret = "Sch\xC3\xB6ner-Flug-42";
    TempDir home;
    home.write("data/data.ini", "Terrain = /media/card\nSubId = old@example.org\npassword = " + secret + "\n");
    FakeRPC rpc;
    std::vector<bool> asked;
    {
        auto manager = makeManager(new FakeHost(home, rpc), asked);
        // The clear value of the older file is read, then sealed in place.
        EXPECT_EQ(manager->subId, "old@example.org");
        EXPECT_EQ(manager->password, secret);
        EXPECT_EQ(allBytesBelow(home.path()).find(secret), std::string::npos);
        const IniFile migrated(home.path("data/data.ini"));
        EXPECT_EQ(migrated.get("", "Terrain"), "/media/card");
        EXPECT_EQ(migrated.get("", "password").rfind(kSealedPasswordPrefix, 0), 0u);

        manager->saveSubId("J\xC3\xBCrgen@example.org", "second-" + secret);
        manager->setPassword("third-" + secret, true);
        const std::string everything = allBytesBelow(home.path());
        EXPECT_EQ(everything.find("second-"), std::string::npos);
        EXPECT_EQ(everything.find("third-"), std::string::npos);
        EXPECT_EQ(IniFile(home.path("data/data.ini")).get("", "Terrain"), "/media/card");
        EXPECT_EQ(IniFile(home.path("data/data.ini")).get("", "SubId"), "J\xC3\xBCrgen@example.org");
    }
    struct stat info;
    ASSERT_EQ(stat(home.path("data/passwordKey").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The next start opens the sealed value.
    auto again = makeManager(new FakeHost(home, rpc), asked);
    EXPECT_EQ(again->password, "third-" + secret);
    // Another key does not open it: the password is asked for again, never guessed.
    fs::remove(home.path("data/passwordKey"));
    testing::internal::CaptureStderr();
    auto withoutKey = makeManager(new FakeHost(home, rpc), asked);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(withoutKey->password, "");
}
