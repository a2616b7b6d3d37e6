// HTML export: each element kind's fragment and the page frame.
#include "DocsTestSupport.h"

#include "gui/docs/CHyperTextElement.h"

namespace {

using HTMLExportTest = DocsTest;

struct FragmentCase {
    const char* name;
    std::string hti;
    std::string html;
};

const FragmentCase kFragments[] = {
    {"TextEscapes", "\\T\"x<y &\n\"\\n", "x&lt;y &amp;<br>"},
    {"TextQuoteAndGreater", R"(\T"a\"b>c"\n)", "a&quot;b&gt;c"},
    {"TextUTF8PassesThrough", "\\T\"\xc3\xa4\xe2\x82\xac\"\\n", "\xc3\xa4\xe2\x82\xac"},
    {"EmptyText", R"(\T\n)", "<br>"},
    {"Heading", R"(\H\T"a"\n\n)", "<div align=\"center\"><u><h1>\na</h1></u></div>\n"},
    {"StyleColourDigits", R"(\S0\255\0\16\0\\T"a"\n\n)", "<font color=\"#ff0010\">\na</font>\n"},
    {"StyleNegativeSize", R"(\S-1\1\2\3\0\\T"a"\n\n)", "<font color=\"#010203\" size=\"-2\">\na</font>\n"},
    {"StyleCentredPositiveSize", R"(\S2\0\0\0\1\\T"a"\n\n)",
     "<div align=\"center\">\n<font color=\"#000000\" size=\"+4\">\na</font>\n</div>\n"},
    {"Figure", R"(\Fpic.png\0.1\0.05\n)",
     "<div align=\"center\"> <img src=\"pic.png\" hspace=\"10%\" vspace=\"5%\" width=\"90%\" height=\"95%\"></div>"},
    {"FigureNameAsWritten", R"(\F"sub/my pic.png"\0.333\-0.5\n)",
     "<div align=\"center\"> <img src=\"sub/my pic.png\" hspace=\"33%\" vspace=\"-50%\" width=\"67%\" "
     "height=\"150%\"></div>"},
    {"LinkReference", R"(\LMap2D.hti\\T"m"\n\n)",
     "<div align=\"center\"><a href=\"Map2D.html\" class=\"Button\">m</a></div>"},
    {"LinkUpToTheFirstDot", R"(\La.b.hti\\T"m"\n\n)",
     "<div align=\"center\"><a href=\"a.html\" class=\"Button\">m</a></div>"},
    {"LinkWithoutDot", R"(\Lpage\\T"m"\n\n)", "<div align=\"center\"><a href=\"page.html\" class=\"Button\">m</a></div>"},
    {"Rows", R"(\R\T"a"\n\\T"b"\n\n)",
     "<table border=\"0\" align=\"center\" hspace=\"0\" vspace=\"0\" style=\"table-layout: fixed; width: 100%;\">\n"
     "<tr><td>\na</td></tr>\n<tr><td>\nb</td></tr>\n</table>\n"},
    {"Columns", R"(\C\T"a"\n\\T"b"\n\n)",
     "<table border=\"0\" align=\"center\" hspace=\"0\" vspace=\"0\" style=\"table-layout: fixed; width: 100%;\">\n"
     "<tr>\n<td>\na</td>\n<td>\nb</td>\n</tr>\n</table>\n"},
    {"NoRoot", R"(\X)", ""},
};

class FragmentTest : public HTMLExportTest, public testing::WithParamInterface<FragmentCase> {};

TEST_P(FragmentTest, WritesTheElementsFragment) { EXPECT_EQ(htmlBody(GetParam().hti), GetParam().html); }

INSTANTIATE_TEST_SUITE_P(Cases, FragmentTest, testing::ValuesIn(kFragments),
                         [](const testing::TestParamInfo<FragmentCase>& info) { return std::string(info.param.name); });

TEST_F(HTMLExportTest, PageFrameAroundTheRootAndForNoRoot) {
    const std::string head =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\n"
        "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"css/style.css\">\n<title>A & <b></title>\n</head>\n"
        "<body style=\"margin-top:1%;margin-left:10%;margin-right:10%;\">\n";
    Document empty(device, "", 0, "./");
    EXPECT_EQ(empty.toHTML("A & <b>"), head + "</body>\n</html>");
    CHyperTextElement* view = new CHyperTextElement(device, irr::core::rect<irr::s32>(0, 0, 50, 50), "\\T\"z\"\\n", 7,
                                                    0, 0, "./", nullptr, nullptr, -1);
    EXPECT_EQ(view->toHTML("A & <b>"), head + "z</body>\n</html>");
    view->drop();
}

}  // namespace
