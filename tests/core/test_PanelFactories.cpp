#include "panels/PanelTestSupport.h"

#include "core/StandardConfig.h"
#include "map2d/Map2D.h"
#include "core/PanelFactories.h"
#include "support/FormRobot.h"

#include <map>

namespace {

const char* const kRegistryOrder[] = {
    "AttitudeIndicator",   "TurnCoordinator", "2D-Map",       "3D-Map",         "Altimeter",
    "Compass",             "OneSegmentPanel", "WarningLamp",  "VerticalSpeedIndicator",
    "Ground/AirSpeedIndicator", "Slip/Skid Indicator", "G-Meter", "BatteryPanel", "CheckListPanel",
    "GliderPanel",         "Details",         "SideViewPanel", "GlideInfoPanel", "EngineIndicator",
};

}  // namespace

class PanelFactoriesTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        registerPanelFactories(pm, context);
    }

    // Panel names of a page, in layout order.
    std::vector<std::string> pageNames(int page) {
        std::vector<std::string> names;
        for (IPanel* p : pm->getPanels()) {
            if (pm->getPanelPage(p) == page) names.push_back(p->getName());
        }
        return names;
    }
};

TEST_F(PanelFactoriesTest, NineteenKindsInTheirFixedRegistryOrder) {
    const std::vector<IPanelFactory*>& factories = pm->getPanelFactories();
    ASSERT_EQ(factories.size(), 19u);
    for (size_t i = 0; i < factories.size(); ++i) {
        EXPECT_EQ(factories[i]->getName(), kRegistryOrder[i]) << i;
        IniFile ini;
        // Kinds with options open their form: it is confirmed as it opens.
        auto* pilot = new FormRobot(device);
        pilot->then([](FormRobot& r) { r.click(r.formButton(L"Ok")); });
        EXPECT_TRUE(factories[i]->setup(&ini, "P0")) << i;
        pilot->remove();
        factories[i]->loadSetupFromIni(&ini, "P0");
        IPanel* panel = factories[i]->Create();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->factory, factories[i]);
        // The attitude indicator and the glide information name their panels apart from their kind.
        EXPECT_EQ(panel->getName(), i == 0    ? std::string("Attitude Indicator")
                                    : i == 17 ? std::string("GlideInfo")
                                              : std::string(kRegistryOrder[i]));
        EXPECT_TRUE(panel->processEvent(irr::SEvent{})) << "these kinds pass every event on";
        delete panel;
    }
}

TEST_F(PanelFactoriesTest, TheIndexNotTheStoredNameChoosesTheKind) {
    load("PanelCount = 2\n[P0]\nFactoryIndex = 2\nFactoryName = SideViewPanel\n"
         "[P1]\nFactoryIndex = 16\nFactoryName = 2D-Map\n");
    ASSERT_EQ(pm->getPanels().size(), 2u);
    EXPECT_NE(dynamic_cast<Map2D*>(pm->getPanels()[0]), nullptr);
    EXPECT_EQ(pm->getPanels()[1]->getName(), "SideViewPanel");
}

TEST_F(PanelFactoriesTest, TheStandardLayoutLoadsTenPagesOfTheScreensOrientation) {
    load(standardConfigINI);
    EXPECT_EQ(pm->getPageCount(), 10);
    EXPECT_EQ(pageNames(0), (std::vector<std::string>{"3D-Map", "2D-Map", "WarningLamp", "BatteryPanel"}));
    EXPECT_EQ(pm->getPanelRectangles()[0], irr::core::rect<irr::s32>(0, 0, 640, 673));
    EXPECT_EQ(pm->getPanelRectangles()[1], irr::core::rect<irr::s32>(640, 0, 1280, 673));
    EXPECT_EQ(pageNames(8), (std::vector<std::string>{"CheckListPanel"}));
    EXPECT_TRUE(pm->getViewState().blacklist.contains("FIR"));
    EXPECT_FALSE(pm->getViewState().blacklist.contains("fir"));
    EXPECT_EQ(pm->getViewState().terrainDetailLevel, 2);
    // Both orientations together hold 188 sections.
    size_t landscape = pm->getPanels().size();
    stop();
    start(720, 1280);
    registerPanelFactories(pm, context);
    load(standardConfigINI);
    EXPECT_EQ(pm->getPageCount(), 10);
    EXPECT_EQ(pageNames(0), (std::vector<std::string>{"3D-Map", "2D-Map", "WarningLamp", "BatteryPanel"}));
    EXPECT_EQ(landscape + pm->getPanels().size(), 188u);
}

TEST_F(PanelFactoriesTest, TheMapKeepsTheKeysOfItsSectionAndWritesThemBack) {
    load(standardConfigINI);
    Map2D* map = nullptr;
    int section = -1;
    for (IPanel* p : pm->getPanels()) {
        if ((map = dynamic_cast<Map2D*>(p))) {
            section = pm->getPanelSectionNumber(p);
            break;
        }
    }
    ASSERT_NE(map, nullptr);
    const std::string name = "P" + std::to_string(section);
    IniFile out;
    std::string target = "X";
    map->applyCurrentConfiguration(&out, target);
    const IniFile::Section& stored = config.getSection(name);
    for (const auto& entry : out.getSection("X")) {
        const auto it = stored.find(entry.first);
        if (it != stored.end()) {
            EXPECT_EQ(entry.second, it->second) << entry.first;
        }
    }
    EXPECT_EQ(out.get("X", "drawNose"), "1");
    EXPECT_EQ(out.get("X", "SensorCount"), "2");
    // Every key of the stored map section that the map reads comes back; the
    // others are not the map's to write (they stay in the layout as they are).
    for (const auto& key : map->getOptions().toKeys()) {
        if (stored.count(key.first)) {
            EXPECT_EQ(out.get("X", key.first), stored.at(key.first)) << key.first;
        }
    }
    EXPECT_FALSE(out.isAvailable("X", "FactoryName"));
}

TEST_F(PanelFactoriesTest, ANewMapSectionGetsEveryMapKey) {
    IniFile ini;
    ASSERT_TRUE(pm->getPanelFactories()[2]->setup(&ini, "P4"));
    EXPECT_EQ(ini.getSection("P4").size(), Map2D::defaultSettings().size());
    EXPECT_EQ(ini.get("P4", "noseLength"), "10");
    // A missing key reads as its default, an edited one as stored.
    ini.removeValue("P4", "noseLength");
    ini.set("P4", "drawNose", "0");
    pm->getPanelFactories()[2]->loadSetupFromIni(&ini, "P4");
    IPanel* panel = pm->getPanelFactories()[2]->Create();
    const IniFile::Section& settings = static_cast<Map2D*>(panel)->getSettings();
    EXPECT_EQ(settings.at("noseLength"), "10");
    EXPECT_EQ(settings.at("drawNose"), "0");
    delete panel;
}
