// quarven-metar prints what the decoders make of a report or an uplink, from
// its arguments or standard input.
#include <gtest/gtest.h>

#include <string>

#include "metar/MetarText.h"
#include "support/CommandOutput.h"
#include "weather/UplinkEncoder.h"

namespace {

const std::string kMetar = "KSFO 120956Z VRB03KT 1 1/2SM BR OVC004 11/10 A3001 RMK AO2";
const std::string kTaf = "TAF KSFO 121130Z 1212/1318 VRB04KT P6SM FEW008 FM121800 29012KT P6SM SKC";

std::string tool(const std::string& args) { return commandOutput("'" + std::string(QUARVEN_METAR) + "' " + args); }

TEST(MetarTool, MetarLinesSkyConditionAndPlainLanguage) {
    const std::string out = describeReport(kMetar, ReportKind::AUTO, 0);
    EXPECT_EQ(out, "METAR KSFO\n"
                   "Token lines:\n"
                   "  1: " + kMetar + "\n"
                   "Sky condition:\n"
                   "  cover: overcast\n"
                   "  ceiling: 400 ft\n"
                   "  wind: 0 deg 0 kt\n"
                   "  night: no, obscured: yes, heavy: no, freezing: no\n"
                   "  rain: no, snow: no, thunderstorm: no\n"
                   "Plain language:\n"
                   "  " + kMetar + "\n"
                   "    Issue time: 09:56 of day 12 of this month\n"
                   "    Wind variable at 3kt (6km/h)\n"
                   "    Visibility 1.30NM (2.4km)\n"
                   "    mist\n"
                   "    Clouds overcast at 400feet (122m) AGL\n"
                   "    Temperature: 11 \xC2\xB0" "C (52 \xC2\xB0" "F) Dewpoint: 10 \xC2\xB0" "C (50 \xC2\xB0" "F)\n"
                   "    QNH/Altimeter Setting: 1016mBar 30.01Hg\n");
    // The program prints the same, from its arguments and from standard input.
    EXPECT_EQ(tool(kMetar), out);
    EXPECT_EQ(tool("< /dev/null --metar"), describeReport("", ReportKind::METAR, 0));
    EXPECT_EQ(commandOutput("echo '" + kMetar + "' | '" + std::string(QUARVEN_METAR) + "'"), out);
    // At 165 degrees east the observation (20:56 there) is at night.
    EXPECT_NE(tool("--longitude 165 " + kMetar).find("night: yes"), std::string::npos);
}

TEST(MetarTool, TafLinesWithoutSkyCondition) {
    const std::string out = tool(kTaf);
    EXPECT_EQ(out, describeReport(kTaf, ReportKind::TAF, 0));
    EXPECT_EQ(out.rfind("TAF KSFO\nToken lines:\n  1: TAF KSFO 121130Z 1212/1318 VRB04KT P6SM FEW008\n"
                        "  2: FM121800 29012KT P6SM SKC\nPlain language:\n", 0),
              0u)
        << out;
    EXPECT_EQ(out.find("Sky condition"), std::string::npos);
    EXPECT_NE(out.find("    Valid from 18:00 UTC of day 12 of this month\n"), std::string::npos);
}

TEST(MetarTool, HexUplinkIsDecoded) {
    using namespace uplink_fixture;
    const std::vector<uint8_t> payload = UplinkBuilder().dlacText(413, ApduTime(), "TAF KSFO 121130Z").build();
    std::string hex;
    for (uint8_t b : payload) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    EXPECT_NE(tool("--uplink " + hex).find("Dlac text:\nTAF KSFO 121130Z\n"), std::string::npos);
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(parseHexBytes("0x0a 0B,ff\n", bytes));
    EXPECT_EQ(bytes, std::vector<unsigned char>({0x0a, 0x0b, 0xff}));
    EXPECT_FALSE(parseHexBytes("0a0", bytes));
    EXPECT_FALSE(parseHexBytes("zz", bytes));
    EXPECT_NE(commandOutput("'" + std::string(QUARVEN_METAR) + "' --uplink zz 2>&1"), "");
}

} // namespace
