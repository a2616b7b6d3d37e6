// The Levil AHRS sentence framer: names and values, what a "$", a carriage
// return or a line feed mean where, and noise that never ends its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sensors/wire/LevilOutputParser.h"

namespace {

struct Sentence {
    std::string name;
    std::vector<std::string> values;
};

// Feeds the text; the sentences it completed, with the values of each.
std::vector<Sentence> feed(LevilOutputParser& parser, const std::string& text) {
    std::vector<Sentence> out;
    for (char c : text) {
        if (!parser.parse(c)) continue;
        Sentence s{parser.getName(), {}};
        for (int i = 0; i < parser.getValueCount(); ++i) s.values.push_back(parser.getValue(i));
        out.push_back(s);
    }
    return out;
}

} // namespace

TEST(LevilOutputParser, SentencesAsTheyFrame) {
    const struct {
        const char* what;
        std::string text;
        std::string name;
        std::vector<std::string> values;
    } cases[] = {
        {"eight values",
         "$RPYL,100,-50,2705,0,30,1000,0,0\n",
         "$RPYL",
         {"100", "-50", "2705", "0", "30", "1000", "0", "0"}},
        {"bytes before the dollar", "noise,\n12$RPYL,1,2\n", "$RPYL", {"1", "2"}},
        {"carriage return kept in the last value", "$RPYL,1,2\r\n", "$RPYL", {"1", "2\r"}},
        {"a dollar inside a value", "$RPYL,1$2,3\n", "$RPYL", {"1$2", "3"}},
        {"a second dollar is part of the name", "$AB$RPYL,7\n", "$AB$RPYL", {"7"}},
        {"a line feed inside the name", "$RP\nYL,7\n", "$RP\nYL", {"7"}},
        {"empty values", "$X,,\n", "$X", {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevilOutputParser parser;
        const std::vector<Sentence> got = feed(parser, c.text);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].name, c.name);
        EXPECT_EQ(got[0].values, c.values);
    }
}

TEST(LevilOutputParser, ANameWithoutValuesNeverCompletes) {
    LevilOutputParser parser;
    EXPECT_TRUE(feed(parser, "$RPYL\n$RPYL\n").empty());
    // Until a comma comes: the line feeds were part of the name.
    const std::vector<Sentence> got = feed(parser, ",1\n");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "$RPYL\n$RPYL\n");
}

TEST(LevilOutputParser, ValuesBeyondTheSentenceKeepOlderContents) {
    LevilOutputParser parser;
    feed(parser, "$RPYL,a,b,c,d,e,f,g,h,i,j\n");
    ASSERT_EQ(parser.getValueCount(), 10);
    feed(parser, "$RPYL,1,2\n");
    EXPECT_EQ(parser.getValueCount(), 2);
    EXPECT_EQ(parser.getValue(1), "2");
    EXPECT_EQ(parser.getValue(2), "c") << "kept from the longer sentence";
    EXPECT_EQ(parser.getValue(9), "j");
    EXPECT_EQ(parser.getValue(10), "");
    EXPECT_EQ(parser.getValue(-1), "");
}

TEST(LevilOutputParser, EndlessNamesAndValuesAreDroppedAtTheBound) {
    const size_t bound = LevilOutputParser::MAX_FIELD_LENGTH;
    const struct {
        const char* what;
        std::string noise;
        bool dropped;
    } cases[] = {
        {"name at the bound", "$" + std::string(bound - 1, 'N'), false},
        {"name past the bound", "$" + std::string(bound, 'N'), true},
        {"value at the bound", "$RPYL," + std::string(bound, '7'), false},
        {"value past the bound", "$RPYL," + std::string(bound + 1, '7'), true},
        // With the ",tail" below: the most values, and one more.
        {"values up to the most", "$RPYL" + std::string(LevilOutputParser::MAX_VALUE_COUNT - 1, ','), false},
        {"more values than the most", "$RPYL" + std::string(LevilOutputParser::MAX_VALUE_COUNT, ','), true},
        {"noise that never ends", "$RPYL,1," + std::string(1 << 20, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevilOutputParser parser;
        // After dropped noise the parser waits for the next "$": the rest of
        // the line, a comma and a line feed included, is ignored.
        const std::vector<Sentence> got = feed(parser, c.noise + ",tail\n$RPYL,5\n");
        if (c.dropped) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].values, std::vector<std::string>{"5"});
        } else {
            ASSERT_EQ(got.size(), 2u);
            EXPECT_EQ(got[0].values.back(), "tail");
        }
    }
}
