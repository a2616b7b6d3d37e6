#include "PanelTestSupport.h"
#include "panels/SharedRenderTargets.h"

#include <fstream>

class PanelNotificationTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        addKinds(2);
        load(layoutText({{0, 0, false, 0, 0, 1, 1}, {1, 1, false, 0, 0, 1, 1}, {0, 0, false, 0, 0, 1, 1}}));
        take();
    }
};

TEST_F(PanelNotificationTest, ChangeNotificationsReachEveryLoadedPanelInLayoutOrder) {
    const struct {
        std::function<void()> send;
        std::string call;
    } cases[] = {
        {[this] { pm->notices().OnChartChanged(); }, "OnChartChanged"},
        {[this] { pm->notices().OnChartStyleChanged(); }, "OnChartStyleChanged"},
        {[this] { pm->notices().OnProcedureChanged(); }, "OnProcedureChanged"},
        {[this] { pm->notices().OnProcedureNodesDelete(); }, "OnProcedureNodesDelete"},
        {[this] { pm->notices().OnProcedureMeshExchanged(); }, "OnProcedureMeshExchanged"},
        {[this] { pm->notices().OnTerrainNodesDelete(); }, "OnTerrainNodesDelete"},
        {[this] { pm->notices().OnTerrainMeshExchanged(); }, "OnTerrainMeshExchanged"},
        {[this] { pm->notices().OnWideTerrainNodesDelete(); }, "OnWideTerrainNodesDelete"},
        {[this] { pm->notices().OnWideTerrainMeshExchanged(); }, "OnWideTerrainMeshExchanged"},
        {[this] { pm->notices().OnFISDataChanged(true); }, "OnFISDataChanged 1"},
        {[this] { pm->notices().OnFISDataChanged(false); }, "OnFISDataChanged 0"},
        {[this] { pm->notices().applyOptimizedSettings(IPanel::IFR); }, "applyOptimizedSettings 3"},
        {[this] { pm->hideAllPanelGUI(); }, "OnHideGUI"},
    };
    for (const auto& c : cases) {
        c.send();
        EXPECT_EQ(take(), (CallLog{"A@P0 " + c.call, "B@P1 " + c.call, "A@P2 " + c.call}));
    }
    pm->notices().OnSensorChanged();
    pm->getManual().OnMustFreeMemory();
    EXPECT_TRUE(take().empty());
}

TEST_F(PanelNotificationTest, PanelEventsGoToEveryPanelOrToTheShownPageOnly) {
    pm->notices().emitPanelEvent("gotoPos", {{"key", "v1"}}, false);
    EXPECT_EQ(take(), (CallLog{"A@P0 panelEvent gotoPos v1", "B@P1 panelEvent gotoPos v1", "A@P2 panelEvent gotoPos v1"}));
    pm->notices().emitPanelEvent("gotoPos", {{"key", "v2"}}, true);
    EXPECT_EQ(take(), (CallLog{"A@P0 panelEvent gotoPos v2", "A@P2 panelEvent gotoPos v2"}));
}

// A panel kind that overrides nothing optional.
class PlainPanel : public IPanel {
public:
    explicit PlainPanel(Context* c) : IPanel(c->panelEnvironment()) {}
    void OnPageChange() override {}
    void render(irr::core::rect<irr::s32>) override { ++renders; }
    bool processEvent(irr::SEvent) override { return true; }
    std::string getName() override { return "plain"; }
    int renders = 0;
};

TEST_F(PanelShellTest, APanelWithOnlyTheRequiredOperationsIgnoresNotificationsAndTopPasses) {
    PlainPanel panel(context);
    irr::core::rect<irr::s32> r(0, 0, 10, 10);
    EXPECT_TRUE(panel.renderOnTop(1, r));
    panel.OnChartChanged();
    panel.OnFISDataChanged(true);
    std::string name = "e";
    std::unordered_map<std::string, std::string> p;
    panel.processPanelEvent(name, p);
    IniFile ini;
    std::string section = "P0";
    panel.applyCurrentConfiguration(&ini, section);
    EXPECT_TRUE(ini.sections.empty());
    EXPECT_EQ(panel.factory, nullptr);
}

TEST_F(PanelShellTest, SharedMapState) {
    SharedViewState& shared = pm->getViewState();
    EXPECT_EQ(shared.viewRangeStart, 0.0);
    EXPECT_EQ(shared.noseLength, 0.0);
    EXPECT_FALSE(shared.map2DIFR);
    EXPECT_FALSE(pm->isAccidentalChangeLocked());
    shared.viewRangeStart = 1.5, shared.viewRangeEnd = 20.0;
    shared.noseLength = 3.0;
    shared.map3DIFR = true;
    pm->setAccidentalChangeLock(true);
    EXPECT_EQ(pm->getViewState().viewRangeEnd, 20.0);
    EXPECT_EQ(pm->getViewState().noseLength, 3.0);
    EXPECT_TRUE(pm->getViewState().map3DIFR);
    EXPECT_FALSE(pm->getViewState().map2DIFR);
    EXPECT_TRUE(pm->isAccidentalChangeLocked());
    ChartPosition p{1.0, 2.0};
    shared.interestingPoint = p;
    p.latitude = 9.0;  // a copy is kept
    ASSERT_TRUE(pm->getViewState().interestingPoint);
    EXPECT_EQ(pm->getViewState().interestingPoint->latitude, 2.0);
    shared.interestingPoint.reset();
    EXPECT_FALSE(pm->getViewState().interestingPoint);
}

TEST_F(PanelShellTest, WithoutRenderTargetsNoTextureIsLent) {
    int requester = 0;
    EXPECT_EQ(context->renderTargets()->requestRTT(&requester, 0, 256), nullptr);
    EXPECT_EQ(context->renderTargets()->getSharedRTTCount(), 0);
    context->renderTargets()->removeRequest(nullptr, &requester, 0);  // unknown: ignored
    EXPECT_FALSE(context->renderTargets()->shallMirrorRTTsVertically());
}

TEST_F(PanelShellTest, MeshesAreLoadedOnceWithStaticHardwareBuffers) {
    const std::string path = home.write("box.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    EXPECT_EQ(context->renderTargets()->getMeshHWMapped(home.path("missing.obj").c_str()), nullptr);
    irr::scene::IMesh* mesh = context->renderTargets()->getMeshHWMapped(path.c_str());
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->getMeshBufferCount(), 0u);
    EXPECT_EQ(mesh->getMeshBuffer(0)->getHardwareMappingHint_Vertex(), irr::scene::EHM_STATIC);
    EXPECT_EQ(mesh->getMeshBuffer(0)->getHardwareMappingHint_Index(), irr::scene::EHM_STATIC);
    EXPECT_EQ(context->renderTargets()->getMeshHWMapped(path.c_str()), mesh);
}
