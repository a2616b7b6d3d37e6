#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartElementTestSupport.h"
#include "chart/elements/AirspaceElement.h"
#include "util/IniFile.h"

using namespace charttest;

namespace {

AirspaceElement airspace(const std::string& cls, int32_t bottom, int bottomRef, int32_t top, int topRef,
                         const std::string& name = "", const std::string& remarks = "") {
    AirspaceElement a;
    a.airspaceClass = cls;
    a.bottom = bottom;
    a.bottomReference = static_cast<AirspaceElement::AltitudeReference>(bottomRef);
    a.top = top;
    a.topReference = static_cast<AirspaceElement::AltitudeReference>(topRef);
    a.name = name;
    a.remarks = remarks;
    return a;
}

constexpr int AGL = AirspaceElement::AGL, MSL = AirspaceElement::MSL, FL = AirspaceElement::FL;
constexpr int32_t UNL = AirspaceElement::kUnlimited;

std::string heading(const std::string& text) { return "\\S1\\0\\135\\255\\0\\\\T\"" + text + "\"\\n\\n"; }
std::string text(const std::string& text) { return "\\T\"" + text + "\"\\n"; }

const char kAdvice[] =
    "Please check the applicable laws and official publications to get detailed information for a safe and lawful "
    "airspace usage.\n";

} // namespace

TEST(AirspaceText, LimitsLabelInFeetAndMetres) {
    const struct {
        AirspaceElement element;
        const char* feet;
        const char* metres;
    } cases[] = {
        {airspace("C", 1500, MSL, 9500, FL), "[1500MSL - 9500 FL]", "[457MSL - 2896 FL]"},
        {airspace("C", 0, MSL, UNL, MSL), "[SFC - UNL]", "[SFC - UNL]"},
        {airspace("C", UNL, AGL, 0, MSL), "[SFC - 0 MSL]", "[SFC - 0 MSL]"},
        {airspace("D", 1000, AGL, 2500, AGL), "[1000AGL - 2500 AGL]", "[305AGL - 762 AGL]"},
        {airspace("D", -100, MSL, 1, FL), "[-100MSL - 1 FL]", "[-30MSL - 0 FL]"},
        {airspace("D", 1000, 3, 2500, 255), "[1000? - 2500 ?]", "[305? - 762 ?]"},
    };
    const units::UnitConverter ft = feet(), m = metres();
    for (const auto& c : cases) {
        EXPECT_EQ(c.element.createAltitudeLabel(&ft), c.feet);
        EXPECT_EQ(c.element.createAltitudeLabel(&m), c.metres);
    }
}

TEST(AirspaceText, LongAndShortLabels) {
    AirspaceElement excluded = airspace("E", 0, MSL, UNL, MSL);
    excluded.excludes = true;
    const struct {
        AirspaceElement element;
        const char* longFeet;
        const char* longMetres;
        const char* shortLabel;
    } cases[] = {
        {airspace("CTR", 1500, AGL, 9500, FL, "Lindau CTR"), "Class: CTR\n[1500AGL - 9500 FL]\nLindau CTR",
         "Class: CTR\n[457AGL - 2896 FL]\nLindau CTR", "Class CTR"},
        {excluded, "EXCLUDED from Class: E\n[SFC - UNL]", "EXCLUDED from Class: E\n[SFC - UNL]", "Class E"},
        {airspace("", 0, MSL, 0, MSL), "Class: \n[SFC - 0 MSL]", "Class: \n[SFC - 0 MSL]", "Class "},
        {airspace("TP", 0, MSL, 0, MSL, "Field"), "Traffic Pattern", "Traffic Pattern", "TP"},
        {airspace("TP", 0, MSL, 1500, MSL), "Traffic Pattern\n1500 MSL", "Traffic Pattern\n457 MSL", "TP"},
        {airspace("TP", 0, MSL, UNL, 5), "Traffic Pattern\n-999999 ?", "Traffic Pattern\n-304800 ?", "TP"},
    };
    const units::UnitConverter ft = feet(), m = metres();
    for (const auto& c : cases) {
        EXPECT_EQ(c.element.getIndicatedLabel(true, &ft), c.longFeet);
        EXPECT_EQ(c.element.getIndicatedLabel(true, &m), c.longMetres);
        EXPECT_EQ(c.element.getIndicatedLabel(false, &ft), c.shortLabel);
    }
}

TEST(AirspaceText, DescriptionStringAndPrintOut) {
    AirspaceElement a = airspace("CTR", 1500, AGL, 9500, 6, "Lindau CTR", std::string("Tower\x02t=7000", 12));
    a.vertices = {{9.5, 47.5}, {9.6, 47.5}, {9.6, 47.6}};
    a.recalculateBoundingBox();
    IniFile ini;
    a.writeToIni(&ini);
    EXPECT_EQ(a.createDescriptionString(), "Ini: " + ini.toString() +
                                               "\nClass: CTR\nName: Lindau CTR\nRemarks: Tower\x02t=7000\n"
                                               "Top: 9500?\nBottom: 1500AGL\n#Vertices: 3\n");

    a.remarks = "Tower";
    testing::internal::CaptureStdout();
    a.print();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed,
              "Bot = 1500\nClass = CTR\nRem = Tower\nTop = 9500\nType = AIRSPACE\nVCount = 3\nexcludes = 0\n"
              "mslReferenceBottom = 0\nmslReferenceTop = 6\nname = Lindau\\ CTR\n\nbbAvail: 1 bbArea: " +
                  convertToString(a.bbArea) + "\n");

    testing::internal::CaptureStdout();
    AirspaceElement().print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Bot = 0\nClass = \nRem = \nTop = 0\nType = AIRSPACE\nVCount = 0\nexcludes = 0\n"
              "mslReferenceBottom = 1\nmslReferenceTop = 1\nname = \n\nbbAvail: 0 bbArea: 0\n");
}

TEST(AirspaceText, InformationTextExactly) {
    const AirspaceElement a = airspace("CTR", 1500, AGL, 9500, FL, "Lindau CTR",
                                       std::string("Tower;          Mon-Fri\\nonly\x02") +
                                           "fn=Lindau Tower;fr=118.500;m=121.5;t=7000");
    const units::UnitConverter ft = feet();
    EXPECT_EQ(a.createHTI(&ft), "\\R" + text("Airspace Class: CTR\n[1500AGL - 9500 FL]\nLindau CTR") + "\\" +
                                    heading("Remarks:") + "\\" + text("Tower\nMon-Fri\nonly") + "\\" +
                                    text("Transponder Code: 7000") + "\\" + text("Monitor Frequency: 121.5") + "\\" +
                                    text("Lindau Tower: 118.500") + "\\" + heading("Class description:") + "\\" +
                                    text("Control zone. A controlled airspace extending upwards from the surface of "
                                         "the earth to a specified upper limit.") +
                                    "\\" + text(kAdvice) + "\\n");

    EXPECT_EQ(airspace("TP", 0, MSL, 0, MSL).createHTI(&ft), "\\R" + text("Traffic Pattern") + "\\n");
    const units::UnitConverter m = metres();
    EXPECT_EQ(airspace("TP", 0, MSL, 1500, AGL, "", std::string("\x02t=0021")).createHTI(&m),
              "\\R" + text("Traffic Pattern: 457 AGL") + "\\" + text("Transponder Code: 0021") + "\\n");
}

TEST(AirspaceText, InformationTextExtensionRules) {
    const std::string cd = "Class description:", d = "Class E airspace:", title = "Airspace Class: E\n[SFC - UNL]";
    const struct {
        const char* what;
        std::string remarks;
        std::vector<std::string> texts;
    } cases[] = {
        {"no remarks", "", {title, cd, d, kAdvice}},
        {"only an extension", "\x02t=7000", {title, "Transponder Code: 7000", cd, d, kAdvice}},
        {"frequency without a name",
         "\x02"
         "fr=123.450",
         {title, "Frequency: 123.450", cd, d, kAdvice}},
        {"name without a frequency",
         "\x02"
         "fn=Radar",
         {title, cd, d, kAdvice}},
        {"empty values", "\x02t=;m=;fr=", {title, cd, d, kAdvice}},
        {"other keys not shown", "\x02i=XYZ;g=Other", {title, cd, d, kAdvice}},
        {"monitor", "Note\x02m=121.5", {title, "Remarks:", "Note", "Monitor Frequency: 121.5", cd, d, kAdvice}},
        {"remarks from a user, escaped",
         "Say \"hi\" \\T\"x\"\\n#1",
         {title, "Remarks:", "Say \"hi\" \\T\"x\"\n#1", cd, d, kAdvice}},
    };
    const units::UnitConverter ft = feet();
    for (const auto& c : cases) {
        const DecodedHTI decoded = decodeHTITexts(airspace("E", 0, MSL, UNL, MSL, "", c.remarks).createHTI(&ft));
        EXPECT_EQ(decoded.texts, c.texts) << c.what;
        EXPECT_FALSE(decoded.quotesOpen) << c.what;
    }
    const DecodedHTI named = decodeHTITexts(airspace("\"X\\", 0, MSL, UNL, MSL, "Zone \"A\" \\n").createHTI(&ft));
    ASSERT_FALSE(named.texts.empty());
    EXPECT_EQ(named.texts[0], "Airspace Class: \"X\\\n[SFC - UNL]\nZone \"A\" \\n") << "names and classes escaped";
    EXPECT_EQ(named.texts[2], "Class \"X\\ airspace:");
}

TEST(AirspaceText, EveryClassDescriptionAndTheFallback) {
    const struct {
        const char* word;
        const char* text;
    } table[] = {
        {"NAS", "National Airspace System"},
        {"FIR",
         "Flight information region. Airspace of defined dimensions within which flight information service and "
         "alerting service are provided."},
        {"UIR",
         "Upper flight information region. An upper airspace of defined dimensions within which flight information "
         "service and alerting service are provided."},
        {"CTA", "Control area. A controlled airspace extending upwards from a specified limit above the earth."},
        {"OCA", "Oceanic control area. A Control Area extending upwards in the upper airspace."},
        {"UTA", "Upper control area. A Control Area extending upwards in the upper airspace."},
        {"TMA",
         "Terminal control area. Control area normally established at the confluence of ATS routes in the vicinity of "
         "one or more major aerodromes."},
        {"CTR",
         "Control zone. A controlled airspace extending upwards from the surface of the earth to a specified upper "
         "limit."},
        {"OTA", "Oceanic transition area."},
        {"SECTOR",
         "Control sector. A subdivision of a designated control area within which responsibility is assigned to one "
         "controller or to a small group of controllers."},
        {"TSA",
         "Temporary segregated area (FUA). Airspace of pre-defined dimensions within which activities require the "
         "reservation of airspace for the exclusive use of specific users during a predetermined period of "
         "time.\n(NATO) An area in which there are special restrictive measures employed to prevent or minimize "
         "interference between friendly forces.\nAn area under military jurisdiction in which special security "
         "measures are employed to prevent unauthorized entry."},
        {"CBA",
         "Cross border area (FUA). Airspace of defined dimensions, above the land areas or territorial waters of more "
         "than one state."},
        {"RCA",
         "Reduced co-ordination area (FUA). Portion of airspace of defined dimensions within which general aviation "
         "traffic is permitted ,,off-route'' without requiring general aviation traffic controllers to initiate "
         "co-ordination with OAT controllers."},
        {"RAS", "Regulated airspace (not otherwise covered)."},
        {"AWY", "Airway (corridor). A control area or portion thereof established in the form of a corridor."},
        {"MTR",
         "Military Training Route buffer. A control area or portion thereof, established in the form of a corridor "
         "around a military training route in order to protect it from other traffic."},
        {"PA",
         "Prohibited area. Airspace of defined dimensions, above the land areas or territorial waters of a State, "
         "within which the flight of aircraft is prohibited."},
        {"RA",
         "Restricted area. Airspace of defined dimensions, above the land areas or territorial waters of a State, "
         "within which the flight of aircraft is restricted in accordance with certain specified conditions."},
        {"DA",
         "Danger area. Airspace of defined dimensions within which activities dangerous to the flight of aircraft may "
         "exist at specified times."},
        {"ADIZ",
         "Air Defence Identification Zone. Special designated airspace of defined dimensions within which aircraft are "
         "required to comply with special identification and/or reporting procedures additional to those related to "
         "the provision of air traffic services (ATS)."},
        {"NO_FIR", "Airspace for which not even an FIR is defined."},
        {"POLITICAL", "Political/administrative area."},
        {"TRA",
         "Temporary reserved area (FUA). Airspace of pre-defined dimensions within which activities require the "
         "reservation of airspace during a predetermined period of time."},
        {"AA",
         "Alert area. Airspace which may contain a high volume of pilot training activities or unusual type of aerial "
         "activity, neither of which is hazardous to aircraft."},
        {"WA",
         "Warning area. A non-regulatory airspace of defined dimensions designated over international waters that "
         "contains activity which may be hazardous to aircraft not participating in the activity. The purpose of such "
         "warning areas is to warn non participating pilots of the potential danger."},
        {"PROTECT", "Airspace protected from specific air traffic."},
        {"AMA",
         "Minimum altitude area. The lowest altitude to be used under instrument meteorological conditions (IMC) which "
         "will provide a minimum vertical clearance of 300 m (1 000 ft) or in designated mountainous terrain 600 m (2 "
         "000 ft) above all obstacles located in the area specified."},
        {"ASR",
         "Altimeter setting region. Airspace of defined dimensions within which standardized altimeter setting "
         "procedures apply."},
        {"ADV", "Advisory Area. An area of defined dimensions within which air traffic advisory service is available."},
        {"UADV",
         "Upper Advisory Area. An area of defined dimensions in upper airspace within which air traffic advisory "
         "service is available."},
        {"ATZ",
         "Airport Traffic Zone. Airspace of defined dimensions established around an airport for the protection of "
         "airport traffic."},
        {"HTZ",
         "Helicopter traffic zone. Airspace of defined dimensions usually established around an heliport for the "
         "protection of heliport traffic."},
        {"MOA",
         "A military operations area (MOA) is airspace established outside Class A airspace to separate or segregate "
         "certain nonhazardous military activities from IFR traffic and to identify for VFR traffic where these "
         "activities are conducted."},
        {"NSA",
         "A National Security Area is a designated airspace through which flight is discouraged for reasons of "
         "national security. NSAs can be temporarily converted into restricted airspace by NOTAMs."},
    };
    EXPECT_EQ(sizeof table / sizeof table[0], 34u);
    const units::UnitConverter ft = feet();
    for (const auto& c : table) {
        EXPECT_EQ(AirspaceElement::classDescription(c.word), c.text) << c.word;
        const DecodedHTI decoded = decodeHTITexts(airspace(c.word, 0, MSL, 0, MSL).createHTI(&ft));
        ASSERT_EQ(decoded.texts.size(), 4u) << c.word;
        EXPECT_EQ(decoded.texts[2], c.text) << c.word;
    }
    for (const char* word : {"C", "ctr", "", "TMA ", "XYZ", "TP"})
        EXPECT_EQ(AirspaceElement::classDescription(word), std::string("Class ") + word + " airspace:") << word;
}
