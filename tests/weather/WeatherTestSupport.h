// Fakes for the weather data manager's tests: a chart store of a few real
// elements searched by name, a recording host with a stepped clock, a source
// whose answers the test sets, and the service's XML replies built from the
// report table.
#pragma once

#include "chart/elements/AirportElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/store/IChart.h"
#include "weather/IFISDataSource.h"
#include "weather/IWeatherHost.h"
#include "util/AParallelFunction.h"
#include "weather/decoding/AMetarTafBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <climits>
#include <set>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Elements by id, found by the prefix of their first search name (any case),
// ordered by name then id as the real store does.
class NameChart : public IChart {
public:
    std::map<int, std::unique_ptr<IChartElement>> elements;

    int addAirport(int id, const std::string& ident, double lon = 11.35, double lat = 47.26) {
        auto a = std::make_unique<AirportElement>();
        a->ident = ident;
        a->name = ident + " airport";
        a->position = {lon, lat};
        return add(id, std::move(a));
    }
    int addVOR(int id, const std::string& ident) {
        auto v = std::make_unique<VORElement>();
        v->ident = ident;
        v->name = ident + " VOR";
        v->position = {11.4, 47.3};
        return add(id, std::move(v));
    }

    IChartElement* getChartElement(int id) override {
        const auto it = elements.find(id);
        return it == elements.end() ? nullptr : it->second.get();
    }
    std::vector<int> getMatchingChartElements(const std::string& text, int max) override {
        std::vector<int> ids;
        const std::string prefix = upper(text);
        for (auto it = byName.lower_bound({prefix, INT_MIN}); it != byName.end(); ++it) {
            if (it->first.compare(0, prefix.size(), prefix) != 0 || static_cast<int>(ids.size()) >= max) break;
            ids.push_back(it->second);
        }
        return ids;
    }
    IArea* getArea(int) override { return nullptr; }
    std::vector<int> getOverlappingLeafes(const ChartPosition&, const ChartPosition&) override { return {}; }
    std::vector<int> findChartElementsInVicinity(const ChartPosition&, double, bool, bool) override { return {}; }
    void findChartElementsInCartesianCorridor(std::map<int, CorridorDistances>&, const ChartPosition&,
                                              const ChartPosition&, double, const CorridorFilter&) override {}
    std::string getCurrentVendorName() const override { return "test"; }
    void dirtyCheckAndSync(bool) override {}
    TerrainManager* getTerrainManager() const override { return nullptr; }
    void loadBackgrounds(const std::string&) override {}
    void deleteBackgrounds() override {}

private:
    static std::string upper(std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    int add(int id, std::unique_ptr<IChartElement> element) {
        byName.insert({upper(element->getTrieInsertionName(0)), id});
        elements[id] = std::move(element);
        return id;
    }
    // (search name upper-cased, id): the store's order.
    std::set<std::pair<std::string, int>> byName;
};

// Records what the manager asks of the application; its clock is stepped by the test.
class RecordingWeatherHost : public IWeatherHost {
public:
    IChart* chart = nullptr;
    double now = 1000.0;
    std::vector<bool> notices;
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> waits;
    std::vector<std::string> logLines;

    IChart* getChart() override { return chart; }
    void OnFISDataChanged(bool newReportKind) override { notices.push_back(newReportKind); }
    void showMessageBox(const std::wstring& text) override { boxes.push_back(text); }
    void showWaiting(const std::wstring& text) override { waits.push_back(text); }
    void writeLog(const std::string& line) override { logLines.push_back(line); }
    const units::UnitConverter* getUnitConverter() override { return nullptr; }
    double getSecs() override { return now; }
};

// Answers as the test says: whether a request starts, the next update's status
// and the reports of a completed request (owned here until clear).
class ScriptedSource : public IFISDataSource {
public:
    std::vector<std::map<std::string, int>> requests;
    bool accept = true;
    int nextStatus = NOTHING_NEW;
    std::list<AMetarTafBase*> reports;
    int clears = 0;

    ~ScriptedSource() override { clear(); }
    bool requestFISData(const std::map<std::string, int>& ids) override {
        requests.push_back(ids);
        return accept;
    }
    int update() override {
        const int status = nextStatus;
        nextStatus = NOTHING_NEW;
        return status;
    }
    const char* getLastErrorMessage() override { return "Connection error: test"; }
    std::list<AMetarTafBase*> getLastMetarTafs() override { return reports; }
    void clear() override {
        ++clears;
        for (AMetarTafBase* r : reports) delete r;
        reports.clear();
    }
};

// The service's reply holding one "raw_text" element per report text.
inline std::string serviceReply(const std::string& kind, const std::vector<std::string>& texts) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response version=\"1.2\">\n"
                      "<request_index>1</request_index>\n<data num_results=\"" +
                      std::to_string(texts.size()) + "\">\n";
    for (const std::string& text : texts)
        xml += "<" + kind + ">\n<raw_text>" + text + "</raw_text>\n<station_id>x</station_id>\n</" + kind + ">\n";
    return xml + "</data>\n</response>\n";
}

// Until every download thread has ended and freed its data, so that the program
// never ends under a running worker (the leak check would count its data).
inline void waitForWorkersToEnd() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (AParallelFunction::liveWorkers() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(AParallelFunction::liveWorkers(), 0);
}
