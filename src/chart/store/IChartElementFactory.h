// Factory of one chart element kind, kept by the context in a table indexed
// by the element type. The chart store makes a package element by creating an
// empty one here and reading its record into it, and a user element by
// matching the file's "Type" against getName() of the factories in type order.
#pragma once

#include <string>

#include "util/ChartPosition.h"

class IChart;
class IChartElement;

class IChartElementFactory {
public:
    virtual ~IChartElementFactory();

    // The kind's type word ("MARK", "OBSTRUCTION", ...) as wide text.
    virtual std::wstring getName() const = 0;
    // A new element of the kind with its defaults, owned by the caller; null
    // while the kind is not built yet.
    virtual IChartElement* createChartElement() = 0;
    // Runs the kind's editor form over a new element (its defaults) or the
    // custom element `id`, a position presetting "Long"/"Lat"; on
    // confirmation the store keeps it as a custom element, on cancel nothing
    // changes. Does nothing for a chart that is not the chart store.
    virtual void edit(IChart* chart, bool createNew, int id, const ChartPosition* position);
};
