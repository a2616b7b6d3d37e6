// A profile's INI form both ways: defaults, every key, missing and damaged
// values, checklists (empty names and items, "|" inside an item), the data
// form's descriptor with names that need escaping, and the engine sections a
// new link brings without ever reusing another profile's.
#include <gtest/gtest.h>

#include "aircraft/Aircraft.h"
#include "util/IniFile.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_AircraftProfile {

namespace {
struct Quiet {
    Quiet() { testing::internal::CaptureStdout(); }
    ~Quiet() { testing::internal::GetCapturedStdout(); }
};

int sectionsUnder(const IniFile& file, const std::string& link) {
    int n = 0;
    for (const auto& s : file.sections) n += s.first.compare(0, link.size() + 1, link + ".") == 0;
    return n;
}
}  // namespace

TEST(AircraftProfileIni, ANewProfileHasTheDefaultsAndWritesEveryKeyInItsForm) {
    Quiet quiet;
    Aircraft profile;
    IniFile file;
    profile.writeToIni(&file, "A0");
    const std::pair<const char*, const char*> expected[] = {
        {"Name", "new aircraft"}, {"Vso", "55"}, {"Vs", "58"}, {"Vfe", "105"}, {"Vno", "145"},
        {"Vne", "200"}, {"Vsse", "-1"}, {"Vbe", "-1"}, {"Vbg", "-1"}, {"inverseGlideRatio", "-1"},
        {"icaoAddress", "-1"}, {"callsign", ""}, {"ListCount", "0"}};
    for (const auto& e : expected) EXPECT_EQ(file.get("A0", e.first), e.second) << e.first;
    EXPECT_EQ(file.get("A0", "engineSensorLink"), profile.engineSensorLink);
    EXPECT_EQ(file.getSection("A0").size(), 14u);
}

TEST(AircraftProfileIni, ValuesReadFromTheStartOfTheirText) {
    const struct {
        const char* stored;
        int asInt;
        double asDouble;
    } table[] = {
        {"55", 55, 55.0},       {"55 kt", 55, 55.0},        {"  -12x", -12, -12.0}, {"abc", 0, 0.0},
        {"", 0, 0.0},           {"9.35", 9, 9.35},          {"+7", 7, 7.0},         {"99999999999", 2147483647, 99999999999.0},
        {"-99999999999", -2147483647 - 1, -99999999999.0}, {"1e-07", 1, 1e-07},
    };
    for (const auto& row : table) {
        IniFile file;
        file.set("A0", "Vso", row.stored);
        file.set("A0", "inverseGlideRatio", row.stored);
        file.set("A0", "engineSensorLink", "7");
        Quiet quiet;
        Aircraft profile(&file, "A0");
        EXPECT_EQ(profile.Vso, row.asInt) << row.stored;
        EXPECT_DOUBLE_EQ(profile.inverseGlideRatio, row.asDouble) << row.stored;
    }
}

TEST(AircraftProfileIni, AnEmptySectionReadsAsZerosAndGetsTheDefaultEngineSet) {
    IniFile file;
    Quiet quiet;
    Aircraft profile(&file, "A3");
    EXPECT_EQ(profile.name, "");
    for (int v : {profile.Vso, profile.Vs, profile.Vfe, profile.Vno, profile.Vne, profile.Vsse, profile.Vbe, profile.Vbg,
                  profile.icaoAddress})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(profile.inverseGlideRatio, 0.0);
    EXPECT_EQ(profile.callsign, "");
    EXPECT_EQ(profile.getCheckListCount(), 0);
    EXPECT_EQ(sectionsUnder(file, profile.engineSensorLink), 14);
}

TEST(AircraftProfileIni, EveryKeyRoundTripsThroughTheFileText) {
    Quiet quiet;
    Aircraft profile;
    profile.name = "D-EZAB Ühürü, \\ \"x\" ; [y] = z";
    profile.Vso = -3;
    profile.Vs = 40;
    profile.Vfe = 90;
    profile.Vno = 110;
    profile.Vne = 160;
    profile.Vsse = 70;
    profile.Vbe = 50;
    profile.Vbg = 52;
    profile.inverseGlideRatio = 0.0333333;
    profile.icaoAddress = 0x3C4A5B;
    profile.callsign = "DEZAB#1";
    profile.checkLists = {{"Before start", {"Fuel on", "Mixture | rich", "a\\|b", "trailing\\"}},
                          {"", {""}},
                          {"Landing", {"", "Flaps 10", ""}}};
    IniFile file;
    profile.writeToIni(&file, "A0");
    IniFile reread;
    reread.setFromString(file.toString().c_str());
    Aircraft again(&reread, "A0");
    EXPECT_EQ(again.name, profile.name);
    EXPECT_EQ(again.Vso, -3);
    EXPECT_EQ(again.Vsse, 70);
    EXPECT_EQ(again.Vbg, 52);
    EXPECT_EQ(reread.get("A0", "inverseGlideRatio"), "0.0333333");
    EXPECT_EQ(again.icaoAddress, 0x3C4A5B);
    EXPECT_EQ(again.callsign, "DEZAB#1");
    EXPECT_EQ(again.engineSensorLink, profile.engineSensorLink);
    ASSERT_EQ(again.getCheckListCount(), 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(again.checkLists[j].name, profile.checkLists[j].name) << j;
        EXPECT_EQ(again.checkLists[j].items, profile.checkLists[j].items) << j;
    }
}

TEST(AircraftProfileIni, ChecklistForms) {
    const struct {
        const char* count;
        const char* l0;
        std::vector<std::string> items0;
        int lists;
    } table[] = {
        {"2", "Fuel on|Mixture rich|Flaps 10", {"Fuel on", "Mixture rich", "Flaps 10"}, 2},
        {"1", "", {""}, 1},
        {"1", "a|", {"a", ""}, 1},
        {"1", "|", {"", ""}, 1},
        {"1", "a\\|b|c", {"a|b", "c"}, 1},
        {"1", "C:\\data|x", {"C:\\data", "x"}, 1},
        {"-4", "x", {}, 0},
        {"abc", "x", {}, 0},
        // A count far beyond the keys present is cut to what the section can hold.
        {"2000000000", "x", {"x"}, 4},
    };
    for (const auto& row : table) {
        IniFile file;
        file.set("A0", "engineSensorLink", "9");
        file.set("A0", "ListCount", row.count);
        file.set("A0", "L0", row.l0);
        file.set("A0", "L0.Name", "first");
        Quiet quiet;
        Aircraft profile(&file, "A0");
        ASSERT_EQ(profile.getCheckListCount(), row.lists) << row.count;
        if (row.lists == 0) continue;
        EXPECT_EQ(profile.checkLists[0].name, "first");
        EXPECT_EQ(profile.checkLists[0].items, row.items0) << row.l0;
        for (int j = 1; j < row.lists; ++j) {
            EXPECT_EQ(profile.checkLists[j].name, "") << j;
            EXPECT_EQ(profile.checkLists[j].items, std::vector<std::string>{""}) << j;
        }
    }
}

TEST(AircraftProfileIni, ChecklistOperationsKeepTheOrderAndIgnoreBadIndexes) {
    Quiet quiet;
    Aircraft profile;
    EXPECT_EQ(profile.createCheckList(), 0);
    EXPECT_EQ(profile.createCheckList(), 1);
    EXPECT_EQ(profile.createCheckList(), 2);
    profile.getCheckList(1)->name = "one";
    profile.getCheckList(2)->name = "two";
    for (int bad : {-1, 3, 1000}) {
        EXPECT_EQ(profile.getCheckList(bad), nullptr);
        profile.removeCheckList(bad);
    }
    EXPECT_EQ(profile.getCheckListCount(), 3);
    profile.removeCheckList(0);
    ASSERT_EQ(profile.getCheckListCount(), 2);
    EXPECT_EQ(profile.getCheckList(0)->name, "one");
    EXPECT_EQ(profile.getCheckList(1)->name, "two");
    // A shorter list leaves no stale keys once the section is cleared first, as the manager does.
    IniFile file;
    profile.writeToIni(&file, "A0");
    EXPECT_EQ(file.get("A0", "ListCount"), "2");
    EXPECT_FALSE(file.isAvailable("A0", "L2"));
}

TEST(AircraftProfileIni, TheDataFormDescriptorEscapesNamesAndShowsTheValues) {
    Quiet quiet;
    Aircraft profile;
    const std::wstring d = profile.getEditDescriptor();
    EXPECT_EQ(d.rfind(L"Name,Aircraft name:,new aircraft,STRING;Vso,Vso (stall speed in landing config\\, lower end of "
                      L"white arc) [knots]:,55,INT;",
                      0),
              0u);
    EXPECT_NE(d.find(L";inverseGlideRatio,Inverse Glide Ratio (= 1/GlideRatio):,-1,DOUBLE;"), std::wstring::npos);
    const std::wstring tail = L"callsign,Call Sign / Name (useful to filter traffic):,,STRING;";
    EXPECT_EQ(d.substr(d.size() - tail.size()), tail);

    const struct {
        const char* name;
        const wchar_t* field;
    } table[] = {
        {"Plain", L"Plain"},
        {"a,b", L"a\\,b"},
        {"x;Vne,evil,999,INT", L"x\\;Vne\\,evil\\,999\\,INT"},
        {"back\\slash", L"back\\\\slash"},
        {"Ä;", L"Ä\\;"},
    };
    for (const auto& row : table) {
        profile.name = row.name;
        profile.callsign = row.name;
        const std::wstring text = profile.getEditDescriptor();
        EXPECT_EQ(text.rfind(std::wstring(L"Name,Aircraft name:,") + row.field + L",STRING;Vso,", 0), 0u) << row.name;
        EXPECT_NE(text.find(std::wstring(L"(useful to filter traffic):,") + row.field + L",STRING;"), std::wstring::npos);
        // Twelve records whatever the name holds: every unescaped ";" ends one.
        int records = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\\') ++i;
            else records += text[i] == L';';
        }
        EXPECT_EQ(records, 12) << row.name;
    }
}

TEST(AircraftProfileIni, NewLinksSkipValuesWhoseSectionsExist) {
    Quiet quiet;
    IniFile file;
    const long long next = std::stoll(Aircraft::makeNewLink()) + 1;
    // Sections of another profile under the next two values of the counter.
    file.set(std::to_string(next) + ".AnalogSensor0", "name", "theirs");
    file.set(std::to_string(next + 1) + ".ThcSensor0", "name", "theirs too");
    Aircraft profile(&file, "A5");
    EXPECT_EQ(std::stoll(profile.engineSensorLink), next + 2);
    EXPECT_EQ(file.get(std::to_string(next) + ".AnalogSensor0", "name"), "theirs");
    EXPECT_EQ(sectionsUnder(file, std::to_string(next)), 1);
    EXPECT_EQ(sectionsUnder(file, profile.engineSensorLink), 14);
}

TEST(AircraftProfileIni, SectionNamesForEveryIndication) {
    Quiet quiet;
    Aircraft profile;
    profile.engineSensorLink = "1700000001";
    const char* names[] = {"AnalogSensor0", "AnalogSensor1", "AnalogSensor2",  "AnalogSensor3", "AnalogSensor4",
                           "AnalogSensor5", "AnalogSensor6", "AnalogSensor7",  "AnalogSensor8", "AnalogSensor9",
                           "AnalogSensor10", "AnalogSensor11", "ThcSensor0", "ThcSensor1", "ThcSensor2",
                           "ThcSensor3",    "CounterSensor0", "CounterSensor1"};
    for (unsigned int k = 0; k < 18; ++k)
        EXPECT_EQ(profile.getSectionForEngineSensorIndication(k), std::string("1700000001.") + names[k]) << k;
    for (unsigned int k : {18u, 100u, 0xffffffffu}) EXPECT_EQ(profile.getSectionForEngineSensorIndication(k), "") << k;
}

}  // namespace test_AircraftProfile
