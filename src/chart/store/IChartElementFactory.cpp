#include "chart/store/IChartElementFactory.h"

IChartElementFactory::~IChartElementFactory() = default;
