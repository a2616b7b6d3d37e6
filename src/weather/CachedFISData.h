// The weather of one chart element: its latest METAR and TAF and when the
// entry was created, last requested or last received a report.
#pragma once

#include "weather/decoding/IChartElementReport.h"

struct CachedFISData {
    // Seconds an entry stays fresh.
    static constexpr double kFreshSeconds = 300.0;

    explicit CachedFISData(double time) : time(time) {}
    virtual ~CachedFISData() { deleteReports(); }
    CachedFISData(const CachedFISData&) = delete;
    CachedFISData& operator=(const CachedFISData&) = delete;

    bool isValid(double now) const { return now - time < kFreshSeconds; }
    void deleteReports();
    IChartElementReport* getReport(IChartElementReport::Type type) const { return reports[type]; }
    // Takes the report into its kind's slot and sets the time; true when one was replaced.
    bool replaceReport(IChartElementReport* report, double when);
    bool empty() const { return !reports[0] && !reports[1]; }
    bool isAnyTranslatable() const;

    IChartElementReport* reports[2] = {nullptr, nullptr}; // owned, by IChartElementReport::Type
    double time;
};
