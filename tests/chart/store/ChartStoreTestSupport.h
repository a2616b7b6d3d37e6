// Chart packages built in a temporary home: descriptors, "Elements.dat" from
// elements, a dirty marker so the store builds the index itself, and a store
// whose log lines are collected.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chart/elements/AirportElement.h"
#include "chart/elements/AirspaceElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"

namespace storetest {

namespace fs = std::filesystem;

inline WaypointElement waypoint(const std::string& ident, double lon, double lat) {
    WaypointElement w;
    w.ident = ident;
    w.position = {lon, lat};
    return w;
}

inline VORElement vor(const std::string& ident, const std::string& name, double lon, double lat) {
    VORElement v;
    v.ident = ident;
    v.name = name;
    v.position = {lon, lat};
    return v;
}

// Airports are not copyable.
inline std::unique_ptr<AirportElement> airport(const std::string& ident, double lon, double lat) {
    auto a = std::make_unique<AirportElement>();
    a->ident = ident;
    a->position = {lon, lat};
    return a;
}

inline void writeRecord(std::ostream& out, const IChartElement& element) { element.write(out); }
template <class T>
void writeRecord(std::ostream& out, const std::unique_ptr<T>& element) {
    element->write(out);
}

inline AirspaceElement airspace(const std::vector<ChartPosition>& vertices) {
    AirspaceElement a;
    a.vertices = vertices;
    a.recalculateBoundingBox();
    return a;
}

class TempHome : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quarven-chart-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        home = pattern;
        fs::create_directories(fs::path(home) / "ChartData");
    }
    void TearDown() override { fs::remove_all(home); }

public:
    std::string folder(const std::string& location) const { return home + "/ChartData/" + location; }
    std::string file(const std::string& location, const std::string& name) const {
        return folder(location) + "/" + name;
    }

protected:
    // A package with its descriptor, the records of the elements and "dirty" = "1".
    template <class... Elements>
    void addPackage(const std::string& location, const Elements&... elements) {
        std::ostringstream records;
        (writeRecord(records, elements), ...);
        addRawPackage(location, records.str());
    }
    void addPackage(const std::string& location, const std::vector<WaypointElement>& elements) {
        std::ostringstream records;
        for (const WaypointElement& e : elements) e.write(records);
        addRawPackage(location, records.str());
    }
    void addRawPackage(const std::string& location, const std::string& records, const std::string& vendor = "Quarven") {
        fs::create_directories(folder(location));
        std::ofstream(home + "/ChartData/" + location + ".sci")
            << "AreaName=" << location << "\nChartVersion=1\nLocation=" << location << "\nVendor=" << vendor << "\n";
        std::ofstream(file(location, "Elements.dat"), std::ios::binary) << records;
        std::ofstream(file(location, "dirty.ini")) << "dirty=1\n";
    }

    // A setup of the home whose log lines are collected (cleared here).
    ChartStoreSetup storeSetup() {
        logLines.clear();
        ChartStoreSetup setup;
        setup.home = home;
        setup.factories = factories.get();
        setup.log = [this](const std::string& line) { logLines.push_back(line); };
        return setup;
    }
    std::unique_ptr<ExtendedChart> openStore() { return std::make_unique<ExtendedChart>(storeSetup()); }

    // The log lines that mention the text.
    std::vector<std::string> linesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& l : logLines)
            if (l.find(text) != std::string::npos) found.push_back(l);
        return found;
    }

    std::string home;
    ChartElementFactorySet factories;
    std::vector<std::string> logLines;
};

} // namespace storetest
