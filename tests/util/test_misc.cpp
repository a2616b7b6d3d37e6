#include "util/misc.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string dump(const std::string& bytes, bool showText) {
    std::ostringstream out;
    hex_dump(out, bytes.data(), bytes.size(), showText);
    return out.str();
}

std::vector<std::string> collect(const std::string& dir, bool recursive) {
    std::vector<std::string> files;
    runForAllFiles(dir, [&files](const std::string& path) { files.push_back(path); }, recursive);
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(HexDump, Layouts) {
    struct Case {
        std::string bytes;
        bool showText;
        std::string expected;
    };
    const Case cases[] = {
        {"", true, ""},
        {std::string("ABCDEFGH"), false, "41 42 43 44 45 46 47 48 \n"},
        {std::string("ABCDEFGH"), true, "41 42 43 44 45 46 47 48  | ABCDEFGH\n"},
        {std::string("\x00\x7f\x1f ~\xff", 6), true,
         "00 7f 1f 20 7e ff        | ... ~.\n"},
        {std::string("0123456789"), true,
         "30 31 32 33 34 35 36 37  | 01234567\n"
         "38 39                    | 89\n"},
        {std::string("0123456789"), false, "30 31 32 33 34 35 36 37 \n38 39 \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dump(c.bytes, c.showText), c.expected) << "bytes: " << c.bytes.size();
}

TEST(HexDump, TextColumnsLineUp) {
    const std::string text = dump(std::string(13, 'x'), true);
    const auto firstBar = text.find('|');
    const auto secondBar = text.find('|', text.find('\n'));
    EXPECT_EQ(secondBar - text.find('\n') - 1, firstBar);
}

TEST(HexDump, NullPointerWritesNothingAndStreamStateIsRestored) {
    std::ostringstream out;
    hex_dump(out, nullptr, 10, true);
    EXPECT_EQ(out.str(), "");

    out << std::setfill('*') << std::dec;
    const auto flags = out.flags();
    const unsigned char bytes[] = {0xab};
    EXPECT_EQ(&hex_dump(out, bytes, 1, false), &out);
    EXPECT_EQ(out.fill(), '*');
    EXPECT_EQ(out.flags(), flags);
    out << std::setw(3) << 42;
    EXPECT_EQ(out.str(), "ab \n*42");
}

class RunForAllFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("top.txt", "1");
        dir.write("sub/inner.txt", "2");
        dir.write("sub/deeper/leaf.bin", "3");
    }
    TempDir dir;
};

TEST_F(RunForAllFiles, WithoutRecursionReportsOnlyTopLevelFiles) {
    EXPECT_EQ(collect(dir.path(), false), std::vector<std::string>{dir.path("top.txt")});
}

TEST_F(RunForAllFiles, WithRecursionReportsAllFilesWithSingleSeparators) {
    const std::vector<std::string> expected = {dir.path("sub/deeper/leaf.bin"), dir.path("sub/inner.txt"),
                                               dir.path("top.txt")};
    EXPECT_EQ(collect(dir.path(), true), expected);
    EXPECT_EQ(collect(dir.path() + "/", true), expected); // no doubled '/'
}

TEST_F(RunForAllFiles, MissingDirectoryGivesNoCall) {
    EXPECT_TRUE(collect(dir.path("nothing-here"), true).empty());
    EXPECT_TRUE(collect(dir.path("top.txt"), true).empty()); // a file is not a directory
}

TEST_F(RunForAllFiles, SymbolicLinksAreReportedNotFollowed) {
    // A loop back to the top and a link to a subdirectory: the walk ends and
    // lists each link once, as an entry of its own.
    ASSERT_EQ(symlink(dir.path().c_str(), dir.path("sub/loop").c_str()), 0);
    ASSERT_EQ(symlink(dir.path("sub/deeper").c_str(), dir.path("toDeeper").c_str()), 0);
    const std::vector<std::string> expected = {dir.path("sub/deeper/leaf.bin"), dir.path("sub/inner.txt"),
                                               dir.path("sub/loop"), dir.path("toDeeper"), dir.path("top.txt")};
    EXPECT_EQ(collect(dir.path(), true), expected);
}
