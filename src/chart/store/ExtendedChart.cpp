#include "chart/store/ExtendedChart.h"

ExtendedChart::ExtendedChart(Context* context, bool, IProgressCallback*, int elementCacheSize, int textureCacheSize)
    : context(context), elementCacheSize(elementCacheSize), textureCacheSize(textureCacheSize) {}

IChartElement* ExtendedChart::getChartElement(int) { return nullptr; }

ExtendedChart::~ExtendedChart() = default;

void ExtendedChart::OnMustFreeMemory() {}
