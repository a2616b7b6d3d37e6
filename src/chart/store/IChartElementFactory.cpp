#include "chart/store/IChartElementFactory.h"

#include "chart/store/ExtendedChart.h"

IChartElementFactory::~IChartElementFactory() = default;

void IChartElementFactory::edit(IChart* chart, bool createNew, int id, const ChartPosition* position) {
    if (auto* store = dynamic_cast<ExtendedChart*>(chart)) store->editCustomChartElement(*this, createNew, id, position);
}
