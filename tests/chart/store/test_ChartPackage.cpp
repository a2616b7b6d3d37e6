#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "ChartStoreTestSupport.h"

using namespace storetest;

namespace {

// Byte surgery on a built package's files.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
template <class T>
void patch(const std::string& path, size_t at, T value) {
    std::string bytes = readBytes(path);
    ASSERT_LE(at + sizeof(T), bytes.size()) << path;
    std::memcpy(&bytes[at], &value, sizeof(T));
    writeBytes(path, bytes);
}
void cut(const std::string& path, size_t size) {
    std::string bytes = readBytes(path);
    writeBytes(path, bytes.substr(0, std::min(size, bytes.size())));
}

constexpr size_t kHeader = 16;

// Where the last (largest) name's bytes start; every name here has 3 bytes ("P99").
uint32_t lastNameStart(const std::string& namesFile) {
    const std::string bytes = readBytes(namesFile);
    uint64_t count = 0;
    std::memcpy(&count, bytes.data() + 8, 8);
    return static_cast<uint32_t>(bytes.size() - kHeader - 12 * count - 3);
}
constexpr size_t kNode = 41;

std::string charttestRecord() {
    std::ostringstream out;
    waypoint("W", 1, 1).write(out);
    return out.str();
}

class ChartPackageTest : public TempHome {
protected:
    // "Bad" has enough points to split its tree; "Good" must open beside it.
    void buildBoth() {
        std::vector<WaypointElement> points;
        for (int i = 0; i < 300; ++i) points.push_back(waypoint("P" + std::to_string(i), 1 + i * 0.001, 1));
        addPackage("Bad", points);
        addPackage("Good", waypoint("OK", 5, 5));
        ASSERT_EQ(openStore()->getStaticElementCount(), 301);
    }

public:
    std::string bad(const char* name) const { return file("Bad", name); }
};

TEST_F(ChartPackageTest, DamagedIndexFilesRefuseThePackageWithOneLogLine) {
    const struct {
        const char* what;
        std::function<void(ChartPackageTest&)> damage;
        const char* reason;
    } cases[] = {
        {"missing names", [](ChartPackageTest& t) { fs::remove(t.bad("Names.dat")); }, "Names.dat is missing"},
        {"missing elements", [](ChartPackageTest& t) { fs::remove(t.bad("Elements.dat")); }, "Elements.dat is missing"},
        {"header cut off", [](ChartPackageTest& t) { cut(t.bad("ElementOffsets.dat"), 10); },
         "ElementOffsets.dat is cut off"},
        {"empty file", [](ChartPackageTest& t) { cut(t.bad("AreaLeafes.dat"), 0); }, "AreaLeafes.dat is cut off"},
        {"wrong magic", [](ChartPackageTest& t) { patch<uint32_t>(t.bad("AreaLeafes.dat"), 0, 0x12345678u); },
         "AreaLeafes.dat has a wrong magic"},
        {"newer version", [](ChartPackageTest& t) { patch<uint32_t>(t.bad("Names.dat"), 4, 3); },
         "Names.dat has version 3"},
        {"no version", [](ChartPackageTest& t) { patch<uint32_t>(t.bad("Names.dat"), 4, 0); },
         "Names.dat has version 0"},
        {"records cut off", [](ChartPackageTest& t) { cut(t.bad("AreaLeafesAcc.dat"), kHeader + kNode * 3 + 7); },
         "AreaLeafesAcc.dat: its count does not match its size"},
        {"count beyond size", [](ChartPackageTest& t) { patch<uint64_t>(t.bad("Names.dat"), 8, 1ull << 60); },
         "Names.dat: its count does not match its size"},
        {"offsets not increasing",
         [](ChartPackageTest& t) { patch<uint64_t>(t.bad("ElementOffsets.dat"), kHeader + 8 * 5, 1); },
         "offsets not increasing"},
        {"elements grown",
         [](ChartPackageTest& t) { writeBytes(t.bad("Elements.dat"), readBytes(t.bad("Elements.dat")) + "xx"); },
         "does not span Elements.dat"},
        {"child before parent",
         [](ChartPackageTest& t) { patch<uint32_t>(t.bad("AreaLeafesAcc.dat"), kHeader + 33, 0); },
         "a child not after its parent"},
        {"children past the end",
         [](ChartPackageTest& t) { patch<uint32_t>(t.bad("AreaLeafesAcc.dat"), kHeader + 37, 1000000); },
         "a child not after its parent"},
        {"child shared",
         [](ChartPackageTest& t) {
             patch<uint32_t>(t.bad("AreaLeafesAcc.dat"), kHeader + kNode + 33, 2);
             patch<uint8_t>(t.bad("AreaLeafesAcc.dat"), kHeader + kNode + 32, 0);
             patch<uint32_t>(t.bad("AreaLeafesAcc.dat"), kHeader + kNode + 37, 1);
         },
         "a child shared with another node"},
        {"leaf entries out of range",
         [](ChartPackageTest& t) { patch<uint32_t>(t.bad("AreaLeafesAcc.dat"), kHeader + kNode + 37, 1000000); },
         "entries out of range"},
        {"entry names no record", [](ChartPackageTest& t) { patch<uint32_t>(t.bad("AreaLeafes.dat"), kHeader, 300); },
         "names no record"},
        {"name record out of range", [](ChartPackageTest& t) { patch<uint32_t>(t.bad("Names.dat"), kHeader + 8, 999); },
         "Names.dat: entry 0 out of range"},
        {"name bytes out of range",
         [](ChartPackageTest& t) { patch<uint32_t>(t.bad("Names.dat"), kHeader + 4, 1000000); },
         "Names.dat: entry 0 out of range"},
        {"names out of order",
         [](ChartPackageTest& t) { patch<uint32_t>(t.bad("Names.dat"), kHeader, lastNameStart(t.bad("Names.dat"))); },
         "out of order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home + "/ChartData");
        fs::create_directories(home + "/ChartData");
        buildBoth();
        c.damage(*this);
        auto chart = openStore();
        const std::vector<std::string> lines = linesWith("Bad");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("skipped"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_EQ(chart->getStaticElementCount(), 1) << "the good package still opens";
        ASSERT_NE(chart->getChartElement(0), nullptr);
        EXPECT_EQ(chart->getChartElement(0)->getIndicatedLabel(false, nullptr), "OK");
    }
}

TEST_F(ChartPackageTest, ElementsThatDoNotWalkAreNotIndexed) {
    const std::string good = charttestRecord();
    const struct {
        const char* what;
        std::string records;
    } cases[] = {
        {"unknown type", std::string("\x0b\0\0\0", 4) + good},
        {"record cut off", good + good.substr(0, good.size() - 3)},
        {"type cut off", good + std::string("\x03\0", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home + "/ChartData");
        fs::create_directories(home + "/ChartData");
        addRawPackage("Bad", c.records);
        addPackage("Good", waypoint("OK", 5, 5));
        auto chart = openStore();
        const std::vector<std::string> lines = linesWith("Bad");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("skipped"), std::string::npos) << lines[0];
        EXPECT_EQ(chart->getStaticElementCount(), 1);
        EXPECT_FALSE(fs::exists(file("Bad", "ElementOffsets.dat")));
        // A later forced sync tries again and still refuses it, without a crash.
        chart->dirtyCheckAndSync(true);
        EXPECT_EQ(chart->getStaticElementCount(), 1);
    }
}

TEST_F(ChartPackageTest, RecordThatStopsReadingLogsOncePerPackage) {
    addPackage("A", waypoint("ONE", 1, 1), waypoint("TWO", 2, 2));
    openStore();
    // Same size, but the ident's length now runs past the record's end.
    patch<uint32_t>(file("A", "Elements.dat"), 4 + 16, 0x7FFFFFFFu);
    auto chart = openStore();
    EXPECT_EQ(chart->getStaticElementCount(), 2);
    EXPECT_EQ(chart->getChartElement(0), nullptr);
    EXPECT_EQ(chart->getChartElement(0), nullptr);
    ASSERT_NE(chart->getChartElement(1), nullptr);
    EXPECT_EQ(linesWith("does not read").size(), 1u);
}

} // namespace
