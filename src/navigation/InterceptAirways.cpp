#include "navigation/InterceptAirways.h"

#include "chart/elements/AirwayElement.h"
#include "chart/elements/IChartElement.h"
#include "chart/store/IArea.h"
#include "chart/store/IChart.h"
#include "util/mathUtils.h"

#include <cstdio>

namespace {

// An end this close (metres) joins the segment to the place.
constexpr double kJoinMetres = 100.0;
constexpr int kTypeBits = 0x3f;

} // namespace

void appendAirwaysInVicinity(IChart* chart, IArea* area, ChartPosition position, std::list<int>& found) {
    if (!chart || !area) return;
    if (!area->isLeaf()) {
        for (int child : static_cast<AreaNode*>(area)->getChildren())
            if (IArea* next = chart->getArea(child)) appendAirwaysInVicinity(chart, next, position, found);
        return;
    }
    const auto* leaf = static_cast<AreaLeaf*>(area);
    const std::vector<int>& ids = leaf->getElements();
    const std::vector<char>& bytes = leaf->getStaticData();
    for (size_t i = 0; i < ids.size(); ++i) {
        const size_t at = i * IChartElement::kStaticDataSize;
        if (at >= bytes.size() || (bytes[at] & kTypeBits) != IChartElement::AIRWAY_SEGMENT) continue;
        IChartElement* element = chart->getChartElement(ids[i]);
        if (!element || element->getType() != IChartElement::AIRWAY_SEGMENT) continue;
        const auto* segment = static_cast<AirwayElement*>(element);
        if (calcDistance2(segment->start, position) < kJoinMetres ||
            calcDistance2(segment->end, position) < kJoinMetres) {
            std::printf("Connected airway %s found.\n", segment->name.c_str());
            found.push_back(ids[i]);
        }
    }
}
