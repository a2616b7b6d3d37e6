// The location search with the flight plan behind it, on engine widgets of a
// null device: the offers of every factory in registration order for the
// chosen element (or the current target), the offer behind the selected row
// and its preview, and the direct-to and intermediate buttons adding to the plan.
#include "PlanTestSupport.h"

#include <irrlicht.h>

#include "chart/store/ChartStoreTestSupport.h"
#include "navigation/DirectProcedureFactory.h"
#include "navigation/NullProcedureFactory.h"
#include "navigation/ProcedureFactories.h"
#include "navigation/SearchBoxFlightPlan.h"

namespace {

using namespace plantest;
using namespace storetest;
using namespace irr;

// Offers two procedures for any element, one without; records its previews.
class TwoOffersFactory : public NullProcedureFactory {
public:
    std::list<IndicatedProcedure> getPossibleProcedures(IChartElement* element, int index) override {
        if (!element) return {{index, "Anywhere", this, {}}};
        return {{index, "Test A", this, {{"side", "left"}}}, {index, "Test B", this, {{"side", "right"}}}};
    }
    void renderPreview(IndicatedProcedure* offer, core::rect<int>) override { previews.push_back(offer->label); }
    std::vector<std::string> previews;
};

// ids: 0 LOWI, 1 INN, 2 the waypoint NOSE between them and the own position.
class SearchBoxPlanTest : public TempHome, public PlanSetup {
protected:
    void SetUp() override {
        TempHome::SetUp();
        addPackage("A", airport("LOWI", 11.35, 47.26), vor("INN", "INNSBRUCK VOR", 11.4, 47.3),
                   waypoint("NOSE", 11.2, 47.1));
        chart = openStore();
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.LoggingLevel = ELL_NONE;
        device = createDeviceEx(p);
        ASSERT_NE(device, nullptr);
        host.chart = chart.get();
        host.device = device;
        useOwnShip(11.0, 47.0, 1000.0, 100.0, 45.0);
        plan->addProcedureFactory(new NullProcedureFactory());
        plan->addProcedureFactory(direct = new DirectProcedureFactory(&host));
        plan->addProcedureFactory(new HoldingProcedureFactory(&host));
        plan->addProcedureFactory(two = new TwoOffersFactory());

        gui::IGUIEnvironment* gui = device->getGUIEnvironment();
        edit = gui->addEditBox(L"", core::recti(0, 0, 200, 30));
        list = gui->addListBox(core::recti(0, 40, 200, 300));
        directButton = gui->addButton(core::recti(210, 80, 260, 110));
        intermediateButton = gui->addButton(core::recti(210, 120, 260, 150));
        offers = gui->addListBox(core::recti(300, 0, 500, 200));
        searchHost.chart = [this] { return chart.get(); };
        searchHost.device = device;
        connectFlightPlan(searchHost, [this] { return plan.get(); });
        box = std::make_unique<SearchBoxHandler>(searchHost);
    }
    void TearDown() override {
        box.reset();
        plan.reset();
        if (device) device->drop();
        TempHome::TearDown();
    }
    void init(int id) {
        box->init(id < 0 ? nullptr : chart->getChartElement(id), id, edit, list, nullptr, nullptr, nullptr, nullptr,
                  directButton, offers, intermediateButton, false);
    }
    int click(gui::IGUIButton* button) {
        SEvent e{};
        e.EventType = EET_GUI_EVENT;
        e.GUIEvent.Caller = button;
        e.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
        return box->processEvent(e);
    }
    std::vector<std::wstring> rows() const {
        std::vector<std::wstring> r;
        for (u32 i = 0; i < offers->getItemCount(); ++i) r.push_back(offers->getListItem(i));
        return r;
    }
    std::vector<std::string> planNames() {
        std::vector<std::string> names;
        for (IProcedure* p : plan->getProcedures()) names.push_back(p->getName());
        return names;
    }

    std::unique_ptr<ExtendedChart> chart;
    IrrlichtDevice* device = nullptr;
    DirectProcedureFactory* direct = nullptr;
    TwoOffersFactory* two = nullptr;
    gui::IGUIEditBox* edit = nullptr;
    gui::IGUIListBox *list = nullptr, *offers = nullptr;
    gui::IGUIButton *directButton = nullptr, *intermediateButton = nullptr;
    SearchBoxHandler::Host searchHost;
    std::unique_ptr<SearchBoxHandler> box;
};

TEST_F(SearchBoxPlanTest, OffersInRegistrationOrderWithTheOfferBehindEachRow) {
    init(1);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Direct", L"Holding", L"Test A", L"Test B"}));
    IndicatedProcedure* selected = box->getSelectedProcedure();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->factory, direct);
    EXPECT_EQ(selected->elementIndex, 1);
    offers->setSelected(3);
    selected = box->getSelectedProcedure();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->label, "Test B");
    EXPECT_EQ(selected->parameters.at("side"), "right") << "the factory's values come back";
    EXPECT_EQ(selected->factory, two);

    // The preview reaches the selected offer's factory.
    const core::rect<int> previewBox(5, 5, 105, 105);
    box->renderPreview(previewBox);
    EXPECT_EQ(two->previews, (std::vector<std::string>{"Test B"}));
    offers->setSelected(0);
    box->renderPreview(previewBox);
    ASSERT_EQ(host.sketches.size(), 1u) << "direct-to draws the element's sketch";
    EXPECT_EQ(host.sketches[0].first, chart->getChartElement(1));
    EXPECT_EQ(host.sketches[0].second, previewBox);
    offers->setSelected(-1);
    EXPECT_EQ(box->getSelectedProcedure(), nullptr);
    box->renderPreview(previewBox);
    EXPECT_EQ(host.sketches.size(), 1u);

    // Without an element and without a plan: the offers for no element.
    init(-1);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Holding", L"Anywhere"})) << "a holding at the present position";
    EXPECT_STREQ(edit->getText(), L"Location identifier/name");
}

TEST_F(SearchBoxPlanTest, TheDirectAndIntermediateButtonsAddToThePlan) {
    init(0);
    EXPECT_EQ(click(directButton), 1);
    EXPECT_EQ(planNames(), (std::vector<std::string>{"Direct: LOWI"}));
    IProcedure* toLowi = plan->getCurrentProcedure();
    EXPECT_GE(toLowi->getCourseList().size(), 2u) << "the course lists are computed";
    EXPECT_GT(toLowi->getLength(), 0.0) << "and the guidance updated";

    // Without an element the search starts at the current target.
    init(-1);
    EXPECT_STREQ(edit->getText(), L"LOWI");
    EXPECT_EQ(box->getSelectedChartElement(), 0);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Direct", L"Test A", L"Test B"}));

    // The intermediate button puts the waypoint where the plan is shortest: before LOWI.
    edit->setText(L"NOSE");
    SEvent changed{};
    changed.EventType = EET_GUI_EVENT;
    changed.GUIEvent.Caller = edit;
    changed.GUIEvent.EventType = gui::EGET_EDITBOX_CHANGED;
    box->processEvent(changed);
    ASSERT_EQ(box->getSelectedChartElement(), 2);
    EXPECT_EQ(click(intermediateButton), 1);
    EXPECT_EQ(planNames(), (std::vector<std::string>{"Direct: NOSE", "Direct: LOWI"}));
    EXPECT_EQ(plan->getCurrentProcedure()->getName(), "Direct: NOSE");
    // The direct button puts it after the current one.
    init(1);
    EXPECT_EQ(click(directButton), 1);
    EXPECT_EQ(planNames(), (std::vector<std::string>{"Direct: NOSE", "Direct: INN", "Direct: LOWI"}));
    EXPECT_EQ(plan->getCurrentProcedure()->getName(), "Direct: INN");
    for (IProcedure* p : plan->getProcedures()) EXPECT_EQ(p->factory, direct);

    // Without a direct-to factory, or for an element the store lacks, nothing is added.
    ProcedureManager bare(&host);
    EXPECT_FALSE(bare.addDirectTo(0, false));
    EXPECT_FALSE(bare.addDirectTo(ChartPosition{11.1, 47.1}, false));
    EXPECT_EQ(bare.getProcedureCount(), 0);
    plan->deleteAllProcedures();
    EXPECT_FALSE(plan->addDirectTo(77, false));
    EXPECT_EQ(plan->getProcedureCount(), 0);
    EXPECT_TRUE(plan->addDirectTo(ChartPosition{11.1, 47.1}, false));
    EXPECT_EQ(planNames(), (std::vector<std::string>{"Direct: User Position"}));
}

TEST_F(SearchBoxPlanTest, FactoriesTakeTheScreenOfTheDevice) {
    EXPECT_EQ(direct->screenRect, core::rect<int>(0, 0, 800, 600));
    device->getVideoDriver()->OnResize(core::dimension2d<u32>(1024, 768));
    plan->OnScreenChanged();
    EXPECT_EQ(direct->screenWidth, 1024);
    EXPECT_EQ(direct->screenRect, core::rect<int>(0, 0, 1024, 768));
}

} // namespace
