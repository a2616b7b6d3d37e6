// The application's chart store: opened by the panel shell on the context's
// home, its changes reach every panel once.
#include "PanelTestSupport.h"

#include <filesystem>
#include <fstream>

#include "chart/elements/MarkElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/store/ExtendedChart.h"

namespace {

class PanelChartStoreTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        addKinds(2);
        load(layoutText({{0, 0, false, 0, 0, 1, 1}, {1, 1, false, 0, 0, 1, 1}}));
        take();
    }
    const CallLog everyPanelOnce{"A@P0 OnChartChanged", "B@P1 OnChartChanged"};
};

TEST_F(PanelChartStoreTest, CustomElementChangesAndATakenInPackageReachEveryPanelOnce) {
    ExtendedChart* chart = context->chartStore();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->getChartElementFactory(IChartElement::MARK), context->chartKinds().factories()[4]);

    MarkElement mark;
    mark.name = "HOME";
    ASSERT_EQ(chart->saveCustomChartElement(mark, 0), -1);
    EXPECT_EQ(take(), everyPanelOnce);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(context->getPath("customElements/")),
                            std::filesystem::directory_iterator()),
              1);
    ASSERT_TRUE(chart->deleteCustomChartElement(-1));
    EXPECT_EQ(take(), everyPanelOnce);

    // A package put into the home's chart folder, marked dirty, is taken in by a forced sync.
    const std::string charts = context->getPath("ChartData/");
    std::filesystem::create_directories(charts + "Home");
    std::ofstream(charts + "Home.sci") << "Location=Home\nVendor=Quarven\n";
    WaypointElement w;
    w.ident = "WPT";
    w.position = {11.0, 47.0};
    {
        std::ofstream records(charts + "Home/Elements.dat", std::ios::binary);
        w.write(records);
    }
    std::ofstream(charts + "Home/dirty.ini") << "dirty=1\n";
    chart->dirtyCheckAndSync(true);
    EXPECT_EQ(take(), everyPanelOnce);
    EXPECT_EQ(chart->getStaticElementCount(), 1);
    EXPECT_NE(logText().find("Chart package Home: 1 elements\n"), std::string::npos) << logText();
}

} // namespace
