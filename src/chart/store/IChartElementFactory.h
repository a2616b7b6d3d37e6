// Factory of one chart element kind: it will hold the kind's name, make its
// elements from their packed records and INI forms, and open its editor form.
// Not built yet: it has no operations.
#pragma once

class IChartElementFactory {
public:
    virtual ~IChartElementFactory();
};
