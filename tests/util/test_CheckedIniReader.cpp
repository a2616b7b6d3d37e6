#include "util/CheckedIniReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

class CheckedIniReaderTest : public ::testing::Test {
protected:
    CheckedIniReader reader(const std::string& text) {
        file.sections.clear();
        file.setFromString(text.c_str());
        return CheckedIniReader(file, "data/config.ini", [this](const std::string& line) { lines.push_back(line); });
    }

    IniFile file;
    std::vector<std::string> lines;
};

struct NumberCase {
    const char* text;
    bool accepted;
    double value;
};

}  // namespace

TEST_F(CheckedIniReaderTest, OnlyWholeFiniteNumbersInsideTheRangeAreTaken) {
    const NumberCase cases[] = {
        {"0.5", true, 0.5},      {" 0.25 ", true, 0.25}, {"+1", true, 1.0},     {"1e-3", true, 0.001},
        {"1", true, 1.0},        {"0", true, 0.0},       {"nan", false, 0},     {"inf", false, 0},
        {"-inf", false, 0},      {"1e300", false, 0},    {"1e400", false, 0},   {"-1e300", false, 0},
        {"-1", false, 0},        {"", false, 0},         {"12abc", false, 0},   {"0,5", false, 0},
        {"+-1", false, 0},       {"0x1", false, 0},      {"1.0000001", false, 0},
    };
    for (const NumberCase& c : cases) {
        lines.clear();
        const CheckedIniReader r = reader(std::string("[P0]\nViewPortSX = ") + c.text + "\n");
        const double read = r.readDouble("P0", "ViewPortSX", 0.0, 1.0, 0.75);
        EXPECT_EQ(read, c.accepted ? c.value : 0.75) << c.text;
        if (c.accepted) {
            EXPECT_TRUE(lines.empty()) << c.text;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.text;
            const std::string& line = lines[0];
            EXPECT_NE(line.find("data/config.ini"), std::string::npos) << line;
            EXPECT_NE(line.find("\"P0\""), std::string::npos) << line;
            EXPECT_NE(line.find("\"ViewPortSX\""), std::string::npos) << line;
            EXPECT_NE(line.find(std::string("\"") + c.text + "\""), std::string::npos) << line;
        }
    }
}

TEST_F(CheckedIniReaderTest, IntegersOutsideTheRangeOrTheTypeFallBack) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"10000", 10000}, {"-5", -5},       {"2147483647", 7},  {"2147483648", 7}, {"-2147483649", 7},
        {"9223372036854775808", 7}, {"1.5", 7}, {"12abc", 7}, {"nan", 7}, {"", 7}, {"100001", 7},
    };
    for (const auto& c : cases) {
        lines.clear();
        const CheckedIniReader r = reader(std::string("trafficWarningAlitude = ") + c.text + "\n");
        EXPECT_EQ(r.readInt("", "trafficWarningAlitude", -100, 100000, 7), c.expected) << c.text;
        EXPECT_EQ(lines.size(), c.expected == 7 ? 1u : 0u) << c.text;
    }
    // Flags take any integer; a missing key is the fallback without a word.
    const CheckedIniReader r = reader("a = -3\nb = 0\nc = yes\n");
    lines.clear();
    EXPECT_TRUE(r.readFlag("", "a", false));
    EXPECT_FALSE(r.readFlag("", "b", true));
    EXPECT_TRUE(r.readFlag("", "c", true));
    EXPECT_TRUE(r.readFlag("", "missing", true));
    EXPECT_EQ(r.readDouble("none", "missing", 0, 1, 0.5), 0.5);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(CheckedIniReaderTest, CountsWalkTheSectionsThatExist) {
    std::string sections;
    for (const char* name : {"P0", "P1", "P3", "P03", "P+4", "P-1", "Px", "P2147483648", "Q2"})
        sections += std::string("[") + name + "]\nPage = 0\n";
    const struct {
        const char* count;  // nullptr: the key is missing
        std::vector<int> numbers;
        int storedCount;
        bool reported;
    } cases[] = {
        {"4", {0, 1, 3}, 4, false},
        {"2", {0, 1}, 2, false},
        {"0", {}, 0, false},
        {nullptr, {}, 0, false},
        {"2147483647", {0, 1, 3}, 4, true},
        {"5", {0, 1, 3}, 4, true},
        {"-1", {0, 1, 3}, 4, true},
        {"nan", {0, 1, 3}, 4, true},
        {"", {0, 1, 3}, 4, true},
        {"12abc", {0, 1, 3}, 4, true},
    };
    for (const auto& c : cases) {
        lines.clear();
        const std::string general = c.count ? std::string("PanelCount = ") + c.count + "\n" : std::string();
        const CheckedIniReader::Sections found = reader(general + sections).readSections("PanelCount", "P", 0);
        EXPECT_EQ(found.numbers, c.numbers) << (c.count ? c.count : "missing");
        EXPECT_EQ(found.count, c.storedCount) << (c.count ? c.count : "missing");
        EXPECT_EQ(lines.size(), c.reported ? 1u : 0u) << (c.count ? c.count : "missing");
    }
    // Of more sections than the most that are read, the first are read and the rest reported; the count stays.
    lines.clear();
    const CheckedIniReader::Sections most = reader("PanelCount = 4\n" + sections).readSections("PanelCount", "P", 0, 2);
    EXPECT_EQ(most.numbers, (std::vector<int>{0, 1}));
    EXPECT_EQ(most.leftOut, 1);
    EXPECT_EQ(most.count, 4);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("stands for 3 P sections, more than the 2 that are read; the other 1 are left out"),
              std::string::npos)
        << lines[0];
    lines.clear();
    EXPECT_EQ(reader("PanelCount = 4\n" + sections).readSections("PanelCount", "P", 0, 3).leftOut, 0);
    EXPECT_TRUE(lines.empty());
    // Sensor sections start at 1: "SensorCount" 1 means none.
    const CheckedIniReader::Sections sensors = reader("SensorCount = 1\n[S0]\nFactoryIndex = 0\n").readSections("SensorCount", "S", 1);
    EXPECT_TRUE(sensors.numbers.empty());
    EXPECT_EQ(sensors.count, 1);
}

TEST_F(CheckedIniReaderTest, ARefusalIsOneLineWhateverTheValueHolds) {
    const CheckedIniReader r = reader("");
    file.set("P1", "Page", "1\n2\r" + std::string(200, '9'));
    lines.clear();
    EXPECT_EQ(r.readInt("P1", "Page", 0, 100, 0), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_EQ(lines[0].find('\r'), std::string::npos);
    EXPECT_LT(lines[0].size(), 200u);
}
