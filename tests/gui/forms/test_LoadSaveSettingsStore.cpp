// What the record store dialog does to the store, always after the pilot
// confirmed it: delete one record, a folder or everything, move records and
// folders (asking before a record is replaced), new folders that exist only
// while used, import and export, and a store with awkward names that survives
// its file.
#include "LoadSaveDialogTestSupport.h"

#include "gui/forms/ItemSelectElement.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using Action = ILoadSaveSettingsCallback::Action;
using Strings = std::vector<std::string>;
using WStrings = std::vector<std::wstring>;

TEST_F(LoadSaveDialogTest, DeletingAFolderRemovesExactlyItsSections) {
    addRecords({"/A", "/A/x", "/A/y", "/AB", "/A/sub/z", "hidden"});
    open();
    ASSERT_EQ(entryPaths(), (Strings{"/A", "/A (folder)", "/AB"}));
    tapOn(deleteButton(1));
    EXPECT_EQ(boxTexts(), (WStrings{L"Do you really want to delete the following item?: /A"}));
    answer(dialog->getPendingBox(), false);
    EXPECT_EQ(sectionNames().size(), 6u);
    EXPECT_FALSE(dialog->isModified());

    tapOn(deleteButton(1));
    answer(dialog->getPendingBox(), true);
    EXPECT_EQ(sectionNames(), (Strings{"/A", "/AB", "hidden"}));
    EXPECT_EQ(entryPaths(), (Strings{"/A", "/AB"}));
    EXPECT_TRUE(dialog->isModified());

    tapOn(deleteButton(0)); // the record /A
    answer(dialog->getPendingBox(), true);
    EXPECT_EQ(sectionNames(), (Strings{"/AB", "hidden"}));
    click("bcancel");
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].action, Action::CANCELLED);
    EXPECT_TRUE(owner.reports[0].modified) << "the owner learns that the store must be written";
}

TEST_F(LoadSaveDialogTest, DeleteAllRemovesEveryRecordAndKeepsTheView) {
    addRecords({"/A/x", "/b", "/", "hidden", "", ".settings"});
    open();
    tapRow(1); // into A, after the record "/"
    click("bdeleteall");
    EXPECT_EQ(boxTexts().size(), 1u);
    answer(dialog->getPendingBox(), false);
    EXPECT_EQ(sectionNames().size(), 6u);
    click("bdeleteall");
    answer(dialog->getPendingBox(), true);
    EXPECT_EQ(sectionNames(), (Strings{"", ".settings", "hidden"})) << "sections that are no records stay";
    EXPECT_EQ(dialog->getCurrentPath(), "/A");
    EXPECT_EQ(rowTexts(), (WStrings{L".."}));
    EXPECT_TRUE(dialog->isModified());
}

TEST_F(LoadSaveDialogTest, MovingARecordTakesTheWholeTypedPath) {
    addRecords({"/A/x", "/A/z"});
    open();
    tapRow(0);
    tapOn(moveButton(1));
    ASSERT_NE(dialog->getPendingNameDialog(), nullptr);
    EXPECT_EQ(std::wstring(dialog->getPendingNameDialog()->getEditBox()->getText()), L"/A/x") << "preset: its path";
    EXPECT_EQ(dialog->getPendingNameDialog()->getParent(), dialog);
    enterName(L"y");
    EXPECT_EQ(sectionNames(), (Strings{"/A/z", "/y"}));
    EXPECT_EQ(store.get("/y", "k"), "/A/x") << "the keys go along";
    EXPECT_EQ(rowTexts(), (WStrings{L"..", L"z"})) << "the view stays in /A";
    EXPECT_TRUE(dialog->isModified());
    EXPECT_EQ(dialog->getPendingNameDialog(), nullptr);
}

TEST_F(LoadSaveDialogTest, MovingOntoTheSamePathOrCancellingChangesNothing) {
    addRecords({"/x"});
    open();
    AggregateGUIElement* before = dialog->getList();
    moveRow(0, L"/x/"); // trailing '/' removed: the same path
    moveRow(0, L"elsewhere", false);
    EXPECT_EQ(dialog->getList(), before) << "no refill";
    EXPECT_EQ(sectionNames(), (Strings{"/x"}));
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(LoadSaveDialogTest, MovingAFolderMovesItsSectionsAndAsksBeforeReplacing) {
    addRecords({"/A/x", "/A/s/y", "/B/x", "/B/keep"});
    open();
    moveRow(0, L"/B");
    EXPECT_EQ(boxTexts(), (WStrings{L"/B/x already exists. Do you want to overwrite this item?"}));
    answer(dialog->getPendingBox(), false);
    EXPECT_EQ(sectionNames(), (Strings{"/A/s/y", "/A/x", "/B/keep", "/B/x"}));
    EXPECT_FALSE(dialog->isModified());

    moveRow(0, L"/B");
    answer(dialog->getPendingBox(), true);
    EXPECT_EQ(sectionNames(), (Strings{"/B/keep", "/B/s/y", "/B/x"}));
    EXPECT_EQ(store.get("/B/x", "k"), "/A/x");
    EXPECT_EQ(entryPaths(), (Strings{"/B (folder)"}));
    EXPECT_TRUE(dialog->isModified());
}

TEST_F(LoadSaveDialogTest, MovingARecordOntoAnotherAsksFirst) {
    addRecords({"/a", "/b"});
    open();
    moveRow(0, L"b");
    ASSERT_NE(dialog->getPendingBox(), nullptr);
    answer(dialog->getPendingBox(), true);
    EXPECT_EQ(sectionNames(), (Strings{"/b"}));
    EXPECT_EQ(store.get("/b", "k"), "/a");
}

TEST_F(LoadSaveDialogTest, AFolderMovedIntoItsParentLosesNothing) {
    // /A/B/B/x becomes /A/B/x while /A/B/x itself moves on to /A/x.
    addRecords({"/A/B/B/x", "/A/B/x"});
    open();
    tapRow(0);
    moveRow(1, L"/A");
    EXPECT_TRUE(boxTexts().empty()) << "a target that moves away itself is not replaced";
    EXPECT_EQ(sectionNames(), (Strings{"/A/B/x", "/A/x"}));
    EXPECT_EQ(store.get("/A/B/x", "k"), "/A/B/B/x");
    EXPECT_EQ(store.get("/A/x", "k"), "/A/B/x");
}

TEST_F(LoadSaveDialogTest, RefusedMoveAndFolderNames) {
    const std::wstring empty = L"Error: Empty names are not possible.", bad = L"Error: Bad character sequence in name.";
    struct Case {
        bool move;
        const wchar_t* name;
        std::wstring message;
    };
    const Case cases[] = {
        {true, L"", empty},   {true, L"/", empty},  {true, L"///", empty}, {true, L"a/../b", bad},
        {true, L"a//b", bad}, {true, L"a\nb", bad}, {true, L"a\rb", bad},  {false, L"", empty},
        {false, L"..", bad},  {false, L"a/b", bad}, {false, L"a\nb", bad}, {false, L"a\rb", bad},
    };
    addRecords({"/x"});
    open();
    for (const Case& c : cases) {
        if (c.move) {
            tapOn(moveButton(0));
        } else {
            click("bcreatefolder");
        }
        enterName(c.name);
        EXPECT_EQ(boxTexts(), (WStrings{c.message})) << convertWStringToUtf8String(c.name);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(std::wstring(boxes()[0]->getPositiveButton()->getText()), L"OK");
        answer(boxes()[0], true);
    }
    EXPECT_EQ(sectionNames(), (Strings{"/x"}));
    EXPECT_EQ(dialog->getCurrentPath(), "");
    EXPECT_FALSE(dialog->isModified());
}

TEST_F(LoadSaveDialogTest, ANewFolderLastsOnlyWhileItIsUsed) {
    addRecords({"/x"});
    open();
    click("bcreatefolder");
    ASSERT_NE(dialog->getPendingNameDialog(), nullptr);
    EXPECT_EQ(std::wstring(dialog->getPendingNameDialog()->getTitle()->getText()),
              L"Please enter the name of the new directory:\nHint: Empty directories will not persist.");
    enterName(L"Trips");
    EXPECT_EQ(dialog->getCurrentPath(), "/Trips");
    EXPECT_EQ(rowTexts(), (WStrings{L".."}));
    EXPECT_EQ(sectionNames(), (Strings{"/x"})) << "nothing written";
    tapRow(0);
    EXPECT_EQ(rowTexts(), (WStrings{L"x"})) << "left empty, it is gone";

    click("bcreatefolder");
    enterName(L"Trips");
    typeName(L"first");
    click("bsaveload");
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].name, "/Trips/first");
}

TEST_F(LoadSaveDialogTest, ImportTakesNewRecordsWholeAndAsksBeforeReplacingAndExportWritesTheWholeStore) {
    TempDir dir;
    const std::string file = dir.write("in.ini", "[/A/x]\nk = imported\nnew = 2\n\n[/A/z]\nk = z\n\n[/C/y]\nk = c\n");
    struct Case {
        const char* name;
        int answer;  // -1: no question, 0: No, 1: Yes
        IniFile::Section x;
    } cases[] = {
        {"Yes: the existing record is replaced whole", 1, {{"k", "imported"}, {"new", "2"}}},
        {"No: the existing records stay as they were", 0, {{"k", "/A/x"}, {"keep", "1"}}},
    };
    for (const Case& c : cases) {
        store = IniFile();
        addRecords({"/A/x", "/A/z", "hidden"});
        store.set("/A/x", "keep", "1");
        open(LoadSaveSettingsDialog::CAN_SAVE, dir.path("plans").c_str());
        tapRow(0);
        dialog->importFrom(dir.path("missing.ini"));
        EXPECT_FALSE(dialog->isModified()) << "an unreadable file adds nothing";
        EXPECT_TRUE(boxTexts().empty());
        EXPECT_EQ(sectionNames(), (Strings{"/A/x", "/A/z", "hidden"}));

        dialog->importFrom(file);
        EXPECT_EQ(boxTexts(), (WStrings{L"These items already exist: /A/x /A/z Do you want to overwrite them? \"No\" "
                                        L"imports only the other items."}))
            << c.name;
        EXPECT_EQ(sectionNames(), (Strings{"/A/x", "/A/z", "hidden"})) << "nothing before the answer";
        EXPECT_FALSE(dialog->isModified());
        answer(dialog->getPendingBox(), c.answer == 1);
        EXPECT_TRUE(dialog->isModified()) << c.name;
        EXPECT_EQ(sectionNames(), (Strings{"/A/x", "/A/z", "/C/y", "hidden"})) << c.name;
        EXPECT_EQ(store.getSection("/A/x"), c.x) << c.name;
        EXPECT_EQ(store.get("/A/z", "k"), c.answer == 1 ? "z" : "/A/z") << c.name;
        EXPECT_EQ(store.get("/C/y", "k"), "c");
        EXPECT_EQ(rowTexts(), (WStrings{L"..", L"x", L"z"})) << "rebuilt in the same folder";
        EXPECT_TRUE(boxTexts().empty());
        EXPECT_TRUE(owner.reports.empty());
        dialog->remove();
    }

    open(LoadSaveSettingsDialog::CAN_SAVE, dir.path("plans").c_str());

    const std::string out = dir.path("out.ini");
    EXPECT_TRUE(dialog->exportTo(out));
    EXPECT_EQ(TempDir::read(out), store.toString());
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(LoadSaveDialogTest, AFailedExportSaysSoAndChangesNothing) {
    TempDir dir;
    addRecords({"/x"});
    open(LoadSaveSettingsDialog::CAN_SAVE, dir.path("plans.ini").c_str());
    EXPECT_FALSE(dialog->exportTo(dir.path("no/such/folder/out.ini")));
    EXPECT_EQ(boxTexts(), (WStrings{L"Error: The file could not be written."}));
    EXPECT_FALSE(dialog->isModified());
    EXPECT_EQ(sectionNames(), (Strings{"/x"}));
    EXPECT_TRUE(owner.reports.empty());
}

TEST_F(LoadSaveDialogTest, AwkwardNamesSurviveTheFileAndAreFoundAgain) {
    TempDir dir;
    const std::vector<std::string> names = {"/[brackets]", "/with blanks/and more", "/a = b",      "/Größe/Ölstand",
                                            "/tab\there",  "/semi;colon #hash",     "/back\\slash"};
    for (const std::string& name : names) store.set(name, "k", "v of " + name);
    ASSERT_TRUE(store.save(dir.path("store.ini")));
    store = IniFile(dir.path("store.ini"));
    for (const std::string& name : names) {
        owner.reports.clear();
        open(LoadSaveSettingsDialog::CAN_OPEN);
        std::string folder = name.substr(0, name.rfind('/'));
        if (!folder.empty()) {
            // Walk into the folder by its row.
            const std::wstring wanted = convertUtf8ToWString(folder.substr(1));
            const WStrings texts = rowTexts();
            const auto at = std::find(texts.begin(), texts.end(), wanted);
            ASSERT_NE(at, texts.end()) << name;
            tapRow(static_cast<irr::u32>(at - texts.begin()));
        }
        typeName(convertUtf8ToWString(name.substr(name.rfind('/') + 1)).c_str());
        click("bsaveload");
        ASSERT_EQ(owner.reports.size(), 1u) << name;
        EXPECT_EQ(owner.reports[0].name, name);
        EXPECT_EQ(store.get(name, "k"), "v of " + name);
        frame();
    }
}

TEST_F(LoadSaveDialogTest, ImportLeavesOutSectionsThatAreNoSoundRecordsAndNamesThem) {
    TempDir dir;
    // Escapes of the file: "\\n" and "\\r" are a line feed and a carriage return in a name.
    const std::string file = dir.write("in.ini",
                                       "top = 1\n[other]\nq = 1\n[/ok]\nk = 1\n[/../etc]\nk = 1\n[/A//x]\nk = 1\n"
                                       "[/a\\nb]\nk = 1\n[/a\\rb]\nk = 1\n[/A/]\nk = 1\n[/]\nk = 1\n[/Fine/r]\nk = 2\n");
    addRecords({"/x", "kept"});
    open(LoadSaveSettingsDialog::CAN_SAVE, dir.path("plans").c_str());
    dialog->importFrom(file);
    EXPECT_EQ(sectionNames(), (Strings{"/Fine/r", "/ok", "/x", "kept"}));
    EXPECT_TRUE(dialog->isModified());
    EXPECT_EQ(boxTexts(), (WStrings{L"Error: These items were not imported, their names are not valid: / /../etc /A/ "
                                    L"/A//x /a?b /a?b other"}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0]->getParent(), dialog) << "a message, like the other refusals";
    EXPECT_NE(std::wstring(boxes()[0]->getTextElement()->getText()).find(L"\n\n/\n/../etc\n/A/\n"), std::wstring::npos)
        << "one name a line, the unnamed section first";
    answer(boxes()[0], true);
    EXPECT_EQ(entryPaths(), (Strings{"/Fine (folder)", "/ok", "/x"}));

    // Only bad names: nothing changes but the message; many are cut short.
    std::string many;
    for (int i = 0; i < 12; ++i) many += "[bad" + std::to_string(10 + i) + "]\nk = 1\n";
    dialog->remove();
    open(LoadSaveSettingsDialog::CAN_SAVE, dir.path("plans").c_str());
    dialog->importFrom(dir.write("many.ini", many));
    EXPECT_FALSE(dialog->isModified());
    EXPECT_EQ(sectionNames(), (Strings{"/Fine/r", "/ok", "/x", "kept"}));
    EXPECT_EQ(boxTexts(), (WStrings{L"Error: These items were not imported, their names are not valid: bad10 bad11 bad12 "
                                    L"bad13 bad14 bad15 bad16 bad17 ..."}));
}

TEST_F(LoadSaveDialogTest, AnImportThatAsksNamesItsBadSectionsAfterTheAnswer) {
    TempDir dir;
    const std::string file = dir.write("in.ini", "[/a]\nk = new\n[plain]\nk = 1\n");
    addRecords({"/a"});
    open(LoadSaveSettingsDialog::CAN_SAVE, dir.path("plans").c_str());
    dialog->importFrom(file);
    ASSERT_EQ(boxTexts().size(), 1u) << "first the question";
    answer(dialog->getPendingBox(), true);
    EXPECT_EQ(store.get("/a", "k"), "new");
    EXPECT_EQ(boxTexts(),
              (WStrings{L"Error: These items were not imported, their names are not valid: plain"}));
    EXPECT_EQ(sectionNames(), (Strings{"/a"}));
}

namespace {

ItemSelectElement* browserUnder(irr::gui::IGUIElement* root) {
    for (irr::gui::IGUIElement* child : root->getChildren())
        if (auto* browser = dynamic_cast<ItemSelectElement*>(child)) return browser;
    return nullptr;
}

} // namespace

TEST_F(LoadSaveDialogTest, ImportAndExportGoThroughTheFileBrowser) {
    TempDir dir;
    dir.write("in.ini", "[/C/y]\nk = c\n");
    dir.write("notes.txt", "[/D/z]\nk = d\n");
    dir.write("copy_ini", "[/E/z]\nk = e\n"); // the dot is a dot, not any character
    const std::filesystem::path startedIn = std::filesystem::current_path();
    addRecords({"/A/x"});
    open(LoadSaveSettingsDialog::CAN_SAVE, dir.path("plans").c_str());

    click("bimport");
    ItemSelectElement* browser = browserUnder(root);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->getNameEditBox(), nullptr) << "import opens a file";
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path()));
    frame();
    std::vector<std::string> shown;
    for (irr::u32 k : browser->getRowItems()) shown.push_back(browser->getItems()[k]->name);
    EXPECT_EQ(shown, (Strings{"in.ini"})) << "only .ini files are offered";
    tapOn(browser->getFilesAggregation()->getSubElement(0));
    tapOn(browser->getOkButton());
    frame();
    EXPECT_EQ(browserUnder(root), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), startedIn);
    EXPECT_EQ(sectionNames(), (Strings{"/A/x", "/C/y"}));
    EXPECT_TRUE(dialog->isModified());
    EXPECT_EQ(rowTexts(), (WStrings{L"A", L"C"}));

    // The same file again: the question comes after the browser has gone, and is answered by a tap.
    store.set("/C/y", "k", "changed");
    click("bimport");
    frame();
    ASSERT_NE(browserUnder(root), nullptr);
    tapOn(browserUnder(root)->getFilesAggregation()->getSubElement(0));
    tapOn(browserUnder(root)->getOkButton());
    frame();
    EXPECT_EQ(browserUnder(root), nullptr);
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(store.get("/C/y", "k"), "changed") << "nothing before the answer";
    answer(dialog->getPendingBox(), true);
    EXPECT_EQ(store.get("/C/y", "k"), "c");
    EXPECT_EQ(dialog->getPendingBox(), nullptr);

    click("bexport");
    browser = browserUnder(root);
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser->getNameEditBox(), nullptr) << "export saves a file";
    EXPECT_EQ(std::wstring(browser->getNameEditBox()->getText()), L"plans.ini");
    tapOn(browser->getOkButton());
    frame();
    EXPECT_EQ(browserUnder(root), nullptr);
    EXPECT_EQ(TempDir::read(dir.path("plans.ini")), store.toString());
    EXPECT_EQ(std::filesystem::current_path(), startedIn);

    click("bexport"); // cancelled: nothing written, nothing changed
    tapOn(browserUnder(root)->getCancelButton());
    frame();
    EXPECT_EQ(browserUnder(root), nullptr);
    EXPECT_EQ(sectionNames(), (Strings{"/A/x", "/C/y"}));
    EXPECT_TRUE(owner.reports.empty());
}
