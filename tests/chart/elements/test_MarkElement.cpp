#include <gtest/gtest.h>

#include "ChartElementTestSupport.h"
#include "chart/elements/MarkElement.h"
#include "util/IniFile.h"

using namespace charttest;

namespace {

MarkElement filledMark() {
    MarkElement mark;
    mark.position = {11.786086, 47.123456};
    mark.name = "Home strip";
    mark.remarks = "Grass 600 m;          Fuel on request";
    return mark;
}

}  // namespace

TEST(MarkElement, Records) {
    const struct {
        const char* what;
        MarkElement mark;
        std::string record;
    } cases[] = {
        {"default", MarkElement(), le32(4) + f64(0) + f64(0) + str("unnamed") + str("")},
        {"filled, latitude first", filledMark(),
         le32(4) + f64(47.123456) + f64(11.786086) + str("Home strip") + str("Grass 600 m;          Fuel on request")},
    };
    for (const auto& c : cases) {
        const std::string record = recordOf(c.mark);
        EXPECT_EQ(record, c.record) << c.what;
        MarkElement back;
        back.name = "stale";
        back.remarks = "stale";
        ASSERT_TRUE(readPayload(back, record)) << c.what;
        EXPECT_EQ(recordOf(back), record) << c.what;
        EXPECT_EQ(staticDataOf(back), std::string({4, 0, 0})) << c.what;
    }
    EXPECT_EQ(recordOf(MarkElement()).size(), 35u);
}

TEST(MarkElement, IniForm) {
    const MarkElement mark = filledMark();
    MarkElement back;
    expectIniForm(mark, "Lat = 47.1235\nLong = 11.7861\nName = Home\\ strip\nRem = Grass\\ 600\\ m\\;\\ \\ \\ \\ \\ \\ \\ \\ \\ \\ Fuel\\ "
                        "on\\ request\nType = MARK\n\n",
                  back);
    MarkElement defaults;
    expectIniForm(MarkElement(), "Lat = 0\nLong = 0\nName = unnamed\nRem = \nType = MARK\n\n", defaults);
    EXPECT_DOUBLE_EQ(back.position.latitude, 47.1235);
    EXPECT_DOUBLE_EQ(back.position.longitude, 11.7861);
    EXPECT_EQ(back.name, mark.name);
    EXPECT_EQ(back.remarks, mark.remarks);
}

TEST(MarkElement, IniFormWithMissingOrBadKeysRestoresNoDefaults) {
    IniFile ini;
    ini.set("", "Lat", "48.5 north");
    ini.set("", "Long", "east");
    MarkElement mark = filledMark();
    mark.setFromIni(&ini);
    EXPECT_DOUBLE_EQ(mark.position.latitude, 48.5);
    EXPECT_DOUBLE_EQ(mark.position.longitude, 0.0);
    EXPECT_EQ(mark.name, "") << "not the default \"unnamed\"";
    EXPECT_EQ(mark.remarks, "");
    EXPECT_EQ(mark.getIndicatedLabel(false, nullptr), "");
    EXPECT_EQ(mark.getIndicatedLabel(true, nullptr), " - Mark");
}

TEST(MarkElement, SlotsOfAPointKind) {
    MarkElement mark = filledMark();
    EXPECT_EQ(mark.getType(), IChartElement::MARK);
    EXPECT_EQ(mark.getIndicatedLabel(false, nullptr), "Home strip");
    EXPECT_EQ(mark.getIndicatedLabel(true, nullptr), "Home strip - Mark");
    EXPECT_EQ(MarkElement().getIndicatedLabel(true, nullptr), "unnamed - Mark");
    EXPECT_EQ(mark.getTrieInsertionNameCount(), 0);
    EXPECT_EQ(mark.getAreaDefiningPointCount(), 1);
    for (int index : {0, 5, -1}) {
        EXPECT_DOUBLE_EQ(mark.getAreaDefiningPoint(index).latitude, 47.123456);
        EXPECT_DOUBLE_EQ(mark.getAreaDefiningPoint(index).longitude, 11.786086);
    }
    EXPECT_EQ(mark.getRemarks(), mark.remarks);
    EXPECT_TRUE(mark.isLowAltitudeRelevant() && mark.isHighAltitudeRelevant());
    mark.setDefaults();
    EXPECT_EQ(recordOf(mark), recordOf(MarkElement()));
}

TEST(MarkElement, InformationText) {
    const struct {
        const char* what;
        std::string remarks;
        std::string hti;
    } cases[] = {
        {"no remarks", "", "\\T\"No detailed description available.\"\\n"},
        {"entries become lines", "A;          B",
         "\\R\\S1\\0\\135\\255\\0\\\\T\"Remarks:\"\\n\\n\\\\T\"A\nB\"\\n\\n"},
        {"markup in remarks stays text", "Say \"hi\"\\n\\Lx\\",
         "\\R\\S1\\0\\135\\255\\0\\\\T\"Remarks:\"\\n\\n\\\\T\"Say \\\"hi\\\"\n\\\\Lx\\\\\\\"\"\\n\\n"},
    };
    for (const auto& c : cases) {
        MarkElement mark;
        mark.remarks = c.remarks;
        EXPECT_EQ(mark.createHTI(nullptr), c.hti) << c.what;
    }
    EXPECT_EQ(MarkElement().createHTI(nullptr).size(), 40u);

    MarkElement mark;
    mark.remarks = "\"Quoted\";          #not a comment\\nC:\\path\\";
    const DecodedHTI decoded = decodeHTITexts(mark.createHTI(nullptr));
    EXPECT_EQ(decoded.texts, (std::vector<std::string>{"Remarks:", "\"Quoted\"\n#not a comment\nC:\\path\\"}));
    EXPECT_FALSE(decoded.quotesOpen);
}
