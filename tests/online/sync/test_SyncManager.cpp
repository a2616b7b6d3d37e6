// The sync window against the local account server: upload from one home and
// download into another, merge against replace for each kind, the password
// dialog and a wrong password, export and import through the file browser,
// and answers that must leave the local data as it was.
#include "SyncTestSupport.h"

#include "online/sync/PayloadPacking.h"
#include "util/Base64.h"
#include "util/Regex.h"
#include "util/utf8.h"

#include <IGUIListBox.h>

namespace {

using namespace synctest;

const std::string kAircraftData = std::string(QUARVEN_SOURCE_DIR) + "/tests/aircraft/data/";

// Home A: three profiles, the plan "Trip", a flight on 2026-01-01.
void fillFirst(SyncHome& h) {
    ASSERT_TRUE(h.aircraft->importData(TempDir::read(kAircraftData + "three-profiles.ini"), false));
    ASSERT_TRUE(h.plan->importData(planText("Trip", 47.1), false));
    ASSERT_GT(h.logbook->importCSV(logbookText("2026-01-01"), false), 0);
    ASSERT_TRUE(h.logbook->save());
}
// Home B: two profiles (one of the same name), the plan "Home", a flight on 2026-02-02.
void fillSecond(SyncHome& h) {
    ASSERT_TRUE(h.aircraft->importData(TempDir::read(kAircraftData + "other-home-export.ini"), false));
    ASSERT_TRUE(h.plan->importData(planText("Home", 48.2), false));
    ASSERT_GT(h.logbook->importCSV(logbookText("2026-02-02"), false), 0);
    ASSERT_TRUE(h.logbook->save());
}

using SyncWindow = SyncTest;

TEST_F(SyncWindow, TheWindowOffersTheThreeKindsAndChecksSelectionAndAccountFirst) {
    start();
    ASSERT_NE(window->getKindList(), nullptr);
    ASSERT_EQ(window->getKindList()->getItemCount(), 3u);
    EXPECT_EQ(std::wstring(window->getKindList()->getListItem(0)), L"Aircrafts + Checklists");
    EXPECT_EQ(std::wstring(window->getKindList()->getListItem(1)), L"Flightplans");
    EXPECT_EQ(std::wstring(window->getKindList()->getListItem(2)), L"Logbook");
    EXPECT_EQ(window->getButton("bcancel")->getID(), 7) << "the skin's cancellation style";
    // The window fills the middle three quarters of the screen at most.
    const irr::core::rect<irr::s32> r = window->getWindow()->getAbsolutePosition();
    EXPECT_GE(r.UpperLeftCorner.X, 1280 / 8);
    EXPECT_LE(r.LowerRightCorner.X, 7 * 1280 / 8);
    EXPECT_GE(r.UpperLeftCorner.Y, 720 / 8);
    EXPECT_LE(r.LowerRightCorner.Y, 7 * 720 / 8);

    // Nothing selected comes before the account: even without one.
    home->account.clear();
    for (const char* id : {"bupload", "bdownload", "bexport", "bimport"}) {
        press(id);
        EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Error: Nothing selected."}) << id;
        EXPECT_EQ(window->getState(), SyncManager::kIdle);
    }
    for (const char* id : {"bupload", "bdownload", "bexport", "bimport"}) {
        act(0, id);
        EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Error: Missing account."}) << id;
        EXPECT_EQ(window->getState(), SyncManager::kIdle);
    }
    EXPECT_TRUE(methods().empty()) << "no request without an account";

    press("bhelp");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(home->helpPages, std::vector<std::string>{"Sync.hti"});
    window->setVisible(true);
    press("bcancel");
    EXPECT_FALSE(window->isVisible());
}

// On a screen of either orientation the window uses most of the middle three quarters, every element
// lies inside it without overlapping another, each button is at least a recommended button high, and the
// list shows its three kinds in full rows.
TEST_F(SyncWindow, TheLayoutFitsTheScreenInBothOrientations) {
    start();
    const auto inside = [](const irr::core::rect<irr::s32>& outer, const irr::core::rect<irr::s32>& inner) {
        return outer.isPointInside(inner.UpperLeftCorner) && inner.LowerRightCorner.X <= outer.LowerRightCorner.X &&
               inner.LowerRightCorner.Y <= outer.LowerRightCorner.Y;
    };
    const char* const ids[] = {"lwhat", "bupload", "bdownload", "bexport", "bimport", "bhelp", "bcancel"};
    for (const irr::core::dimension2d<irr::u32> screen : {irr::core::dimension2d<irr::u32>(1280, 720),
                                                          irr::core::dimension2d<irr::u32>(720, 1280)}) {
        SCOPED_TRACE(std::to_string(screen.Width) + " x " + std::to_string(screen.Height));
        driver->OnResize(screen);
        open(*home);
        const irr::s32 w = static_cast<irr::s32>(screen.Width), h = static_cast<irr::s32>(screen.Height);
        const irr::core::rect<irr::s32> area(w / 8, h / 8, 7 * w / 8, 7 * h / 8);
        const irr::core::rect<irr::s32> r = window->getWindow()->getAbsolutePosition();
        EXPECT_TRUE(inside(area, r));
        EXPECT_GE(static_cast<double>(r.getArea()), 0.8 * area.getArea()) << "the window is cramped";
        std::vector<irr::core::rect<irr::s32>> placed;
        for (const char* id : ids) {
            SCOPED_TRACE(id);
            irr::gui::IGUIElement* element =
                std::string(id) == "lwhat" ? window->getKindList() : static_cast<irr::gui::IGUIElement*>(window->getButton(id));
            ASSERT_NE(element, nullptr);
            const irr::core::rect<irr::s32> e = element->getAbsolutePosition();
            EXPECT_TRUE(inside(r, e));
            EXPECT_GE(e.getHeight(), home->buttonHeight() * (std::string(id) == "lwhat" ? 3 : 1));
            for (const irr::core::rect<irr::s32>& other : placed) {
                EXPECT_FALSE(e.isRectCollided(other)) << "overlaps another element";
            }
            placed.push_back(e);
        }
    }
}

TEST_F(SyncWindow, AnUploadDownloadedIntoASecondHomeGivesTheSameFiles) {
    start();
    fillFirst(*home);
    for (int kind = 0; kind < SyncManager::kKindCount; ++kind) {
        act(kind, "bupload");
        EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Upload successful."}) << kind;
        EXPECT_EQ(window->getState(), SyncManager::kIdle);
    }
    EXPECT_EQ(methods(), (std::vector<std::string>{"getNonce", "uploadUserData", "getNonce", "uploadUserData",
                                                   "getNonce", "uploadUserData"}));
    EXPECT_TRUE(home->passwordsStored.empty()) << "the stored password was used";

    SyncHome* second = makeHome();
    open(*second);
    for (int kind = 0; kind < SyncManager::kKindCount; ++kind) {
        act(kind, "bdownload");
        ASSERT_EQ(window->getState(), SyncManager::kDownloadChoosing);
        choose(0);
        EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Data has been applied."}) << kind;
        EXPECT_FALSE(window->isVisible()) << "hidden once the data is applied";
        window->setVisible(true);
    }
    for (int kind = 0; kind < SyncManager::kKindCount; ++kind) EXPECT_EQ(second->names(kind), home->names(kind));
    // What reached the second home is what the first exported.
    for (int kind = 0; kind < SyncManager::kKindCount; ++kind)
        EXPECT_EQ(second->imports[static_cast<size_t>(kind)], home->exportKind(kind)) << kind;
    second->reopen();
    EXPECT_EQ(second->names(0), home->names(0)) << "stored, not only in memory";
    EXPECT_EQ(second->names(1), home->names(1));
    EXPECT_EQ(second->names(2), home->names(2));
}

TEST_F(SyncWindow, DeleteAllReplacesAndMergeKeepsTheLocalDataOfEveryKind) {
    start();
    fillFirst(*home);
    for (int kind = 0; kind < SyncManager::kKindCount; ++kind) {
        act(kind, "bupload");
        takeMessages();
    }
    const Names remote[] = {home->names(0), home->names(1), home->names(2)};

    struct Case {
        size_t option;
        bool merge;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        for (int kind = 0; kind < SyncManager::kKindCount; ++kind) {
            SCOPED_TRACE("kind " + std::to_string(kind) + (c.merge ? " merge" : " replace"));
            SyncHome* local = makeHome();
            fillSecond(*local);
            const Names others[] = {local->names(0), local->names(1), local->names(2)};
            const Names before = others[kind];
            open(*local);
            act(kind, "bdownload");
            choose(c.option);
            EXPECT_EQ(window->getMerge(), c.merge);
            EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Data has been applied."});
            Names expected = remote[kind];
            if (c.merge) expected.insert(before.begin(), before.end());
            EXPECT_EQ(local->names(kind), expected);
            for (int other = 0; other < SyncManager::kKindCount; ++other)
                if (other != kind) EXPECT_EQ(local->names(other), others[other]) << "only the chosen kind changes";
        }
    }
}

TEST_F(SyncWindow, CancelInTheChoiceOrThePasswordDialogSendsNothing) {
    start();
    act(0, "bdownload");
    choose(2);
    EXPECT_EQ(window->getState(), SyncManager::kIdle);
    EXPECT_TRUE(window->getChoiceButtons().empty());
    act(1, "bimport");
    choose(2);
    EXPECT_EQ(window->getState(), SyncManager::kIdle);
    EXPECT_EQ(browser(), nullptr);

    home->storedPassword.clear();
    act(0, "bupload");
    EXPECT_EQ(window->getState(), SyncManager::kUploadPassword);
    answerPassword(L"typed", false);
    EXPECT_EQ(window->getState(), SyncManager::kIdle);
    act(2, "bdownload");
    choose(1);
    EXPECT_EQ(window->getState(), SyncManager::kDownloadPassword);
    answerPassword(L"typed", false);
    EXPECT_EQ(window->getState(), SyncManager::kIdle);
    EXPECT_EQ(window->getPasswordDialog(), nullptr);
    EXPECT_TRUE(home->passwordsStored.empty());
    EXPECT_TRUE(takeMessages().empty());
    client->update();
    EXPECT_TRUE(methods().empty()) << "no traffic at all";
}

TEST_F(SyncWindow, WithoutAStoredPasswordTheDialogAsksAndAWrongOneAsksAgainWithAFreshNonce) {
    start();
    fillFirst(*home);
    home->storedPassword.clear();
    act(0, "bupload");
    ASSERT_EQ(window->getState(), SyncManager::kUploadPassword);
    EXPECT_TRUE(methods().empty()) << "the password comes first";

    answerPassword(L"wrong horse", true);
    EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Wrong account id or password."});
    EXPECT_EQ(window->getState(), SyncManager::kUploadPassword);
    ASSERT_NE(window->getPasswordDialog(), nullptr) << "asked again";

    answerPassword(L"right horse", true);
    EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Upload successful."});
    EXPECT_EQ(window->getState(), SyncManager::kIdle);
    EXPECT_EQ(home->passwordsStored, (std::vector<std::string>{"wrong horse", "right horse"}));
    EXPECT_EQ(methods(), (std::vector<std::string>{"getNonce", "uploadUserData", "getNonce", "uploadUserData"}));
    // Each upload answered its own nonce: the server refuses a nonce used before (code 2).
    const std::vector<std::string> posts = server->posts();
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_NE(posts[1].substr(posts[1].find("uploadUserData")), posts[3].substr(posts[3].find("uploadUserData")));
    // The password goes to the server and the password store, never into the log of the window.

    // The same for a download with a wrong stored password.
    SyncHome* second = makeHome();
    second->storedPassword = "stale";
    open(*second);
    act(0, "bdownload");
    choose(0);
    EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Wrong account id or password."});
    EXPECT_EQ(window->getState(), SyncManager::kDownloadPassword);
    answerPassword(L"right horse", true);
    EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Data has been applied."});
    EXPECT_EQ(second->names(0), home->names(0));
}

TEST_F(SyncWindow, ServerAnswersThatCannotBeAppliedKeepTheLocalData) {
    const std::string damaged = encodeBase64("\x10\x00\x00\x00 certainly no zlib stream");
    const std::string packedLie = encodeBase64(compressString("[Trip]\ncnt = 1\n").substr(0, 9));
    const std::string noPlan = encodeBase64(compressString("just a note\n"));
    start(R"({"accounts": {"pilot-1": "right horse", "busy": "pw", "odd": "pw", "twisted": "pw"},
              "stored": {"pilot-1": {"export.aircrafts": ")" + damaged + R"(",
                                     "export.flightplans": ")" + noPlan + R"(",
                                     "export.logbook": ")" + packedLie + R"("}},
              "errors": {"busy": {"code": -32000, "message": "Server is busy"}},
              "replies": {"odd": {"downloadUserData": {"resultCode": "0", "content": "AAAA"},
                                  "uploadUserData": "0"},
                          "twisted": {"downloadUserData": {"resultCode": 0, "content": "not base64!"}}}})");
    fillSecond(*home);
    const std::string before = home->files();

    struct Case {
        const char* account;
        int kind;
        std::wstring message;
    } cases[] = {
        {"pilot-1", 0, L"The data could not be applied: the data is damaged."},
        {"pilot-1", 1, L"The data could not be applied: no plan"},
        {"pilot-1", 2, L"The data could not be applied: the data is damaged."},
        {"busy", 0, L"Server is busy"},
        {"odd", 1, L"Download not successful."},
        {"twisted", 2, L"Download not successful."},
        {"nobody", 2, L"Wrong account id or password."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " kind " + std::to_string(c.kind));
        home->account = c.account;
        home->storedPassword = c.account == std::string("pilot-1") ? "right horse" : "pw";
        act(c.kind, "bdownload");
        choose(0);
        const std::vector<std::wstring> messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.message), std::wstring::npos) << std::string(messages[0].begin(), messages[0].end());
        if (window->getPasswordDialog()) answerPassword(L"", false);
        EXPECT_EQ(window->getState(), c.account == std::string("busy") ? SyncManager::kDownloading : SyncManager::kIdle);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(home->files(), before) << "nothing applied";
    }
    // An upload answered by something other than an integer is not taken for success.
    home->account = "odd";
    act(0, "bupload");
    EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Upload not successful."});
}

TEST_F(SyncWindow, AnEmptyAccountOnTheServerSaysSoAndChangesNothing) {
    start();
    fillSecond(*home);
    const std::string before = home->files();
    act(1, "bdownload");
    choose(0);
    EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Requested data does not exist on remote server."});
    EXPECT_EQ(window->getState(), SyncManager::kIdle);
    EXPECT_EQ(home->files(), before);
}

TEST_F(SyncWindow, ExportWritesTheUploadBytesAndImportRestoresThem) {
    start();
    fillFirst(*home);
    struct Case {
        int kind;
        const char* typed;     // the name the pilot types
        const char* written;   // the file that is written
    } cases[] = {{0, "mine", "mine.aircrafts"}, {1, "plans.flightplans", "plans.flightplans"},
                 {2, "book.txt", "book.txt.logbook"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        act(c.kind, "bexport");
        EXPECT_EQ(window->getState(), SyncManager::kExportBrowsing);
        ItemSelectElement* save = browser();
        ASSERT_NE(save, nullptr);
        ASSERT_NE(save->getNameEditBox(), nullptr);
        EXPECT_EQ(std::wstring(save->getNameEditBox()->getText()),
                  std::wstring(convertUtf8ToWString(SyncManager::fileNameOf(c.kind))));
        save->getNameEditBox()->setText(convertUtf8ToWString(c.typed).c_str());
        click(save->getOkButton());
        const std::string file = home->dir.path(std::string("Logs/") + c.written);
        EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Successfully saved to:\n\n" + convertUtf8ToWString(file)});
        EXPECT_EQ(window->getState(), SyncManager::kIdle);
        EXPECT_EQ(TempDir::read(file), compressString(home->exportKind(c.kind))) << "the bytes an upload sends";
    }

    SyncHome* second = makeHome();
    fillSecond(*second);
    for (const Case& c : cases)
        std::filesystem::copy_file(home->dir.path(std::string("Logs/") + c.written),
                                   second->dir.path(std::string("Logs/") + c.written));
    open(*second);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        act(c.kind, "bimport");
        choose(0);
        ItemSelectElement* load = browser();
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->getNameEditBox(), nullptr) << "import opens a file";
        ASSERT_EQ(load->getFilesAggregation()->getSubElementCount(), 1u) << "only the kind's files";
        load->getFilesAggregation()->getSubElement(0)->setActive(true, true);
        click(load->getOkButton());
        EXPECT_EQ(takeMessages(), std::vector<std::wstring>{L"Data has been applied."});
        EXPECT_EQ(second->names(c.kind), home->names(c.kind));
        window->setVisible(true);
    }
}

TEST_F(SyncWindow, ADamagedImportFileOrAPlanlessReplaceIsRefused) {
    start();
    fillSecond(*home);
    const std::string before = home->files();
    home->dir.write("Logs/cut.flightplans", compressString(planText("Trip", 47.1)).substr(0, 12));
    home->dir.write("Logs/empty.flightplans", compressString("no plan in here\n"));
    for (const char* file : {"cut.flightplans", "empty.flightplans"}) {
        SCOPED_TRACE(file);
        act(1, "bimport");
        choose(0);
        ItemSelectElement* load = browser();
        ASSERT_NE(load, nullptr);
        irr::u32 row = 0;
        for (irr::u32 k = 0; k < load->getRowItems().size(); ++k)
            if (load->getItems()[load->getRowItems()[k]]->name == file) row = k;
        load->getFilesAggregation()->getSubElement(row)->setActive(true, true);
        click(load->getOkButton());
        const std::vector<std::wstring> messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind(L"The data could not be applied: ", 0), 0u);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(home->files(), before);
    }
    EXPECT_TRUE(methods().empty());
}

// A file that cannot be written or read (root ignores permissions, so: a name longer than the system
// allows, a folder that is a regular file, a file gone between listing and opening) says so with the path,
// keeps the window where it was and changes neither the local data nor the disk.
TEST_F(SyncWindow, AnExportThatCannotBeWrittenOrAnImportThatCannotBeOpenedSaysSo) {
    start();
    fillFirst(*home);
    const std::string before = home->files();
    home->dir.write("Logs/plain", "a regular file\n");
    struct Case {
        const char* what;
        std::string typed;
        std::string written;
    } cases[] = {{"a name too long", std::string(300, 'n'), std::string(300, 'n') + ".aircrafts"},
                 {"below a regular file", "plain/mine", "plain/mine.aircrafts"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        act(0, "bexport");
        ItemSelectElement* save = browser();
        ASSERT_NE(save, nullptr);
        ASSERT_NE(save->getNameEditBox(), nullptr);
        save->getNameEditBox()->setText(convertUtf8ToWString(c.typed).c_str());
        click(save->getOkButton());
        const std::string file = home->dir.path("Logs/" + c.written);
        std::vector<std::wstring> messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        // The box breaks a word too long for its width with "-" and a line end.
        for (size_t at = messages[0].find(L"-\n"); at != std::wstring::npos; at = messages[0].find(L"-\n", at))
            messages[0].erase(at, 2);
        EXPECT_EQ(messages[0], L"Error while writing to:\n\n" + convertUtf8ToWString(file));
        EXPECT_EQ(window->getState(), SyncManager::kExportBrowsing) << "the state stays where it was";
        if (ItemSelectElement* left = browser()) left->remove();
    }
    EXPECT_EQ(TempDir::read(home->dir.path("Logs/plain")), "a regular file\n");

    // The file is listed, then gone when the pilot opens it.
    home->dir.write("Logs/gone.aircrafts", compressString(home->exportKind(0)));
    act(0, "bimport");
    choose(0);
    ItemSelectElement* load = browser();
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->getFilesAggregation()->getSubElementCount(), 1u);
    load->getFilesAggregation()->getSubElement(0)->setActive(true, true);
    std::filesystem::remove(home->dir.path("Logs/gone.aircrafts"));
    click(load->getOkButton());
    EXPECT_EQ(takeMessages(),
              std::vector<std::wstring>{L"Error opening:\n\n" + convertUtf8ToWString(home->dir.path("Logs/gone.aircrafts"))});
    EXPECT_EQ(window->getState(), SyncManager::kImportBrowsing);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(home->files(), before);
    EXPECT_TRUE(home->imports.empty()) << "nothing reached an importer";
    EXPECT_TRUE(methods().empty());
}

TEST(SyncFiles, EachKindHasItsFileNameAndFilter) {
    struct Case {
        int kind;
        const char* name;
        const char* matches;
        const char* other;
    } cases[] = {{0, "export.aircrafts", "x.aircrafts", "x.flightplans"},
                 {1, "export.flightplans", "x.flightplans", "x.aircrafts"},
                 {2, "export.logbook", "x.logbook", "x.logbook.bak"},
                 {7, "export.logbook", "y.logbook", "y.aircrafts"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SyncManager::fileNameOf(c.kind), c.name);
        EXPECT_TRUE(regexMatches(c.matches, SyncManager::fileFilterOf(c.kind))) << c.kind;
        EXPECT_FALSE(regexMatches(c.other, SyncManager::fileFilterOf(c.kind))) << c.kind;
    }
}

}  // namespace
