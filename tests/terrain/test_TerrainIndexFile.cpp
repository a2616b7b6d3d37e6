#include <gtest/gtest.h>

#include <list>
#include <string>

#include "support/TempDir.h"
#include "terrain/TerrainIndexFile.h"

namespace {

TEST(TerrainIndexFile, WritesTheBytesOfKnownIdLists) {
    const struct {
        const char* name;
        std::list<int> ids;
        std::string text, tail, bytes;
    } cases[] = {
        {"none", {}, "N/A", "N/A", "0\nN/A\nN/A"},
        {"one", {27868}, "N/A", "N/A", "0\nN/A\n27868\nN/A"},
        {"the Alpine leaf's ancestors",
         {27868, 27858, 27857, 27697, 26631, 0},
         "N/A",
         "N/A",
         "0\nN/A\n27868\n27858\n27857\n27697\n26631\n0\nN/A"},
        {"negative and extreme ids", {-5, 2147483647, -2147483647 - 1}, "x", "", "0\nx\n-5\n2147483647\n-2147483648\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.path("common.ti");
        writeTIFile(path, c.text, c.ids, c.tail);
        EXPECT_EQ(TempDir::read(path), c.bytes) << c.name;
        std::string text = "?", tail = "?";
        EXPECT_EQ(parseTIFile(path, &text, &tail), c.ids) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(tail, c.tail) << c.name;
    }
    EXPECT_EQ(std::string("0\nN/A\n27868\n27858\n27857\n27697\n26631\n0\nN/A").size(), 41u);
    // A file that cannot be created is skipped in silence.
    writeTIFile("/nonexistent-folder/common.ti", "N/A", {1}, "N/A");
}

TEST(TerrainIndexFile, ReadsOddFilesByItsRules) {
    const std::string untouched = "untouched";
    const struct {
        const char* name;
        std::string bytes;
        std::list<int> ids;
        std::string text, tail; // `untouched`: left as they were
        bool wrongFormat;
    } cases[] = {
        {"empty file", "", {}, "", "", false},
        {"only the version, no line feed", "0", {}, "", "0", false},
        {"empty first line", "\nN/A\n1\n", {}, untouched, untouched, true},
        {"version 1", "1\nN/A\n1\nN/A", {}, untouched, untouched, true},
        {"version with a carriage return", "0\r\nN/A\r\n", {}, untouched, untouched, true},
        {"empty second line is passed over", "0\n\nT\n5\nend", {5}, "T", "end", false},
        {"digits then letters", "0\nT\n12abc\n", {12}, "T", "", false},
        {"leading blank", "0\nT\n 7\n", {7}, "T", "", false},
        {"leading tab and carriage return", "0\nT\n\t\r8\n", {8}, "T", "", false},
        {"letters only", "0\nT\nabc\n", {0}, "T", "", false},
        {"empty id line", "0\nT\n\n", {0}, "T", "", false},
        {"eleven digits", "0\nT\n99999999999\n", {2147483647}, "T", "", false},
        {"below the int range", "0\nT\n-99999999999\n", {-2147483647 - 1}, "T", "", false},
        {"explicit plus", "0\nT\n+42\n", {42}, "T", "", false},
        {"id line ending in CR", "0\nT\n27869\r\n", {27869}, "T", "", false},
        {"tail with a line feed reads as an id", "0\nT\n1\n2\nlast", {1, 2}, "T", "last", false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.write("common.ti", c.bytes);
        std::string text = untouched, tail = untouched;
        testing::internal::CaptureStdout();
        const std::list<int> ids = parseTIFile(path, &text, &tail);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(tail, c.tail) << c.name;
        EXPECT_EQ(printed, c.wrongFormat ? "Error: Wrong format.\n" : "") << c.name;
        // Null pointers are allowed.
        testing::internal::CaptureStdout();
        EXPECT_EQ(parseTIFile(path, nullptr, nullptr), c.ids) << c.name;
        testing::internal::GetCapturedStdout();
    }
    std::string text = untouched;
    EXPECT_TRUE(parseTIFile("/nonexistent-folder/common.ti", &text, nullptr).empty());
    EXPECT_EQ(text, "");
}

} // namespace
