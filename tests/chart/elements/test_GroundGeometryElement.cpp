#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ChartElementTestSupport.h"
#include "chart/elements/GroundGeometryElement.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"

using namespace charttest;

namespace {

GroundGeometryElement taxiwayB() {
    GroundGeometryElement g;
    g.featureType = 1;
    g.geotype = GroundGeometryElement::SURFACE;
    g.altitude = 1417;
    g.additionalData = 0xABCD000000000064ull; // size value 100; the upper bits travel along
    g.maxWeight = 600;
    g.maxWeightPerTire = 150;
    g.vertices = {{11.786086, 48.35}, {11.79, 48.35}, {11.79, 48.352}};
    g.name = "B";
    g.description = "Closed at night";
    g.recalculateBoundingBox();
    return g;
}

std::string le64(uint64_t v) { return le32(static_cast<uint32_t>(v)) + le32(static_cast<uint32_t>(v >> 32)); }

} // namespace

TEST(GroundGeometryElement, RecordsByteExact) {
    GroundGeometryElement wide;
    wide.featureType = 300; // only the low 8 bits travel
    wide.geotype = -255;
    wide.altitude = -12;
    wide.maxWeight = 40000;
    const struct {
        const char* what;
        GroundGeometryElement element;
        std::string record;
        int32_t featureTypeBack, geotypeBack;
    } cases[] = {
        {"default", GroundGeometryElement(),
         le32(8) + '\x14' + '\0' + le16(32767) + le64(0) + le16(0) + le16(0) + le32(0) + str("") + str(""), 20, 0},
        {"taxiway", taxiwayB(),
         le32(8) + '\1' + '\1' + le16(1417) + le64(0xABCD000000000064ull) + le16(600) + le16(150) + le32(3) +
             f64(11.786086) + f64(48.35) + f64(11.79) + f64(48.35) + f64(11.79) + f64(48.352) + str("B") +
             str("Closed at night"),
         1, 1},
        {"low 8 bits of the type fields", wide,
         le32(8) + '\x2C' + '\x01' + le16(0xFFF4) + le64(0) + le16(40000) + le16(0) + le32(0) + str("") + str(""), 44,
         1},
    };
    for (const auto& c : cases) {
        const std::string record = recordOf(c.element);
        EXPECT_EQ(record, c.record) << c.what;
        EXPECT_EQ(record.size(),
                  32 + 16 * c.element.vertices.size() + c.element.name.size() + c.element.description.size())
            << c.what;
        GroundGeometryElement back = taxiwayB();
        ASSERT_TRUE(readPayload(back, record)) << c.what;
        EXPECT_EQ(back.featureType, c.featureTypeBack) << c.what << ": zero-extended";
        EXPECT_EQ(back.geotype, c.geotypeBack) << c.what;
        EXPECT_EQ(recordOf(back), record) << c.what;
        EXPECT_EQ(back.bbAvail, c.element.vertices.size() > 1) << c.what;
    }

    const std::string payload = recordOf(taxiwayB()).substr(4);
    std::string countTooLarge = payload;
    countTooLarge[16] = 4;
    std::string countHuge = payload;
    countHuge[19] = '\x7F';
    for (const std::string& bad :
         {countTooLarge, countHuge, payload.substr(0, payload.size() - 1), payload.substr(0, 20), std::string()}) {
        GroundGeometryElement g;
        unsigned offset = 0;
        EXPECT_FALSE(g.readFromBuffer(bad.data(), offset, static_cast<unsigned>(bad.size()))) << bad.size();
        EXPECT_EQ(offset, 0u);
    }
}

TEST(GroundGeometryElement, IniFormAndItsClamping) {
    GroundGeometryElement g = taxiwayB();
    GroundGeometryElement back;
    IniFile ini;
    g.writeToIni(&ini);
    EXPECT_EQ(ini.toString(),
              "additionalData = 12379550950711361636\naltitude = 1417\ndescription = Closed\\ at\\ night\ngeotype = 1\n"
              "maxWeight = 600\nmaxWeightPerTire = 150\nname = B\nposCount = 3\ntype = 1\n\n"
              "[p0]\nLat = 48.35\nLong = 11.7861\n\n[p1]\nLat = 48.35\nLong = 11.79\n\n"
              "[p2]\nLat = 48.352\nLong = 11.79\n\n");
    EXPECT_FALSE(ini.isAvailable("", "Type")) << "the chart store adds it";
    back.setFromIni(&ini);
    EXPECT_DOUBLE_EQ(back.vertices[0].longitude, 11.7861) << "six significant digits";
    EXPECT_TRUE(back.bbAvail);
    EXPECT_EQ(back.additionalData, g.additionalData);
    IniFile again;
    back.writeToIni(&again);
    EXPECT_EQ(again.toString(), ini.toString());

    const struct {
        const char* what;
        const char* text;
        int16_t altitude;
        uint16_t weight;
        size_t vertices;
    } cases[] = {
        {"missing: 0 ft, not unknown", "", 0, 0, 0},
        {"weights above the range", "maxWeight = 40000\nmaxWeightPerTire = 40000\naltitude = 40000\n", 32767, 32767, 0},
        {"below the range", "maxWeight = -40000\nmaxWeightPerTire = -40000\naltitude = -40000\n", -32768, 32768, 0},
        {"negative weight as unsigned", "maxWeight = -1\nmaxWeightPerTire = -1\n", 0, 65535, 0},
        {"missing vertex sections", "posCount = 2\n", 0, 0, 2},
        {"negative count", "posCount = -2\n[p0]\nLat = 1\n", 0, 0, 0},
        {"absurd count", "posCount = 4294967295\n", 0, 0, 0},
    };
    for (const auto& c : cases) {
        IniFile in;
        in.setFromString(c.text);
        GroundGeometryElement read = taxiwayB();
        read.setFromIni(&in);
        EXPECT_EQ(read.altitude, c.altitude) << c.what;
        EXPECT_EQ(read.maxWeight, c.weight) << c.what;
        EXPECT_EQ(read.maxWeightPerTire, c.weight) << c.what;
        EXPECT_EQ(read.vertices.size(), c.vertices) << c.what;
        EXPECT_EQ(read.name, "") << c.what;
        EXPECT_EQ(read.featureType, 0) << c.what;
    }
    IniFile big;
    big.setFromString("maxWeight = 40000\n");
    GroundGeometryElement written;
    written.maxWeight = 40000;
    IniFile out;
    written.writeToIni(&out);
    EXPECT_EQ(out.get("", "maxWeight"), "40000");
    back.setFromIni(&out);
    EXPECT_EQ(back.maxWeight, 32767) << "40000 units written read back as 32767";
}

TEST(GroundGeometryElement, StaticData) {
    const struct {
        const char* what;
        int32_t geotype;
        uint16_t size;
        uint8_t areaByte;
        bool noSize;
    } sizes[] = {
        {"size 0", 1, 0, 0, true},        {"size 1", 1, 1, 0, false},           {"size 2", 1, 2, 16, false},
        {"size 100", 1, 100, 106, false}, {"size 1000", 1, 1000, 159, false},   {"size 65535", 1, 65535, 255, false},
        {"line", 0, 1000, 0, false},      {"line without size", 0, 0, 0, true}, {"geotype 2", 2, 1000, 0, false},
    };
    for (const auto& c : sizes) {
        GroundGeometryElement g;
        g.featureType = 4;
        g.geotype = c.geotype;
        g.additionalData = 0xFFFF0000u | c.size;
        g.bbArea = 1e6;
        const std::string bytes = staticDataOf(g);
        EXPECT_EQ(bytes[0], 8) << c.what;
        EXPECT_EQ(static_cast<uint8_t>(bytes[1]), c.areaByte) << c.what;
        EXPECT_EQ(static_cast<uint8_t>(bytes[2]), 4 | (c.noSize ? 0x20 : 0) | (c.geotype == 0 ? 0x40 : 0)) << c.what;
        EXPECT_EQ(ggeAreaToByte(c.size * 15258.0), c.geotype == 1 ? c.areaByte : ggeAreaToByte(c.size * 15258.0));
    }
    const struct {
        double bbArea;
        bool small;
    } boxes[] = {{199999, true}, {200000, false}, {0, true}, {199999.999, true}};
    for (const auto& c : boxes) {
        GroundGeometryElement g;
        g.featureType = 19;
        g.geotype = 1;
        g.additionalData = 1;
        g.bbArea = c.bbArea;
        EXPECT_EQ(static_cast<uint8_t>(staticDataOf(g)[2]), 19 | (c.small ? 0x80 : 0)) << c.bbArea;
    }
    GroundGeometryElement fresh;
    EXPECT_EQ(staticDataOf(fresh), std::string("\x08\x00\xF4", 3)) << "type 20 in 5 bits, no size, line, no box";
    fresh.featureType = 33;
    EXPECT_EQ(static_cast<uint8_t>(staticDataOf(fresh)[2]) & 0x1F, 1);
}

TEST(GroundGeometryElement, AreaByteConversions) {
    const struct {
        double area;
        uint8_t byte;
    } toByte[] = {
        {0, 0},
        {1e-9, 0},
        {1e-8, 0},
        {0.5 * 15258, 0}, // below one unit: the smallest, never a negative step
        {1, 0},
        {15258, 0},
        {2 * 15258, 16},
        {100 * 15258, 106},
        {1000 * 15258, 159},
        {65535 * 15258.0, 255},
        {1e12, 255},
        {std::numeric_limits<double>::infinity(), 255},
        {-5, 0},
        {std::nan(""), 0},
    };
    for (const auto& c : toByte) EXPECT_EQ(ggeAreaToByte(c.area), c.byte) << c.area;
    EXPECT_DOUBLE_EQ(ggeByteToArea(0), 15258.0);
    EXPECT_NEAR(ggeByteToArea(255), 999948288.0, 1e-3);
    for (int byte = 0; byte <= 255; ++byte)
        EXPECT_EQ(ggeAreaToByte(ggeByteToArea(static_cast<unsigned char>(byte))), byte) << byte;
}

TEST(GroundGeometryElement, LabelsTextsAndDescription) {
    GroundGeometryElement apron;
    apron.featureType = 4;
    GroundGeometryElement named20;
    named20.name = "Field";
    GroundGeometryElement outside;
    outside.featureType = 21;
    outside.name = "X";
    const struct {
        const char* what;
        GroundGeometryElement element;
        const char* shortLabel;
        const char* longLabel;
    } labels[] = {
        {"default", GroundGeometryElement(), "", ""},         {"taxiway B", taxiwayB(), "B", "Taxiway: B"},
        {"unnamed apron", apron, "Apron", "Apron"},           {"named, no feature type", named20, "Field", "Field"},
        {"named, type outside the table", outside, "X", "X"},
    };
    for (const auto& c : labels) {
        EXPECT_EQ(c.element.getIndicatedLabel(false, nullptr), c.shortLabel) << c.what;
        EXPECT_EQ(c.element.getIndicatedLabel(true, nullptr), c.longLabel) << c.what;
    }
    const char* const words[] = {"Taxiway (lighted)",
                                 "Taxiway",
                                 "Taxiway (closed)",
                                 "Apron (lighted)",
                                 "Apron",
                                 "Apron (closed)",
                                 "Terminal",
                                 "Helipad",
                                 "Hangar",
                                 "Highway",
                                 "Railway",
                                 "River",
                                 "Coastline",
                                 "Lake",
                                 "Country Border",
                                 "Country Border/Highway",
                                 "Country Border/Railway",
                                 "Country Border/River",
                                 "Country Border/Coastline",
                                 "Runway",
                                 ""};
    for (int type = -1; type <= 21; ++type) {
        GroundGeometryElement g;
        g.featureType = type;
        EXPECT_EQ(g.getIndicatedLabel(false, nullptr), type >= 0 && type <= 20 ? words[type] : "") << type;
    }

    const units::UnitConverter ft = feet(), m = metres();
    EXPECT_EQ(GroundGeometryElement().createHTI(&ft), "\\T\"\"\\n");
    EXPECT_EQ(taxiwayB().createHTI(&ft),
              "\\T\"Taxiway: B\n\nRemarks: Closed at night\n\nElevation: 1417\n\n"
              "Max. weight: 60000 kg\n\nMax. weight per tire: 15000 kg\"\\n");
    GroundGeometryElement quoted = taxiwayB();
    quoted.description = "A;          \"B\"\\n";
    quoted.maxWeight = 0;
    quoted.maxWeightPerTire = 65535;
    EXPECT_EQ(decodeHTITexts(quoted.createHTI(&m)).texts,
              std::vector<std::string>{"Taxiway: B\n\nRemarks: A;          \"B\"\\n\n\nElevation: 432\n\n"
                                       "Max. weight per tire: 6553500 kg"})
        << "description as stored, escaped";

    const GroundGeometryElement g = taxiwayB();
    EXPECT_EQ(g.createDescriptionString(),
              "type: 1\ngeotype: 1\naltitude (ft): 1417\nadditionalData: 12379550950711361636\nmaxWeight (kg): 60000\n"
              "maxWeightPerTire (kg): 15000\nname: B\ndescription: Closed at night\n#vertices: 3\nbbArea (m^2): " +
                  convertToString(g.bbArea) + "\npolyArea (m^2): " + convertToString(calcPolyLineArea(g.vertices)) +
                  "\nwidth as area (m^2): 1525800");
    EXPECT_EQ(GroundGeometryElement().createDescriptionString(),
              "type: 20\ngeotype: 0\naltitude (ft): 32767\nadditionalData: 0\nmaxWeight (kg): 0\n"
              "maxWeightPerTire (kg): 0\nname: \ndescription: \n#vertices: 0\nbbArea (m^2): 0\npolyArea (m^2): 0\n"
              "width as area (m^2): 0");
}

TEST(GroundGeometryElement, DefaultsPointsAndRelevance) {
    GroundGeometryElement g;
    EXPECT_FALSE(g.bbAvail);
    EXPECT_EQ(g.bbArea, 0.0);
    EXPECT_EQ(g.bbNorthWest.longitude, 0.0) << "a new element starts with a zeroed box";
    EXPECT_EQ(g.getPosition().longitude, 0.0);
    EXPECT_EQ(g.getAreaDefiningPointCount(), 0);
    EXPECT_FALSE(g.isLowAltitudeRelevant());
    EXPECT_FALSE(g.isHighAltitudeRelevant());
    EXPECT_EQ(g.getType(), IChartElement::GROUNDGEOMETRY);

    g = taxiwayB();
    const double area = g.bbArea;
    EXPECT_GT(area, 0.0);
    EXPECT_EQ(g.getPosition().longitude, 11.786086);
    EXPECT_EQ(g.getAreaDefiningPoint(2).latitude, 48.352);
    EXPECT_EQ(g.getAreaDefiningPoint(3).latitude, 0.0) << "outside the list";
    EXPECT_EQ(g.getRemarks(), "Closed at night");
    EXPECT_EQ(g.getTrieInsertionNameCount(), 0);
    EXPECT_EQ(g.getTrieInsertionName(5), "B");
    g.setDefaults();
    EXPECT_TRUE(g.vertices.empty());
    EXPECT_EQ(g.bbArea, area) << "the box keeps its values";
    EXPECT_EQ(g.featureType, 20);
    EXPECT_EQ(g.altitude, 32767);
}
