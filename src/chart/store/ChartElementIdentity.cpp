#include "chart/store/ChartElementIdentity.h"

#include <cmath>
#include <unordered_set>

#include "chart/elements/IChartElement.h"
#include "chart/store/IArea.h"
#include "chart/store/IChartElementSource.h"
#include "util/IniFile.h"

namespace {

std::string formOf(const IChartElement& element) {
    IniFile ini;
    element.writeToIni(&ini);
    return ini.toString();
}

ChartPosition anchorOf(const IChartElement& element) {
    return element.getAreaDefiningPointCount() > 0 ? element.getAreaDefiningPoint(0) : element.getPosition();
}

} // namespace

ChartElementIdentity ChartElementIdentity::of(const IChartElement& element) {
    ChartElementIdentity identity;
    identity.type = element.getType();
    identity.anchor = anchorOf(element);
    identity.form = formOf(element);
    return identity;
}

bool ChartElementIdentity::matches(const IChartElement& element) const {
    if (element.getType() != type) return false;
    // The anchor first: most elements of a leaf differ there, and the form of a large one is long.
    const ChartPosition a = anchorOf(element);
    return a.longitude == anchor.longitude && a.latitude == anchor.latitude && formOf(element) == form;
}

int findChartElement(IChartElementSource& source, const ChartElementIdentity& identity, int none) {
    if (identity.type < 0 || !std::isfinite(identity.anchor.longitude) || !std::isfinite(identity.anchor.latitude))
        return none;
    // A box a little wider than the filing tolerance around the anchor.
    constexpr double kMargin = 1e-6;
    const ChartPosition& a = identity.anchor;
    std::unordered_set<int> tried;
    for (int index : source.getOverlappingLeafes({a.longitude - kMargin, a.latitude + kMargin},
                                                 {a.longitude + kMargin, a.latitude - kMargin})) {
        const IArea* area = source.getArea(index);
        if (!area || !area->isLeaf()) continue;
        const AreaLeaf& leaf = static_cast<const AreaLeaf&>(*area);
        const std::vector<int>& ids = leaf.getElements();
        const std::vector<char>& bytes = leaf.getStaticData();
        for (size_t i = 0; i < ids.size(); ++i) {
            // The static type spares loading the other kinds (a type that names
            // no kind says nothing: the element is asked itself).
            const size_t at = i * IChartElement::kStaticDataSize;
            const int staticType = at < bytes.size() ? bytes[at] & 0x3F : identity.type;
            if (staticType < IChartElement::kKindCount && staticType != identity.type) continue;
            if (!tried.insert(ids[i]).second) continue;
            const IChartElement* element = source.getChartElement(ids[i]);
            if (element && identity.matches(*element)) return ids[i];
        }
    }
    return none;
}
