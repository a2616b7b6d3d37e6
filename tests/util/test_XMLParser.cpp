#include "util/XMLParser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/TempDir.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_XMLParser {

using namespace std::string_literals;

namespace {

// Records every callback as one line of text, with what the callback sees of
// the current element at that moment.
class Recorder : public IParsingCallback {
public:
    std::vector<std::string> events;

    void OnOpenTag(XMLParser* p) override {
        XMLTag* t = p->getCurrentDOM();
        if (!t) {
            events.push_back("open <null>");
            return;
        }
        std::string e = "open " + t->name;
        for (const auto& [k, v] : t->attributes) e += " " + k + "=" + v;
        // The text is never known yet when a start tag is reported.
        if (!t->text.str().empty()) e += " UNEXPECTED-TEXT";
        events.push_back(e);
    }
    void OnCloseTag(XMLParser* p) override {
        XMLTag* t = p->getCurrentDOM();
        if (!t) {
            events.push_back("close <null>");
            return;
        }
        events.push_back("close " + t->name + " '" + t->text.str() + "' @" + t->getInheritance());
    }
    void OnFinishFile(XMLParser*) override { events.push_back("finish file"); }
    void OnFinishAll(XMLParser*) override { events.push_back("finish all"); }
};

void feed(XMLParser& p, const std::string& s) {
    for (char c : s) p.parse(c);
}

struct XmlCase {
    const char* label;
    std::string input;
    std::vector<std::string> events;
    std::string output;  // what the parser itself writes to standard output
};

void PrintTo(const XmlCase& c, std::ostream* os) { *os << c.label; }

class XmlCases : public ::testing::TestWithParam<XmlCase> {};

TEST_P(XmlCases, GivesEventsAndOutput) {
    const XmlCase& c = GetParam();
    Recorder r;
    testing::internal::CaptureStdout();
    {
        XMLParser p(&r);
        feed(p, c.input);
    }  // elements still open are freed here
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.events, c.events);
    EXPECT_EQ(out, c.output);
}

using V = std::vector<std::string>;

const XmlCase kWellFormed[] = {
    {"nested_text_stays_with_own_element", "<a x=\"1\"><b>hi</b>there</a>",
     V{"open a x=1", "open b", "close b 'hi' @b->a", "close a 'there' @a"}, ""},
    {"self_closing_slash_after_name", "<a/>", V{"open a", "close a '' @a"}, ""},
    {"self_closing_blank_before_slash", "<a />", V{"open a", "close a '' @a"}, ""},
    {"self_closing_with_attributes", "<r><img src=\"p.png\" w=\"3\"/></r>",
     V{"open r", "open img src=p.png w=3", "close img '' @img->r", "close r '' @r"}, ""},
    {"attributes_sorted_and_repeated_keeps_last", "<a z=\"9\" x=\"1\" x=\"2\"></a>",
     V{"open a x=2 z=9", "close a '' @a"}, ""},
    {"attribute_value_holds_brackets_and_line_feed", "<a v=\"x>y<z\nw\"/>",
     V{"open a v=x>y<z\nw", "close a '' @a"}, ""},
    {"blanks_around_names", "< a\t>t</ a >", V{"open a", "close a 't' @a"}, ""},
    {"line_feeds_and_returns_dropped_from_text", "<a>x\r\ny\tz </a>", V{"open a", "close a 'xy\tz ' @a"}, ""},
    {"declaration_skipped", "<?xml version=\"1.0\"?>\n<a/>", V{"open a", "close a '' @a"}, ""},
    {"comment_skipped_with_content", "<a>x<!-- <b> -- y -->z</a>", V{"open a", "close a 'xz' @a"}, ""},
    {"section_skipped_with_content", "<a>x<![CDATA[<b>]]>y</a>", V{"open a", "close a 'xy' @a"}, ""},
    {"doctype_read_as_open_start_tag", "<!DOCTYPE><a/>",
     V{"open !DOCTYPE", "open a", "close a '' @a->!DOCTYPE"}, ""},
    {"entities_not_decoded", "<a t=\"&amp;\">&lt;</a>", V{"open a t=&amp;", "close a '&lt;' @a"}, ""},
    {"siblings", "<l><i>1</i><i>2</i></l>",
     V{"open l", "open i", "close i '1' @i->l", "open i", "close i '2' @i->l", "close l '' @l"}, ""},
};
INSTANTIATE_TEST_SUITE_P(WellFormed, XmlCases, ::testing::ValuesIn(kWellFormed),
                         [](const auto& info) { return std::string(info.param.label); });

const XmlCase kMalformed[] = {
    {"mismatched_end_tag_warns_and_closes", "<a>\n</b>", V{"open a", "close a '' @a"},
     "WARNING: Closing tag </b> closes <a> line: 2\n  See inheritance: a\n"},
    {"mismatch_shows_whole_chain", "<r><a>\n\n</b></r>",
     V{"open r", "open a", "close a '' @a->r", "close r '' @r"},
     "WARNING: Closing tag </b> closes <a> line: 3\n  See inheritance: a->r\n"},
    {"end_tag_without_open_element", "</x>t", V{"close <null>"}, "domBack without dom\n"},
    {"too_many_end_tags", "<a></a></a>", V{"open a", "close a '' @a", "close <null>"}, "domBack without dom\n"},
    {"single_quotes_not_recognised", "<a v='1' w=\"2\">t</a>", V{"open a v=2", "close a 't' @a"}, ""},
    {"attribute_without_equals_swallows_tag", "<a b c>t=\"v\">u</a>", V{"open a bc>t=v", "close a 'u' @a"}, ""},
    {"section_left_by_stray_bracket_skips_to_dash_gt", "<a><![CDATA[x]y]z</a><b/>--></a>",
     V{"open a", "close a '' @a"}, ""},
    {"comment_ends_at_first_dash_gt", "<a><!-- p->q -->r</a>", V{"open a", "close a 'q -->r' @a"}, ""},
    {"section_keyword_broken_reads_as_tag", "<![x/>", V{"open [x", "close [x '' @[x"}, ""},
    {"comment_opener_broken_reads_as_tag", "<!-x/>", V{"open !-x", "close !-x '' @!-x"}, ""},
    {"nul_and_high_bytes", "\0<\xfe>\0\xff</\xfe>"s,
     V{"open \xfe", "close \xfe '\0\xff' @\xfe"s}, ""},
    {"empty_input", "", V{}, ""},
    {"lone_lt", "<", V{}, ""},
    {"unterminated_name", "<abc", V{}, ""},
    {"unterminated_attribute_value", "<a x=\"1 2 > </a>", V{}, ""},
    {"unterminated_value_start", "<a x=", V{}, ""},
    {"unterminated_end_tag", "<a></a", V{"open a"}, ""},
    {"unterminated_comment", "<a><!-- x", V{"open a"}, ""},
    {"unterminated_section", "<a><![CDATA[x", V{"open a"}, ""},
    {"unterminated_declaration", "<?xml", V{}, ""},
    {"unclosed_elements_at_end", "<a><b><c>t", V{"open a", "open b", "open c"}, ""},
    {"empty_brackets", "<>x</a>", V{}, ""},
    {"text_outside_elements_dropped", "hello<a/>world", V{"open a", "close a '' @a"}, ""},
};
INSTANTIATE_TEST_SUITE_P(Malformed, XmlCases, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(XMLTag, InheritanceListsAncestorsInnermostFirst) {
    XMLTag a(nullptr), b(&a), c(&b);
    a.name = "a";
    b.name = "b";
    c.name = "c";
    EXPECT_EQ(a.getInheritance(), "a");
    EXPECT_EQ(c.getInheritance(), "c->b->a");

    testing::internal::CaptureStdout();
    c.printInheritance();
    a.printInheritance();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "c->b->a\na\n");
}

TEST(XMLParser, OpenElementsAreTheChainOfTheInput) {
    Recorder r;
    XMLParser p(&r);
    EXPECT_EQ(p.getCurrentDOM(), nullptr);
    feed(p, "<a k=\"v\"><b>x");
    ASSERT_NE(p.getCurrentDOM(), nullptr);
    EXPECT_EQ(p.getCurrentDOM()->getInheritance(), "b->a");
    EXPECT_EQ(p.getCurrentDOM()->text.str(), "x");
    EXPECT_EQ(p.getCurrentDOM()->parent->attributes.at("k"), "v");
    feed(p, "</b></a>");
    EXPECT_EQ(p.getCurrentDOM(), nullptr);
}

TEST(XMLParser, KeepsNoElementsOfClosedSiblings) {
    Recorder r;
    XMLParser p(&r);
    for (int i = 0; i < 1000; ++i) feed(p, "<a x=\"1\">t</a><b/>");
    EXPECT_EQ(p.getCurrentDOM(), nullptr);
    EXPECT_EQ(r.events.size(), 4000u);
}

TEST(XMLParser, CountsLineFeedsOnly) {
    XMLParser p(nullptr);
    EXPECT_EQ(p.getCurrentLine(), 0);
    feed(p, "<a>\r\n<b v=\"1\n2\"/>\r\r\n");
    EXPECT_EQ(p.getCurrentLine(), 3);
}

TEST(XMLParser, NullCallbackParsesSilently) {
    XMLParser p(nullptr);
    feed(p, "<a><b/></a></x>");
    p.OnFinishFile();
    p.OnFinishAll();
    EXPECT_EQ(p.getCurrentDOM(), nullptr);
}

TEST(XMLParser, FinishCallsReachTheCallback) {
    Recorder r;
    XMLParser p(&r);
    p.OnFinishFile();
    p.OnFinishAll();
    EXPECT_EQ(r.events, (V{"finish file", "finish all"}));
}

TEST(XMLParser, DomBackWithoutElementOnlyWarns) {
    XMLParser p(nullptr);
    testing::internal::CaptureStdout();
    p.domBack();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "domBack without dom\n");
    EXPECT_EQ(p.getCurrentDOM(), nullptr);
}

class KeepAll : public IIntermediateCharacterFilter {
public:
    explicit KeepAll(int* deleted) : deleted(deleted) {}
    ~KeepAll() override { ++*deleted; }
    bool useIntermediateChar(char) override { return true; }
    int* deleted;
};

TEST(XMLParser, CharacterFilterIsReplaceableAndOwned) {
    int deleted = 0;
    Recorder r;
    {
        XMLParser p(&r);
        p.setIntermediateCharacterFilter(nullptr);  // ignored: default still in force
        feed(p, "<a>1\n2</a>");
        p.setIntermediateCharacterFilter(new KeepAll(&deleted));
        p.setIntermediateCharacterFilter(new KeepAll(&deleted));  // the first one is freed
        EXPECT_EQ(deleted, 1);
        feed(p, "<a>1\r\n2</a>");
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(r.events, (V{"open a", "close a '12' @a", "open a", "close a '1\r\n2' @a"}));
}

TEST(XMLParser, OpenElementsAreAllFreedAtDestruction) {
    Recorder r;
    {
        XMLParser p(&r);
        for (int i = 0; i < 20000; ++i) feed(p, "<a>");
        EXPECT_EQ(p.getCurrentDOM()->parent->name, "a");
    }  // ASan reports a leak if ancestors were left behind
    EXPECT_EQ(r.events.size(), 20000u);
}

TEST(XMLParser, ParseFileFeedsRawBytesThenFinishes) {
    TempDir d;
    std::string path = d.write("doc.xml", "<?xml?>\r\n<a v=\"1\">x\r\n\0y</a>\n<b/>"s);
    Recorder r;
    XMLParser p(&r);
    XMLParser::parseFile(&p, path);
    EXPECT_EQ(r.events, (V{"open a v=1", "close a 'x\0y' @a"s, "open b", "close b '' @b",
                           "finish file"}));
    EXPECT_EQ(p.getCurrentLine(), 3);
}

TEST(XMLParser, ParseFileOfMissingFileOnlyFinishes) {
    TempDir d;
    Recorder r;
    XMLParser p(&r);
    XMLParser::parseFile(&p, d.path("missing.xml"));
    XMLParser::parseFile(&p, d.path());  // a directory reads as no bytes
    XMLParser::parseFile(nullptr, d.path("missing.xml"));
    EXPECT_EQ(r.events, (V{"finish file", "finish file"}));
}

// Token soup from a fixed seed: the parser must end every document cleanly
// (the sanitizers watch for crashes, leaks and reads out of bounds).
TEST(XMLParser, SurvivesRandomTokenSoup) {
    const std::string pieces[] = {"<", ">", "/", "</", "<?", "?>", "<!", "<!--", "-->", "<![", "CDATA[", "]]>", "]",
                                  "=", "\"", "'", " ", "\n", "\r", "a", "b", "x=\"1\"", "-", "?", "[", "\0"s};
    std::mt19937 rng(12345);
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    testing::internal::CaptureStdout();
    for (int doc = 0; doc < 200; ++doc) {
        Recorder r;
        XMLParser p(&r);
        for (int i = 0; i < 500; ++i) feed(p, pieces[pick(rng)]);
        p.OnFinishAll();
        EXPECT_EQ(r.events.back(), "finish all");
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace

}  // namespace test_XMLParser
