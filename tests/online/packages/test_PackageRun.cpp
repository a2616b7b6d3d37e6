// Whole download runs on the null device against the local HTTPS mirror: the
// real download thread, the frame update's hand-over, the installation, the
// progress box and the end of the run with its reload; a file that cannot
// take its final name; and the LAN web cache announced by a real UDP
// datagram over loopback, good and hostile.
#include "online/packages/UpdateManager.h"

#include "online/rpc/CURLRequestSender.h"
#include "online/rpc/RequestBasedJSONRPC2Client.h"
#include "online/rpc/URLLibrary.h"
#include "support/AccountServer.h"
#include "support/EngineFixtures.h"
#include "support/MessageBoxes.h"
#include "util/IniFile.h"
#include "DemoAccount.h"
#include "UpdateManagerFakes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace irr;
using namespace updatefakes;

namespace {

class PackageRun : public NullDeviceTest {
protected:
    std::unique_ptr<UpdateManager> start(int webCachePort = -1, int webCacheHTTPSPort = 443) {
        host = new FakeHost(home, rpc, device);
        host->webCachePort = webCachePort;
        host->webCacheHTTPSPort = webCacheHTTPSPort;
        return std::make_unique<UpdateManager>(std::make_unique<FakeTileUI>(tileAsks), std::unique_ptr<IUpdateManagerHost>(host));
    }
    // Frames until the run has ended (the state back at 0); false at the deadline.
    bool runToEnd(UpdateManager& manager, int* lowestProgressTop = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (manager.getUpdateState() == 3 && std::chrono::steady_clock::now() < end) {
            manager.Update();
            manager.Render();
            if (lowestProgressTop) *lowestProgressTop = std::min(*lowestProgressTop, manager.getDownloadIndicationY());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return manager.getUpdateState() == 0;
    }
    std::vector<std::wstring> openBoxes() { return openMessageBoxTexts(device->getGUIEnvironment()->getRootGUIElement()); }
    CMBox* findBox(const std::wstring& text) {
        std::vector<gui::IGUIElement*> todo = {device->getGUIEnvironment()->getRootGUIElement()};
        while (!todo.empty()) {
            gui::IGUIElement* e = todo.back();
            todo.pop_back();
            if (auto* box = dynamic_cast<CMBox*>(e))
                if (box->getTextElement() && box->getTextElement()->getText() == text) return box;
            for (gui::IGUIElement* child : e->getChildren()) todo.push_back(child);
        }
        return nullptr;
    }

    TempDir home;
    TempDir source;
    FakeRPC rpc;
    FakeHost* host = nullptr;
    std::vector<bool> tileAsks;
};

std::string bytes(size_t count, char c) { return std::string(count, c); }

void sendDatagram(int port, const std::string& payload) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(s, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    close(s);
}

// Builds a package into the mirror's folder with an information file that names another mirror host.
bool buildNaming(const PackageMirror& mirror, const std::string& info, const std::string& mirrorHost,
                 const std::string& package) {
    ToolRun builder;
    if (!builder.start("/usr/bin/env", {"python3", std::string(QUARVEN_SOURCE_DIR) + "/tools/account-server/make_packages.py",
                                        "--root", mirror.root(), "--info", info, "--mirror", mirrorHost, "--package",
                                        package}))
        return false;
    return builder.wait(120) == 0;
}

int httpsPortOf(const PackageMirror& mirror) { return std::stoi(mirror.host().substr(mirror.host().find(':') + 1)); }

const wchar_t* const kFinished = L"All downloads are finished.\nPress \"Ok\" to load and use the new data.";

}  // namespace

TEST_F(PackageRun, FinishedPackagesAreInstalledAndTheRunEndReloadsWhatChanged) {
    // Slow enough that several frames see the progress box.
    PackageMirror mirror({"--throttle", "400000"});
    ASSERT_TRUE(mirror.ready()) << mirror.log();
    source.write("data/Elements.dat", bytes(60000, 'e'));
    source.write("data/Areas.idx", "areas");
    source.write("terrain/1200", bytes(60000, 't'));
    source.write("terrain/1201", "tile 1201");
    source.write("tiles/5/3/2.png", "png");
    const std::string info = home.path("data/Packages");
    ASSERT_TRUE(mirror.build(info, "DataDemo", "DATA", "Quarven", source.path("data")));
    ASSERT_TRUE(mirror.build(info, "TerrainT", "TERRAIN", "Q", source.path("terrain")));
    ASSERT_TRUE(mirror.build(info, "OSMt", "TILES", "Q", source.path("tiles")));
    {
        std::ofstream extra(info + "/DataDemo.ini", std::ios::app);
        extra << "Extra = keep me\n";
    }
    home.write("Terrain/1200", "old tile");
    home.write("ChartData/Quarven_DataDemo/Elements.dat", "old elements");

    auto manager = start();
    testing::internal::CaptureStdout();
    manager->continueUpgrades(false);
    int lowestTop = 720;
    const bool ended = runToEnd(*manager, &lowestTop);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);

    // Files in place, except the chart data file the store holds open: it waits for the reload.
    EXPECT_EQ(TempDir::read(home.path("Terrain/1200")), bytes(60000, 't'));
    EXPECT_EQ(TempDir::read(home.path("Images/5/3/2.png")), "png");
    EXPECT_EQ(TempDir::read(home.path("ChartData/Quarven_DataDemo/Areas.idx")), "areas");
    EXPECT_EQ(TempDir::read(home.path("ChartData/Quarven_DataDemo/Elements.dat")), "old elements");
    const std::string pending = home.path("ChartData/Quarven_DataDemo/Elements.dat.000");
    EXPECT_EQ(TempDir::read(home.path("data/datRenames")), pending + "\n");
    for (const char* name : {"DataDemo", "TerrainT", "OSMt"})
        EXPECT_EQ(IniFile(info + "/" + name + ".ini").get("", "Downloaded"), "1") << name;
    EXPECT_EQ(IniFile(info + "/DataDemo.ini").get("", "Extra"), "keep me");
    EXPECT_EQ(TempDir::read(home.path("Terrain/TerrainT.ti")), "1200\n1201\n");
    EXPECT_EQ(IniFile(home.path("ChartData/Quarven_DataDemo.sci")).get("", "Location"), "Quarven_DataDemo");
    for (const char* marker : {"Terrain/dirty.ini", "Images/tileInfoDirty.ini", "ChartData/Quarven_DataDemo/dirty.ini"})
        EXPECT_EQ(IniFile(home.path(marker)).get("", "dirty"), "1") << marker;
    // The terrain loader paused from the first terrain file to the run end; the owners reloaded once.
    EXPECT_EQ(host->terrainPauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(host->reloads, 1);
    EXPECT_EQ(tileAsks.back(), false);
    EXPECT_EQ(manager->getInstalledPackages().size(), 3u);
    EXPECT_TRUE(manager->getDownloader().isPaused());
    // The progress box stood over the bottom button row (60 pixels in the fake) while packages were queued.
    EXPECT_LT(lowestTop, 720 - 60);

    // "OK" on the finished box: the panels reload with the deferred renames done, and the list is asked for again.
    CMBox* box = findBox(kFinished);
    ASSERT_NE(box, nullptr);
    SEvent ok{};
    ok.EventType = EET_GUI_EVENT;
    ok.GUIEvent.Caller = box;
    ok.GUIEvent.EventType = gui::EGET_MESSAGEBOX_YES;
    rpc.calls.clear();
    manager->processEvent(ok);
    EXPECT_EQ(host->panelReloads, 1);
    EXPECT_EQ(TempDir::read(home.path("ChartData/Quarven_DataDemo/Elements.dat")), bytes(60000, 'e'));
    EXPECT_FALSE(fs::exists(home.path("data/datRenames")));
    testing::internal::CaptureStdout();
    manager->Update();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(rpc.calls.size(), 1u);
    EXPECT_EQ(rpc.calls[0].method, "getSubscriptionData");
}

// The demo mirror's map tiles beside its chart data: every tile arrives in the
// home's "Images/<zoom>/<x>/<y>.png", byte for byte as the mirror has it, a
// picture the engine reads at the tile size, and the package is installed.
TEST_F(PackageRun, TheDemoMirrorsMapTilesArriveWholeAsPictures) {
    PackageMirror mirror;
    ASSERT_TRUE(mirror.ready()) << mirror.log();
    const std::string info = home.path("data/Packages");
    ASSERT_TRUE(mirror.buildDemo(info));
    const IniFile tiles(info + "/OSMDemoAlps.ini");
    ASSERT_EQ(tiles.get("", "Type"), "TILES");
    std::vector<std::string> names;
    for (std::string rest = tiles.get("", "FileNames"); !rest.empty();) {
        const size_t end = rest.find('$');
        names.push_back(rest.substr(0, end));
        rest = end == std::string::npos ? "" : rest.substr(end + 1);
    }
    ASSERT_GE(names.size(), 4u) << "a few tiles of two zoom levels";

    auto manager = start();
    testing::internal::CaptureStdout();
    manager->continueUpgrades(false);
    const bool ended = runToEnd(*manager);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_EQ(IniFile(info + "/OSMDemoAlps.ini").get("", "Downloaded"), "1");
    EXPECT_EQ(IniFile(info + "/DataDemoAlps.ini").get("", "Downloaded"), "1");
    std::set<std::string> zooms;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        zooms.insert(name.substr(0, name.find('/')));
        const std::string arrived = TempDir::read(home.path("Images/" + name));
        ASSERT_EQ(arrived, TempDir::read(mirror.root() + "/packages/OSMDemoAlps/" + name));
        video::IImage* picture = device->getVideoDriver()->createImageFromFile(home.path("Images/" + name).c_str());
        ASSERT_NE(picture, nullptr) << "not a picture the engine reads";
        EXPECT_EQ(picture->getDimension(), core::dimension2d<u32>(256, 256));
        picture->drop();
    }
    EXPECT_EQ(zooms, (std::set<std::string>{"7", "8"}));
}

TEST_F(PackageRun, AFileThatCannotTakeItsNameLeavesThePackageNotInstalled) {
    PackageMirror mirror;
    ASSERT_TRUE(mirror.ready()) << mirror.log();
    source.write("terrain/1300", "new tile");
    const std::string info = home.path("data/Packages");
    ASSERT_TRUE(mirror.build(info, "TerrainR", "TERRAIN", "Q", source.path("terrain")));
    home.write("Terrain/1300/in-the-way", "a folder where the tile goes");

    auto manager = start();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    manager->continueUpgrades(false);
    const bool ended = runToEnd(*manager);
    // One more frame shows the write error.
    manager->Update();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_NE(IniFile(info + "/TerrainR.ini").get("", "Downloaded"), "1");
    EXPECT_FALSE(fs::exists(home.path("Terrain/TerrainR.ti")));
    EXPECT_EQ(TempDir::read(home.path("Terrain/1300.000")), "new tile");
    EXPECT_TRUE(manager->getInstalledPackages().empty());
    // Waiting again for the next run.
    EXPECT_EQ(manager->getDownloader().queueLength(), 1u);
    bool shown = false;
    for (const std::wstring& text : openBoxes()) shown |= text.rfind(L"ERROR: Error while writing file.", 0) == 0;
    EXPECT_TRUE(shown);
}

TEST_F(PackageRun, AnAnnouncedWebCacheServesTheNextPackageAndNearMissesAreIgnored) {
    PackageMirror cache;
    ASSERT_TRUE(cache.ready()) << cache.log();
    source.write("terrain/1400", "cached tile");
    // The information file names a mirror nobody answers at: only the cache can serve it.
    const std::string info = home.path("data/Packages");
    ASSERT_TRUE(buildNaming(cache, info, "127.0.0.1:1", "TerrainC:TERRAIN:Q:" + source.path("terrain")));
    auto manager = start(0, httpsPortOf(cache));
    const int udp = manager->getWebCachePort();
    ASSERT_GT(udp, 0);
    const std::string tag = kWebCacheTag;
    struct Case {
        std::string payload;
        bool counts;
    } cases[] = {
        {tag + " ", false},
        {tag.substr(0, tag.size() - 1), false},
        {"x" + tag, false},
        {tag + std::string("\0trailing bytes", 15), true},
        {tag, false},  // the same address again: nothing new
    };
    for (const Case& c : cases) {
        const size_t before = host->messages.size();
        sendDatagram(udp, c.payload);
        // Loopback delivers at once; a few frames read whatever is queued.
        for (int i = 0; i < 5; ++i) manager->Update();
        EXPECT_EQ(host->messages.size() - before, c.counts ? 1u : 0u) << c.payload;
    }
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].text, L"Mirror Override: 127.0.0.1");
    EXPECT_EQ(host->messages[0].durationMs, 60000);

    testing::internal::CaptureStdout();
    manager->continueUpgrades(false);
    const bool ended = runToEnd(*manager);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_EQ(TempDir::read(home.path("Terrain/1400")), "cached tile");
    EXPECT_EQ(IniFile(info + "/TerrainC.ini").get("", "Downloaded"), "1");
    EXPECT_FALSE(cache.gets().empty());
}

TEST_F(PackageRun, ACacheWithWrongBytesFailsTheDownloadAndTheInstalledPackageStays) {
    PackageMirror cache({"--wrong-bytes", "packages/TerrainW/1500"});
    ASSERT_TRUE(cache.ready()) << cache.log();
    source.write("terrain/1500", "version 2");
    const std::string info = home.path("data/Packages");
    ASSERT_TRUE(buildNaming(cache, info, "127.0.0.1:1", "TerrainW:TERRAIN:Q:" + source.path("terrain")));
    home.write("Terrain/1500", "version 1");
    home.write("Terrain/TerrainW.ti", "1500\n");
    auto manager = start(0, httpsPortOf(cache));
    sendDatagram(manager->getWebCachePort(), kWebCacheTag);
    for (int i = 0; i < 5 && host->messages.empty(); ++i) manager->Update();
    ASSERT_EQ(host->messages.size(), 1u);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    manager->continueUpgrades(false);
    const bool ended = runToEnd(*manager);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_EQ(TempDir::read(home.path("Terrain/1500")), "version 1");
    EXPECT_EQ(TempDir::read(home.path("Terrain/TerrainW.ti")), "1500\n");
    EXPECT_NE(IniFile(info + "/TerrainW.ini").get("", "Downloaded"), "1");
    EXPECT_EQ(host->reloads, 1);
    EXPECT_EQ(findBox(kFinished), nullptr);
    bool shown = false;
    for (const std::wstring& text : openBoxes()) shown |= text.rfind(L"ERROR: Error while downloading file.", 0) == 0;
    EXPECT_TRUE(shown);
}

TEST_F(PackageRun, TheAccountServersListOffersRemovesAndItsChosenPackageIsInstalled) {
    initURLLibraryGlobally();
    DemoAccount demo;
    ASSERT_EQ(demo.failure(), "");
    RequestBasedJSONRPC2Client& client = *demo.client;

    home.write("data/Packages/OSMold.ini", "Downloaded = 1\nName = OSMold\nType = TILES\nFileNames = 1/1/1.png\n");
    home.write("data/data.ini", "SubId = pilot@example.org\n");
    auto manager = start();
    host->realRPC = &client;
    auto framesUntil = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done() && std::chrono::steady_clock::now() < end) {
            client.update();
            manager->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    testing::internal::CaptureStdout();
    // The start's program-update query is answered too (no newer version: nothing shown).
    manager->requestPackageList();
    manager->Update();
    const bool listed = framesUntil([&] { return manager->getUpdateState() == 0 && !manager->getOfferedPackages().empty(); });
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(listed) << out;
    EXPECT_NE(out.find("MARKING FOR DELETE: OSMold"), std::string::npos);
    EXPECT_NE(TempDir::read(home.path("data/remList.txt")).find(home.path("data/Packages/OSMold.ini")), std::string::npos);
    ASSERT_EQ(manager->getOfferedPackages().size(), 1u);
    const size_t row = manager->getOfferedRowIndices()[0];
    EXPECT_EQ(manager->getAvailableRows()[row].icon, UpdateManager::uncheckedSpriteIndex);

    manager->setRowIcon(row, UpdateManager::checkedSpriteIndex);
    manager->requestChosenInfoFiles();
    testing::internal::CaptureStdout();
    const bool started = framesUntil([&] { return manager->getUpdateState() == 3; });
    const bool ended = started && runToEnd(*manager);
    out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended) << out;
    EXPECT_EQ(IniFile(home.path("data/Packages/DataDemo.ini")).get("", "Downloaded"), "1");
    EXPECT_EQ(TempDir::read(home.path("ChartData/Quarven_DataDemo/Elements.dat.000")), "elements");
    ASSERT_EQ(manager->getInstalledPackages().size(), 1u);
    EXPECT_EQ(manager->getInstalledPackages()[0].name, "DataDemo");
    manager.reset();
    cleanupURLLibraryGlobally();
}
