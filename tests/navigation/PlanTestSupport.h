// The flight plan without an application: a host that records what the plan
// tells the panels and posts on the overlay, sensors whose records and
// supported types the test sets (made default through a real sensor
// manager), and procedures with a fixed course or a straight leg to a point.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chart/elements/IChartElement.h"
#include "chart/store/IChart.h"
#include "navigation/DirectProcedure.h"
#include "navigation/IProcedure.h"
#include "navigation/IProcedureManagerHost.h"
#include "navigation/ProcedureManager.h"
#include "sensors/Altitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/manager/SensorManagerTestSupport.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"
#include "util/mathUtils.h"

namespace plantest {

struct Message {
    std::wstring text;
    int colour;
    int durationMs;
};

class RecordingPlanHost : public IProcedureManagerHost {
public:
    // "changed", "nodes" and "mesh", in order.
    std::vector<std::string> notifications;
    std::map<void*, Message> messages; // the overlay now, by owner key
    std::vector<std::pair<void*, Message>> posts;
    std::vector<void*> removals;
    IChart* chart = nullptr;
    SensorManager* sensors = nullptr;
    std::wstring reminder;
    bool hasAircraft = false;
    int vno = -1;
    std::vector<std::pair<IChartElement*, irr::core::rect<int>>> sketches;
    irr::IrrlichtDevice* device = nullptr;
    units::UnitConverter units{true};
    irr::scene::IMesh* mesh = nullptr; // what getMeshHWMapped gives, not owned
    std::vector<std::string> meshRequests;
    std::vector<std::string> logLines;
    std::string home = "/nonexistent/"; // getPath puts it before the relative path

    void OnProcedureChanged() override { notifications.push_back("changed"); }
    void OnProcedureNodesDelete() override { notifications.push_back("nodes"); }
    void OnProcedureMeshExchanged() override { notifications.push_back("mesh"); }
    void setMessage(void* owner, const std::wstring& text, int colour, int durationMs) override {
        messages[owner] = {text, colour, durationMs};
        posts.push_back({owner, {text, colour, durationMs}});
    }
    void removeMessage(void* owner) override {
        messages.erase(owner);
        removals.push_back(owner);
    }
    IChart* getChart() override { return chart; }
    SensorManager* getSensorManager() override { return sensors; }
    std::string getPath(const std::string& relative) override { return home + relative; }
    std::wstring getPreLandingReminder() override { return reminder; }
    bool getCurrentAircraftVno(int& knots) override {
        if (hasAircraft) knots = vno;
        return hasAircraft;
    }
    void renderSketch(IChartElement* element, const irr::core::rect<int>& rect) override {
        sketches.push_back({element, rect});
    }
    const units::UnitConverter* getUnitConverter() override { return &units; }
    irr::IrrlichtDevice* getDevice() override { return device; }
    irr::scene::IMesh* getMeshHWMapped(const std::string& path) override {
        meshRequests.push_back(path);
        return mesh;
    }
    void writeLog(const std::string& line) override { logLines.push_back(line); }

    int changes() const {
        int n = 0;
        for (const std::string& s : notifications) n += s == "changed";
        return n;
    }
    void clear() {
        notifications.clear();
        posts.clear();
        removals.clear();
    }
};

// A sensor whose supported types and records are set apart, so a supported
// type can lack its record.
class TestSensor : public ISensor {
public:
    std::set<ISensorData::Type> supported;
    std::map<ISensorData::Type, std::unique_ptr<ISensorData>> records;

    // Supports the type and holds the record.
    template <class Record>
    Record& hold(ISensorData::Type type, Record record) {
        supported.insert(type);
        records[type] = std::make_unique<Record>(record);
        return static_cast<Record&>(*records[type]);
    }
    template <class Record>
    Record& record(ISensorData::Type type) {
        return dynamic_cast<Record&>(*records.at(type));
    }

    std::string getName() override { return "test"; }
    bool Update() override { return false; }
    bool lastTimeUpdated(ISensorData::Type) override { return false; }
    ISensorData* getData(ISensorData::Type type) override {
        const auto it = records.find(type);
        return it == records.end() ? nullptr : it->second.get();
    }
    bool isDataTypeSupported(ISensorData::Type type) override { return supported.count(type) != 0; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override {
        return std::vector<ISensorData::Type>(supported.begin(), supported.end());
    }
    WarningLevel getWarning(ISensorData::Type) override { return GOOD; }
};

// Hands out the test's sensors in order, one per set-up section.
class HandingSensorFactory : public ISensorFactory {
public:
    explicit HandingSensorFactory(std::vector<TestSensor*> sensors) : pending(std::move(sensors)) {}
    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return true; }
    ISensor* Create() override {
        if (next >= pending.size()) return nullptr;
        return pending[next++];
    }
    std::string getName() override { return "handing"; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    bool isDataTypeSupported(ISensorData::Type) override { return true; }

private:
    std::vector<TestSensor*> pending;
    size_t next = 0;
};

// A chart store of a few elements by index, owned by the test; no areas, no names.
class ElementChart : public IChart {
public:
    std::map<int, IChartElement*> elements;

    IChartElement* getChartElement(int id) override {
        const auto it = elements.find(id);
        return it == elements.end() ? nullptr : it->second;
    }
    IArea* getArea(int) override { return nullptr; }
    std::vector<int> getOverlappingLeafes(const ChartPosition&, const ChartPosition&) override { return {}; }
    std::vector<int> getMatchingChartElements(const std::string&, int) override { return {}; }
    std::vector<int> findChartElementsInVicinity(const ChartPosition&, double, bool, bool) override { return {}; }
    void findChartElementsInCartesianCorridor(std::map<int, CorridorDistances>&, const ChartPosition&,
                                              const ChartPosition&, double, const CorridorFilter&) override {}
    std::string getCurrentVendorName() const override { return "test"; }
    void dirtyCheckAndSync(bool) override {}
    TerrainManager* getTerrainManager() const override { return nullptr; }
    void loadBackgrounds(const std::string&) override {}
    void deleteBackgrounds() override {}
};

// The same, whose vicinity search finds every element within the radius, so
// that saved procedures find their element again.
class NearbyChart : public ElementChart {
public:
    std::vector<int> findChartElementsInVicinity(const ChartPosition& position, double radiusNM, bool,
                                                 bool) override {
        std::vector<int> ids;
        for (const auto& e : elements)
            if (calcDistance2(e.second->getPosition(), position) <= radiusNM * 1852.0) ids.push_back(e.first);
        return ids;
    }
};

inline GPS_Data fixAt(double lon, double lat, double altitude, double speed, double track, bool valid = true) {
    GPS_Data fix;
    fix.longitude = lon, fix.latitude = lat, fix.altitude = altitude, fix.groundSpeed = speed, fix.groundTrack = track;
    fix.positionAvailable = fix.altitudeAvailable = fix.groundTrackAvailable = fix.speedAvailable = valid;
    return fix;
}

// A plan over a sensor manager whose default sensors the test chooses.
class PlanSetup {
public:
    PlanSetup() {
        auto records = createSensorDataFactories();
        for (size_t t = 0; t < records.size(); ++t)
            sensors.addSensorDataFactory(static_cast<ISensorData::Type>(t), records[t].release());
        host.sensors = &sensors;
        plan = std::make_unique<ProcedureManager>(&host);
    }
    ~PlanSetup() { plan.reset(); }
    PlanSetup(const PlanSetup&) = delete;
    PlanSetup& operator=(const PlanSetup&) = delete;

    // Makes the sensors (owned by the manager from then on) sensors 1, 2, ...;
    // defaults[type] is the sensor number of a type, 0 (the null sensor) for the rest.
    void useSensors(std::vector<TestSensor*> list, const std::map<ISensorData::Type, int>& defaults) {
        sensors.unload();
        auto* factory = new HandingSensorFactory(list);
        sensors.addSensorFactory(factory);
        const int factoryIndex = static_cast<int>(sensors.getSensorFactories().size()) - 1;
        std::string text = "SensorCount = " + std::to_string(list.size() + 1) + "\n";
        for (const auto& d : defaults) text += "D" + std::to_string(d.first) + " = " + std::to_string(d.second) + "\n";
        for (size_t i = 1; i <= list.size(); ++i)
            text += "[S" + std::to_string(i) + "]\nFactoryIndex = " + std::to_string(factoryIndex) + "\n";
        IniFile config;
        config.setFromString(text.c_str());
        sensors.loadSensorSettingsFromIni(&config, false);
    }
    // One sensor, default for position, altitude, ground speed, heading and
    // fixes, with those records.
    TestSensor* useOwnShip(double lon, double lat, double altitude, double speed, double track) {
        auto* own = new TestSensor();
        own->hold(ISensorData::POSITION, Position_Data(lon, lat, 1));
        own->hold(ISensorData::ALTITUDE, Altitude_Data(altitude, 1));
        own->hold(ISensorData::GROUND_SPEED, GroundSpeed_Data(speed, 1));
        own->hold(ISensorData::HEADING, Heading_Data(track, 1));
        own->hold(ISensorData::GPS, fixAt(lon, lat, altitude, speed, track));
        useSensors({own}, {{ISensorData::POSITION, 1},
                           {ISensorData::ALTITUDE, 1},
                           {ISensorData::GROUND_SPEED, 1},
                           {ISensorData::HEADING, 1},
                           {ISensorData::GPS, 1}});
        return own;
    }
    static void moveTo(TestSensor* own, double lon, double lat) {
        own->record<Position_Data>(ISensorData::POSITION).longitude = lon;
        own->record<Position_Data>(ISensorData::POSITION).latitude = lat;
    }

    FakeHost sensorHost;
    SensorManager sensors{&sensorHost};
    RecordingPlanHost host;
    std::unique_ptr<ProcedureManager> plan;
};

class PlanTest : public ::testing::Test, public PlanSetup {};

// A procedure whose course the test gives; calculateCourseList counts its
// calls and keeps the course.
class FixedCourse : public IProcedure {
public:
    explicit FixedCourse(std::list<CourseElement> course, std::string name = "fixed")
        : IProcedure(nullptr),
          name(std::move(name)) {
        courseList = std::move(course);
        fixed = courseList;
    }
    void calculateCourseList(ChartPosition start, double altitude, double course) override {
        ++calculations;
        started = {start, altitude, course, false};
        courseList = fixed;
    }
    std::string getName() override { return name; }
    Type getType() override { return DIRECT; }

    std::list<CourseElement> fixed;
    std::string name;
    int calculations = 0;
    CourseElement started;
};

inline CourseElement at(double lon, double lat, double altitude = 0.0, double course = 0.0) {
    return {{lon, lat}, altitude, course, false};
}

// A straight leg from where it starts to the point, without a factory.
// A direct-to that turns on the spot (1 kt, 1000 degrees per second: a
// radius of 3 cm), so that its length is that of the great circle to within
// a decimetre.
inline DirectProcedure* legTo(double lon, double lat) {
    auto* leg = new DirectProcedure(ChartPosition{lon, lat}, nullptr);
    leg->targetGroundSpeed = 1.0;
    leg->targetTurnRate = 1000.0;
    return leg;
}

} // namespace plantest
