// The server's answers to the package manager, handed in as the RPC client
// hands them: the account's package list (removal, the updates question,
// the offer, pre-selection, row layout and the size column), the information
// files and the request that asks for them, the global features, the
// program-update notice with good and hostile addresses, and the errors.
#include "online/packages/UpdateManager.h"

#include "support/EngineFixtures.h"
#include "support/MessageBoxes.h"
#include "UpdateManagerFakes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace irr;
using namespace updatefakes;

namespace {

struct Listed {
    std::string name;
    long version;
    long spaceReq;
};

IRPCValue* packageList(const std::vector<Listed>& packages) {
    auto* array = new ArrayValue();
    for (const Listed& p : packages) {
        auto* record = new ObjectValue();
        record->members["name"] = new StringValue(p.name);
        record->members["version"] = new LongValue(p.version);
        record->members["spaceReq"] = new LongValue(p.spaceReq);
        array->elements.push_back(record);
    }
    return array;
}

IRPCValue* object(const std::vector<std::pair<std::string, IRPCValue*>>& members) {
    auto* value = new ObjectValue();
    for (const auto& m : members) value->members[m.first] = m.second;
    return value;
}

void install(const TempDir& home, const std::string& name, int version, const std::string& type = "DATA") {
    home.write("data/Packages/" + name + ".ini", "Downloaded = 1\nVersion = " + std::to_string(version) +
                                                     "\nName = " + name + "\nVendor = V\nType = " + type +
                                                     "\nFileNames = a$b\n");
}

std::vector<std::string> namesOf(const std::vector<SubscriptionDataElement>& list) {
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.name);
    return names;
}

class PackageResults : public NullDeviceTest {
protected:
    // idleMs: the download thread's pause before each look at its queue.
    std::unique_ptr<UpdateManager> start(gui::EGUI_EVENT_TYPE answer = gui::EGET_MESSAGEBOX_YES, uint32_t idleMs = 5) {
        host = new FakeHost(home, rpc, device, answer);
        host->idleMs = idleMs;
        std::vector<bool> asked;
        auto manager = std::make_unique<UpdateManager>(std::make_unique<FakeTileUI>(tileAsks), std::unique_ptr<IUpdateManagerHost>(host));
        rpc.calls.clear();
        return manager;
    }
    std::vector<std::wstring> openBoxes() { return openMessageBoxTexts(device->getGUIEnvironment()->getRootGUIElement()); }

    TempDir home;
    FakeRPC rpc;
    FakeHost* host = nullptr;
    std::vector<bool> tileAsks;
};

}  // namespace

TEST_F(PackageResults, ListRemovesWhatTheAccountLostOffersNewAndNewerAndPreselectsUpdates) {
    install(home, "DataA", 1);
    install(home, "DataB", 2);
    install(home, "OSMX", 1, "TILES");
    auto manager = start(gui::EGET_MESSAGEBOX_YES);
    testing::internal::CaptureStdout();
    manager->OnProcedureResult(packageList({{"DataC", 1, 5}, {"DataA", 2, 7}, {"DataB", 2, 9}}), 2);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_NE(out.find("MARKING FOR DELETE: OSMX\n"), std::string::npos);
    EXPECT_EQ(out.find("MARKING FOR DELETE: DataA"), std::string::npos);
    EXPECT_EQ(namesOf(manager->getInstalledPackages()), (std::vector<std::string>{"DataA", "DataB"}));
    EXPECT_NE(TempDir::read(home.path("data/remList.txt")).find(home.path("data/Packages/OSMX.ini")), std::string::npos);
    ASSERT_EQ(host->boxTexts.size(), 1u);
    EXPECT_EQ(host->boxTexts[0], L"1 chart data packages can be updated.\nDo you whish to update now?");
    EXPECT_EQ(namesOf(manager->getOfferedPackages()), (std::vector<std::string>{"DataA", "DataC"}));
    const auto& rows = manager->getAvailableRows();
    const auto& index = manager->getOfferedRowIndices();
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(rows[index[0]].text, L"DataA ~0.00MB");
    EXPECT_EQ(rows[index[0]].icon, UpdateManager::checkedSpriteIndex);
    EXPECT_EQ(rows[index[1]].icon, UpdateManager::uncheckedSpriteIndex);
    EXPECT_EQ(manager->getUpdateState(), 0);

    // "Yes" asks for the information files of the checked rows: exactly the update.
    manager->Update();
    ASSERT_EQ(rpc.calls.size(), 1u);
    EXPECT_EQ(rpc.calls[0].method, "getInfoFiles");
    EXPECT_EQ(rpc.calls[0].callerId, 3u);
    EXPECT_EQ(rpc.calls[0].names, std::vector<std::string>{"DataA"});
    EXPECT_EQ(manager->getUpdateState(), 2);
}

TEST_F(PackageResults, NoToTheUpdatesQuestionAsksNothingAndNothingCheckedSaysSo) {
    install(home, "DataA", 1);
    auto manager = start(gui::EGET_MESSAGEBOX_NO);
    manager->OnProcedureResult(packageList({{"DataA", 2, 7}, {"DataN", 1, 1}, {"DataO", 1, 1}}), 2);
    manager->Update();
    EXPECT_TRUE(rpc.calls.empty());

    // The second and third rows ticked: their names, in list order.
    const auto index = manager->getOfferedRowIndices();
    manager->setRowIcon(index[0], UpdateManager::uncheckedSpriteIndex);
    manager->setRowIcon(index[1], UpdateManager::checkedSpriteIndex);
    manager->setRowIcon(index[2], UpdateManager::checkedSpriteIndex);
    manager->requestChosenInfoFiles();
    manager->Update();
    ASSERT_EQ(rpc.calls.size(), 1u);
    EXPECT_EQ(rpc.calls[0].names, (std::vector<std::string>{"DataN", "DataO"}));

    manager->OnProcedureError(-32603, "gone", nullptr, 3);
    for (size_t i : index) manager->setRowIcon(i, UpdateManager::uncheckedSpriteIndex);
    rpc.calls.clear();
    manager->requestChosenInfoFiles();
    manager->Update();
    EXPECT_TRUE(rpc.calls.empty());
    const auto boxes = openBoxes();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), L"No downloadable packages selected."), boxes.end());
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), L"gone\nPlease check your internet connection and try again later..."),
              boxes.end());
}

TEST_F(PackageResults, RowsAreSortedUnderSectionTitlesWithTheSizeColumn) {
    auto manager = start();
    manager->OnProcedureResult(packageList({{"Zulu", 1, 0},
                                            {"ImageAlps", 1, 100000000},
                                            {"Terrain1", 1, 99999999},
                                            {"OSMde", 1, 1234567},
                                            {"DataEU", 1, 5000000000}}),
                               2);
    std::vector<std::wstring> texts;
    for (const auto& row : manager->getAvailableRows()) texts.push_back(row.text);
    ASSERT_EQ(texts.size(), 15u);
    const std::vector<std::pair<size_t, std::wstring>> expected = {
        {0, L"Aviation Vector Charts:"}, {2, L"DataEU ~5.00GB"},
        {3, L"Ground (Taxiways/Water/Landmarks/..) Charts:"}, {5, L"OSMde ~1.23MB"},
        {6, L" Terrain (Relief/Mountains/Oceans):"}, {8, L"Terrain1 ~100.00MB"},
        {9, L"Raster Charts:"}, {11, L"ImageAlps ~0.10GB"},
        {12, L"Other packages:"}, {14, L"Zulu ~0.00MB"}};
    for (const auto& e : expected) EXPECT_EQ(texts[e.first], e.second) << e.first;
    for (size_t title : {0u, 3u, 6u, 9u, 12u}) {
        EXPECT_EQ(manager->getAvailableRows()[title].icon, UpdateManager::kNoIcon);
        EXPECT_EQ(manager->getAvailableRows()[title + 1].text.find_first_not_of(L'-'), std::wstring::npos);
    }
    EXPECT_EQ(manager->getOfferedRowIndices(), (std::vector<size_t>{2, 5, 8, 11, 14}));

    // Packages under no prefix get no title at all.
    manager->OnProcedureResult(packageList({{"Zulu", 1, 0}, {"Alpha", 1, 0}}), 2);
    ASSERT_EQ(manager->getAvailableRows().size(), 2u);
    EXPECT_EQ(manager->getOfferedRowIndices(), (std::vector<size_t>{0, 1}));
}

TEST_F(PackageResults, AnEmptyOrBrokenListRemovesNothingWithoutThePilotsWord) {
    struct Case {
        const char* what;
        std::function<IRPCValue*()> reply;
        gui::EGUI_EVENT_TYPE answer;
        size_t installedAfter;
        bool asked;
    } cases[] = {
        {"empty list, kept", [] { return packageList({}); }, gui::EGET_MESSAGEBOX_NO, 2, true},
        {"empty list, removed", [] { return packageList({}); }, gui::EGET_MESSAGEBOX_YES, 0, true},
        {"not a list", [] { return object({{"name", new StringValue("x")}}); }, gui::EGET_MESSAGEBOX_YES, 2, false},
        {"records of another kind", [] {
             auto* a = new ArrayValue();
             a->elements.push_back(new LongValue(3));
             a->elements.push_back(new StringValue("DataA"));
             return a;
         }, gui::EGET_MESSAGEBOX_NO, 2, false},
    };
    for (const Case& c : cases) {
        TempDir caseHome;
        install(caseHome, "DataA", 1);
        install(caseHome, "DataB", 1);
        FakeRPC caseRpc;
        auto* caseHost = new FakeHost(caseHome, caseRpc, device, c.answer);
        std::vector<bool> asked;
        UpdateManager manager(std::make_unique<FakeTileUI>(asked), std::unique_ptr<IUpdateManagerHost>(caseHost));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        manager.OnProcedureResult(c.reply(), 2);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(manager.getInstalledPackages().size(), c.installedAfter) << c.what;
        EXPECT_EQ(!caseHost->boxTexts.empty(), c.asked) << c.what;
        EXPECT_EQ(fs::exists(caseHome.path("data/remList.txt")) && !TempDir::read(caseHome.path("data/remList.txt")).empty(),
                  c.installedAfter == 0)
            << c.what;
        EXPECT_EQ(manager.getUpdateState(), 0) << c.what;
    }
}

TEST_F(PackageResults, InformationFilesAreStoredUnderSafeNamesOnlyAndQueued) {
    // The download thread never looks at its queue during the test: released, it would take the queued
    // package (which has no files) and finish it whenever the test's thread lost its processor for a few
    // milliseconds, and the queue would be empty when counted.
    auto manager = start(gui::EGET_MESSAGEBOX_YES, 600000);
    auto file = [](const std::string& name, const std::string& content) {
        return object({{"name", new StringValue(name)}, {"content", new StringValue(content)}});
    };
    auto* files = new ArrayValue();
    files->elements = {file("DataGood", "Type = TILES\nName = DataGood\n"), file("../evil", "x"), file("a/b", "x"),
                       file("", "x"), file(".hidden", "x"), new LongValue(1)};
    testing::internal::CaptureStderr();
    manager->OnProcedureResult(files, 3);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TempDir::read(home.path("data/Packages/DataGood.ini")), "Type = TILES\nName = DataGood\n");
    EXPECT_FALSE(fs::exists(home.path("data/evil.ini")));
    EXPECT_FALSE(fs::exists(home.path("data/Packages/.ini")));
    EXPECT_FALSE(fs::exists(home.path("data/Packages/.hidden.ini")));
    EXPECT_EQ(manager->getDownloader().queueLength(), 1u);
    // The queue is released without a question.
    EXPECT_EQ(manager->getUpdateState(), 3);
    manager->getDownloader().abandonRun();
}

TEST_F(PackageResults, ANullResultShowsTheProtocolErrorAndQueuesNothing) {
    auto manager = start();
    for (unsigned id : {2u, 3u, 4u, 11u}) manager->OnProcedureResult(new NULLValue(), id);
    const auto boxes = openBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].rfind(L"Protocol error while server communication.\nPlease update Quarven or contact support via: ", 0), 0u);
    EXPECT_EQ(manager->getDownloader().queueLength(), 0u);
    EXPECT_EQ(manager->getUpdateState(), 0);
}

TEST_F(PackageResults, GlobalFeaturesReadTheInAppAccountSwitch) {
    struct Case {
        const char* what;
        std::function<IRPCValue*()> reply;
        bool inApp;
    } cases[] = {
        {"on", [] { return object({{"Default.createAccountInApp", new StringValue("1")}, {"Other", new StringValue("x")}}); }, true},
        {"off", [] { return object({{"Default.createAccountInApp", new StringValue("0")}}); }, false},
        {"no number", [] { return object({{"Default.createAccountInApp", new StringValue("yes")}}); }, false},
        {"of another kind", [] { return object({{"Default.createAccountInApp", new LongValue(1)}}); }, false},
        {"not an object", [] { return new ArrayValue(); }, false},
    };
    auto manager = start();
    for (const Case& c : cases) {
        manager->OnProcedureResult(c.reply(), 4);
        EXPECT_EQ(manager->isCreateAccountInApp(), c.inApp) << c.what;
    }
    manager->OnProcedureResult(cases[0].reply(), 4);
    EXPECT_EQ(manager->getGlobalFeatureValues().at("Other"), "x");
}

TEST_F(PackageResults, TheUpgradeNoticeAsksForNewerVersionsAndOpensOnlyPlainHttpsAddresses) {
    struct Case {
        long major, minor;
        std::string url;
        gui::EGUI_EVENT_TYPE answer;
        bool asked;      // the two-button question
        bool noticeOnly; // the notice without a button to open anything
        bool opened;
    } cases[] = {
        {3, 2, "https://quarven.example/get", gui::EGET_MESSAGEBOX_YES, false, false, false},
        {2, 9, "https://quarven.example/get", gui::EGET_MESSAGEBOX_YES, false, false, false},
        {3, 3, "https://quarven.example/get", gui::EGET_MESSAGEBOX_YES, true, false, true},
        {4, 0, "https://quarven.example/get", gui::EGET_MESSAGEBOX_NO, true, false, false},
        {-1, 0, "https://quarven.example/get", gui::EGET_MESSAGEBOX_YES, true, false, true},  // 32-bit unsigned
        {4, 0, "http://quarven.example/get", gui::EGET_MESSAGEBOX_YES, false, true, false},
        {4, 0, "https://a b", gui::EGET_MESSAGEBOX_YES, false, true, false},
        {4, 0, "https://x\"; rm -rf ~", gui::EGET_MESSAGEBOX_YES, false, true, false},
        {4, 0, "https://x\n", gui::EGET_MESSAGEBOX_YES, false, true, false},
        {4, 0, "javascript:alert(1)", gui::EGET_MESSAGEBOX_YES, false, true, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.major) + "." + std::to_string(c.minor) + " " + c.url;
        auto manager = start(c.answer);
        testing::internal::CaptureStderr();
        manager->OnProcedureResult(object({{"major", new LongValue(c.major)}, {"minor", new LongValue(c.minor)},
                                           {"url", new StringValue(c.url)}}),
                                   11);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(!host->boxTexts.empty(), c.asked) << what;
        if (c.asked)
            EXPECT_EQ(host->boxTexts[0], L"A new application update is available.\nDo you want to download and install it now?");
        const auto boxes = openBoxes();
        EXPECT_EQ(std::find(boxes.begin(), boxes.end(), L"A new application update is available.") != boxes.end(),
                  c.noticeOnly)
            << what;
        EXPECT_EQ(host->opened, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << what;
        device->getGUIEnvironment()->clear();
        manager.reset();
    }
}

TEST_F(PackageResults, ErrorsResetTheStateAndOnlyAnAwaitedListOrTheFilesAreShown) {
    auto manager = start();
    testing::internal::CaptureStdout();
    manager->OnProcedureError(-32603, "late", new StringValue("data"), 2);  // not awaited: silent
    EXPECT_TRUE(openBoxes().empty());
    manager->requestPackageList();
    manager->Update();
    EXPECT_EQ(manager->getUpdateState(), 1);
    ASSERT_EQ(rpc.calls.size(), 1u);
    EXPECT_EQ(rpc.calls[0].method, "getSubscriptionData");
    manager->OnProcedureError(-32603, "Connection refused", nullptr, 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("OnProcedureError: errorCode: -32603 errorMessage: Connection refused id: 2\n"), std::string::npos);
    EXPECT_EQ(manager->getUpdateState(), 0);
    EXPECT_EQ(openBoxes(), std::vector<std::wstring>{L"Connection refused\nPlease check your internet connection and try again later..."});
}

TEST_F(PackageResults, BlockForMethodReturnWaitsUntilItsReplyIsHandled) {
    auto manager = start();
    int yields = 0;
    host->onYield = [&] {
        // The reply arrives on the third frame, as the RPC client's update would deliver it.
        if (++yields == 3) manager->OnProcedureResult(object({{"Default.createAccountInApp", new StringValue("1")}}), 4);
    };
    manager->blockForMethodReturn(4);
    EXPECT_EQ(yields, 3);
    EXPECT_TRUE(manager->isCreateAccountInApp());
}
