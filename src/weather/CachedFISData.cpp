#include "weather/CachedFISData.h"

void CachedFISData::deleteReports() {
    for (IChartElementReport*& report : reports) {
        delete report;
        report = nullptr;
    }
}

bool CachedFISData::replaceReport(IChartElementReport* report, double when) {
    IChartElementReport*& slot = reports[report->getType()];
    const bool replaced = slot != nullptr;
    delete slot;
    slot = report;
    time = when;
    return replaced;
}

bool CachedFISData::isAnyTranslatable() const {
    for (IChartElementReport* report : reports)
        if (report && report->isTranslatable()) return true;
    return false;
}
