// The layout editor over a fake host and a fake panels' environment, without
// the shell or the context: what it asks of the shell and the settings file
// goes through the host alone, and it leaves no hook behind when it goes.
#include "LayoutWords.h"

#include "panels/LayoutEditor.h"
#include "panels/LayoutEditorHost.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelSetupWindow.h"
#include "support/EngineFixtures.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Nothing of the application: every part is missing, the screen is landscape.
class BareEnvironment : public PanelEnvironment {
public:
    explicit BareEnvironment(irr::IrrlichtDevice* device) : device(device) {}
    irr::IrrlichtDevice* getIrrlichtDevice() const override { return device; }
    Drawer2D* getDrawer() const override { return nullptr; }
    Skin* skin() const override { return nullptr; }
    units::UnitConverter* unitConverter() const override { return nullptr; }
    SensorManager* sensorManager() const override { return nullptr; }
    MessageOverlay* messageOverlay() const override { return nullptr; }
    void grabResizeLock() override { ++resizeLocks; }
    void dropResizeLock() override { --resizeLocks; }
    std::string getPath(const std::string& path) const override { return "/nonexistent/" + path; }
    PanelManager* panelManager() const override { return nullptr; }
    ProcedureManager* procedureManager() const override { return nullptr; }
    SharedRenderTargets* renderTargets() const override { return nullptr; }
    IChartElementRenderer** getChartElementRenderer() const override { return nullptr; }
    TerrainManager* terrainManager() const override { return nullptr; }
    AircraftManager* aircraftManager() const override { return nullptr; }
    bool isPortrait() const override { return false; }
    int yieldAndUpdate() override { return 0; }
    bool shallExit() const override { return false; }
    ICommonAppContext* appContext() const override { return nullptr; }
    EventReceiver* eventReceiver() const override { return nullptr; }
    InputSystem* inputSystem() const override { return nullptr; }
    FlexibleFont* panelFont() const override { return nullptr; }
    void drawPanelSeperator(irr::core::rect<irr::s32>&, irr::video::SColor) override {}
    void renderAfterGUI() override {}
    void showManualPageAndWait(const std::string&) override {}
    void showAltimeterSettings() override {}
    SharedViewState* viewState() const override { return nullptr; }
    bool isAccidentalChangeLocked() const override { return false; }
    void setAccidentalChangeLock(bool) override {}
    void getYOverlapFreeBoundaries(int&, int&, IPanel*, int) override {}
    void showDetails(int) override {}

    irr::IrrlichtDevice* device;
    int resizeLocks = 0;
};

// A shell without panels over a settings file in memory; it records what the editor asks.
class RecordingHost : public LayoutEditorHost {
public:
    const std::vector<IPanel*>& loadedPanels() const override { return panels; }
    int sectionOf(IPanel*) const override { return -1; }
    const std::vector<IPanelFactory*>& panelFactories() const override { return factories; }
    int pageCount() const override { return 1; }
    int panelBandTop() const override { return 0; }
    int panelBandBottom() const override { return 720; }
    void rebuildLayout(IniFile* config) override { rebuiltFrom.push_back(config->toString()); }
    void replaceLayout(IniFile* config) override { replacedBy.push_back(config->toString()); }
    void setScreenSetUpHook(std::function<void()> hook) override { screenSetUp = std::move(hook); }
    void setInputLock(bool locked) override { inputLocked = locked; }
    void routeEvent(const irr::SEvent&) override {}
    IniFile configurationToEdit() override { return file; }
    bool saveConfiguration(const IniFile& config, const std::string& change) override {
        changes.push_back(change);
        if (saves) file = config;
        return saves;
    }
    int buttonHeight() const override { return 40; }

    std::vector<IPanel*> panels;
    std::vector<IPanelFactory*> factories;
    std::function<void()> screenSetUp;
    bool inputLocked = false;
    bool saves = true;
    IniFile file;
    std::vector<std::string> changes, rebuiltFrom, replacedBy;
};

class LayoutEditorHostTest : public NullDeviceTest {};

}  // namespace

TEST_F(LayoutEditorHostTest, TheEditorBuildsItsWindowForEveryScreenSetUpAndTakesItsHookAlong) {
    BareEnvironment environment(device);
    RecordingHost host;
    MessageOverlay overlay(device);
    {
        LayoutEditor editor(environment, host, overlay);
        ASSERT_NE(editor.getSetupWindow(), nullptr);
        ASSERT_TRUE(host.screenSetUp) << "the shell must tell the editor of every screen it sets up";
        host.screenSetUp();
        ASSERT_NE(editor.getSetupWindow(), nullptr) << "built again for the new screen";
        EXPECT_FALSE(editor.getSetupWindow()->window->isVisible()) << "hidden until the pilot opens it";
    }
    EXPECT_FALSE(host.screenSetUp) << "a hook left behind would call into the editor after it is gone";
}

TEST_F(LayoutEditorHostTest, EditsOfChosenSectionsAreSavedThroughTheHostAndRebuiltOnlyWhenAsked) {
    BareEnvironment environment(device);
    RecordingHost host;
    MessageOverlay overlay(device);
    host.file = layoutOf("A0 B1 C0p");
    LayoutEditor editor(environment, host, overlay);

    const auto markPortrait = [](IniFile* file, const std::string& section) { file->set(section, "Marked", "1"); };
    editor.applyToConfiguration({{"Portrait", "1"}}, markPortrait, false);
    EXPECT_EQ(host.changes, (std::vector<std::string>{"the panels' settings"}));
    EXPECT_EQ(host.file.get("P2", "Marked"), "1");
    EXPECT_FALSE(host.file.isAvailable("P0", "Marked")) << "a landscape section is not chosen";
    EXPECT_TRUE(host.rebuiltFrom.empty()) << "no rebuild unless asked";

    editor.applyToConfiguration({{"FactoryName", "A"}}, markPortrait, true);
    EXPECT_EQ(host.file.get("P0", "Marked"), "1");
    ASSERT_EQ(host.rebuiltFrom.size(), 1u);
    EXPECT_EQ(host.rebuiltFrom[0], host.file.toString()) << "the layout is rebuilt from what was saved";
    EXPECT_TRUE(host.replacedBy.empty());
    EXPECT_EQ(environment.resizeLocks, 0);
}
