// The updates window on the null device, driven through its screen loop by
// queued GUI events: offered rows and their check icons, the installed rows,
// removal and its question, "Download" (with the battery question), the
// storage locations and their space texts, a screen change rebuilding the
// window in the other orientation with the checks kept; and the whole road
// against the local account server and HTTPS mirror: the list arrives, a row
// is checked, "Download" starts the run, the window closes and the package
// installs.
#include "online/packages/UpdateManager.h"

#include "gui/widgets/GUI.h"
#include "online/rpc/URLLibrary.h"
#include "support/EngineFixtures.h"
#include "support/MessageBoxes.h"
#include "util/IniFile.h"
#include "DemoAccount.h"
#include "UpdateManagerFakes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace irr;
using namespace updatefakes;

namespace {

// The fake host with the screens' own questions: orientation, battery, storage locations, help pages.
class ScreenHost : public FakeHost {
public:
    using FakeHost::FakeHost;
    bool isPortrait() override { return portrait; }
    int getBatteryState() override { return battery; }
    std::vector<StorageLocation> getStorageLocations() override { return locations; }
    void showHelpPage(const std::string& file) override { helpPages.push_back(file); }
    bool portrait = false;
    int battery = 0;
    std::vector<StorageLocation> locations;
    std::vector<std::string> helpPages;
};

SEvent guiEvent(gui::IGUIElement* caller, gui::EGUI_EVENT_TYPE type) {
    SEvent event{};
    event.EventType = EET_GUI_EVENT;
    event.GUIEvent.Caller = caller;
    event.GUIEvent.Element = nullptr;
    event.GUIEvent.EventType = type;
    return event;
}

IRPCValue* packageList(const std::vector<std::pair<std::string, long>>& packages) {
    auto* array = new ArrayValue();
    for (const auto& p : packages) {
        auto* record = new ObjectValue();
        record->members["name"] = new StringValue(p.first);
        record->members["version"] = new LongValue(p.second);
        record->members["spaceReq"] = new LongValue(2500000);
        array->elements.push_back(record);
    }
    return array;
}

class UpdateScreens : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        const fs::path media = fs::path(QUARVEN_SOURCE_DIR) / "media";
        fs::create_directories(home.path("media/GUI"));
        for (const char* file : {"GUI/updates.gui", "GUI/updates_portrait.gui", "GUI/moveUpdates.gui", "lbox_checked.png",
                                 "lbox_unchecked.png"})
            fs::copy_file(media / file, home.path(std::string("media/") + file));
    }
    std::unique_ptr<UpdateManager> start() {
        host = new ScreenHost(home, rpc, device, gui::EGET_MESSAGEBOX_NO);
        host->answered = true;  // boxes are answered by the steps, not by the fake
        // One step per pass of the screen loop; once they are done, the window's "Close".
        host->onYield = [this] {
            if (!steps.empty()) {
                auto step = steps.front();
                steps.pop_front();
                step();
            } else if (manager && !closeQueued) {
                closeQueued = true;
                host->queued.push_back(guiEvent(element("Close"), gui::EGET_BUTTON_CLICKED));
            }
        };
        return std::make_unique<UpdateManager>(std::make_unique<FakeTileUI>(tileAsks),
                                               std::unique_ptr<IUpdateManagerHost>(host));
    }
    // The account's list as the server hands it in; the updates question that it may ask is answered "No".
    void offer(const std::vector<std::pair<std::string, long>>& packages) {
        host->answered = false;
        manager->OnProcedureResult(packageList(packages), 2);
        host->answered = true;
    }
    gui::IGUIElement* element(const std::string& id) { return manager->getUpdatesGUI()->getElement(id); }
    void click(const std::string& id) { host->queued.push_back(guiEvent(element(id), gui::EGET_BUTTON_CLICKED)); }
    void tapAvailRow(s32 row) {
        manager->getAvailListBox()->setSelected(row);
        host->queued.push_back(guiEvent(manager->getAvailListBox(), gui::EGET_LISTBOX_CHANGED));
    }
    void answerBox(const std::wstring& text, gui::EGUI_EVENT_TYPE answer) {
        CMBox* box = FakeHost::findBox(device->getGUIEnvironment()->getRootGUIElement());
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(std::wstring(box->getTextElement()->getText()), text);
        host->queued.push_back(guiEvent(box, answer));
        // As its own button does: gone once answered (kept alive until the host goes, for the event's caller).
        box->grab();
        box->remove();
        host->answeredBoxes.push_back(box);
    }
    std::vector<int> icons() {
        std::vector<int> result;
        gui::IGUIListBox* list = manager->getAvailListBox();
        for (u32 i = 0; i < list->getItemCount(); ++i) result.push_back(list->getIcon(i));
        return result;
    }
    std::vector<std::wstring> installedRows() {
        std::vector<std::wstring> rows;
        gui::IGUIListBox* list = manager->getInstalledListBox();
        for (u32 i = 0; i < list->getItemCount(); ++i) rows.push_back(list->getListItem(i));
        return rows;
    }
    bool sent(const std::string& method) {
        for (const FakeRPC::Call& call : rpc.calls)
            if (call.method == method) return true;
        return false;
    }
    void install(const std::string& name, int version) {
        home.write("data/Packages/" + name + ".ini", "Downloaded = 1\nVersion = " + std::to_string(version) +
                                                         "\nName = " + name + "\nVendor = V\nType = DATA\nFileNames = a\n");
    }

    TempDir home;
    FakeRPC rpc;
    ScreenHost* host = nullptr;
    std::vector<bool> tileAsks;
    std::unique_ptr<UpdateManager> manager;
    std::deque<std::function<void()>> steps;
    bool closeQueued = false;
};

}  // namespace

TEST_F(UpdateScreens, RowsShowTheOfferAndTheInstalledPackagesAndTapsToggleOnlyPackageRows) {
    install("DataA", 1);
    manager = start();
    // DataA is an update (starts checked), DataN is new (starts unchecked); the title rows carry no icon.
    offer({{"DataA", 2}, {"DataN", 1}});
    const int on = manager->getCheckedSprite(), off = manager->getUncheckedSprite();
    ASSERT_GE(on, 0);
    ASSERT_GE(off, 0);
    ASSERT_NE(on, off);
    const size_t rowA = manager->getOfferedRowIndices()[0], rowN = manager->getOfferedRowIndices()[1];
    std::vector<std::vector<int>> seen;
    bool downloadShown = false;
    steps = {
        [&] {
            seen.push_back(icons());
            downloadShown = manager->getDownloadButton()->isVisible();
            tapAvailRow(static_cast<s32>(rowN));  // new package: checked
        },
        [&] { tapAvailRow(static_cast<s32>(rowA)); },  // update: unchecked
        [&] { tapAvailRow(0); },                       // the title row: left alone
        [&] { seen.push_back(icons()); tapAvailRow(static_cast<s32>(rowA)); },
        [&] { seen.push_back(icons()); },
    };
    manager->startGUI();

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0][0], -1);
    EXPECT_EQ(seen[0][rowA], on);
    EXPECT_EQ(seen[0][rowN], off);
    EXPECT_EQ(seen[1][0], -1);
    EXPECT_EQ(seen[1][rowA], off);
    EXPECT_EQ(seen[1][rowN], on);
    EXPECT_EQ(seen[2][rowA], on);
    EXPECT_TRUE(downloadShown);
    EXPECT_EQ(std::wstring(manager->getAvailListBox()->getListItem(rowN)), L"DataN ~2.50MB");
    EXPECT_EQ(installedRows(), std::vector<std::wstring>{L"DataA"});
    // The loop ended on "Close": the window is hidden, nothing was asked for.
    EXPECT_FALSE(manager->getUpdatesWindow()->isVisible());
    EXPECT_FALSE(sent("getInfoFiles"));
}

TEST_F(UpdateScreens, DownloadAsksFirstOnBatteryAndSendsExactlyTheCheckedPackages) {
    struct Case {
        int battery;
        gui::EGUI_EVENT_TYPE answer;  // to the power question, when asked
        bool asked;
        bool sends;
    };
    for (const Case& c : {Case{0, gui::EGET_MESSAGEBOX_YES, false, true}, Case{2, gui::EGET_MESSAGEBOX_YES, false, true},
                          Case{1, gui::EGET_MESSAGEBOX_YES, true, true}, Case{1, gui::EGET_MESSAGEBOX_NO, true, false}}) {
        SCOPED_TRACE("battery " + std::to_string(c.battery) + " answer " + std::to_string(c.answer));
        rpc.calls.clear();
        closeQueued = false;
        manager = start();
        host->battery = c.battery;
        offer({{"DataA", 1}, {"DataB", 1}});
        const s32 rowB = static_cast<s32>(manager->getOfferedRowIndices()[1]);
        bool asked = false;
        steps = {
            [&] { tapAvailRow(rowB); click("Download"); },
            [&] {
                asked = !openMessageBoxTexts(device->getGUIEnvironment()->getRootGUIElement()).empty();
                if (asked)
                    answerBox(L"It is safer to connect your tablet to an external power source before updating.\n"
                              L"Do you wish to continue?",
                              c.answer);
            },
            [] {},
        };
        manager->startGUI();
        EXPECT_EQ(asked, c.asked);
        ASSERT_EQ(sent("getInfoFiles"), c.sends);
        if (c.sends) {
            EXPECT_EQ(rpc.calls.back().names, std::vector<std::string>{"DataB"});
            // The request is on its way: the loop shows the state text until "Close".
            EXPECT_EQ(manager->getUpdateState(), 2);
        }
        manager.reset();
        device->getGUIEnvironment()->clear();
    }
}

TEST_F(UpdateScreens, RemoveAsksForTheSelectedPackageAndMarksItOnlyOnYes) {
    install("DataA", 1);
    install("DataB", 1);
    manager = start();
    std::vector<std::wstring> boxes;
    auto boxTexts = [&] { return openMessageBoxTexts(device->getGUIEnvironment()->getRootGUIElement()); };
    steps = {
        [&] { click("Remove"); },  // nothing selected
        [&] {
            boxes = boxTexts();
            answerBox(L"No package selected.", gui::EGET_MESSAGEBOX_YES);
            manager->getInstalledListBox()->setSelected(1);
            click("Remove");
        },
        [&] { answerBox(L"Do you really want to delete DataB ?", gui::EGET_MESSAGEBOX_NO); },
        [&] {
            EXPECT_TRUE(boxTexts().empty());
            EXPECT_FALSE(fs::exists(home.path("data/remList.txt")));
            click("Remove");
        },
        [&] { answerBox(L"Do you really want to delete DataB ?", gui::EGET_MESSAGEBOX_YES); },
        [&] { boxes.push_back(boxTexts().empty() ? L"" : boxTexts().back()); },
    };
    manager->startGUI();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], L"No package selected.");
    EXPECT_EQ(boxes[1], L"Data will be deleted on next start.");
    EXPECT_NE(TempDir::read(home.path("data/remList.txt")).find(home.path("data/Packages/DataB.ini")), std::string::npos);
    EXPECT_EQ(TempDir::read(home.path("data/remList.txt")).find("DataA"), std::string::npos);
    EXPECT_EQ(installedRows(), std::vector<std::wstring>{L"DataA"});
}

TEST_F(UpdateScreens, EachDataFolderLiesOnTheLastLocationThatHoldsIt) {
    manager = start();
    const std::string root = home.path();
    // The file system root first, the home after it; last a folder whose name is the start of the home's
    // name without being a folder of it ("/tmp/quarven-ab" beside "/tmp/quarven-abc").
    const std::string homeFolder = root.substr(0, root.find_last_not_of('/') + 1);
    host->locations = {{"Internal", "/", 4e9, 16e9},
                       {"Home", homeFolder, 1.5e9, 8e9},
                       {"Sibling", homeFolder.substr(0, homeFolder.size() - 1), 1e9, 2e9}};
    manager->OnScreenChanged();  // the locations are read when the screens are built
    manager->startGUI();
    EXPECT_EQ(manager->getTerrainLocation(), L"Home");
    EXPECT_EQ(manager->getChartLocation(), L"Home");
    EXPECT_EQ(manager->getImageLocation(), L"Home");
    EXPECT_EQ(manager->getChartSpace(), L"1.50GB free of 8.00GB");

    host->locations = {{"Internal", "/", 4e9, 16e9}};
    manager->OnScreenChanged();
    closeQueued = false;
    manager->startGUI();
    EXPECT_EQ(manager->getTerrainLocation(), L"Internal");
    EXPECT_EQ(manager->getTerrainSpace(), L"4.00GB free of 16.00GB");
}

TEST_F(UpdateScreens, AScreenChangeRebuildsTheShownWindowInTheNewOrientationAndKeepsTheChecks) {
    // With an account the log-in screen stays hidden: the updates window is the one shown.
    home.write("data/data.ini", "SubId = pilot@example.org\n");
    manager = start();
    offer({{"DataA", 1}, {"DataB", 1}});
    const s32 rowA = static_cast<s32>(manager->getOfferedRowIndices()[0]);
    gui::IGUIWindow* before = nullptr;
    gui::IGUIWindow* after = nullptr;
    bool oldBoxActed = true;
    steps = {
        [&] {
            tapAvailRow(rowA);
            click("Remove");  // a box that is open across the change
        },
        [&] {
            before = manager->getUpdatesWindow();
            before->grab();
            CMBox* oldBox = FakeHost::findBox(device->getGUIEnvironment()->getRootGUIElement());
            host->portrait = true;
            manager->OnScreenChanged();
            after = manager->getUpdatesWindow();
            // The old box's answer finds nothing to act on.
            host->queued.push_back(guiEvent(oldBox, gui::EGET_MESSAGEBOX_YES));
            oldBox->grab();
            oldBox->remove();
            host->answeredBoxes.push_back(oldBox);
        },
        [&] { oldBoxActed = !openMessageBoxTexts(device->getGUIEnvironment()->getRootGUIElement()).empty(); },
    };
    manager->startGUI();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(before, after);
    EXPECT_EQ(before->getParent(), nullptr);
    before->drop();
    EXPECT_FALSE(oldBoxActed);
    // Portrait: the offered list spans the width.
    const core::rect<s32> list = manager->getAvailListBox()->getAbsolutePosition();
    EXPECT_GT(list.getWidth(), static_cast<s32>(kWidth) * 9 / 10);
    EXPECT_EQ(manager->getAvailListBox()->getIcon(rowA), manager->getCheckedSprite());
    EXPECT_FALSE(manager->getUpdatesWindow()->isVisible());
    // A rebuild while the window was shown asks for the offer again.
    manager->Update();
    EXPECT_TRUE(sent("getSubscriptionData"));
}

TEST_F(UpdateScreens, TheLocalServersOfferIsCheckedAndDownloadStartsTheRunThatInstallsIt) {
    initURLLibraryGlobally();
    DemoAccount demo;
    ASSERT_EQ(demo.failure(), "");
    RequestBasedJSONRPC2Client& client = *demo.client;
    home.write("data/data.ini", "SubId = pilot@example.org\n");

    manager = start();
    host->realRPC = &client;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool tapped = false, timedOut = false;
    std::wstring accountText;
    // Waits (a pass at a time) for the offer, then checks its row and presses "Download".
    std::function<void()> waitForOffer = [&] {
        client.update();
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            return;  // the steps end: "Close"
        }
        if (!tapped && manager->getUpdateState() == 0 && !manager->getOfferedPackages().empty() &&
            manager->getAvailListBox()->getItemCount() > 0) {
            tapped = true;
            accountText = manager->getUpdatesGUI()->getElement("subId")->getText();
            tapAvailRow(static_cast<s32>(manager->getOfferedRowIndices()[0]));
            click("Download");
        }
        steps.push_back(waitForOffer);
    };
    steps = {waitForOffer};
    testing::internal::CaptureStdout();
    manager->startGUI();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(timedOut) << out;
    EXPECT_EQ(accountText, L"Device Account Id: pilot@example.org");
    // The loop ended because the run started, with the window hidden.
    ASSERT_EQ(manager->getUpdateState(), 3);
    EXPECT_FALSE(manager->getUpdatesWindow()->isVisible());
    testing::internal::CaptureStdout();
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (manager->getUpdateState() == 3 && std::chrono::steady_clock::now() < end) {
        manager->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(manager->getUpdateState(), 0) << out;
    EXPECT_EQ(IniFile(home.path("data/Packages/DataDemo.ini")).get("", "Downloaded"), "1");
    manager.reset();
    cleanupURLLibraryGlobally();
}
