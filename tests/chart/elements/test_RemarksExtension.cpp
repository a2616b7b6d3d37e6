#include <gtest/gtest.h>

#include "chart/elements/RemarksExtension.h"

namespace {

const std::string X = "\x02";  // the extension's start byte

}  // namespace

TEST(RemarksExtension, Reading) {
    const struct {
        const char* what;
        std::string remarks;
        std::string plain;
        RemarksExtensionMap entries;
        long end;
    } cases[] = {
        {"no extension", "Tower frequency 118.1", "Tower frequency 118.1", {}, 21},
        {"only an extension", X + "t=7000", "", {{"t", "7000"}}, 0},
        {"split at the last 0x02", "a" + X + "b" + X + "k=v", "a" + X + "b", {{"k", "v"}}, 3},
        {"two entries", "R" + X + "t=7000;m=123.45", "R", {{"t", "7000"}, {"m", "123.45"}}, 1},
        {"trailing separator", "R" + X + "t=7000;m=123.45;", "R", {{"t", "7000"}, {"m", "123.45"}}, 1},
        {"first value of a key stays", X + "a=1;a=2", "", {{"a", "1"}}, 0},
        {"escaped = in a key", X + "k\\=x=1", "", {{"k=x", "1"}}, 0},
        {"escaped ; in a value", X + "v=a\\;b", "", {{"v", "a;b"}}, 0},
        {"escaped backslash", X + "p=C:\\\\x", "", {{"p", "C:\\x"}}, 0},
        {"= in a value and ; in a key are plain", X + "a;b=c=d", "", {{"a;b", "c=d"}}, 0},
        {"empty key", X + "=v", "", {{"", "v"}}, 0},
        {"empty value", X + "k=", "", {{"k", ""}}, 0},
        {"last key without =", X + "a=1;dangling", "", {{"a", "1"}}, 0},
        {"value ending in a lone backslash", X + "a=1;b=2\\", "", {{"a", "1"}}, 0},
        {"key ending in a lone backslash", X + "a=1;b\\", "", {{"a", "1"}}, 0},
        {"empty extension", "R" + X, "R", {}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findEndOfRealRemarks(c.remarks), c.end) << c.what;
        std::string plain = "old";
        RemarksExtensionMap entries;
        parseRemarksExtension(c.remarks, &plain, &entries);
        EXPECT_EQ(plain, c.plain) << c.what;
        EXPECT_EQ(entries, c.entries) << c.what;
    }
}

TEST(RemarksExtension, ReadingAddsToTheMapWithoutReplacingAndTargetsAreOptional) {
    RemarksExtensionMap entries = {{"t", "1200"}, {"x", "y"}};
    parseRemarksExtension("R" + X + "t=7000;m=1", nullptr, &entries);
    EXPECT_EQ(entries, (RemarksExtensionMap{{"t", "1200"}, {"x", "y"}, {"m", "1"}}));
    std::string plain;
    parseRemarksExtension("R" + X + "t=7000", &plain, nullptr);
    EXPECT_EQ(plain, "R");
}

TEST(RemarksExtension, Writing) {
    const struct {
        const char* what;
        std::string remarks;
        RemarksExtensionMap entries;
        std::string written;
    } cases[] = {
        {"empty map keeps the remarks", "R" + X + "t=1", {}, "R" + X + "t=1"},
        {"new extension replaces the old", "R" + X + "t=1", {{"m", "2"}}, "R" + X + "m=2"},
        {"cut at the first 0x02", "a" + X + "b" + X + "c=d", {{"k", "v"}}, "a" + X + "k=v"},
        {"entries in key order, no trailing ;", "", {{"t", "7000"}, {"m", "1"}}, X + "m=1;t=7000"},
        {"escapes", "R", {{"k=\\", "v;\\"}}, "R" + X + "k\\=\\\\=v\\;\\\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(addExtensionsToRemark(c.remarks, c.entries), c.written) << c.what;
}

TEST(RemarksExtension, WrittenMapsReadBackUnchanged) {
    const RemarksExtensionMap maps[] = {
        {{"", "empty key"}},
        {{"a;b", "c=d"}, {"=", ";"}, {"\\", "\\\\"}, {"k", ""}},
        {{"t", "7000"}, {"m", "123.45"}, {"fr", "118.100"}, {"fn", "Info; Radar = 1"}},
        {{"end\\", "\\"}, {"x", "trailing;"}},
    };
    for (const RemarksExtensionMap& map : maps) {
        const std::string remarks = addExtensionsToRemark("Plain; text = here\\", map);
        std::string plain;
        RemarksExtensionMap back;
        parseRemarksExtension(remarks, &plain, &back);
        EXPECT_EQ(back, map);
        EXPECT_EQ(plain, "Plain; text = here\\");
    }
}

TEST(RemarksExtension, Merging) {
    const struct {
        const char* what;
        std::string first;
        std::string second;
        std::string merged;
    } cases[] = {
        {"empty first gives the second whole", "", "B" + X + "t=2", "B" + X + "t=2"},
        {"empty second gives the first whole", "A" + X + "t=1", "", "A" + X + "t=1"},
        {"second value of a key wins", "A" + X + "t=1;m=5", "B" + X + "t=2", "A B" + X + "m=5;t=2"},
        {"no entries: joined, no 0x02", "A", "B", "A B"},
        {"entries of one side", "A", "B" + X + "i=MUC", "A B" + X + "i=MUC"},
    };
    for (const auto& c : cases) EXPECT_EQ(mergeRemarksWithExtensions(c.first, " ", c.second), c.merged) << c.what;
}
