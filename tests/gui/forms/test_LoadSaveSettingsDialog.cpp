// The record store dialog on the null device: the rows of a folder, taps on
// rows (with the double tap timed by a stepped clock), open and save with
// their refusals and the overwrite question, Cancel, the buttons and texts.
#include "LoadSaveDialogTestSupport.h"
#include "gui/widgets/PaddedButtonFont.h"

#include <functional>

#include "gui/draw/EngineCompat.h"
#include "gui/widgets/ConstantLanguagePhrases.h"

#include <gtest/gtest.h>

using Action = ILoadSaveSettingsCallback::Action;
using Strings = std::vector<std::string>;
using WStrings = std::vector<std::wstring>;

TEST_F(LoadSaveDialogTest, RowsListRecordsAndFoldersInStoreOrderAndHideOtherSections) {
    addRecords({"/b", "/A/x", "/A/y", "/a", "/AB", "/A", "plain", "", "/Z/deep/r"});
    open();
    // Byte order of the section names; the folder A stands where /A/x falls; "plain" and "" stay hidden.
    EXPECT_EQ(entryPaths(), (Strings{"/A", "/A (folder)", "/AB", "/Z (folder)", "/a", "/b"}));
    EXPECT_EQ(rowTexts(), (WStrings{L"A", L"A", L"AB", L"Z", L"a", L"b"}));
    // Records and folders have move and delete buttons, texts by the sign of their ids.
    EXPECT_EQ(std::wstring(moveButton(0)->getText()), L"Move");
    EXPECT_EQ(std::wstring(deleteButton(1)->getText()), L"Delete");

    tapRow(1); // into A: ".." first, then its records
    EXPECT_EQ(dialog->getCurrentPath(), "/A");
    EXPECT_EQ(entryPaths(), (Strings{" (folder)", "/A/x", "/A/y"}));
    EXPECT_EQ(rowTexts(), (WStrings{L"..", L"x", L"y"}));
    EXPECT_EQ(row(0)->getSubElementCount(), 6u);
    EXPECT_EQ(getFirstGUIElementChild(row(0)->getSubElement(4)), nullptr) << "the \"..\" row has no buttons";
    tapRow(0);
    EXPECT_EQ(dialog->getCurrentPath(), "");
    EXPECT_EQ(rowTexts().size(), 6u);
}

TEST_F(LoadSaveDialogTest, EmptyStoreAndTheRootRecord) {
    open();
    EXPECT_EQ(dialog->getList()->getSubElementCount(), 0u);
    store.set("/", "k", "v");
    dialog->fillList(L"preset");
    EXPECT_EQ(entryPaths(), (Strings{"/"}));
    EXPECT_EQ(rowTexts(), (WStrings{L""}));
    EXPECT_EQ(nameField(), L"preset");
}

TEST_F(LoadSaveDialogTest, RowIconsButtonIdsAndTheIndicationOverride) {
    addRecords({"/A/x", "/r"});
    dialog = new LoadSaveSettingsDialog(&owner, device, drawer, &store, nullptr, LoadSaveSettingsDialog::CAN_SAVE,
                                        kAggregatable, kRow, kIcon, kList, icons.get(), nullptr, true, 7, 8, nullptr,
                                        nullptr);
    std::vector<std::string> asked;
    dialog->setIndicationOverideFunction([&](const std::wstring& name, IniFile* ini, const std::string& path) {
        asked.push_back(path + (ini == &store ? "" : " (other store)"));
        return L"<" + name + L">";
    });
    dialog->fillList(nullptr);
    EXPECT_EQ(rowTexts(), (WStrings{L"<A>", L"<r>"}));
    EXPECT_EQ(asked, (Strings{"/A", "/r"}));
    auto iconOf = [&](irr::u32 i) {
        auto* column = static_cast<AggregateGUIElement*>(row(i)->getSubElement(1));
        return column->getSubElementCount() == 3 ? column->getSubElement(1) : nullptr;
    };
    ASSERT_NE(iconOf(0), nullptr);
    EXPECT_EQ(row(0)->getID(), kRow);
    EXPECT_EQ(row(0)->getSubElement(1)->getID(), kIcon);
    EXPECT_EQ(dialog->getList()->getID(), kList);
    EXPECT_EQ(moveButton(0)->getID(), 8);
    EXPECT_EQ(deleteButton(0)->getID(), 7);
    EXPECT_EQ(std::wstring(moveButton(0)->getText()), L"") << "a non-negative id is drawn as an icon";
    EXPECT_EQ(std::wstring(dialog->getLayoutElement("ttitle")->getText()), L"");
}

TEST_F(LoadSaveDialogTest, TappingARecordFillsTheNameAndAQuickSecondTapOpensItWhereOpeningIsAllowed) {
    const struct {
        LoadSaveSettingsDialog::Capabilities capabilities;
        bool opens;
    } cases[] = {{LoadSaveSettingsDialog::CAN_OPEN, true},
                 {LoadSaveSettingsDialog::CAN_SAVE_AND_OPEN, true},
                 {LoadSaveSettingsDialog::CAN_SAVE, false}};
    addRecords({"/A/x", "/r"});
    for (const auto& c : cases) {
        owner.reports.clear();
        open(c.capabilities, nullptr, L"typed");
        EXPECT_EQ(nameField(), L"typed");
        tapRow(1);
        EXPECT_EQ(nameField(), L"r");
        EXPECT_EQ(dialog->getSelectedIndex(), 1);
        TestClock::advance(0.4);
        tapRow(1); // deselects within half a second
        if (!c.opens) {
            ASSERT_TRUE(owner.reports.empty()) << "a dialog that only saves opens nothing";
            ASSERT_TRUE(dialogAlive());
            EXPECT_EQ(dialog->getSelectedIndex(), -1);
            EXPECT_EQ(nameField(), L"r") << "the name stays for Save";
            EXPECT_TRUE(boxTexts().empty());
            dialog->remove();
            continue;
        }
        ASSERT_EQ(owner.reports.size(), 1u) << c.capabilities;
        EXPECT_EQ(owner.reports[0].action, Action::OPEN);
        EXPECT_EQ(owner.reports[0].name, "/r");
        EXPECT_FALSE(owner.reports[0].modified);
        EXPECT_EQ(owner.reports[0].ini, &store);
        EXPECT_FALSE(dialogAlive());
    }
}

TEST_F(LoadSaveDialogTest, ASlowSecondTapOnlyClearsTheSelection) {
    addRecords({"/A/x", "/r"});
    open(LoadSaveSettingsDialog::CAN_SAVE_AND_OPEN);
    tapRow(0); // into A
    tapRow(1);
    EXPECT_EQ(nameField(), L"x");
    TestClock::advance(0.6);
    tapRow(1);
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_EQ(dialog->getSelectedIndex(), -1);
    EXPECT_EQ(nameField(), L"x");
    // The clock restarts at the deselection: a tap and a quick second one still open.
    TestClock::advance(0.3);
    tapRow(1);
    TestClock::advance(0.1);
    tapRow(1);
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].name, "/A/x");
}

TEST_F(LoadSaveDialogTest, SaveBuildsThePathFromTheCurrentFolder) {
    struct Case {
        const wchar_t* name;
        std::string path;
    };
    for (const Case& c : {Case{L"new", "/A/new"}, Case{L"sub/name", "/A/sub/name"}, Case{L"/name", "/A/name"},
                          Case{L"grün [1] = a b", "/A/grün [1] = a b"}}) {
        store = IniFile();
        owner.reports.clear();
        addRecords({"/A/x"});
        open();
        tapRow(0);
        typeName(c.name);
        click("bsaveload");
        ASSERT_EQ(owner.reports.size(), 1u) << convertWStringToUtf8String(c.name);
        EXPECT_EQ(owner.reports[0].action, Action::SAVE);
        EXPECT_EQ(owner.reports[0].name, c.path);
        EXPECT_EQ(sectionNames(), (Strings{"/A/x"})) << "saving is the owner's business";
        EXPECT_FALSE(dialogAlive());
        frame();
    }
}

TEST_F(LoadSaveDialogTest, RefusedNamesShowWhyAndChangeNothing) {
    const std::wstring invalid = L"Error: Invalid filename.", bad = L"Error: Bad character sequence in name.",
                       missing = L"Error: Selected name not available.";
    struct Case {
        const wchar_t* name;
        bool open;
        std::wstring message;
    };
    const Case cases[] = {
        {L"", false, invalid},  {L"a/../b", false, invalid}, {L"dir/", true, invalid},
        {L"..", true, invalid}, {L"a//b", false, bad},       {L"a\nb", true, bad},
        {L"a\rb", false, bad},  {L"nothere", true, missing}, {L"x/y", true, missing},
    };
    addRecords({"/x"});
    open(LoadSaveSettingsDialog::CAN_SAVE_AND_OPEN);
    for (const Case& c : cases) {
        typeName(c.name);
        click(c.open ? "bload" : "bsaveload");
        EXPECT_EQ(boxTexts(), (WStrings{c.message})) << convertWStringToUtf8String(c.name);
        std::vector<CMBox*> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->getParent(), root) << "a refusal box is not the dialog's";
        EXPECT_EQ(std::wstring(shown[0]->getPositiveButton()->getText()), L"Ok");
        answer(shown[0], true);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(nameField(), c.name);
    }
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_TRUE(dialogAlive());
    EXPECT_EQ(sectionNames(), (Strings{"/x"}));
}

TEST_F(LoadSaveDialogTest, SavingOverARecordAsksFirst) {
    addRecords({"/A/x"});
    open();
    tapRow(0);
    typeName(L"x");
    click("bsaveload");
    ASSERT_EQ(boxTexts(), (WStrings{L"/A/x already exists. Do you want to overwrite this item?"}));
    EXPECT_EQ(boxes()[0]->getParent(), dialog);
    answer(dialog->getPendingBox(), false);
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_EQ(dialog->getPendingBox(), nullptr);
    EXPECT_EQ(nameField(), L"x");

    click("bsaveload");
    answer(dialog->getPendingBox(), true);
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].action, Action::SAVE);
    EXPECT_EQ(owner.reports[0].name, "/A/x");
    EXPECT_FALSE(dialogAlive());
}

TEST_F(LoadSaveDialogTest, NamesWithPrintfPlacesAreShownLiterally) {
    addRecords({"/%s %n %d"});
    open();
    typeName(L"%s %n %d");
    click("bsaveload");
    EXPECT_EQ(boxTexts(), (WStrings{L"/%s %n %d already exists. Do you want to overwrite this item?"}));
    answer(dialog->getPendingBox(), false);
    tapOn(deleteButton(0));
    EXPECT_EQ(boxTexts(), (WStrings{L"Do you really want to delete the following item?: /%s %n %d"}));
}

TEST_F(LoadSaveDialogTest, TheMainButtonFollowsTheCapabilities) {
    addRecords({"/x"});
    struct Case {
        LoadSaveSettingsDialog::Capabilities capabilities;
        const wchar_t* mainText;
        bool loadShown;
        Action mainAction;
    };
    for (const Case& c : {Case{LoadSaveSettingsDialog::CAN_OPEN, L"Open", false, Action::OPEN},
                          Case{LoadSaveSettingsDialog::CAN_SAVE, L"Save", false, Action::SAVE},
                          Case{LoadSaveSettingsDialog::CAN_SAVE_AND_OPEN, L"Save", true, Action::SAVE}}) {
        owner.reports.clear();
        open(c.capabilities, nullptr, L"y");
        EXPECT_EQ(std::wstring(dialog->getLayoutElement("bsaveload")->getText()), c.mainText);
        EXPECT_EQ(dialog->getLayoutElement("bload")->isVisible(), c.loadShown);
        EXPECT_FALSE(dialog->getLayoutElement("bimport")->isVisible()) << "no import/export file";
        EXPECT_FALSE(dialog->getLayoutElement("bexport")->isVisible());
        typeName(c.mainAction == Action::OPEN ? L"x" : L"new");
        click("bsaveload");
        ASSERT_EQ(owner.reports.size(), 1u);
        EXPECT_EQ(owner.reports[0].action, c.mainAction);
        EXPECT_EQ(owner.reports[0].name, c.mainAction == Action::OPEN ? "/x" : "/new");
        EXPECT_FALSE(dialogAlive());
        frame();
        if (!c.loadShown) continue;
        open(c.capabilities);
        typeName(L"x");
        click("bload");
        ASSERT_EQ(owner.reports.size(), 2u);
        EXPECT_EQ(owner.reports[1].action, Action::OPEN);
        frame();
    }
}

// The dialog is as high as the landscape screen: while the on-screen keyboard
// shows (its top given as the free bottom), the window stands above it so that
// the bottom row takes the pilot's taps; the keyboard gone, it is back in place.
TEST_F(LoadSaveDialogTest, WhileTheKeyboardShowsTheButtonRowStandsAboveIt) {
    int free = static_cast<int>(kHeight);
    open(LoadSaveSettingsDialog::CAN_SAVE_AND_OPEN, nullptr, L"new");
    const irr::core::rect<irr::s32> placed = dialog->getWindow()->getAbsolutePosition();
    dialog->setFreeBottom([&free] { return free; });
    for (int keyboardTop : {300, 420, static_cast<int>(kHeight)}) {
        SCOPED_TRACE(keyboardTop);
        free = keyboardTop;
        frame();
        frame();
        for (const char* id : {"bcancel", "bload", "bsaveload"})
            EXPECT_LE(dialog->getLayoutElement(id)->getAbsolutePosition().LowerRightCorner.Y, keyboardTop) << id;
        EXPECT_EQ(dialog->getWindow()->getAbsolutePosition().getHeight(), placed.getHeight());
    }
    EXPECT_EQ(dialog->getWindow()->getAbsolutePosition(), placed) << "not back in place without the keyboard";
    free = 300;
    frame();
    click("bsaveload");
    ASSERT_EQ(owner.reports.size(), 1u) << "the tap on the lifted Save did not reach it";
    EXPECT_EQ(owner.reports[0].action, Action::SAVE);
    EXPECT_EQ(owner.reports[0].name, "/new");
}

// Long labels ("Create Folder", a row's "Delete") keep off their buttons' edges:
// every button of the dialog and of its rows draws through the padded font.
TEST_F(LoadSaveDialogTest, EveryButtonLabelKeepsAMarginFromItsEdges) {
    addRecords({"/x", "/f/y"});
    open(LoadSaveSettingsDialog::CAN_SAVE_AND_OPEN, "exports.ini");
    frame();
    std::vector<irr::gui::IGUIButton*> buttons;
    std::function<void(irr::gui::IGUIElement*)> walk = [&](irr::gui::IGUIElement* e) {
        // The window's own close, minimise and restore buttons are hidden.
        if (auto* b = dynamic_cast<irr::gui::IGUIButton*>(e); b && e->getType() == irr::gui::EGUIET_BUTTON && e->getText()[0])
            buttons.push_back(b);
        for (irr::gui::IGUIElement* child : e->getChildren()) walk(child);
    };
    walk(dialog->getWindow());
    ASSERT_GE(buttons.size(), 7u + 4u) << "seven dialog buttons and two for each row";
    for (irr::gui::IGUIButton* b : buttons)
        EXPECT_NE(dynamic_cast<PaddedButtonFont*>(b->getOverrideFont()), nullptr) << irr::core::stringc(b->getText()).c_str();
}

TEST_F(LoadSaveDialogTest, CancelByButtonAndByTheReleasedBackKey) {
    addRecords({"/x"});
    open();
    click("bcancel");
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].action, Action::CANCELLED);
    EXPECT_FALSE(owner.reports[0].hasName);
    EXPECT_FALSE(dialogAlive());
    frame();

    open();
    env->setFocus(dialog->getLayoutElement("eName"));
    irr::SEvent key{};
    key.EventType = irr::EET_KEY_INPUT_EVENT;
    key.KeyInput.Key = kKeyBrowserBack;
    key.KeyInput.PressedDown = true;
    EXPECT_TRUE(dialog->OnEvent(key)) << "the press is swallowed";
    key.KeyInput.Key = irr::KEY_KEY_A;
    EXPECT_TRUE(dialog->OnEvent(key)) << "so is every other key";
    EXPECT_EQ(owner.reports.size(), 1u);
    EXPECT_TRUE(dialogAlive());
    key.KeyInput.Key = kKeyBrowserBack;
    key.KeyInput.PressedDown = false;
    device->postEventFromUser(key); // through the focused name field
    ASSERT_EQ(owner.reports.size(), 2u);
    EXPECT_EQ(owner.reports[1].action, Action::CANCELLED);
    EXPECT_FALSE(dialogAlive());
}

TEST_F(LoadSaveDialogTest, LanguageAndImportExportButtons) {
    open(LoadSaveSettingsDialog::CAN_OPEN, "/tmp/plans");
    EXPECT_EQ(dialog->getImportExportPath(), "/tmp/plans.ini");
    EXPECT_TRUE(dialog->getLayoutElement("bimport")->isVisible());
    EXPECT_TRUE(dialog->getLayoutElement("bexport")->isVisible());
    const char* ids[] = {"bsaveload", "bload", "bcancel", "bimport", "bexport", "bdeleteall", "bcreatefolder"};
    auto texts = [&] {
        WStrings out;
        for (const char* id : ids) out.push_back(dialog->getLayoutElement(id)->getText());
        return out;
    };
    EXPECT_EQ(texts(), (WStrings{L"Open", L"Open", L"Close", L"Import", L"Export", L"Delete All", L"Create Folder"}));
    const ConstantLanguagePhrases german{{L"LoadSaveSettingsDialog::OPEN_BUTTON", L"Öffnen"},
                                         {L"LoadSaveSettingsDialog::CANCEL", L"Schließen"},
                                         {L"LoadSaveSettingsDialog::DELETE_ALL", L"Alles löschen?"}};
    dialog->setLanguage(&german);
    EXPECT_EQ(texts(),
              (WStrings{L"Öffnen", L"Öffnen", L"Schließen", L"Import", L"Export", L"Delete All", L"Create Folder"}));
    click("bdeleteall");
    EXPECT_EQ(boxTexts(), (WStrings{L"Alles löschen?"}));
    EXPECT_EQ(std::wstring(dialog->getPendingBox()->getNegativeButton()->getText()), L"No");
    answer(dialog->getPendingBox(), false);

    dialog->remove();
    open(LoadSaveSettingsDialog::CAN_SAVE, "/tmp/plans.ini");
    EXPECT_EQ(dialog->getImportExportPath(), "/tmp/plans.ini");
}
