#include <gtest/gtest.h>

#include <cmath>

#include "ChartElementTestSupport.h"
#include "chart/elements/AirportElement.h"
#include "chart/elements/MarkElement.h"
#include "chart/elements/RemarksExtension.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"

using namespace charttest;

namespace {

std::string heading(const std::string& text) { return "\\S1\\0\\135\\255\\0\\\\T\"" + text + "\"\\n\\n"; }

std::vector<std::string> searchNames(const AirportElement& a) {
    std::vector<std::string> names;
    for (int i = 0; i < a.getTrieInsertionNameCount(); ++i) names.push_back(a.getTrieInsertionName(i));
    return names;
}

ChartPosition east(const ChartPosition& p, double metres) { return Vector3df642ChartPosition(p, {metres, 0, 0}); }

Runway grassRunway() {
    Runway r;
    r.surface = Runway::GRASS;
    r.direction = 90;
    r.length = 3000;
    r.width = 50;
    return r;
}

}  // namespace

TEST(AirportElementText, SearchNames) {
    const struct {
        const char* ident;
        const char* name;
        std::string remarks;
        std::vector<std::string> names;
    } cases[] = {
        {"EDXX", "Musterstadt-Nord", "", {"EDXX", "Musterstadt-Nord", "Musterstadt", "Nord"}},
        {"", "EDXX A", "", {"EDXX A", "EDXX", "A"}},
        {"", "A EDXX", "", {"A EDXX", "EDXX"}},
        {"K1", "Big.Field (Old)", "", {"K1", "Big.Field (Old)", "Big", "Field", "Old"}},
        {"X", "Ab!c?d$e%f@g\"h", "", {"X", "Ab!c?d$e%f@g\"h"}},
        {"", "", "", {}},
        {"ID", "N", "text\x02i=MUC;g=Franz Josef Strauss", {"ID", "N", "MUC", "Franz Josef Strauss"}},
        {"ID", "N", "\x02g=Only", {"ID", "N", "Only"}},
        {"ID", "x#y&z'a(b)c*d+e,f-g.h/i:j;k<l=m>n[o\\p]q_r{s|t}u~v w\tx", "",
         {"ID", "x#y&z'a(b)c*d+e,f-g.h/i:j;k<l=m>n[o\\p]q_r{s|t}u~v w\tx", "x"}},
    };
    for (const auto& c : cases) {
        AirportElement a;
        a.ident = c.ident;
        a.name = c.name;
        a.remarks = c.remarks;
        EXPECT_EQ(searchNames(a), c.names) << c.name;
    }
    // The one-letter words of the separator case: only the last counts.
    AirportElement a;
    a.ident = "";
    a.name = "Ab-Cd";
    EXPECT_EQ(searchNames(a), (std::vector<std::string>{"Ab-Cd", "Ab", "Cd"}));
    // Names follow the data: a new read marks them for recomputation.
    IniFile ini;
    ini.set("", "Ident", "NEW");
    a.setFromIni(&ini);
    EXPECT_EQ(searchNames(a), (std::vector<std::string>{"NEW"}));
}

TEST(AirportElementText, Labels) {
    AirportElement a;
    a.ident = "EDXX";
    a.name = "Musterstadt";
    EXPECT_EQ(a.getIndicatedLabel(false, nullptr), "EDXX");
    EXPECT_EQ(a.getIndicatedLabel(true, nullptr), "EDXX - Musterstadt - Airport");
    a.heliport = true;
    EXPECT_EQ(a.getIndicatedLabel(true, nullptr), "EDXX - Musterstadt - Heliport");
    a.heliport = false;
    a.ident = "";
    EXPECT_EQ(a.getIndicatedLabel(false, nullptr), "Musterstadt");
    EXPECT_EQ(a.getIndicatedLabel(true, nullptr), "Musterstadt - Airport");
}

TEST(AirportElementText, InformationText) {
    const units::UnitConverter nm = feet();
    const units::UnitConverter km = metres();

    AirportElement example;
    example.towered = true;
    example.accuracy = 3;
    example.runways = {grassRunway()};
    EXPECT_EQ(example.createHTI(&nm),
              "\\R\\T\"towered airport\"\\n\\\\S1\\0\\135\\255\\0\\\\T\"Elevation: - \"\\n\\n\\\\S1\\0\\135\\255\\0\\\\T"
              "\"RWY: 09-27\"\\n\\n\\\\T\"3000 x 50 ft (grass)\nNo known lights available\"\\n\\n");

    AirportElement all;
    all.isPrivate = all.military = all.closed = all.heliport = all.glider = true;
    all.accuracy = 1;
    all.elevation = 1000;
    all.fuel = "AVGAS \"100LL\"";
    all.trafficPatternAltitude = 1000;
    Runway r = grassRunway();
    r.surface = 7;
    r.lights = true;
    r.trafficPattern0 = Runway::LEFT;
    r.name0 = "9\"L";
    r.length = 0;
    r.width = -3;
    all.runways = {r};
    all.remarks = "One;          Two\\nThree\x02i=MUC";
    EXPECT_EQ(all.createHTI(&km),
              "\\R\\T\"private uncontrolled (or no known tower) military closed heliport (special e.g. "
              "glider/ultralight activities)\"\\n\\" +
                  heading("Warning: Low accuracy.") + "\\" + heading("Elevation: 305 m ") + "\\" +
                  heading("RWY: 9'L-27") +
                  "\\\\T\"unknown x unknown m (water)\nLights available\"\\n\\\\T\"Traffic pattern: 1000 feet; RWY "
                  "9'L: left, RWY 27: unknown\"\\n\\" +
                  heading("Fuel: AVGAS \\\"100LL\\\"\\\"") + "\\" + heading("Remarks:") +
                  "\\\\T\"One\nTwo\nThree\nIATA Code: MUC\"\\n\\n");

    const struct {
        int32_t accuracy;
        const char* warning;
    } warnings[] = {{0, "Unknown"}, {1, "Low"}, {2, "Medium"}, {-5, "Medium"}};
    for (const auto& w : warnings) {
        AirportElement a;
        a.accuracy = w.accuracy;
        EXPECT_NE(a.createHTI(&nm).find(heading(std::string("Warning: ") + w.warning + " accuracy.")), std::string::npos)
            << w.accuracy;
    }
    AirportElement metric;
    metric.accuracy = 3;
    metric.runways = {grassRunway()};
    metric.runways[0].surface = Runway::SOLID;
    metric.trafficPatternAltitude = 1000;
    const std::string text = metric.createHTI(&km);
    EXPECT_NE(text.find("914 x 15 m (solid)"), std::string::npos);
    EXPECT_NE(text.find("\\T\"Traffic pattern: 1000 feet; \"\\n"), std::string::npos);
    metric.trafficPatternAltitude = -1;
    EXPECT_EQ(metric.createHTI(&km).find("Traffic pattern"), std::string::npos);

    AirportElement iataOnly;
    iataOnly.remarks = addExtensionsToRemark("", {{"i", "MUC"}});
    const DecodedHTI decoded = decodeHTITexts(iataOnly.createHTI(&nm));
    EXPECT_EQ(decoded.texts.back(), "\nIATA Code: MUC");
    EXPECT_EQ(decoded.texts.at(decoded.texts.size() - 2), "Remarks:");
}

TEST(AirportElementText, NavigationFrequencyKeys) {
    AirportElement a;
    Runway r = grassRunway();
    r.approaches1 = {Approach{"ILS", 110, 300}, Approach{"ILS", 111, 0}};
    Runway named = grassRunway();
    named.name0 = "09\"R";
    named.approaches0 = {Approach{"LOC", 109, 50}};
    a.runways = {r, named};
    const FrequencyMap map = a.getNavFrequencies();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("RWY 27 ILS"), (std::vector<Frequency>{{110, 300}, {111, 0}}));
    EXPECT_EQ(map.at("RWY 09\"R LOC"), (std::vector<Frequency>{{109, 50}}));
    a.frequencies["TWR"] = {Frequency{118, 0}};
    EXPECT_EQ(a.getComFrequencies(), a.frequencies);
}

TEST(AirportElementText, Equals) {
    const ChartPosition here{11.5, 48.0};
    const struct {
        const char* what;
        bool heli0, heli1, closed0, closed1;
        const char *ident0, *ident1, *name0, *name1;
        double metres;
        bool equal;
    } cases[] = {
        {"heliports 3 m", true, true, false, false, "A", "B", "n", "n", 3, true},
        {"heliports 50 m same ident", true, true, false, false, "A", "A", "n", "n", 50, true},
        {"heliports 50 m other ident", true, true, false, false, "A", "B", "n", "n", 50, false},
        {"heliports 100 m", true, true, false, false, "A", "A", "n", "n", 100.5, false},
        {"heliport and airport", true, false, false, false, "A", "A", "n", "n", 1, false},
        {"closed and open", false, false, true, false, "A", "A", "n", "n", 1, false},
        {"same ident 8 km", false, false, false, false, "EDXX", "EDXX", "n", "m", 8000, true},
        {"same ident 9 km", false, false, false, false, "EDXX", "EDXX", "n", "m", 9000.5, false},
        {"empty idents 1400 m", false, false, false, false, "", "", "n", "m", 1400, true},
        {"empty idents 1500 m", false, false, false, false, "", "", "n", "n", 1500.5, false},
        {"other idents 120 m", false, false, false, false, "A", "B", "n", "n", 120, false},
        {"other idents 90 m", false, false, false, false, "A", "B", "n", "m", 90, true},
        {"no ident, same name 1 km", false, false, false, false, "", "B", "Field", "Field", 1000, true},
        {"no ident, other name 50 m", false, false, false, false, "", "B", "Field", "Other", 50, false},
        {"no ident, same name 1.6 km", false, false, false, false, "", "B", "Field", "Field", 1600, false},
    };
    for (const auto& c : cases) {
        AirportElement a, b;
        a.position = here;
        b.position = east(here, c.metres);
        a.heliport = c.heli0;
        b.heliport = c.heli1;
        a.closed = c.closed0;
        b.closed = c.closed1;
        a.ident = c.ident0;
        b.ident = c.ident1;
        a.name = c.name0;
        b.name = c.name1;
        EXPECT_EQ(a.equals(&b), c.equal) << c.what;
    }
    AirportElement a;
    MarkElement mark;
    EXPECT_FALSE(a.equals(&mark));
}

TEST(AirportElementText, Merge) {
    AirportElement a, b;
    a.name = "";
    a.fuel = "";
    a.remarks = "A\x02i=MUC";
    a.frequencies["TWR"] = {Frequency{118, 700}};
    a.towered = false;
    b.elevation = 1487;
    b.accuracy = 3;
    b.name = "Munich";
    b.fuel = "JET A1";
    b.remarks = "B\x02g=Franz";
    b.frequencies["TOWER"] = {Frequency{118, 700}, Frequency{120, 505}};
    b.frequencies["ATIS"] = {Frequency{123, 130}};
    b.heliport = b.isPrivate = b.glider = b.towered = b.military = b.closed = true;
    b.trafficPatternAltitude = 1500;
    b.ident = "EDDM";
    a.ident = "";
    a.merge(&b);
    EXPECT_EQ(a.elevation, 1487);
    EXPECT_EQ(a.accuracy, 3);
    EXPECT_EQ(a.name, "Munich");
    EXPECT_EQ(a.fuel, "JET A1");
    std::string plain;
    RemarksExtensionMap extension;
    parseRemarksExtension(a.remarks, &plain, &extension);
    EXPECT_EQ(plain, "A B");
    EXPECT_EQ(extension, (RemarksExtensionMap{{"g", "Franz"}, {"i", "MUC"}}));
    EXPECT_EQ(a.frequencies,
              (FrequencyMap{{"ATIS", {{123, 130}}}, {"TOWER", {{120, 505}}}, {"TWR", {{118, 700}}}}))
        << "no frequency twice";
    EXPECT_TRUE(a.heliport && a.isPrivate && a.glider && a.towered && a.military);
    EXPECT_FALSE(a.closed) << "closed stays";
    EXPECT_EQ(a.trafficPatternAltitude, -1);
    EXPECT_EQ(a.ident, "");
    EXPECT_EQ(searchNames(a), (std::vector<std::string>{"Munich", "MUC", "Franz"})) << "names recomputed";

    AirportElement empty, withRemarks;
    withRemarks.remarks = "R";
    empty.frequencies["X"] = {};
    empty.merge(&withRemarks);
    EXPECT_EQ(empty.remarks, "R");
    AirportElement known, unknownElevation;
    known.elevation = 100;
    known.accuracy = 1;
    unknownElevation.accuracy = 3;
    known.merge(&unknownElevation);
    EXPECT_EQ(known.elevation, 100);
    EXPECT_EQ(known.accuracy, 1);
    MarkElement mark;
    known.merge(&mark);
    EXPECT_EQ(known.elevation, 100);
}

TEST(AirportElementText, MergeReplacesRunwaysAndRebuildsTheDiagram) {
    const struct {
        const char* what;
        std::vector<int> mine, other;
        bool replaced;
    } cases[] = {
        {"none here", {}, {1}, true},
        {"better other", {1, 2}, {3, 3}, true},
        {"equal grades", {2}, {2, 3}, false},
        {"other has none", {1}, {}, false},
        {"grades above 3 count as 3", {2}, {7}, true},
        {"grades above 3 here", {4}, {9}, false},
    };
    for (const auto& c : cases) {
        AirportElement a, b;
        a.position = b.position = {8.0, 47.0};
        for (int grade : c.mine) {
            Runway r = grassRunway();
            r.accuracy = grade;
            r.direction = 10;
            a.runways.push_back(r);
        }
        for (int grade : c.other) {
            Runway r = grassRunway();
            r.accuracy = grade;
            r.length = 5000;
            b.runways.push_back(r);
        }
        a.rebuildSketch();
        b.rebuildSketch();
        a.merge(&b);
        const std::vector<Runway>& expected = c.replaced ? b.runways : a.runways;
        ASSERT_EQ(a.runways.size(), expected.size()) << c.what;
        if (!a.runways.empty()) {
            EXPECT_EQ(a.runways[0].length, c.replaced ? 5000 : 3000) << c.what;
        }
        // A walk over the diagram touches only the runways the airport now holds.
        const AirportSketch* sketch = a.getSketch();
        ASSERT_NE(sketch, nullptr);
        ASSERT_EQ(sketch->getRunwaySketchCount(), static_cast<int>(a.runways.size())) << c.what;
        for (int i = 0; i < sketch->getRunwaySketchCount(); ++i) {
            const Runway* drawn = sketch->getRunwaySketch(i).runway;
            EXPECT_EQ(drawn, &a.runways[static_cast<size_t>(i)]) << c.what;
            EXPECT_EQ(drawn->length, a.runways[static_cast<size_t>(i)].length);
        }
        if (c.replaced && !c.mine.empty()) {
            EXPECT_GT(sketch->getBBMaxX(), 700.0f) << c.what;
        }
    }
}
