// The JSON writer: number notation, escapes with and without the control
// flag, member order, nesting; and jq as an outside judge of the texts.
#include "online/rpc/IRPCValue.h"
#include "online/rpc/JSONWriter.h"

#include "support/CommandOutput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

std::string written(IRPCValue* value, bool escape = true) {
    std::unique_ptr<IRPCValue> owned(value);
    return convertRPCValueToJSONString(*owned, escape);
}

TEST(JSONWriter, Doubles) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},           {3.0, "3"},
        {100000.0, "100000"},   {1234567.0, "1.23457e+06"},
        {0.0001, "0.0001"},     {0.00001, "1e-05"},
        {47.123456, "47.1235"}, {-0.0, "-0"},
        {999999.5, "1e+06"},    {1e300, "1e+300"},
        {-2.5e-300, "-2.5e-300"},
        {std::numeric_limits<double>::max(), "1.79769e+308"},
        {std::numeric_limits<double>::quiet_NaN(), "\"nan\""},
        {std::numeric_limits<double>::infinity(), "\"inf\""},
        {-std::numeric_limits<double>::infinity(), "\"-inf\""},
    };
    for (const auto& c : cases) EXPECT_EQ(written(new DoubleValue(c.value)), c.text) << c.value;
}

TEST(JSONWriter, IntegersAtTheirLimits) {
    EXPECT_EQ(written(new LongValue(std::numeric_limits<long>::max())), "9223372036854775807");
    EXPECT_EQ(written(new LongValue(std::numeric_limits<long>::min())), "-9223372036854775808");
    EXPECT_EQ(written(new LongValue(0)), "0");
    EXPECT_EQ(written(new LongValue(-1)), "-1");
    EXPECT_EQ(written(new LongValue(10000000)), "10000000") << "integers never use exponents";
}

TEST(JSONWriter, OtherScalars) {
    EXPECT_EQ(written(new BoolValue(true)), "true");
    EXPECT_EQ(written(new BoolValue(false)), "false");
    EXPECT_EQ(written(new NULLValue()), "null");
    EXPECT_EQ(written(createRPCValue(std::string())), "\"\"");
}

TEST(JSONWriter, EscapesWithTheFlagOnAndOff) {
    const struct {
        std::string text;
        const char* on;
        const char* off;
    } cases[] = {
        {"a\"b", "\"a\\\"b\"", "\"a\\\"b\""},
        {"back\\slash", "\"back\\\\slash\"", "\"back\\\\slash\""},
        {"line\nfeed", "\"line\\u000afeed\"", "\"line\nfeed\""},
        {std::string("nul\0!", 5), "\"nul\\u0000!\"", nullptr},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\"", "\"\x01\x1f\x7f\""},
        {"a/b", "\"a/b\"", "\"a/b\""},
        {"\xC3\xA9\xE2\x82\xAC", "\"\xC3\xA9\xE2\x82\xAC\"", "\"\xC3\xA9\xE2\x82\xAC\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(escapeAndQuoteJSONString(c.text, true), c.on);
        if (c.off) EXPECT_EQ(escapeAndQuoteJSONString(c.text, false), c.off);
        EXPECT_EQ(written(createRPCValue(c.text)), c.on) << "string values use the same escapes";
    }
    EXPECT_EQ(escapeAndQuoteJSONString(std::string("\0", 1), false), std::string("\"\0\"", 3));
}

ObjectValue* sample() {
    auto* object = new ObjectValue();
    object->members["b"] = new LongValue(1);
    object->members["a"] = new ArrayValue();
    auto* nested = new ArrayValue();
    nested->elements = {new ObjectValue(), new ArrayValue(), new NULLValue(), createRPCValue(std::string("x\n"))};
    object->members["c"] = nested;
    object->members["q\"\n"] = new BoolValue(false);
    return object;
}

TEST(JSONWriter, MemberOrderAndNesting) {
    EXPECT_EQ(written(sample()), "{\"a\":[],\"b\":1,\"c\":[{},[],null,\"x\\u000a\"],\"q\\\"\\u000a\":false}");
}

// Every text written with the flag on is JSON to a reader that is not ours.
TEST(JSONWriter, JqAcceptsTheTexts) {
    TempDir dir;
    auto* all = new ArrayValue();
    all->elements = {sample(),
                     new DoubleValue(std::numeric_limits<double>::quiet_NaN()),
                     new DoubleValue(-std::numeric_limits<double>::infinity()),
                     new DoubleValue(1e-300),
                     new LongValue(std::numeric_limits<long>::min()),
                     createRPCValue(std::string("\x01\x02\x1f\t\r\"\\ \xC3\xA9"))};
    const std::string text = written(all);
    const std::string file = dir.write("written.json", text);
    EXPECT_EQ(commandOutput("jq -e 'length' " + file + " 2>&1"), "6\n") << text;
    EXPECT_EQ(commandOutput("jq -r '.[5]' " + file + " | od -An -tx1 | tr -d ' \\n'"),
              "01021f090d225c20c3a90a");
}

}  // namespace
