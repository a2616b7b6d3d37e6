// Small shared pieces of the chart store's package code.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "chart/elements/IChartElement.h"
#include "chart/store/IChartElementFactory.h"

// Receives one line per refused package or unreadable record.
using ChartLogSink = std::function<void(const std::string& line)>;

// The ten factories indexed by type number (entries may be null).
using ChartFactoryTable = IChartElementFactory* const*;

// A new element of the type from the table; null for a type outside 0 to 9
// or a missing factory.
inline std::unique_ptr<IChartElement> createElementOfType(ChartFactoryTable factories, int32_t type) {
    if (!factories || type < 0 || type >= IChartElement::kKindCount || !factories[type]) return nullptr;
    return std::unique_ptr<IChartElement>(factories[type]->createChartElement());
}
