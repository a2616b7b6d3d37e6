#include <gtest/gtest.h>

#include <ostream>

#include "ChartElementTestSupport.h"
#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"
#include "chart/elements/IChartElement.h"
#include "util/IniFile.h"

using namespace charttest;

namespace {

// A sub-record of the test kind: i16 code, then a label.
struct Entry {
    static constexpr unsigned kMinPackedSize = 6;
    int16_t code = 0;
    std::string label;

    bool read(const char* buffer, unsigned& offset, unsigned length) {
        return readFields(buffer, offset, length, [this](PackedReader& in) {
            code = in.i16();
            in.string(label);
        });
    }
    void write(PackedWriter& out) const {
        out.i16(code);
        out.string(label);
    }
};

// The smallest kind: a title and a list, overriding only what has no default.
class ListKind : public IChartElement {
public:
    explicit ListKind(Type type = WAYPOINT) : type(type) {}

    void write(std::ostream& out) const override {
        writeRecord(out, type, [this](PackedWriter& w) {
            w.string(title);
            writeObjectVector(w, entries);
        });
    }
    bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) override {
        unsigned at = offset;
        if (!readUnalignedString(title, buffer, at, length)) return false;
        if (!readUnalignedObjectVector(entries, buffer, at, length)) return false;
        offset = at;
        return true;
    }
    void setFromIni(IniFile* ini) override { title = readIniText(ini, "Title"); }
    void writeToIni(IniFile* ini) const override {
        writeIniText(ini, "Title", title);
        writeIniText(ini, "Type", elementTypeName(type));
    }
    void setDefaults() override { *this = ListKind(type); }
    ChartPosition getPosition() const override { return {}; }
    std::string getRemarks() const override { return {}; }
    Type getType() const override { return type; }
    std::string createDescriptionString() const override { return iniText(); }
    std::string getIndicatedLabel(bool, const units::UnitConverter*) const override { return title; }
    int getTrieInsertionNameCount() const override { return 0; }
    std::string getTrieInsertionName(int) const override { return {}; }
    int getAreaDefiningPointCount() const override { return 0; }
    ChartPosition getAreaDefiningPoint(int) const override { return {}; }
    void writeStaticData(char* bytes) const override { writeTypeStaticData(bytes); }

    Type type;
    std::string title;
    std::vector<Entry> entries;
};

}  // namespace

TEST(IChartElement, DefaultSlotsOfAKindThatKeepsThem) {
    ListKind element;
    element.title = "Fix";
    ListKind other;

    EXPECT_EQ(element.getAccuracy(), 0);
    EXPECT_FALSE(element.equals(&other));
    EXPECT_FALSE(element.equals(&element)) << "no kind is the same object without saying so";
    element.merge(&other);
    EXPECT_EQ(element.title, "Fix") << "the default merge changes nothing";
    EXPECT_TRUE(element.isLowAltitudeRelevant());
    EXPECT_TRUE(element.isHighAltitudeRelevant());
    EXPECT_TRUE(element.getComFrequencies().empty());
    EXPECT_TRUE(element.getNavFrequencies().empty());

    const units::UnitConverter converter = feet();
    const std::string noInformation = element.createHTI(&converter);
    EXPECT_EQ(noInformation, "\\S0\\0\\0\\0\\1\\\\T\"n/A\"\\n\\n");
    EXPECT_EQ(noInformation.size(), 23u);

    testing::internal::CaptureStdout();
    element.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Title = Fix\nType = WAYPOINT\n\n");
    EXPECT_EQ(element.createDescriptionString(), "Title = Fix\nType = WAYPOINT\n\n");
}

TEST(IChartElement, TypeWordsByNumber) {
    const char* const words[] = {"AIRSPACE", "AIRWAY_SEGMENT", "OBSTRUCTION", "WAYPOINT",       "MARK", "NDB",
                                 "VOR",      "AIRPORT",        "GROUNDGEOMETRY", "POI", "INVALID"};
    for (int type = 0; type <= 10; ++type) EXPECT_STREQ(elementTypeName(type), words[type]) << type;
    for (int outside : {-1, 11, 64, 1 << 30}) EXPECT_STREQ(elementTypeName(outside), "INVALID") << outside;
    EXPECT_EQ(IChartElement::MARK, 4);
    EXPECT_EQ(IChartElement::POI, 9);
}

TEST(IChartElement, StaticDataOfAKindThatAddsNothingIsItsTypeAlone) {
    for (int type = 0; type <= IChartElement::INVALID; ++type) {
        const std::string bytes = staticDataOf(ListKind(static_cast<IChartElement::Type>(type)));
        EXPECT_EQ(bytes, std::string({static_cast<char>(type), 0, 0})) << type;
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]) & 0xC0u, 0u);
    }
}

TEST(IChartElement, EmptyStringAndEmptyListAreFourZeroBytesEach) {
    ListKind element;
    const std::string record = recordOf(element);
    EXPECT_EQ(record, le32(3) + std::string(8, '\0'));

    ListKind filled;
    filled.title = "old";
    filled.entries = {{1, "a"}, {2, "b"}};
    ASSERT_TRUE(readPayload(filled, record));
    EXPECT_TRUE(filled.title.empty());
    EXPECT_TRUE(filled.entries.empty()) << "a count of 0 empties the list";
}

TEST(IChartElement, AListIsReplacedEntirelyAndFilledInFileOrder) {
    ListKind source;
    source.title = "Runways";
    source.entries = {{7, "seven"}, {-3, ""}};
    const std::string record = recordOf(source);
    EXPECT_EQ(record, le32(3) + str("Runways") + le32(2) + le16(7) + str("seven") + le16(0xFFFD) + str(""));

    ListKind target;
    target.entries = {{1, "x"}, {2, "y"}, {3, "z"}};
    ASSERT_TRUE(readPayload(target, record));
    ASSERT_EQ(target.entries.size(), 2u);
    EXPECT_EQ(target.entries[0].code, 7);
    EXPECT_EQ(target.entries[0].label, "seven");
    EXPECT_EQ(target.entries[1].code, -3);
    EXPECT_EQ(target.entries[1].label, "");
    EXPECT_EQ(recordOf(target), record);
}

TEST(ChartRecord, StringReaderStaysInsideTheBuffer) {
    struct Case {
        const char* what;
        std::string buffer;
        unsigned start;
        bool ok;
        std::string text;
        unsigned end;
    };
    const Case cases[] = {
        {"empty string", le32(0), 0, true, "", 4},
        {"text then more", le32(3) + "abcZ", 0, true, "abc", 7},
        {"at an offset", "xx" + le32(2) + "hi", 2, true, "hi", 8},
        {"count runs past the end", le32(4) + "abc", 0, false, "keep", 0},
        {"count of 4 GiB", le32(0xFFFFFFFFu) + "abc", 0, false, "keep", 0},
        {"count itself cut", std::string(3, '\0'), 0, false, "keep", 0},
        {"offset beyond the end", le32(0), 9, false, "keep", 9},
    };
    for (const Case& c : cases) {
        std::string target = "keep";
        unsigned offset = c.start;
        EXPECT_EQ(readUnalignedString(target, c.buffer.data(), offset, static_cast<unsigned>(c.buffer.size())), c.ok)
            << c.what;
        EXPECT_EQ(target, c.text) << c.what;
        EXPECT_EQ(offset, c.end) << c.what;
    }
}

TEST(ChartRecord, ListCountPromisingMoreThanTheRecordHoldsIsRefusedUnallocated) {
    // Each entry takes at least 6 bytes: 2 entries need 12 behind the count.
    const std::string twoEntries = le32(2) + le16(1) + str("") + le16(2) + str("");
    const struct {
        const char* what;
        std::string buffer;
    } refused[] = {
        {"count of 4 billion", le32(0xFFFFFFFFu) + std::string(64, '\0')},
        {"one entry more than the bytes hold", le32(3) + twoEntries.substr(4)},
        {"last entry cut", twoEntries.substr(0, twoEntries.size() - 1)},
        {"entry string runs past the end", le32(1) + le16(1) + le32(100) + "ab"},
    };
    for (const auto& c : refused) {
        std::vector<Entry> target = {{9, "kept"}};
        unsigned offset = 0;
        EXPECT_FALSE(readUnalignedObjectVector(target, c.buffer.data(), offset, static_cast<unsigned>(c.buffer.size())))
            << c.what;
        EXPECT_EQ(offset, 0u) << c.what;
        ASSERT_EQ(target.size(), 1u) << c.what;
        EXPECT_EQ(target[0].label, "kept") << c.what;
    }
    std::vector<Entry> target;
    unsigned offset = 0;
    EXPECT_TRUE(readUnalignedObjectVector(target, twoEntries.data(), offset, static_cast<unsigned>(twoEntries.size())));
    EXPECT_EQ(offset, twoEntries.size());
    EXPECT_EQ(target.size(), 2u);
}
