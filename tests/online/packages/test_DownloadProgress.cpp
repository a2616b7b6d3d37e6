// The progress box's figures and place: byte counts over the unit
// thresholds (both character types), the text of a running download, and the
// rectangle over the bottom button row in both screen orientations, drawn on
// the null device from the real queue.
#include "online/packages/UpdateManager.h"

#include "support/EngineFixtures.h"
#include "util/HumanReadableSpace.h"
#include "UpdateManagerFakes.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace updatefakes;

TEST(HumanReadableSpace, UnitsChangeAtBinaryThresholdsWhileTheDivisorFollowsTheBase) {
    struct Case {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "0.00KB"},        {500, "0.50KB"},           {102399, "102.40KB"},       {102400, "0.10MB"},
        {1234567, "1.23MB"}, {104857599, "104.86MB"}, {104857600, "0.10GB"}, {1e12, "1000.00GB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getHumanReadableSpace(c.bytes, 1000), c.text) << c.bytes;
        const std::string narrow = c.text;
        EXPECT_EQ(getHumanReadableSpace<wchar_t>(c.bytes, 1000), std::wstring(narrow.begin(), narrow.end())) << c.bytes;
    }
}

TEST(DownloadProgressText, NamesThePackagePercentSpeedAndWhatFollows) {
    const std::wstring advice =
        L"\nFor best speed you should not exit Quarven or turn off your display until all updates are downloaded.";
    struct Case {
        double progress, speed;
        size_t remaining;
        bool terrain;
        std::wstring head;
    } cases[] = {
        {0.425, 1500000, 2, false, L"Downloading package DataEU: 42.50% done (1.50MB/s); 2 packages remaining..."},
        {0, 0, 0, false, L"Downloading package DataEU: 0.00% done (0.00KB/s); 0 packages remaining..."},
        {1, 499.5, 1, true, L"Downloading package DataEU: 100.00% done (0.50KB/s); 1 packages remaining..."},
    };
    for (const Case& c : cases) {
        std::wstring expected = c.head + advice;
        if (c.terrain)
            expected += L"\nYou are currently upgrading terrain data.\nTerrain generation is paused until the terrain "
                        L"upgrade is complete...";
        EXPECT_EQ(downloadProgressText("DataEU", c.progress, c.speed, c.remaining, c.terrain), expected);
    }
}

TEST(DownloadProgressRect, CentredOverTheButtonRowInBothOrientations) {
    struct Case {
        s32 w, h, buttons, tw, th;
        core::rect<s32> box;
    } cases[] = {
        {1280, 720, 47, 601, 40, {340, 633, 940, 673}},  // landscape; odd width truncates each half
        {720, 1280, 90, 700, 120, {10, 1070, 710, 1190}},  // portrait: wrapped, taller
    };
    for (const Case& c : cases) EXPECT_EQ(downloadProgressRect(c.w, c.h, c.buttons, c.tw, c.th), c.box) << c.w;
}

class DownloadProgressBox : public NullDeviceTest {};

TEST_F(DownloadProgressBox, DrawnOnlyWhileAPackageIsQueuedAndGrowsUpWithALongName) {
    TempDir home;
    FakeRPC rpc;
    std::vector<bool> asked;
    auto* host = new FakeHost(home, rpc, device);
    host->idleMs = 600000;  // the thread never looks at the queue during the test: it stays as set
    UpdateManager manager(std::make_unique<FakeTileUI>(asked), std::unique_ptr<IUpdateManagerHost>(host));
    EXPECT_EQ(manager.getDownloadIndicationY(), 720);
    manager.Render();  // nothing runs
    EXPECT_EQ(manager.getDownloadIndicationY(), 720);

    auto queue = [&](const std::string& name) {
        QueuedPackage package;
        package.infoPath = home.path("data/Packages/" + name + ".ini");
        manager.getDownloader().enqueue(package);
    };
    queue("DataEU");
    queue("OSMde");
    manager.continueUpgrades(false);
    ASSERT_EQ(manager.getUpdateState(), 3);
    manager.Render();
    const int shortTop = manager.getDownloadIndicationY();
    EXPECT_LT(shortTop, 720 - 60);

    manager.getDownloader().abandonRun();
    queue(std::string(400, 'N'));
    manager.Render();
    EXPECT_LT(manager.getDownloadIndicationY(), shortTop);

    // An empty queue while the run is still on: the whole screen again.
    manager.getDownloader().abandonRun();
    manager.Render();
    EXPECT_EQ(manager.getDownloadIndicationY(), 720);
}
