// What tells a chart element from every other across a change of the store:
// ids are renumbered when a package is taken in or removed and when the
// pilot's own elements change, so whoever keeps a chosen element across such
// a change keeps its identity and looks its new id up with it.
#pragma once

#include <string>

#include "util/ChartPosition.h"

class IChartElement;
class IChartElementSource;

struct ChartElementIdentity {
    int type = -1;
    // The first area-defining point: the area tree always files the element
    // into the leaves that hold it.
    ChartPosition anchor;
    // The element's whole INI form.
    std::string form;

    static ChartElementIdentity of(const IChartElement& element);
    bool matches(const IChartElement& element) const;
};

// The id under which the source now holds an element of that identity, or
// `none` when it holds none (the first one in walk order when it holds several).
int findChartElement(IChartElementSource& source, const ChartElementIdentity& identity, int none);
