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
    EXPECT_EQ(selected(11), L"Generic");  // no choice matches "levil"
    EXPECT_EQ(selected(12), L"A");
    EXPECT_EQ(textOf(*editor, 13), L"Fixed: abc");
}

TEST_F(ValuesTest, OkWritesExactlyWhatTheRowsShow) {
    file.setFromString("[S]\ni = 5\nb = 2\no = nothing\nn = old\nc.G = 9\nkeep = me\n");
    auto editor = form(
        L"i,I,1,INT;d,D,1.50,DOUBLE;s,S,a b ,STRING;b,B,0,BOOLEAN;o,O,x\\;y\\;,ONE_OF;n,N,fixed,NOT_EDITABLE;"
        L"c,C,1\\,2\\,3,COLOR_RGB;ca,CA,4\\,5\\,6\\,7,COLOR_RGBA;c3,C3,8\\,9,COLOR_RGBA;");
    editor->edit(&file);
    type(*editor, 0, L"-0");
    click(*editor, editor->getOkButton());
    EXPECT_TRUE(editor->lastSuccess());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->getForm(), nullptr);
    const IniFile::Section expected = {
        {"b", "1"},      {"c.B", "3"},  {"c.G", "9"},  {"c.R", "1"},  {"c3.A", ""},     {"c3.B", ""},
        {"c3.G", "9"},   {"c3.R", "8"}, {"ca.A", "7"}, {"ca.B", "6"}, {"ca.G", "5"},    {"ca.R", "4"},
        {"d", "1.50"},   {"i", "-0"},   {"keep", "me"}, {"n", "fixed"}, {"o", "x"}, {"s", "a b "}};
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
