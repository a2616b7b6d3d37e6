// The preferences in a cockpit on an EDT_NULL device: a layout reload applies
// the accepted ones silently, the profile reaching the panels and the style
// the charts, and a map's hand-made change stores Custom for the next load.
#include "panels/PanelTestSupport.h"

#include "panels/menu/Preferences.h"
#include "util/IniFile.h"

#include <algorithm>
#include <filesystem>

using namespace irr;

namespace {

class PreferencesInTheCockpitTest : public PanelShellTest {
protected:
    void SetUp() override {}
    void boot(const char* preferences) {
        start(1280, 720);
        std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", home.path("media"));
        home.write("data/preferences.ini", preferences);
        addKinds(1);
    }
    bool called(const std::string& call) const { return std::find(seen.begin(), seen.end(), call) != seen.end(); }
    CallLog seen;
};

TEST_F(PreferencesInTheCockpitTest, AcceptedPreferencesApplySilentlyOnAReloadAndAMapsCustomChangeKeepsTheRest) {
    boot("settings = 2\nstyle = 1\nacceptEULA = 1\nremember = 0\n");
    load(layoutText({{0, 0, false, 0, 0, 1, 1}}));
    seen = take();
    EXPECT_TRUE(called("A@P0 applyOptimizedSettings 2"));
    EXPECT_EQ(context->getStyle2D(), IChartElementRenderer::STYLE_LIGHT);

    // What the 2D map and the 3D view do when the pilot sets their options by hand.
    setProfilePreference(context->panelEnvironment(), IPanel::CUSTOM);
    EXPECT_EQ(readPreferences(context->getPath("data/preferences.ini"), nullptr), (StoredPreferences{0, 1, true, false}));
    load(layoutText({{0, 0, false, 0, 0, 1, 1}}));
    seen = take();
    EXPECT_TRUE(called("A@P0 applyOptimizedSettings 0"));
}

}  // namespace
