#include <gtest/gtest.h>

#include "ChartElementTestSupport.h"
#include "chart/elements/MarkElement.h"
#include "chart/elements/NDBElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_NavaidElements {

using namespace charttest;

namespace {

const std::string kNoDescription = "\\T\"No detailed description available.\"\\n";
const std::string kSep = ";          ";

std::string heading(const std::string& text) { return "\\S1\\0\\135\\255\\0\\\\T\"" + text + "\"\\n\\n"; }

VORElement filledVor() {
    VORElement v;
    v.position = {8.123456, 47.2580555};
    v.mhz = 113;
    v.khz = 900;
    v.ident = "ABC";
    v.name = "Example";
    v.fss = "Zurich Info" + kSep + "Geneva Info";
    v.remarks = "Test";
    v.vorType = VORElement::KIND_VORTAC;
    v.tacan = "86X";
    v.lowAltUsage = true;
    v.usedByAirways = true;
    v.magneticVariation = 3.5f;
    return v;
}

// The position `metres` due east of `p`.
ChartPosition east(const ChartPosition& p, double metres) { return Vector3df642ChartPosition(p, {metres, 0, 0}); }

}  // namespace

TEST(VORElement, Records) {
    const std::string defaultRecord = le32(6) + f64(0) + f64(0) + le32(0) + le32(0) + str("0000") + str("unnamed") +
                                      str("") + str("") + le32(0) + str("") + '\0' + '\0' + '\0' + f32(-2000.0f);
    EXPECT_EQ(recordOf(VORElement()), defaultRecord);
    EXPECT_EQ(defaultRecord.size(), 70u);

    const VORElement v = filledVor();
    const std::string record = recordOf(v);
    EXPECT_EQ(record, le32(6) + f64(47.2580555) + f64(8.123456) + le32(113) + le32(900) + str("ABC") +
                          str("Example") + str(v.fss) + str("Test") + le32(1) + str("86X") + '\0' + '\1' + '\1' +
                          f32(3.5f));
    VORElement back;
    ASSERT_TRUE(readPayload(back, record));
    EXPECT_EQ(recordOf(back), record);
    for (size_t cut = 0; cut < record.size() - 4; ++cut) {
        VORElement shortRead;
        unsigned offset = 0;
        EXPECT_FALSE(shortRead.readFromBuffer(record.data() + 4, offset, static_cast<unsigned>(cut))) << cut;
        EXPECT_EQ(offset, 0u);
    }
}

TEST(VORElement, IniFormAndKindWords) {
    const VORElement v = filledVor();
    VORElement back;
    expectIniForm(v,
                  "FSS = Zurich\\ Info\\;\\ \\ \\ \\ \\ \\ \\ \\ \\ \\ Geneva\\ Info\nIdent = ABC\nKHZ = 900\nLat = 47.2581\n"
                  "Long = 8.12346\nMHZ = 113\nName = Example\nRem = Test\nTacan = 86X\nType = VOR\nVORType = VORTAC\n"
                  "highAltUsage = 0\nlowAltUsage = 1\nmagneticVariation = 3.5\nusedByAirways = 1\n\n",
                  back);
    EXPECT_DOUBLE_EQ(back.position.longitude, 8.12346);

    const struct {
        const char* word;
        int32_t kind;
    } kinds[] = {{"VOR", 0}, {"VORTAC", 1}, {"VORDME", 2}, {"TACAN", 3}, {"vortac", 0}, {"", 0}, {"NDB", 0}};
    for (const auto& k : kinds) {
        IniFile ini;
        ini.set("", "VORType", k.word);
        VORElement read;
        read.setFromIni(&ini);
        EXPECT_EQ(read.vorType, k.kind) << k.word;
    }
    // Not reset to the defaults: no name is empty, no variation is 0 degrees.
    IniFile empty;
    VORElement read = filledVor();
    read.setFromIni(&empty);
    EXPECT_EQ(read.name, "");
    EXPECT_EQ(read.magneticVariation, 0.0f);
    EXPECT_EQ(read.ident, "");

    VORElement odd;
    odd.vorType = 7;
    IniFile ini;
    odd.writeToIni(&ini);
    EXPECT_EQ(ini.get("", "VORType"), "VOR");
    EXPECT_EQ(odd.getIndicatedLabel(true, nullptr), "0000 - unnamed - VOR");
    EXPECT_TRUE(odd.getNavFrequencies().empty());
    EXPECT_STREQ(VORElement::vorTypeName(7), L"VOR");
    EXPECT_STREQ(VORElement::vorTypeName(-1), L"VOR");
    EXPECT_STREQ(VORElement::vorTypeName(3), L"TACAN");
}

TEST(VORElement, LabelsSearchNamesFrequencies) {
    VORElement v = filledVor();
    EXPECT_EQ(v.getIndicatedLabel(false, nullptr), "ABC");
    EXPECT_EQ(v.getIndicatedLabel(true, nullptr), "ABC - Example - VORTAC");
    ASSERT_EQ(v.getTrieInsertionNameCount(), 2);
    EXPECT_EQ(v.getTrieInsertionName(0), "ABC");
    EXPECT_EQ(v.getTrieInsertionName(1), "Example");
    EXPECT_EQ(v.getTrieInsertionName(5), "Example");

    const struct {
        int32_t kind;
        std::vector<std::string> names;
    } cases[] = {{0, {"VOR"}}, {1, {"TACAN: 86X", "VOR"}}, {2, {"VOR"}}, {3, {"TACAN: 86X"}}};
    for (const auto& c : cases) {
        v.vorType = c.kind;
        const FrequencyMap map = v.getNavFrequencies();
        std::vector<std::string> names;
        for (const auto& e : map) {
            names.push_back(e.first);
            ASSERT_EQ(e.second.size(), 1u);
            EXPECT_EQ(e.second[0], e.first == "VOR" ? (Frequency{113, 900}) : (Frequency{0, 0}));
        }
        EXPECT_EQ(names, c.names) << c.kind;
    }
    EXPECT_TRUE(v.getComFrequencies().empty());

    const VORElement d;
    EXPECT_EQ(d.getIndicatedLabel(true, nullptr), "0000 - unnamed - VOR");
    EXPECT_EQ(d.getNavFrequencies().at("VOR").at(0), (Frequency{0, 0}));
    EXPECT_EQ(staticDataOf(d), std::string("\x06\0\0", 3));
    EXPECT_EQ(staticDataOf(filledVor()), std::string("\x06\x06\0", 3));
}

TEST(VORElement, InformationText) {
    VORElement v = filledVor();
    EXPECT_EQ(VORElement().createHTI(nullptr), "\\R" + kNoDescription + "\\\\T\"\"\\n\\n");
    EXPECT_EQ(v.createHTI(nullptr), "\\R\\T\"Tacan channel: 86X\"\\n\\" + heading("FSS:") +
                                        "\\\\T\"Zurich Info\nGeneva Info\"\\n\\\\T\"\"\\n\\" + heading("Remarks:") +
                                        "\\\\T\"Test\"\\n\\n");
    v.tacan.clear();
    v.fss.clear();
    v.remarks = "A" + kSep + "B\\nC \"q\"";
    EXPECT_EQ(v.createHTI(nullptr), "\\R\\T\"\"\\n\\" + heading("Remarks:") + "\\\\T\"A\nB\nC \\\"q\\\"\\\"\"\\n\\n");
    EXPECT_EQ(decodeHTITexts(v.createHTI(nullptr)).texts.back(), "A\nB\nC \"q\"");
}

TEST(VORElement, EqualsAndMerge) {
    VORElement a = filledVor();
    VORElement b = filledVor();
    b.position = east(a.position, 2999);
    EXPECT_TRUE(a.equals(&b));
    b.position = east(a.position, 3000.5);
    EXPECT_FALSE(a.equals(&b));
    b.position = a.position;
    b.ident = "abc";
    EXPECT_FALSE(a.equals(&b));
    MarkElement mark;
    EXPECT_FALSE(a.equals(&mark));
    a.merge(&mark);
    EXPECT_EQ(recordOf(a), recordOf(filledVor()));

    // Frequency: taken only when unknown here.
    VORElement known = filledVor(), unknown = filledVor();
    unknown.mhz = 0;
    unknown.khz = 0;
    VORElement k2 = known;
    k2.merge(&unknown);
    EXPECT_EQ(k2.mhz * 1000 + k2.khz, 113900);
    unknown.merge(&known);
    EXPECT_EQ(unknown.mhz * 1000 + unknown.khz, 113900);

    // Texts.
    const struct {
        const char* mine;
        const char* other;
        const char* result;
    } texts[] = {{"B", "A", "B A"}, {"", "A", " A"}, {"A", "", "A "}, {"A", "A", "A"}};
    for (const auto& t : texts) {
        VORElement x, y;
        x.remarks = x.fss = t.mine;
        y.remarks = y.fss = t.other;
        x.merge(&y);
        EXPECT_EQ(x.remarks, t.result);
        EXPECT_EQ(x.fss, t.result);
    }

    // Kinds.
    const int32_t table[4][4] = {{0, 1, 2, 1}, {1, 1, 1, 1}, {2, 1, 2, 1}, {1, 1, 1, 3}};
    for (int32_t mine = 0; mine < 4; ++mine)
        for (int32_t other = 0; other < 4; ++other) {
            VORElement x, y;
            x.vorType = mine;
            y.vorType = other;
            x.merge(&y);
            EXPECT_EQ(x.vorType, table[mine][other]) << mine << " " << other;
        }

    // Name, TACAN channel, flags, variation; ident and position stay.
    VORElement x, y = filledVor();
    x.ident = "XYZ";
    x.highAltUsage = true;
    x.merge(&y);
    EXPECT_EQ(x.name, "Example");
    EXPECT_EQ(x.tacan, "86X");
    EXPECT_TRUE(x.highAltUsage && x.lowAltUsage && x.usedByAirways);
    EXPECT_EQ(x.magneticVariation, 3.5f);
    EXPECT_EQ(x.ident, "XYZ");
    EXPECT_EQ(x.position.latitude, 0.0);
    VORElement keeps = filledVor(), unknownVariation;
    keeps.merge(&unknownVariation);
    EXPECT_EQ(keeps.magneticVariation, 3.5f);
    EXPECT_EQ(keeps.name, "Example");
    VORElement both, bothOther;
    both.merge(&bothOther);
    EXPECT_EQ(both.magneticVariation, -2000.0f);
}

TEST(NDBElement, RecordsIniLabelsAndFrequencies) {
    const std::string defaultRecord = le32(5) + f64(0) + f64(0) + le32(0) + str("0000") + str("unnamed") + str("") +
                                      '\0' + '\0' + '\0' + f32(-2000.0f);
    EXPECT_EQ(recordOf(NDBElement()), defaultRecord);
    EXPECT_EQ(defaultRecord.size(), 54u);

    NDBElement n;
    n.position = {-122.309722, 47.5};
    n.freq = 375;
    n.ident = "XY";
    n.name = "Example";
    n.remarks = "r";
    n.highAltUsage = true;
    n.magneticVariation = 2.0f;
    const std::string record = recordOf(n);
    EXPECT_EQ(record, le32(5) + f64(47.5) + f64(-122.309722) + le32(375) + str("XY") + str("Example") + str("r") +
                          '\1' + '\0' + '\0' + f32(2.0f));
    NDBElement back;
    ASSERT_TRUE(readPayload(back, record));
    EXPECT_EQ(recordOf(back), record);

    NDBElement fromIni;
    expectIniForm(n,
                  "Freq = 375\nIdent = XY\nLat = 47.5\nLong = -122.31\nName = Example\nRem = r\nType = NDB\n"
                  "highAltUsage = 1\nlowAltUsage = 0\nmagneticVariation = 2\nusedByAirways = 0\n\n",
                  fromIni);

    EXPECT_EQ(n.getIndicatedLabel(false, nullptr), "XY");
    EXPECT_EQ(n.getIndicatedLabel(true, nullptr), "XY - Example - NDB");
    EXPECT_EQ(NDBElement().getIndicatedLabel(true, nullptr), "0000 - unnamed - NDB");
    ASSERT_EQ(n.getTrieInsertionNameCount(), 2);
    EXPECT_EQ(n.getTrieInsertionName(0), "XY");
    EXPECT_EQ(n.getTrieInsertionName(1), "Example");
    const FrequencyMap map = n.getNavFrequencies();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, "NDB: 375 khz");
    EXPECT_EQ(map.begin()->second, (std::vector<Frequency>{Frequency{0, 0}}));
    EXPECT_EQ(NDBElement().getNavFrequencies().begin()->first, "NDB: 0 khz");
    EXPECT_EQ(staticDataOf(n), std::string("\x05\x01\0", 3));

    for (const auto& c : std::vector<std::pair<int32_t, std::string>>{{5, "005"}, {75, "075"}, {375, "375"}, {1234, "1234"}, {-1, "-01"}}) {
        NDBElement f;
        f.freq = c.first;
        EXPECT_EQ(f.getFormattedFrequency(), c.second);
    }
    EXPECT_EQ(NDBElement().createHTI(nullptr), kNoDescription);
    EXPECT_EQ(n.createHTI(nullptr), "\\R" + heading("Remarks:") + "\\\\T\"r\"\\n\\n");

    IniFile noFreq;
    NDBElement zero = n;
    zero.setFromIni(&noFreq);
    EXPECT_EQ(zero.freq, 0);
    EXPECT_FALSE(zero.hasKnownFrequency());
}

TEST(NDBElement, EqualsAndMerge) {
    NDBElement a, b;
    a.ident = b.ident = "XY";
    a.position = {8, 47};
    b.position = east(a.position, 2999);
    EXPECT_TRUE(a.equals(&b));
    b.position = east(a.position, 3001);
    EXPECT_FALSE(a.equals(&b));
    VORElement vor;
    vor.ident = "XY";
    vor.position = a.position;
    EXPECT_FALSE(a.equals(&vor));

    NDBElement on375, unknown;
    on375.freq = 375;
    unknown.freq = -1;
    NDBElement keep = on375;
    keep.merge(&unknown);
    EXPECT_EQ(keep.freq, 375);
    unknown.merge(&on375);
    EXPECT_EQ(unknown.freq, 375);

    NDBElement unnamed, example, empty;
    example.name = "Example";
    empty.name = "";
    unnamed.merge(&example);
    EXPECT_EQ(unnamed.name, "unnamed");
    empty.merge(&example);
    EXPECT_EQ(empty.name, "Example");

    NDBElement variation, unknownVariation;
    variation.magneticVariation = 2.0f;
    NDBElement v2 = variation;
    v2.merge(&unknownVariation);
    EXPECT_EQ(v2.magneticVariation, 2.0f);
    unknownVariation.merge(&variation);
    EXPECT_EQ(unknownVariation.magneticVariation, 2.0f);

    NDBElement r1, r2;
    r1.remarks = "B";
    r2.remarks = "A";
    r2.lowAltUsage = true;
    r1.merge(&r2);
    EXPECT_EQ(r1.remarks, "B A");
    EXPECT_TRUE(r1.lowAltUsage);
    r1.merge(&vor);
    EXPECT_EQ(r1.remarks, "B A");
}

TEST(WaypointElement, RecordsIniLabelsAndStaticData) {
    const std::string defaultRecord = le32(3) + f64(0) + f64(0) + str("0000") + str("") + '\0' + '\0' + '\0' + '\1' + '\0';
    EXPECT_EQ(recordOf(WaypointElement()), defaultRecord);
    EXPECT_EQ(defaultRecord.size(), 37u);

    WaypointElement w;
    w.position = {8.5, 47.25};
    w.ident = "DOGGY";
    w.remarks = "x";
    w.lowAltUsage = true;
    w.rp = true;
    const std::string record = recordOf(w);
    EXPECT_EQ(record, le32(3) + f64(47.25) + f64(8.5) + str("DOGGY") + str("x") + '\0' + '\1' + '\0' + '\1' + '\1');
    WaypointElement back;
    back.pub = false;
    ASSERT_TRUE(readPayload(back, record));
    EXPECT_EQ(recordOf(back), record);
    EXPECT_EQ(staticDataOf(w), std::string("\x03\x1A\0", 3));
    EXPECT_EQ(staticDataOf(WaypointElement()), std::string("\x03\x08\0", 3));

    WaypointElement fromIni;
    expectIniForm(w,
                  "Ident = DOGGY\nLat = 47.25\nLong = 8.5\nRem = x\nType = WAYPOINT\nhighAltUsage = 0\n"
                  "lowAltUsage = 1\npub = 1\nrp = 1\nusedByAirways = 0\n\n",
                  fromIni);

    const WaypointElement d;
    ASSERT_EQ(d.getTrieInsertionNameCount(), 1);
    EXPECT_EQ(d.getTrieInsertionName(0), "0000");
    EXPECT_EQ(d.getIndicatedLabel(true, nullptr), "0000 - Waypoint");
    EXPECT_EQ(d.getIndicatedLabel(false, nullptr), "0000");
    IniFile noPub;
    noPub.set("", "Ident", "SECRT");
    WaypointElement hidden;
    hidden.setFromIni(&noPub);
    EXPECT_EQ(hidden.getTrieInsertionNameCount(), 0);
    EXPECT_EQ(hidden.getIndicatedLabel(true, nullptr), "Waypoint (non public)");
    EXPECT_EQ(hidden.getIndicatedLabel(false, nullptr), "SECRT");
    EXPECT_TRUE(d.getNavFrequencies().empty());
    EXPECT_EQ(d.createHTI(nullptr).size(), 40u);
    EXPECT_EQ(d.createHTI(nullptr), kNoDescription);
    EXPECT_EQ(w.createHTI(nullptr), "\\R" + heading("Remarks:") + "\\\\T\"x\"\\n\\n");
}

TEST(WaypointElement, EqualsAndMerge) {
    WaypointElement a, b;
    a.position = b.position = {8, 47};
    EXPECT_TRUE(a.equals(&b));
    b.position = east(a.position, 3000.5);
    EXPECT_FALSE(a.equals(&b));

    const struct {
        const char* mine;
        const char* other;
        const char* result;
    } texts[] = {{"A", "B", "A\nB"}, {"", "B", "B"}, {"A", "", "A"}, {"A", "A", "A"}};
    for (const auto& t : texts) {
        WaypointElement x, y;
        x.remarks = t.mine;
        y.remarks = t.other;
        x.merge(&y);
        EXPECT_EQ(x.remarks, t.result);
    }
    WaypointElement unpublished, reporting;
    unpublished.pub = false;
    reporting.rp = true;
    reporting.pub = false;
    reporting.usedByAirways = true;
    unpublished.ident = "KEEP";
    unpublished.merge(&reporting);
    EXPECT_FALSE(unpublished.pub);
    EXPECT_TRUE(unpublished.rp);
    EXPECT_TRUE(unpublished.usedByAirways);
    EXPECT_EQ(unpublished.ident, "KEEP");
}

}  // namespace test_NavaidElements
