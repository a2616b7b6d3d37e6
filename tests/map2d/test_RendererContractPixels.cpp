// Every renderer held to the contract on a real OpenGL device (run under
// Xvfb), driven by the 2D map's direct passes and by its render texture
// passes, with its fixture kind clustered on the border between two tiles,
// so that elements are drawn in several passes of one redraw and their labels
// must still be queued once; the source lists every leaf twice, as for an
// element spanning two leaves; a highlighted selection is drawn on top in both.
#include "OwnStorePixelTest.h"
#include "chart/render/RendererContractLines.h"

#include "chart/render/ChartLook.h"

#include <gtest/gtest.h>

#include <memory>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_RendererContractPixels {

namespace {

constexpr double kFoot = 0.3048;

class RendererContractPixelTest : public OwnStorePixelTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
        OwnStorePixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setValue(ISensorData::HEADING, 0.0);
        setValue(ISensorData::ALTITUDE, 3500 * kFoot);
    }
    void TearDown() override {
        map.reset();
        spy.reset();
        OwnStorePixelTest::TearDown();
    }
    const contract::Line& line() const { return contract::contractLines()[GetParam()]; }

    // Draws the view until its tiles are complete, then twice more with the
    // first element drawn selected.
    void show(bool rtt) {
        createMap(&doubled, rtt, kSpan, line().options);
        drawUntilComplete(std::string("contract-") + line().name + (rtt ? "-rtt" : "-direct"));
        const std::set<int>& drawn = spy->spy.drawnInThisRedraw();
        map->setSelectedId(drawn.empty() ? ids.front() : *drawn.begin());
        drawUntilComplete(std::string("contract-") + line().name + (rtt ? "-rtt-selected" : "-direct-selected"));
        drawUntilComplete(std::string("contract-") + line().name + (rtt ? "-rtt-selected" : "-direct-selected"));
    }

    static constexpr double kSpan = 0.3;
    contract::DoublingSource doubled{nullptr};
    std::unique_ptr<contract::SpyInTable> spy;
    std::vector<int> ids;
};

TEST_P(RendererContractPixelTest, DirectAndTilePassesKeepTheContract) {
    // The tiles start half a tile left of the panel: their first border lies half a tile in.
    createMap(store, true, kSpan, line().options);
    drawUntilComplete("contract-empty");
    const float border = float(map->getRTTSize() / 2);
    ASSERT_LT(border, float(kWidth)) << "the panel shows no tile border";
    const ChartPosition centre = map->calcChartPositionFromScreenCoordinates({border, kHeight / 2.0f}, false);

    spy = std::make_unique<contract::SpyInTable>(context->getChartElementRenderer(), context->chartKinds().look(), line());
    ASSERT_TRUE(spy->attached) << "the context's table holds another class for " << line().name;
    ids = line().fixture(*store, centre, 0.004);
    doubled = contract::DoublingSource(store);

    show(false);
    const int directCalls = spy->spy.calls;
    EXPECT_GT(directCalls, 0) << "nothing of the fixture reached the renderer in direct drawing";
    show(true);
    EXPECT_GT(spy->spy.calls, directCalls) << "nothing of the fixture reached the renderer in the tiles";
    EXPECT_GE(spy->spy.mostPassesInARedraw, 2) << "no element lay in two tiles: the border was missed";
    EXPECT_GE(spy->spy.mostCallsInAPass, 2) << "no element was found twice in a pass";
    EXPECT_GT(spy->spy.highlightedDraws, 0) << "no highlighted draw happened";
    for (const std::string& breach : spy->spy.breaches) ADD_FAILURE() << line().name << ": " << breach;
}

INSTANTIATE_TEST_SUITE_P(EveryRenderer, RendererContractPixelTest,
                         ::testing::Range(size_t(0), contract::contractLines().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(contract::contractLines()[info.param].name);
                         });

} // namespace

}  // namespace test_RendererContractPixels
