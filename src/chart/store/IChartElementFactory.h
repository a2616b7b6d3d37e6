// Factory of one chart element kind, kept by the context in a table indexed
// by the element type. The chart store makes a package element by creating an
// empty one here and reading its record into it, and a user element by
// matching the file's "Type" against getName() of the factories in type order.
#pragma once

#include <string>

class IChartElement;

class IChartElementFactory {
public:
    virtual ~IChartElementFactory();

    // The kind's type word ("MARK", "OBSTRUCTION", ...) as wide text.
    virtual std::wstring getName() const = 0;
    // A new element of the kind with its defaults, owned by the caller; null
    // while the kind is not built yet.
    virtual IChartElement* createChartElement() = 0;
};
