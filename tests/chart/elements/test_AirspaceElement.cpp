#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ChartElementTestSupport.h"
#include "chart/elements/AirspaceElement.h"
#include "util/IniFile.h"

using namespace charttest;

namespace {

AirspaceElement controlZone() {
    AirspaceElement a;
    a.excludes = false;
    a.topReference = AirspaceElement::FL;
    a.bottomReference = AirspaceElement::AGL;
    a.top = 9500;
    a.bottom = 1500;
    a.airspaceClass = "CTR";
    a.name = "Lindau CTR";
    a.remarks = std::string("Tower\x02t=7000", 12);
    a.vertices = {{11.5, 48.123456}, {11.75, 48.0}, {11.6, 47.9}};
    a.recalculateBoundingBox();
    return a;
}

std::string vertexBytes(const std::vector<ChartPosition>& vertices) {
    std::string s;
    for (const ChartPosition& p : vertices) s += f64(p.longitude) + f64(p.latitude);
    return s;
}

} // namespace

TEST(AirspaceElement, RecordsByteExact) {
    AirspaceElement odd = controlZone();
    odd.excludes = true;
    odd.topReference = static_cast<AirspaceElement::AltitudeReference>(7);
    odd.top = AirspaceElement::kUnlimited;
    odd.bottom = AirspaceElement::kUnlimited;
    odd.vertices.clear();
    const struct {
        const char* what;
        AirspaceElement element;
        std::string record;
    } cases[] = {
        {"default", AirspaceElement(),
         le32(0) + '\0' + '\1' + '\1' + le32(0) + le32(0) + str("") + str("") + str("") + le32(0)},
        {"control zone, longitude first", controlZone(),
         le32(0) + '\0' + '\2' + '\0' + le32(9500) + le32(1500) + str("CTR") + str("Lindau CTR") +
             str(std::string("Tower\x02t=7000", 12)) + le32(3) + vertexBytes(controlZone().vertices)},
        {"excluded, unlimited, odd reference kept", odd,
         le32(0) + '\1' + '\7' + '\0' + le32(0xFFF0BDC1u) + le32(0xFFF0BDC1u) + str("CTR") + str("Lindau CTR") +
             str(std::string("Tower\x02t=7000", 12)) + le32(0)},
    };
    for (const auto& c : cases) {
        const std::string record = recordOf(c.element);
        EXPECT_EQ(record, c.record) << c.what;
        EXPECT_EQ(recordType(record), IChartElement::AIRSPACE);
        AirspaceElement back = controlZone();
        ASSERT_TRUE(readPayload(back, record)) << c.what;
        EXPECT_EQ(recordOf(back), record) << c.what;
        EXPECT_EQ(back.bbAvail, c.element.vertices.size() > 1) << c.what << ": box recomputed on reading";
    }
    EXPECT_EQ(recordOf(AirspaceElement()).size(), 31u);
}

TEST(AirspaceElement, DamagedRecordsAreRefusedWithoutReadingPastThem) {
    const std::string head = std::string("\0\1\1", 3) + le32(0) + le32(0) + str("C") + str("") + str("");
    const struct {
        const char* what;
        std::string payload;
    } cases[] = {
        {"negative vertex count", head + le32(0xFFFFFFFFu) + vertexBytes({{1, 2}})},
        {"count beyond the bytes", head + le32(2) + vertexBytes({{1, 2}})},
        {"huge count", head + le32(0x7FFFFFFFu)},
        {"vertex cut short", head + le32(1) + vertexBytes({{1, 2}}).substr(0, 15)},
        {"no count", head},
        {"class length past the end", std::string("\0\1\1", 3) + le32(0) + le32(0) + le32(100) + "CTR"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        AirspaceElement a;
        unsigned offset = 0;
        EXPECT_FALSE(a.readFromBuffer(c.payload.data(), offset, static_cast<unsigned>(c.payload.size()))) << c.what;
        EXPECT_EQ(offset, 0u) << c.what;
    }
}

TEST(AirspaceElement, TwelveBitAltitudeCodeAtItsEdges) {
    const struct {
        double metres;
        uint16_t code;
    } encode[] = {
        {0.0, 216},
        {1500 * 0.3048, 413},
        {-500.0, 0},
        {-500.1, 0},
        {-999999 * 0.3048, 0},
        {9000.0, 4095},
        {9000.1, 4095},
        {1e9, 4095},
        {-500 + 9500.0 / 4095 * 0.6, 1},
        {-500 + 9500.0 / 4095 * 0.4, 0},
        {std::numeric_limits<double>::infinity(), 4095},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::nan(""), 0},
    };
    for (const auto& c : encode) EXPECT_EQ(encode12BitAltitude(c.metres), c.code) << c.metres;

    EXPECT_DOUBLE_EQ(decode12BitAltitude(0), -500.0);
    EXPECT_DOUBLE_EQ(decode12BitAltitude(4095), 9000.0);
    EXPECT_NEAR(decode12BitAltitude(216), 1.1, 0.05);
    EXPECT_DOUBLE_EQ(decode12BitAltitude(0xF000 | 216), decode12BitAltitude(216)) << "only the low 12 bits count";
    for (double metres = -500; metres <= 9000; metres += 13.7)
        EXPECT_NEAR(decode12BitAltitude(encode12BitAltitude(metres)), metres, 9500.0 / 4095 / 2 + 1e-9);
}

TEST(AirspaceElement, StaticDataCarriesClassIndexAndFloor) {
    AirspaceElement pattern;
    pattern.airspaceClass = "TP";
    pattern.bottom = 1500;
    EXPECT_EQ(staticDataOf(pattern), std::string("\x00\x9D\xB1", 3));

    const struct {
        const char* word;
        int index;
    } classes[] = {
        {"", 0},    {"AMA", 1}, {"PROTECT", 2}, {"FIR", 3}, {"O", 4},    {"DO", 5},   {"OTHER", 6}, {"UIR", 7},
        {"E", 8},   {"G", 9},   {"CTA", 10},    {"TP", 11}, {"RAS", 12}, {"TRA", 13}, {"TSA", 14},  {"C", 0},
        {"CTR", 0}, {"D", 0},   {"tp", 0},      {"TP ", 0}, {"RA", 0},   {"TSAX", 0},
    };
    for (const auto& c : classes) {
        AirspaceElement a;
        a.airspaceClass = c.word;
        a.bottom = AirspaceElement::kUnlimited;
        const std::string bytes = staticDataOf(a);
        EXPECT_EQ(bytes, std::string({0, 0, static_cast<char>(c.index << 4)})) << c.word;
        EXPECT_EQ(readStaticAirspaceClass(bytes.data()), c.index) << c.word;
        EXPECT_EQ(a.airspaceClass, c.word) << "the element keeps its word";
    }
    EXPECT_EQ(readStaticAirspaceClass("\x00\xFF\xFF"), 0) << "the all-ones class reads as 0";
    EXPECT_EQ(readStaticAirspaceClass("\x00\xFF\xEF"), 14);

    for (int32_t feet : {0, 1, -1, 1500, 4500, 29527, 29528, 50000, -2000, AirspaceElement::kUnlimited}) {
        AirspaceElement a;
        a.airspaceClass = "E";
        a.bottom = feet;
        const std::string bytes = staticDataOf(a);
        const uint16_t word = static_cast<uint8_t>(bytes[1]) | static_cast<uint8_t>(bytes[2]) << 8;
        EXPECT_EQ(word & 0xFFF, encode12BitAltitude(feet * 0.3048)) << feet;
        EXPECT_EQ(word >> 12, 8) << feet;
        const double metres = std::min(9000.0, std::max(-500.0, feet * 0.3048));
        EXPECT_NEAR(decode12BitAltitude(word), metres, 9500.0 / 4095) << feet << ": within one code step";
    }
}

TEST(AirspaceElement, IniForm) {
    AirspaceElement a = controlZone();
    a.remarks = "Tower";
    AirspaceElement back;
    expectIniForm(a,
                  "Bot = 1500\nClass = CTR\nRem = Tower\nTop = 9500\nType = AIRSPACE\nVCount = 3\nexcludes = 0\n"
                  "mslReferenceBottom = 0\nmslReferenceTop = 2\nname = Lindau\\ CTR\n\n"
                  "[0]\nLat = 48.1235\nLong = 11.5\n\n[1]\nLat = 48\nLong = 11.75\n\n[2]\nLat = 47.9\nLong = 11.6\n\n",
                  back, false);
    EXPECT_EQ(back.vertices.size(), 3u);
    EXPECT_DOUBLE_EQ(back.vertices[0].latitude, 48.1235) << "six significant digits";
    EXPECT_TRUE(back.bbAvail) << "box recomputed";
    EXPECT_EQ(back.name, "Lindau CTR");
    EXPECT_EQ(back.topReference, AirspaceElement::FL);
    EXPECT_EQ(back.bottomReference, AirspaceElement::AGL);
}

TEST(AirspaceElement, IniValuesOfAnyForm) {
    const struct {
        const char* what;
        const char* text;
        size_t vertices;
        int reference;
        bool excludes;
    } cases[] = {
        {"nothing", "", 0, 0, false},
        {"vertex sections missing", "VCount = 2\n", 2, 0, false},
        {"negative count", "VCount = -3\n[0]\nLat = 1\n", 0, 0, false},
        {"absurd count", "VCount = 1000001\n", 0, 0, false},
        {"count read", "VCount = 3\n", 3, 0, false},
        {"reference outside 0 to 2 kept", "mslReferenceTop = 9\nmslReferenceBottom = 9\nexcludes = 2\n", 0, 9, true},
        {"reference cut to a byte", "mslReferenceTop = 258\nmslReferenceBottom = 258\nexcludes = x\n", 0, 2, false},
    };
    for (const auto& c : cases) {
        IniFile ini;
        ini.setFromString(c.text);
        AirspaceElement a = controlZone();
        a.setFromIni(&ini);
        EXPECT_EQ(a.vertices.size(), c.vertices) << c.what;
        EXPECT_EQ(a.topReference, c.reference) << c.what;
        EXPECT_EQ(a.bottomReference, c.reference) << c.what;
        EXPECT_EQ(a.excludes, c.excludes) << c.what;
        EXPECT_EQ(a.airspaceClass, "") << c.what << ": no defaults restored, missing is empty";
        EXPECT_EQ(a.top, 0) << c.what;
        for (const ChartPosition& p : a.vertices) EXPECT_EQ(p.longitude, 0.0) << c.what;
        IniFile again;
        a.writeToIni(&again);
        EXPECT_EQ(again.get("", "mslReferenceTop"), std::to_string(c.reference)) << c.what << ": kept as read";
    }
}

TEST(AirspaceElement, BoxAreaAndPointsForNoneOneAndSeveralVertices) {
    AirspaceElement none;
    none.recalculateBoundingBox();
    EXPECT_FALSE(none.bbAvail);
    EXPECT_EQ(none.bbArea, 0.0);
    EXPECT_EQ(none.getPosition().longitude, 0.0);
    EXPECT_EQ(none.getPosition().latitude, 0.0);
    EXPECT_EQ(none.getAreaDefiningPointCount(), 0);

    AirspaceElement one;
    one.vertices = {{8.5, 47.5}};
    one.recalculateBoundingBox();
    EXPECT_FALSE(one.bbAvail);
    EXPECT_EQ(one.bbArea, 0.0);
    EXPECT_EQ(one.bbNorthWest.longitude, 8.5);
    EXPECT_EQ(one.bbSouthEast.latitude, 47.5);
    EXPECT_EQ(one.getPosition().longitude, 8.5);

    AirspaceElement square; // about 7.5 km east-west by 11.1 km north-south
    square.vertices = {{8.0, 47.0}, {8.1, 47.0}, {8.1, 47.1}, {8.0, 47.1}, {8.05, 46.95}};
    square.recalculateBoundingBox();
    EXPECT_TRUE(square.bbAvail);
    EXPECT_EQ(square.bbNorthWest.longitude, 8.0);
    EXPECT_EQ(square.bbNorthWest.latitude, 47.1);
    EXPECT_EQ(square.bbSouthEast.longitude, 8.1);
    EXPECT_EQ(square.bbSouthEast.latitude, 46.95);
    EXPECT_NEAR(square.bbArea, 7.6e3 * 16.7e3, 0.03 * 7.6e3 * 16.7e3);
    EXPECT_EQ(square.getAreaDefiningPointCount(), 5);
    EXPECT_EQ(square.getAreaDefiningPoint(4).latitude, 46.95);
    EXPECT_EQ(square.getAreaDefiningPoint(5).longitude, 0.0) << "outside the list";
    EXPECT_EQ(square.getAreaDefiningPoint(-1).longitude, 0.0);

    square.setDefaults();
    EXPECT_FALSE(square.bbAvail);
    EXPECT_EQ(square.bbArea, 0.0);
    EXPECT_EQ(square.vertices.size(), 5u) << "the vertices stay";
    EXPECT_EQ(square.getTrieInsertionNameCount(), 0);
    EXPECT_EQ(square.getType(), IChartElement::AIRSPACE);
}

TEST(AirspaceElement, LocalTypeOfRegulatedAirspaces) {
    const struct {
        std::string text;
        std::string type;
    } cases[] = {
        {"Glider area GLD", "GLD"},
        {"Parachute jumping PJE", "PJE"},
        {"A B", "B"},
        {"AB ", ""},
        {"ab c ", "c "},
        {"", ""},
        {"X", ""},
        {" X", "X"},
        {"ThisNameHasNoBlankInItsLastTwentyChars", ""},
        {"Area 12345678901234567890", ""},
        {"Area 1234567890123456789", "1234567890123456789"},
        {"Zone one two", "two"},
    };
    for (const auto& c : cases) EXPECT_EQ(extractRASLocalType(c.text), c.type) << '"' << c.text << '"';
}
