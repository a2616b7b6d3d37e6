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
    f.emplace_back(new AirspaceFactory(nullptr));
    f.emplace_back(new AirwayFactory(nullptr));
    f.emplace_back(new ObstructionFactory(nullptr));
    f.emplace_back(new WaypointFactory(nullptr));
    f.emplace_back(new MarkFactory(nullptr));
    f.emplace_back(new NDBFactory(nullptr));
    f.emplace_back(new VORFactory(nullptr));
    f.emplace_back(new AirportFactory(nullptr));
    f.emplace_back(new GroundGeometryFactory(nullptr));
    f.emplace_back(new POIFactory(nullptr));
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
    std::unique_ptr<IChartElement> mark(MarkFactory(nullptr).createChartElement());
    EXPECT_EQ(recordOf(*mark), recordOf(MarkElement()));
    EXPECT_EQ(mark->getIndicatedLabel(false, nullptr), "unnamed");
    std::unique_ptr<IChartElement> obstruction(ObstructionFactory(nullptr).createChartElement());
    EXPECT_EQ(recordOf(*obstruction), recordOf(ObstructionElement()));
    std::unique_ptr<IChartElement> poi(POIFactory(nullptr).createChartElement());
    EXPECT_EQ(recordOf(*poi), recordOf(POIElement()));
    std::unique_ptr<IChartElement> airport(AirportFactory(nullptr).createChartElement());
    EXPECT_EQ(recordOf(*airport), recordOf(AirportElement()));
    std::unique_ptr<IChartElement> vor(VORFactory(nullptr).createChartElement());
    EXPECT_EQ(recordOf(*vor), recordOf(VORElement()));
    std::unique_ptr<IChartElement> ndb(NDBFactory(nullptr).createChartElement());
    EXPECT_EQ(recordOf(*ndb), recordOf(NDBElement()));
    std::unique_ptr<IChartElement> waypoint(WaypointFactory(nullptr).createChartElement());
    EXPECT_EQ(recordOf(*waypoint), recordOf(WaypointElement()));
    std::unique_ptr<IChartElement> airspace(AirspaceFactory(nullptr).createChartElement());
    EXPECT_EQ(recordOf(*airspace), recordOf(AirspaceElement()));
    std::unique_ptr<IChartElement> airway(AirwayFactory(nullptr).createChartElement());
    EXPECT_EQ(airway->getIndicatedLabel(false, nullptr), "unnamed");
    std::unique_ptr<IChartElement> ground(GroundGeometryFactory(nullptr).createChartElement());
    EXPECT_EQ(recordOf(*ground), recordOf(GroundGeometryElement()));
}
