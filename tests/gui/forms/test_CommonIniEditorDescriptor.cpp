// The descriptor text and the arrays give the rows of a form.
#include "FormTestSupport.h"

namespace {

struct Row {
    std::string key;
    std::wstring label;
    std::string defaultText;
    CommonIniEditor::ValueType type;
};

std::vector<Row> rowsOf(const CommonIniEditor& editor) {
    std::vector<Row> rows;
    for (int i = 0; i < editor.getRowCount(); ++i)
        rows.push_back({editor.getKey(i), editor.getLabel(i), editor.getDefault(i), editor.getType(i)});
    return rows;
}

bool operator==(const Row& a, const Row& b) {
    return a.key == b.key && a.label == b.label && a.defaultText == b.defaultText && a.type == b.type;
}

std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << r.key << "|" << convertWStringToUtf8String(r.label) << "|" << r.defaultText << "|" << r.type;
}

}  // namespace

using DescriptorTest = FormTest;

TEST_F(DescriptorTest, GrammarGivesTheRows) {
    using CT = CommonIniEditor;
    struct Case {
        const char* name;
        std::wstring descriptor;
        std::vector<Row> rows;
    } cases[] = {
        {"empty text", L"", {}},
        {"blanks and line ends only", L"  \t\n\r  \n", {}},
        {"one record of every kind of field",
         L"drawFPS,Draw Frames/Second,0,BOOLEAN;",
         {{"drawFPS", L"Draw Frames/Second", "0", CT::BOOLEAN}}},
        {"escaped separators stay in the field",
         L"t,Terrain: ,LOW\\;MEDIUM\\;HIGH,ONE_OF;c,Colour,0\\,255\\,0\\,160,COLOR_RGBA;",
         {{"t", L"Terrain: ", "LOW;MEDIUM;HIGH", CT::ONE_OF}, {"c", L"Colour", "0,255,0,160", CT::COLOR_RGBA}}},
        {"backslash n is a line feed, a backslash before another character keeps it",
         L"k,two\\nlines \\\\ \\x,d,STRING;",
         {{"k", L"two\nlines \\ x", "d", CT::STRING}}},
        {"blanks at a field's start are dropped, at its end kept",
         L"  k ,\t label  ,  7 ,INT;",
         {{"k ", L"label  ", "7 ", CT::INT}}},
        {"line breaks anywhere are dropped",
         L"a\n,La\r\nbel,1\n,INT\n;\n",
         {{"a", L"Label", "1", CT::INT}}},
        {"type words match exactly",
         L"a,A,1,int;b,B,1, INT;c,C,1,INT ;d,D,1,;e,E,1,DOUBLE;",
         {{"a", L"A", "1", CT::NOT_EDITABLE},
          {"b", L"B", "1", CT::INT},
          {"c", L"C", "1", CT::NOT_EDITABLE},
          {"d", L"D", "1", CT::NOT_EDITABLE},
          {"e", L"E", "1", CT::DOUBLE}}},
        {"a last record without ';' keeps its type word",
         L"a,A,1,INT;b,B:,x,STRING",
         {{"a", L"A", "1", CT::INT}, {"b", L"B:", "x", CT::STRING}}},
        {"a last record cut in its default is not editable",
         L"a,A,1,INT;b,B:,x",
         {{"a", L"A", "1", CT::INT}, {"b", L"B:", "x", CT::NOT_EDITABLE}}},
        {"a last record without ',' is discarded", L"a,A,1,INT;lonely", {{"a", L"A", "1", CT::INT}}},
        {"every type word", L"a,,,INT;b,,,DOUBLE;c,,,STRING;d,,,BOOLEAN;e,,,NOT_EDITABLE;f,,,ONE_OF;g,,,COLOR_RGB;h,,,COLOR_RGBA;",
         {{"a", L"", "", CT::INT},
          {"b", L"", "", CT::DOUBLE},
          {"c", L"", "", CT::STRING},
          {"d", L"", "", CT::BOOLEAN},
          {"e", L"", "", CT::NOT_EDITABLE},
          {"f", L"", "", CT::ONE_OF},
          {"g", L"", "", CT::COLOR_RGB},
          {"h", L"", "", CT::COLOR_RGBA}}},
        {"non-ASCII labels stay wide, keys and defaults become UTF-8",
         L"h\u00f6he,H\u00f6he \u00fcber Grund,\u00e4,STRING;",
         {{"h\xc3\xb6he", L"H\u00f6he \u00fcber Grund", "\xc3\xa4", CT::STRING}}},
    };
    for (const Case& c : cases) {
        auto editor = form(c.descriptor);
        EXPECT_EQ(rowsOf(*editor), c.rows) << c.name;
    }
}

TEST_F(DescriptorTest, SurplusFieldsAreReportedAndDroppedAndTheRecordStays) {
    testing::internal::CaptureStderr();
    auto editor = form(L"a,A,1,INT,extra,more;b,B,2,INT;");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(editor->getRowCount(), 2);
    EXPECT_EQ(editor->getType(0), CommonIniEditor::INT);
    EXPECT_EQ(editor->getDefault(0), "1");
    EXPECT_EQ(err, "Parser Error: Too many tokens in line: a,A,1,INT\n"
                   "Parser Error: Too many tokens in line: a,A,1,INT\n");
}

TEST_F(DescriptorTest, TheArraysGiveTheSameRowsAsTheDescriptor) {
    const std::wstring descriptor =
        L"port,Port (UDP):,4000,INT;flavor,Flavor:,Generic\\;Talos,ONE_OF;c,Farbe \u00e4,1\\,2\\,3,COLOR_RGB;";
    auto* keys = new std::string[3]{"port", "flavor", "c"};
    auto* labels = new std::string[3]{"Port (UDP):", "Flavor:", "Farbe \xc3\xa4"};
    auto* defaults = new std::string[3]{"4000", "Generic;Talos", "1,2,3"};
    auto* types = new CommonIniEditor::ValueType[3]{CommonIniEditor::INT, CommonIniEditor::ONE_OF,
                                                    CommonIniEditor::COLOR_RGB};
    CommonIniEditor fromArrays(context.get(), "S", 3, keys, labels, defaults, types, &customization, nullptr);
    EXPECT_EQ(rowsOf(fromArrays), rowsOf(*form(descriptor)));

    CommonIniEditor none(context.get(), "S", -2, new std::string[0], new std::string[0], new std::string[0],
                         new CommonIniEditor::ValueType[0], &customization, nullptr);
    EXPECT_EQ(none.getRowCount(), 0);
}
