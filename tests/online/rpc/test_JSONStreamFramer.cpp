// Cutting JSON messages out of a byte stream that arrives in arbitrary pieces.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "online/rpc/IRPCValue.h"
#include "online/rpc/JSONStreamFramer.h"
#include "online/rpc/JSONWriter.h"

namespace {

// The messages of the stream as JSON texts, fed in the pieces given.
std::vector<std::string> frame(JSONStreamFramer& framer, const std::vector<std::string>& pieces,
                               JSONStreamFramer::Result* last = nullptr) {
    std::list<IRPCValue*> out;
    JSONStreamFramer::Result r = JSONStreamFramer::Result::OK;
    for (const std::string& piece : pieces) {
        r = framer.feed(piece.data(), piece.size(), out);
        if (r != JSONStreamFramer::Result::OK) break;
    }
    if (last) *last = r;
    std::vector<std::string> texts;
    for (IRPCValue* v : out) {
        texts.push_back(convertRPCValueToJSONString(*v, false));
        delete v;
    }
    return texts;
}

std::vector<std::string> frameWhole(const std::string& stream) {
    JSONStreamFramer framer;
    return frame(framer, {stream});
}

} // namespace

// Every stream, cut in two at every byte position (and fed a byte at a
// time), gives the same messages as when it arrives whole.
TEST(JSONStreamFramer, SplitAtEveryBytePositionReadsAsWhole) {
    struct Case {
        const char* name;
        std::string stream;
        size_t messages;
    } cases[] = {
        {"plain reply", "{\"jsonrpc\": \"2.0\", \"result\": [1,2,{\"a\":null}], \"id\": 2}\n", 1},
        {"escapes", "{\"s\": \"a\\\"}\\\\\\n\\u00e9\\ud83d\\ude00\"}", 1},
        {"multi-byte characters", "{\"s\": \"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}", 1},
        {"closing bytes in strings", "[\"}\", \"]\", \"{\", \"[\"]", 1},
        {"two messages and noise", "junk\n{\"a\":1}\r\n  xx [true, false] trailing", 2},
        {"batch", "[{\"jsonrpc\":\"2.0\",\"result\":1,\"id\":2},{\"jsonrpc\":\"2.0\",\"method\":\"m\"}]", 1},
        {"numbers at the end", "[1.5e3,-0,12345678901]{\"n\":-7}", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> whole = frameWhole(c.stream);
        ASSERT_EQ(whole.size(), c.messages);
        for (size_t cut = 0; cut <= c.stream.size(); ++cut) {
            JSONStreamFramer framer;
            EXPECT_EQ(frame(framer, {c.stream.substr(0, cut), c.stream.substr(cut)}), whole) << "cut at " << cut;
        }
        JSONStreamFramer framer;
        std::vector<std::string> bytes;
        for (char ch : c.stream) bytes.emplace_back(1, ch);
        EXPECT_EQ(frame(framer, bytes), whole);
    }
}

TEST(JSONStreamFramer, ValuesAreTheReadersValues) {
    EXPECT_EQ(frameWhole("xx{\"a\": \"}\\\"\"}yy"), (std::vector<std::string>{"{\"a\":\"}\\\"\"}"}));
    EXPECT_EQ(frameWhole("{\"s\": \"\\u00e9\"}"), (std::vector<std::string>{"{\"s\":\"\xc3\xa9\"}"}));
}

TEST(JSONStreamFramer, ABrokenMessageCostsOnlyItself) {
    struct Case {
        const char* stream;
        std::vector<std::string> expected;
    } cases[] = {
        {"{\"a\" 1}{\"b\":2}", {"{\"b\":2}"}},
        {"[1,,2][3]", {"[3]"}},
        {"{\"a\":tru}[4]", {"[4]"}},
        // A closing byte without its opener ends the message at once: the
        // counters could never balance again and every later message would be lost.
        {"{]}}[5]", {"[5]"}},
        {"[1}]{\"c\":[]}", {"{\"c\":[]}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        testing::internal::CaptureStderr();
        EXPECT_EQ(frameWhole(c.stream), c.expected);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Error while parsing JSON."), std::string::npos);
    }
}

TEST(JSONStreamFramer, TooDeepOrTooLongEndsTheStream) {
    struct Case {
        const char* name;
        size_t depth, bytes;
        std::string stream;
        const char* message;
    } cases[] = {
        {"deep arrays", 8, 1000, std::string(9, '[') + std::string(9, ']'), "nested deeper than 8"},
        {"deep mixed", 8, 1000, "[{\"a\":[{\"b\":[{\"c\":[{\"d\":[1]}]}]}]}]", "nested deeper than 8"},
        {"long string", 64, 32, "{\"s\": \"" + std::string(40, 'x') + "\"}", "longer than 32 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JSONStreamFramer framer(c.depth, c.bytes);
        JSONStreamFramer::Result r;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(frame(framer, {c.stream}, &r).empty());
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.message), std::string::npos);
        EXPECT_EQ(r, JSONStreamFramer::Result::TOO_LARGE);
    }
    // At the limits themselves the message is read.
    JSONStreamFramer framer(8, 16);
    EXPECT_EQ(frame(framer, {std::string(8, '[') + std::string(8, ']')}).size(), 1u);
    EXPECT_EQ(frame(framer, {"{\"s\": \"123456\"}"}).size(), 1u);
}
