#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "chart/elements/MarkElement.h"
#include "chart/elements/ObstructionElement.h"
#include "chart/elements/POIElement.h"
#include "chart/store/ChartElementFactories.h"

namespace {

// The ten factories in type order, as the chart store matches user files against them.
std::vector<std::unique_ptr<IChartElementFactory>> factoriesInTypeOrder() {
    std::vector<std::unique_ptr<IChartElementFactory>> f;
    f.emplace_back(new AirspaceFactory());
    f.emplace_back(new AirwayFactory());
    f.emplace_back(new ObstructionFactory());
    f.emplace_back(new WaypointFactory());
    f.emplace_back(new MarkFactory());
    f.emplace_back(new NDBFactory());
    f.emplace_back(new VORFactory());
    f.emplace_back(new AirportFactory());
    f.emplace_back(new GroundGeometryFactory());
    f.emplace_back(new POIFactory());
    return f;
}

std::string recordOf(const IChartElement& element) {
    std::ostringstream out;
    element.write(out);
    return out.str();
}

}  // namespace

TEST(ChartElementFactories, NamesAreTheTypeWordsInTypeOrder) {
    const std::vector<std::wstring> names = {L"AIRSPACE", L"AIRWAY_SEGMENT", L"OBSTRUCTION", L"WAYPOINT",
                                             L"MARK",     L"NDB",            L"VOR",         L"AIRPORT",
                                             L"GROUNDGEOMETRY", L"POI"};
    const auto factories = factoriesInTypeOrder();
    ASSERT_EQ(factories.size(), names.size());
    for (size_t type = 0; type < names.size(); ++type) EXPECT_EQ(factories[type]->getName(), names[type]) << type;
}

TEST(ChartElementFactories, EveryKindCreatesElementsWithItsDefaults) {
    const auto factories = factoriesInTypeOrder();
    for (size_t type = 0; type < factories.size(); ++type) {
        std::unique_ptr<IChartElement> element(factories[type]->createChartElement());
        ASSERT_NE(element, nullptr) << type << ": every kind is built";
        EXPECT_EQ(element->getType(), static_cast<IChartElement::Type>(type));
        std::unique_ptr<IChartElement> second(factories[type]->createChartElement());
        EXPECT_NE(element.get(), second.get()) << "a new element each time, owned by the caller";
    }
    std::unique_ptr<IChartElement> mark(MarkFactory().createChartElement());
    EXPECT_EQ(recordOf(*mark), recordOf(MarkElement()));
    EXPECT_EQ(mark->getIndicatedLabel(false, nullptr), "unnamed");
    std::unique_ptr<IChartElement> obstruction(ObstructionFactory().createChartElement());
    EXPECT_EQ(recordOf(*obstruction), recordOf(ObstructionElement()));
    std::unique_ptr<IChartElement> poi(POIFactory().createChartElement());
    EXPECT_EQ(recordOf(*poi), recordOf(POIElement()));
    std::unique_ptr<IChartElement> airport(AirportFactory().createChartElement());
    EXPECT_EQ(recordOf(*airport), recordOf(AirportElement()));
    std::unique_ptr<IChartElement> vor(VORFactory().createChartElement());
    EXPECT_EQ(recordOf(*vor), recordOf(VORElement()));
    std::unique_ptr<IChartElement> ndb(NDBFactory().createChartElement());
    EXPECT_EQ(recordOf(*ndb), recordOf(NDBElement()));
    std::unique_ptr<IChartElement> waypoint(WaypointFactory().createChartElement());
    EXPECT_EQ(recordOf(*waypoint), recordOf(WaypointElement()));
    std::unique_ptr<IChartElement> airspace(AirspaceFactory().createChartElement());
    EXPECT_EQ(recordOf(*airspace), recordOf(AirspaceElement()));
    std::unique_ptr<IChartElement> airway(AirwayFactory().createChartElement());
    EXPECT_EQ(airway->getIndicatedLabel(false, nullptr), "unnamed");
    std::unique_ptr<IChartElement> ground(GroundGeometryFactory().createChartElement());
    EXPECT_EQ(recordOf(*ground), recordOf(GroundGeometryElement()));
}
