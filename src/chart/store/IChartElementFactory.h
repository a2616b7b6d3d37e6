// Factory of one chart element kind; its operations are filled in with the chart store.
#pragma once

class IChartElementFactory {
public:
    virtual ~IChartElementFactory();
};
