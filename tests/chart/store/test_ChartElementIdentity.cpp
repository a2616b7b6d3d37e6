// Finding a chosen element again after the store renumbered its ids: a
// package taken in before it, the pilot's own elements changed, its package
// gone.
#include <gtest/gtest.h>

#include "ChartStoreTestSupport.h"
#include "chart/elements/MarkElement.h"
#include "chart/store/ChartElementIdentity.h"
#include "util/IniFile.h"

using namespace storetest;

namespace {

constexpr int kNone = -9999999;

class ChartElementIdentityTest : public TempHome {};

TEST_F(ChartElementIdentityTest, AnElementIsFoundUnderItsNewIdAfterTheStoreChanged) {
    // Two waypoints at one place that differ only in their ident, and an airspace.
    addPackage("B", waypoint("TWIN1", 11, 47), waypoint("TWIN2", 11, 47),
               airspace({{10, 48}, {12, 48}, {12, 46}, {10, 46}}));
    auto chart = openStore();
    const ChartElementIdentity twin = ChartElementIdentity::of(*chart->getChartElement(1));
    const ChartElementIdentity area = ChartElementIdentity::of(*chart->getChartElement(2));
    EXPECT_EQ(findChartElement(*chart, twin, kNone), 1);

    // A package sorted before it: every id of B moves up by two.
    addPackage("A", waypoint("A1", 5, 45), waypoint("A2", 6, 45));
    chart = openStore();
    EXPECT_EQ(findChartElement(*chart, twin, kNone), 3);
    EXPECT_EQ(findChartElement(*chart, area, kNone), 4);
    EXPECT_EQ(chart->getChartElement(1)->getIndicatedLabel(false, nullptr), "A2") << "the old id names another";

    // Gone with its package.
    fs::remove(home + "/ChartData/B.sci");
    chart = openStore();
    EXPECT_EQ(findChartElement(*chart, twin, kNone), kNone);
    EXPECT_EQ(findChartElement(*chart, ChartElementIdentity(), kNone), kNone) << "no identity names nothing";
}

TEST_F(ChartElementIdentityTest, ThePilotsOwnElementsAreFoundAfterOneBeforeThemWasDeleted) {
    auto chart = openStore();
    MarkElement first, second;
    first.name = "First";
    first.position = {11, 47};
    second.name = "Second";
    second.position = {11, 47};
    ASSERT_EQ(chart->saveCustomChartElement(first, 0), -1);
    ASSERT_EQ(chart->saveCustomChartElement(second, 0), -2);
    const ChartElementIdentity chosen = ChartElementIdentity::of(*chart->getChartElement(-2));
    ASSERT_TRUE(chart->deleteCustomChartElement(-1));
    EXPECT_EQ(findChartElement(*chart, chosen, kNone), -1);
    ASSERT_TRUE(chart->deleteCustomChartElement(-1));
    EXPECT_EQ(findChartElement(*chart, chosen, kNone), kNone);
}

} // namespace
