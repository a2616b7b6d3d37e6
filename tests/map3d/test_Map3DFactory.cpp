// The 3D view's factory: its settings page's descriptor, the reading of a
// layout section (missing keys, numbers that are no numbers, ranges no tape
// can show), the values Create hands the panel, its place in the registry, and
// the standard configuration's 3D sections against the descriptor.
#include "Map3DFixture.h"

#include "core/PanelFactories.h"
#include "core/StandardConfig.h"

#include <cmath>
#include <vector>

namespace {

const char* const kDescriptorKeys[22] = {"useSkyBox",
                                         "renderSpeedBar",
                                         "renderAltBar",
                                         "renderVSpeedBar",
                                         "renderTrackBar",
                                         "pfdVertRatio",
                                         "speedRange",
                                         "altRange",
                                         "vSpeedRange",
                                         "trackRange",
                                         "terrain",
                                         "lowObstacles",
                                         "privateAirports",
                                         "heliports",
                                         "lowIFR",
                                         "highIFR",
                                         "standAlone",
                                         "glider",
                                         "closed",
                                         "renderBank",
                                         "renderTrueMagHeading",
                                         "renderTrueAirspeed"};

std::vector<std::wstring> records(const std::wstring& text) {
    std::vector<std::wstring> out;
    size_t start = 0;
    for (size_t end; (end = text.find(L';', start)) != std::wstring::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last record";
    return out;
}

} // namespace

TEST(Map3DDescriptor, TwentyTwoRecordsInTheSettingsPageOrder) {
    const std::vector<std::wstring> rows = records(Map3DFactory::descriptor());
    ASSERT_EQ(rows.size(), 22u);
    for (int i = 0; i < 22; ++i) {
        const std::string key(kDescriptorKeys[i]);
        EXPECT_EQ(rows[i].substr(0, rows[i].find(L',')), std::wstring(key.begin(), key.end())) << "record " << i + 1;
    }
    // Labels keep their trailing colons and blanks; the page's sky box default is on.
    EXPECT_EQ(rows[0], L"useSkyBox,Skybox,1,BOOLEAN");
    EXPECT_EQ(rows[5], L"pfdVertRatio,Aspect Ratio of vertical PFD bars: ,0.3,DOUBLE");
    EXPECT_EQ(rows[8], L"vSpeedRange,Verical Speedrange of the Vertical SpeedBar [feet/min]: ,400,INT");
    EXPECT_EQ(rows[14], L"lowIFR,Low IFR Fixes,1,BOOLEAN");
    EXPECT_EQ(rows[21], L"renderTrueAirspeed,Render True Airspeed (if available),1,BOOLEAN");
}

TEST_F(Map3DTest, SectionValuesReadByTheNumberRules) {
    struct Case {
        const char* text; // the value line, empty: the key is missing
        bool lowIFR;      // read from "lowIFR"
        bool heliports;   // read from "heliports"
        int speedRange;
        double pfdVertRatio;
        bool logged; // a range or ratio no tape can show is named in the log
    } cases[] = {
        {"", true, false, 40, 0.3, false},                      // missing: the page's defaults
        {"0", false, false, 1, 0.01, true},                     // a range and a ratio of 0 would divide by zero
        {"2", true, true, 2, 2.0, false},                       // any non-zero number is true
        {"abc", false, false, 1, 0.01, true},                   // no number reads as 0
        {"2.7", true, true, 2, 2.7, false},                     // integers stop at the point
        {"99999999999999999999", true, true, 1000, 10.0, true}, // huge: the largest a tape shows
        {"-5", true, true, 1, 0.01, true},
        {"nan", false, false, 1, 0.3, true}, // no finite ratio: its default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("value \"") + c.text + "\"");
        const std::size_t logBefore = logText().size();
        std::string section;
        if (*c.text)
            for (const char* key : {"lowIFR", "heliports", "speedRange", "pfdVertRatio"})
                section += std::string(key) + " = " + c.text + "\n";
        std::unique_ptr<Map3D> panel = create(section);
        EXPECT_EQ(panel->configuredCategories.lowIFR, c.lowIFR);
        EXPECT_EQ(panel->configuredCategories.heliports, c.heliports);
        EXPECT_EQ(panel->view.shownCategories.lowIFR, c.lowIFR);
        EXPECT_EQ(panel->speedRange, c.speedRange);
        EXPECT_DOUBLE_EQ(panel->pfdVertRatio, c.pfdVertRatio);
        const std::string logged = logText().substr(logBefore);
        EXPECT_EQ(logged.find("\"speedRange\"") != std::string::npos, c.logged) << logged;
    }
}

TEST_F(Map3DTest, CreateHandsThePanelTheSectionAndTheFixedValues) {
    // Keys that are not the factory's (a tape colour, a sight distance) change nothing.
    std::unique_ptr<Map3D> panel = create(
        "useSkyBox = 0\nrenderSpeedBar = 0\nrenderAltBar = 1\nrenderVSpeedBar = 0\nrenderTrackBar = 1\n"
        "renderBank = 0\nrenderTrueMagHeading = 1\nrenderTrueAirspeed = 0\npfdVertRatio = 0.45\nspeedRange = 55\n"
        "altRange = 600\nvSpeedRange = 2000\ntrackRange = 90\nterrain = 0\nlowObstacles = 1\nprivateAirports = 0\n"
        "heliports = 1\nglider = 0\nclosed = 1\nlowIFR = 0\nhighIFR = 1\nstandAlone = 0\n"
        "pfdColor.R = 10\npfdColor.A = 64\nSight = 9000\n");
    EXPECT_EQ(panel->factory, factory.get());
    EXPECT_EQ(panel->getName(), factory->getName());
    EXPECT_EQ(panel->getName(), "3D-Map");
    EXPECT_FALSE(panel->renderSpeedBar);
    EXPECT_TRUE(panel->renderAltBar);
    EXPECT_FALSE(panel->renderVSpeedBar);
    EXPECT_TRUE(panel->renderTrackBar);
    EXPECT_FALSE(panel->renderBank);
    EXPECT_TRUE(panel->renderTrueMagHeading);
    EXPECT_FALSE(panel->renderTrueAirspeed);
    EXPECT_DOUBLE_EQ(panel->pfdVertRatio, 0.45);
    EXPECT_EQ(panel->speedRange, 55);
    EXPECT_EQ(panel->altRange, 600);
    EXPECT_EQ(panel->vSpeedRange, 2000);
    EXPECT_EQ(panel->trackRange, 90);
    const Map3DCategories expected{false, true, false, true, false, true, false, true, false};
    for (const Map3DCategories* c : {&panel->configuredCategories, &panel->view.shownCategories}) {
        EXPECT_EQ(c->terrain, expected.terrain);
        EXPECT_EQ(c->lowObstacles, expected.lowObstacles);
        EXPECT_EQ(c->heliports, expected.heliports);
        EXPECT_EQ(c->closed, expected.closed);
        EXPECT_EQ(c->lowIFR, expected.lowIFR);
        EXPECT_EQ(c->highIFR, expected.highIFR);
        EXPECT_EQ(c->standAlone, expected.standAlone);
    }
    // Without the sky box the sky is an empty node.
    EXPECT_EQ(panel->skyNode->getType(), irr::scene::ESNT_EMPTY);
    EXPECT_EQ(panel->pfdColor, irr::video::SColor(0xff808080));
    EXPECT_DOUBLE_EQ(panel->view.viewRange, 25000.0);
    EXPECT_FLOAT_EQ(panel->modelSize, 20.0f);
    EXPECT_DOUBLE_EQ(panel->pfdHorizRatio, 1.0 / 7.0);
    EXPECT_EQ(panel->backgroundColor, irr::video::SColor(0xff000000));
    EXPECT_EQ(panel->view.labelColor, irr::video::SColor(0xffffffff));
}

TEST_F(Map3DTest, CreateWithoutALoadedSectionUsesTheFactoryDefaults) {
    std::unique_ptr<Map3D> panel(static_cast<Map3D*>(factory->Create()));
    panel->makeScene();
    EXPECT_EQ(panel->skyNode->getType(), irr::scene::ESNT_EMPTY); // the factory's own sky box default is off
    EXPECT_TRUE(panel->renderSpeedBar && panel->renderAltBar && panel->renderVSpeedBar && panel->renderTrackBar &&
                panel->renderBank && panel->renderTrueAirspeed);
    EXPECT_FALSE(panel->renderTrueMagHeading);
    EXPECT_EQ(panel->speedRange, 40);
    EXPECT_EQ(panel->altRange, 400);
    EXPECT_EQ(panel->vSpeedRange, 400);
    EXPECT_EQ(panel->trackRange, 40);
    const Map3DCategories& c = panel->configuredCategories;
    EXPECT_TRUE(c.terrain && c.lowIFR);
    EXPECT_FALSE(c.lowObstacles || c.privateAirports || c.heliports || c.glider || c.closed || c.highIFR ||
                 c.standAlone);
}

TEST_F(Map3DTest, RegisteredAtPositionThreeUnderItsName) {
    PanelManager* panels = context->panelManager();
    if (panels->getPanelFactories().empty()) registerPanelFactories(panels, context);
    ASSERT_GT(panels->getPanelFactories().size(), 3u);
    IPanelFactory* third = panels->getPanelFactories()[3];
    EXPECT_EQ(third->getName(), "3D-Map");
    EXPECT_NE(dynamic_cast<Map3DFactory*>(third), nullptr) << "position 3 is still a stand-in";
}

TEST(Map3DStandardConfiguration, EveryThreeDSectionHoldsEveryKeyOfTheSettingsPage) {
    IniFile config;
    config.setFromString(standardConfigINI);
    int sections = 0;
    for (const auto& [name, keys] : config.sections) {
        if (keys.count("FactoryName") == 0 || keys.at("FactoryName") != "3D-Map") continue;
        ++sections;
        EXPECT_EQ(keys.at("FactoryIndex"), "3") << name;
        for (const char* key : kDescriptorKeys) EXPECT_EQ(keys.count(key), 1u) << name << " lacks " << key;
    }
    EXPECT_EQ(sections, 8);
}
