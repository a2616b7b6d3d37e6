// What a form reads from its section, what it accepts while typing, and the
// exact text it writes on Ok; Cancel writes nothing.
#include "FormTestSupport.h"

#include "gui/widgets/BeautifulCheckBox.h"

using ValuesTest = FormTest;
using CT = CommonIniEditor;

TEST_F(ValuesTest, NumberValidation) {
    struct Case {
        const wchar_t* text;
        bool asInt, asDouble;
    } cases[] = {
        {L"", true, true},       {L"-", true, true},        {L"007", true, true},     {L"-12", true, true},
        {L"+1", false, false},   {L" 1", false, false},     {L"1 ", false, false},    {L"1-", false, false},
        {L".", false, true},     {L"-.", false, true},      {L".5", false, true},     {L"5.", false, true},
        {L"1.5", false, true},   {L"1.2.3", false, false},  {L"..", false, false},    {L"1e5", false, false},
        {L"1,5", false, false},  {L"12abc", false, false},  {L"\u0661", false, false},
    };
    auto editor = form(L"");
    for (const auto& c : cases) {
        const std::string text = convertWStringToUtf8String(c.text);
        EXPECT_EQ(editor->isCorrectType(c.text, CT::INT), c.asInt) << text;
        EXPECT_EQ(editor->isCorrectType(c.text, CT::DOUBLE), c.asDouble) << text;
        EXPECT_TRUE(editor->isCorrectType(c.text, CT::STRING)) << text;
        EXPECT_FALSE(editor->isCorrectType(c.text, CT::BOOLEAN)) << text;
    }
}

TEST_F(ValuesTest, ARejectedChangeIsUndoneAtOnce) {
    auto editor = form(L"i,I,1,INT;d,D,1.5,DOUBLE;s,S,x,STRING;");
    editor->edit(&file);
    type(*editor, 0, L"12");
    type(*editor, 0, L"12a");  // a letter typed after 12
    EXPECT_EQ(textOf(*editor, 0), L"12");
    type(*editor, 1, L"1.5.");
    EXPECT_EQ(textOf(*editor, 1), L"1.5");
    type(*editor, 1, L"-.");
    EXPECT_EQ(textOf(*editor, 1), L"-.");
    type(*editor, 2, L"any text, 1e5");
    EXPECT_EQ(textOf(*editor, 2), L"any text, 1e5");
}

TEST_F(ValuesTest, AStoredValueThatFailsValidationIsShownAndWrittenBackUnchanged) {
    file.set("S", "i", "12abc");
    auto editor = form(L"i,I,1,INT;");
    editor->edit(&file);
    EXPECT_EQ(textOf(*editor, 0), L"12abc");
    type(*editor, 0, L"12abcd");
    EXPECT_EQ(textOf(*editor, 0), L"12abc");
    click(*editor, editor->getOkButton());
    EXPECT_EQ(file.get("S", "i"), "12abc");
}

TEST_F(ValuesTest, ReadingEveryType) {
    file.setFromString(
        "[S]\n"
        "i = 42\n"
        "b1 = 1\nb2 = 2\nb3 = 0\nb4 = yes\nb5 = \nb6 = 4294967296\n"
        "o1 = Levil\no2 = levil\n");
    auto editor = form(
        L"i,I,1,INT;missing,M,7.5,DOUBLE;s,S,dflt,STRING;"
        L"b1,B,0,BOOLEAN;b2,B,0,BOOLEAN;b3,B,1,BOOLEAN;b4,B,0,BOOLEAN;b5,B,1,BOOLEAN;b6,B,0,BOOLEAN;bd,B,1,BOOLEAN;"
        L"o1,O,Generic\\;Talos\\;Levil,ONE_OF;o2,O,Generic\\;Talos\\;Levil,ONE_OF;od,O,A\\;B\\;C,ONE_OF;"
        L"n,Fixed: ,abc,NOT_EDITABLE;");
    editor->edit(&file);
    EXPECT_EQ(textOf(*editor, 0), L"42");
    EXPECT_EQ(textOf(*editor, 1), L"7.5");
    EXPECT_EQ(textOf(*editor, 2), L"dflt");
    const bool checked[] = {true, true, false, false, false, false, true};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(static_cast<BeautifulCheckBox*>(editor->getRowElement(3 + i))->isChecked(), checked[i]) << i;
    auto selected = [&](int row) {
        auto* combo = static_cast<irr::gui::IGUIComboBox*>(editor->getRowElement(row));
        return std::wstring(combo->getItem(static_cast<irr::u32>(combo->getSelected())));
    };
    EXPECT_EQ(selected(10), L"Levil");
    EXPECT_EQ(selected(11), L"levil");  // no choice matches: shown as stored
    EXPECT_EQ(selected(12), L"A");
    EXPECT_EQ(textOf(*editor, 13), L"Fixed: abc");
}

TEST_F(ValuesTest, AStoredValueThatIsNoneOfTheChoicesIsShownAndKeptUntilAChoiceIsPicked) {
    const std::wstring descriptor = L"o,O,Generic\\;Talos\\;Levil,ONE_OF;";
    const std::vector<std::wstring> choices = {L"Generic", L"Talos", L"Levil"};
    struct Case {
        const char* name;
        const char* stored;  // null: no key
        std::vector<std::wstring> items;
        std::wstring shown;
        std::vector<int> picks;  // items selected in turn before Ok
        const char* written;     // null: no key
    } cases[] = {
        {"hand-written value, untouched", "levil", {L"Generic", L"Talos", L"Levil", L"levil"}, L"levil", {}, "levil"},
        {"value of another version, a choice picked", "uAvionix", {L"Generic", L"Talos", L"Levil", L"uAvionix"},
         L"uAvionix", {1}, "Talos"},
        {"a choice picked, then the stored value again", "x y ", {L"Generic", L"Talos", L"Levil", L"x y "}, L"x y ",
         {2, 3}, "x y "},
        {"an empty stored value", "", {L"Generic", L"Talos", L"Levil", L""}, L"", {}, ""},
        {"a matching value", "Levil", choices, L"Levil", {}, "Levil"},
        {"no key: the first choice, written on Ok", nullptr, choices, L"Generic", {}, "Generic"},
    };
    for (const Case& c : cases) {
        file.sections.clear();
        if (c.stored) file.set("S", "o", c.stored);
        auto editor = form(descriptor);
        for (int edit = 0; edit < 2; ++edit) {  // every edit builds the list anew
            editor->edit(&file);
            auto* combo = static_cast<irr::gui::IGUIComboBox*>(editor->getRowElement(0));
            std::vector<std::wstring> items;
            for (irr::u32 k = 0; k < combo->getItemCount(); ++k) items.push_back(combo->getItem(k));
            EXPECT_EQ(items, c.items) << c.name;
            ASSERT_GE(combo->getSelected(), 0) << c.name;
            EXPECT_EQ(std::wstring(combo->getItem(static_cast<irr::u32>(combo->getSelected()))), c.shown) << c.name;
            if (edit == 0) {
                click(*editor, editor->getCancelButton());
                continue;
            }
            for (int pick : c.picks) combo->setSelected(pick);
            click(*editor, editor->getOkButton());
        }
        ASSERT_EQ(file.isAvailable("S", "o"), c.written != nullptr) << c.name;
        if (c.written) {
            EXPECT_EQ(file.get("S", "o"), c.written) << c.name;
        }
    }
}

TEST_F(ValuesTest, NumberRowsWithoutADigitWriteNoNumber) {
    struct Case {
        const char* stored;  // null: no key
        const wchar_t* typed;
        const char* written;  // null: no key
    };
    const struct {
        const wchar_t* descriptor;
        std::vector<Case> cases;
    } rows[] = {
        {L"v,V:,7,INT;",
         {{"5", L"-", "5"}, {"5", L"", nullptr}, {nullptr, L"-", nullptr}, {nullptr, L"", nullptr}, {"", L"", ""},
          {"5", L"-3", "-3"}, {nullptr, L"0", "0"}}},
        {L"v,V:,1.5,DOUBLE;",
         {{"2.5", L"-", "2.5"}, {"2.5", L".", "2.5"}, {"2.5", L"-.", "2.5"}, {"2.5", L"", nullptr},
          {nullptr, L".", nullptr}, {"2.5", L"-.5", "-.5"}, {"2.5", L"5.", "5."}}},
        // An untyped row with an empty default writes no empty number.
        {L"v,V:,,DOUBLE;", {{nullptr, nullptr, nullptr}, {"3", nullptr, "3"}}},
    };
    for (const auto& row : rows) {
        for (const Case& c : row.cases) {
            const std::string name = convertWStringToUtf8String(row.descriptor) + " stored " +
                                     (c.stored ? c.stored : "(none)") + " typed " +
                                     (c.typed ? convertWStringToUtf8String(c.typed) : "(nothing)");
            file.sections.clear();
            file.set("S", "other", "x");
            if (c.stored) file.set("S", "v", c.stored);
            auto editor = form(row.descriptor);
            editor->edit(&file);
            if (c.typed) type(*editor, 0, c.typed);
            click(*editor, editor->getOkButton());
            EXPECT_TRUE(editor->lastSuccess()) << name;
            ASSERT_EQ(file.isAvailable("S", "v"), c.written != nullptr) << name;
            if (c.written) {
                EXPECT_EQ(file.get("S", "v"), c.written) << name;
            }
        }
    }
}

TEST_F(ValuesTest, RowsOfAnUnknownTypeShowTheirKeysAndLeaveThemAlone) {
    // Type words in the wrong case, missing, and a last record cut before its type word.
    file.setFromString("[S]\nlower = 41\nnone = 42\nfixed = 43\ncut = 44\n");
    auto editor = form(L"lower,Lower: ,1,int;none,None: ,2,;fixed,Fixed: ,3,NOT_EDITABLE;missing,M: ,4,INTEGER;"
                       L"cut,Cut: ,5");
    ASSERT_EQ(editor->getRowCount(), 5);
    editor->edit(&file);
    const std::wstring shown[] = {L"Lower: 41", L"None: 42", L"Fixed: 3", L"M: 4", L"Cut: 44"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(textOf(*editor, i), shown[i]) << i;
    click(*editor, editor->getOkButton());
    const IniFile::Section expected = {{"cut", "44"}, {"fixed", "3"}, {"lower", "41"}, {"none", "42"}};
    EXPECT_EQ(file.getSection("S"), expected) << "only the row that is fixed on purpose writes its default";
}

TEST_F(ValuesTest, OkWritesExactlyWhatTheRowsShow) {
    file.setFromString("[S]\ni = 5\nb = 2\no = nothing\nn = old\nc.G = 9\nkeep = me\n");
    auto editor = form(
        L"i,I,1,INT;d,D,1.50,DOUBLE;s,S,a b ,STRING;b,B,0,BOOLEAN;o,O,x\\;y\\;,ONE_OF;n,N,fixed,NOT_EDITABLE;"
        L"c,C,1\\,2\\,3,COLOR_RGB;ca,CA,4\\,5\\,6\\,7,COLOR_RGBA;c3,C3,8\\,9,COLOR_RGBA;");
    editor->edit(&file);
    type(*editor, 0, L"-0");
    click(*editor, editor->getOkButton());  // "nothing" is none of the choices: it stays
    EXPECT_TRUE(editor->lastSuccess());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->getForm(), nullptr);
    const IniFile::Section expected = {
        {"b", "1"},      {"c.B", "3"},  {"c.G", "9"},  {"c.R", "1"},  {"c3.A", ""},     {"c3.B", ""},
        {"c3.G", "9"},   {"c3.R", "8"}, {"ca.A", "7"}, {"ca.B", "6"}, {"ca.G", "5"},    {"ca.R", "4"},
        {"d", "1.50"},   {"i", "-0"},   {"keep", "me"}, {"n", "fixed"}, {"o", "nothing"}, {"s", "a b "}};
    EXPECT_EQ(file.getSection("S"), expected);
}

TEST_F(ValuesTest, CancelLeavesTheSectionByteForByteAlsoAfterAColourWasConfirmed) {
    file.setFromString("[S]\ni = 5\nc.R = 1\n");
    const std::string before = file.toString();
    auto editor = form(L"i,I,1,INT;c,C,10\\,20\\,30,COLOR_RGB;m,M,3,INT;");
    editor->edit(&file);
    type(*editor, 0, L"77");
    click(*editor, editor->getRowElement(1));
    ColorSelector& selector = editor->getColorSelector();
    ASSERT_TRUE(selector.isVisible());
    editor->processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, selector.getOkButton()));
    EXPECT_FALSE(selector.isVisible());
    click(*editor, editor->getCancelButton());
    EXPECT_FALSE(editor->lastSuccess());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(file.toString(), before);

    // The same by cancelEdit, the way a screen change ends a form.
    editor->edit(&file);
    click(*editor, editor->getRowElement(1));
    editor->processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, selector.getOkButton()));
    editor->cancelEdit();
    EXPECT_EQ(file.toString(), before);
}

TEST_F(ValuesTest, ColoursReadFromKeysAndDefaultsAndAreWrittenWithTheOtherRowsOnOk) {
    struct Case {
        const char* name;
        const char* section;  // text of [S]
        std::wstring descriptor;
        irr::u32 shown;       // ARGB the selector opens with
        IniFile::Section written;  // after confirming the colour unchanged and pressing Ok
    } cases[] = {
        {"RGB default of three parts, no keys: opaque, alpha written as 255", "",
         L"c,C,1\\,2\\,3,COLOR_RGB;", 0xFF010203u, {{"c.A", "255"}, {"c.B", "3"}, {"c.G", "2"}, {"c.R", "1"}}},
        {"RGB with a stored alpha of 0 opens opaque", "c.A = 0\nc.R = 300\n", L"c,C,1\\,2\\,3,COLOR_RGB;",
         0xFF2C0203u, {{"c.A", "255"}, {"c.B", "3"}, {"c.G", "2"}, {"c.R", "44"}}},
        {"RGBA default of four parts", "", L"c,C,4\\,5\\,6\\,7,COLOR_RGBA;", 0x07040506u,
         {{"c.A", "7"}, {"c.B", "6"}, {"c.G", "5"}, {"c.R", "4"}}},
        {"RGBA default of three parts: alpha 0", "", L"c,C,4\\,5\\,6,COLOR_RGBA;", 0x00040506u,
         {{"c.A", "0"}, {"c.B", "6"}, {"c.G", "5"}, {"c.R", "4"}}},
        {"parts that are no numbers read as 0, text after a fourth ',' is ignored", "c.G = x9\n",
         L"c,C,a\\,2\\,3\\,4\\,99,COLOR_RGBA;", 0x04000003u, {{"c.A", "4"}, {"c.B", "3"}, {"c.G", "0"}, {"c.R", "0"}}},
    };
    for (const Case& c : cases) {
        file.sections.clear();
        file.setFromString((std::string("[S]\n") + c.section).c_str());
        auto editor = form(c.descriptor);
        editor->edit(&file);
        click(*editor, editor->getRowElement(0));
        ColorSelector& selector = editor->getColorSelector();
        EXPECT_EQ(selector.getColor().color, c.shown) << c.name;
        EXPECT_EQ(editor->getColorRow(), 0) << c.name;
        editor->processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, selector.getOkButton()));
        EXPECT_EQ(editor->getColorRow(), -1) << c.name;
        click(*editor, editor->getOkButton());
        EXPECT_EQ(file.getSection("S"), c.written) << c.name;
    }
}
