#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ChartElementTestSupport.h"
#include "chart/elements/ObstructionElement.h"
#include "support/DebugOutputOn.h"
#include "util/IniFile.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_ObstructionElement {

using namespace charttest;

namespace {

ObstructionElement filledObstruction() {
    ObstructionElement o;
    o.position = {8.5, 47.25};
    o.group = true;
    o.agl = 394;
    o.msl = 2119;
    o.knownLighting = true;
    o.accuratePosition = false;
    o.remarks = "Mast;          Cables";
    return o;
}

const char kHeadingStart[] = "\\S1\\0\\135\\255\\0\\\\T\"";

std::string heading(const std::string& text) { return kHeadingStart + text + "\"\\n\\n"; }

}  // namespace

TEST(ObstructionElement, Records) {
    ObstructionElement negative;
    negative.msl = -1;
    negative.agl = std::numeric_limits<int32_t>::min();
    negative.accuratePosition = true;
    const struct {
        const char* what;
        ObstructionElement element;
        std::string record;
    } cases[] = {
        {"default", ObstructionElement(), le32(2) + f64(0) + f64(0) + '\0' + le32(0) + le32(0) + '\0' + '\0' + str("")},
        {"filled, latitude first", filledObstruction(),
         le32(2) + f64(47.25) + f64(8.5) + '\1' + le32(394) + le32(2119) + '\1' + '\0' + str("Mast;          Cables")},
        {"negative heights", negative,
         le32(2) + f64(0) + f64(0) + '\0' + le32(0x80000000u) + le32(0xFFFFFFFFu) + '\0' + '\1' + str("")},
    };
    for (const auto& c : cases) {
        const std::string record = recordOf(c.element);
        EXPECT_EQ(record, c.record) << c.what;
        ObstructionElement back = filledObstruction();
        ASSERT_TRUE(readPayload(back, record)) << c.what;
        EXPECT_EQ(recordOf(back), record) << c.what;
    }
    EXPECT_EQ(recordOf(ObstructionElement()).size(), 35u);
}

TEST(ObstructionElement, FlagBytesOtherThanZeroAndOneReadAsSet) {
    const std::string payload = f64(1) + f64(2) + '\x02' + le32(10) + le32(20) + '\xFF' + '\x80' + str("");
    ObstructionElement o;
    unsigned offset = 0;
    ASSERT_TRUE(o.readFromBuffer(payload.data(), offset, static_cast<unsigned>(payload.size())));
    EXPECT_TRUE(o.group);
    EXPECT_TRUE(o.knownLighting);
    EXPECT_TRUE(o.accuratePosition);
    EXPECT_EQ(recordOf(o), le32(2) + f64(1) + f64(2) + '\1' + le32(10) + le32(20) + '\1' + '\1' + str(""))
        << "written back as 1";
}

TEST(ObstructionElement, AltitudeCodeAtItsEdges) {
    const struct {
        double metres;
        uint16_t code;
    } encode[] = {
        {0.0, 3449},          {1000 * 0.3048, 5552}, {-2000 * 0.3048, 0}, {29600 * 0.3048, 65535},
        {-500.0, 0},          {-500.1, 0},           {9000.0, 65535},     {9000.1, 65535},
        {-500 + 9500.0 / 65535 * 0.6, 1},            {-500 + 9500.0 / 65535 * 0.4, 0},
        {-std::numeric_limits<double>::infinity(), 0}, {std::numeric_limits<double>::infinity(), 65535},
        {std::nan(""), 0},
    };
    for (const auto& c : encode) EXPECT_EQ(encode16BitObstacleAltitude(c.metres), c.code) << c.metres;

    EXPECT_DOUBLE_EQ(decode16BitAltitude(0), -500.0);
    EXPECT_DOUBLE_EQ(decode16BitAltitude(65535), 9000.0);
    EXPECT_NEAR(decode16BitAltitude(5552), 304.82, 0.005);
    for (double metres = -500; metres <= 9000; metres += 37.3)
        EXPECT_NEAR(decode16BitAltitude(encode16BitObstacleAltitude(metres)), metres, 9500.0 / 65535 / 2 + 1e-9);
}

TEST(ObstructionElement, StaticDataCarriesTheAltitudeCode) {
    const struct {
        int32_t msl;
        uint16_t code;
    } cases[] = {{0, 3449}, {1000, 5552}, {-2000, 0}, {29600, 65535}, {2119, 7905}};
    for (const auto& c : cases) {
        ObstructionElement o;
        o.msl = c.msl;
        EXPECT_EQ(staticDataOf(o), std::string({2, static_cast<char>(c.code & 0xFF), static_cast<char>(c.code >> 8)}))
            << c.msl;
    }
}

TEST(ObstructionElement, IniForm) {
    const ObstructionElement o = filledObstruction();
    ObstructionElement back;
    expectIniForm(o,
                  "AGL = 394\nGroup = 1\nLat = 47.25\nLong = 8.5\nMSL = 2119\nRem = Mast\\;\\ \\ \\ \\ \\ \\ \\ \\ \\ \\ "
                  "Cables\nType = OBSTRUCTION\naccuratePosition = 0\nknownLighting = 1\n\n",
                  back);
    EXPECT_EQ(recordOf(back), recordOf(o));
}

TEST(ObstructionElement, IniValuesOfAnyForm) {
    const struct {
        const char* what;
        const char* value;
        bool flag;
        int32_t height;
    } cases[] = {
        {"missing", nullptr, false, 0},
        {"zero", "0", false, 0},
        {"one", "1", true, 1},
        {"two is set", "2", true, 2},
        {"negative", "-7", true, -7},
        {"leading number", "120ft", true, 120},
        {"no number", "high", false, 0},
        {"low 32 bits zero", "4294967296", false, 0},
        {"low 32 bits kept", "4294967297", true, 1},
        {"beyond 64 bits", "99999999999999999999999", true, -1},
        {"decimal point", "3.9", true, 3},
    };
    for (const auto& c : cases) {
        IniFile ini;
        if (c.value != nullptr)
            for (const char* key : {"Group", "knownLighting", "accuratePosition", "AGL", "MSL"}) ini.set("", key, c.value);
        ObstructionElement o = filledObstruction();
        o.setFromIni(&ini);
        EXPECT_EQ(o.group, c.flag) << c.what;
        EXPECT_EQ(o.knownLighting, c.flag) << c.what;
        EXPECT_EQ(o.accuratePosition, c.flag) << c.what;
        EXPECT_EQ(o.agl, c.height) << c.what;
        EXPECT_EQ(o.msl, c.height) << c.what;
        EXPECT_EQ(o.remarks, "") << c.what << ": no defaults restored";
        IniFile written;
        o.writeToIni(&written);
        EXPECT_EQ(written.get("", "Group"), c.flag ? "1" : "0") << c.what;
    }
}

TEST(ObstructionElement, LabelsInFeetAndMetres) {
    const units::UnitConverter ft = feet();
    const units::UnitConverter m = metres();
    const struct {
        int32_t msl;
        const char* inFeet;
        const char* inMetres;
    } cases[] = {
        {1000, "1000 MSL - Obstruction", "305 MSL - Obstruction"},
        {0, "0 MSL - Obstruction", "0 MSL - Obstruction"},
        {-100, "-100 MSL - Obstruction", "-30 MSL - Obstruction"},
        {2119, "2119 MSL - Obstruction", "646 MSL - Obstruction"},
    };
    for (const auto& c : cases) {
        ObstructionElement o;
        o.msl = c.msl;
        EXPECT_EQ(o.getIndicatedLabel(false, &ft), "Obstruction");
        EXPECT_EQ(o.getIndicatedLabel(true, &ft), c.inFeet);
        EXPECT_EQ(o.getIndicatedLabel(true, &m), c.inMetres);
    }
}

TEST(ObstructionElement, InformationTextAlsoGoesToStandardOutput) {
    const units::UnitConverter ft = feet();
    const units::UnitConverter m = metres();
    ObstructionElement litAccurate;
    litAccurate.knownLighting = true;
    litAccurate.accuratePosition = true;
    litAccurate.msl = 1000;
    litAccurate.agl = 150;
    ObstructionElement quoted = filledObstruction();
    quoted.remarks = "\"Crane\" #3";
    const struct {
        const char* what;
        ObstructionElement element;
        const units::UnitConverter* converter;
        std::string hti;
    } cases[] = {
        {"default", ObstructionElement(), &ft,
         "\\R\\T\"No lights available, position may be inaccurate\"\\n\\" + heading("Altitude MSL: 0 ft") + "\\" +
             heading("Altitude AGL: 0 ft") + "\\n"},
        {"lit and surveyed, metres", litAccurate, &m,
         "\\R\\T\"Lights available\"\\n\\" + heading("Altitude MSL: 305 m") + "\\" + heading("Altitude AGL: 46 m") +
             "\\n"},
        {"with remarks", filledObstruction(), &ft,
         "\\R\\T\"Lights available, position may be inaccurate\"\\n\\" + heading("Altitude MSL: 2119 ft") + "\\" +
             heading("Altitude AGL: 394 ft") + "\\" + heading("Remarks:") + "\\\\T\"Mast\nCables\"\\n\\n"},
        {"quoted remarks", quoted, &ft,
         "\\R\\T\"Lights available, position may be inaccurate\"\\n\\" + heading("Altitude MSL: 2119 ft") + "\\" +
             heading("Altitude AGL: 394 ft") + "\\" + heading("Remarks:") + "\\\\T\"\\\"\\\"Crane\\\" #3\"\\n\\n"},
    };
    DebugOutputOn diagnostics;
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        const std::string text = c.element.createHTI(c.converter);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), text + "\n") << c.what;
        EXPECT_EQ(text, c.hti) << c.what;
    }
    testing::internal::CaptureStdout();
    const DecodedHTI decoded = decodeHTITexts(quoted.createHTI(&ft));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(decoded.texts.back(), "\"Crane\" #3");
}

TEST(ObstructionElement, SlotsOfAPointKind) {
    ObstructionElement o = filledObstruction();
    EXPECT_EQ(o.getType(), IChartElement::OBSTRUCTION);
    EXPECT_EQ(o.getTrieInsertionNameCount(), 0);
    EXPECT_EQ(o.getTrieInsertionName(0), "");
    EXPECT_EQ(o.getAreaDefiningPointCount(), 1);
    EXPECT_DOUBLE_EQ(o.getAreaDefiningPoint(3).latitude, 47.25);
    EXPECT_EQ(o.getRemarks(), o.remarks);
    EXPECT_TRUE(o.isLowAltitudeRelevant() && o.isHighAltitudeRelevant());
    o.setDefaults();
    EXPECT_EQ(recordOf(o), recordOf(ObstructionElement()));
}

}  // namespace test_ObstructionElement
