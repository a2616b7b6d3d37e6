// The autopilot sentences without an application: a sensor manager whose one
// sensor holds the fix and the ground-speed, vertical-speed and altitude
// records (each record and each type's warning set by the test), and a flight
// plan with one procedure whose guidance values the test writes directly,
// flying to a VOR whose ident the test names. The sources hand both to the
// builders with a fixed geoid and terrain.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "chart/elements/VORElement.h"
#include "navigation/PlanTestSupport.h"
#include "sensors/Altitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "sensors/links/AutopilotSentences.h"

namespace aptest {

// The exclusive-or of the characters between "$" and "*", worked out here
// rather than by the code under test, as two upper-case hex digits.
inline std::string checksumOf(const std::string& body) {
    unsigned sum = 0;
    for (size_t i = 1; i + 1 < body.size(); ++i) sum ^= static_cast<unsigned char>(body[i]);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return hex;
}

// The sentence that the body ("$...*") makes with its checksum and the end.
inline std::string sentence(const std::string& body, const std::string& end = "\r\n") {
    return body + checksumOf(body) + end;
}

// The sensor of every type the sentences read; its warnings are per type.
class OwnSensor : public plantest::TestSensor {
public:
    std::map<ISensorData::Type, WarningLevel> warnings;
    WarningLevel getWarning(ISensorData::Type type) override {
        const auto it = warnings.find(type);
        return it == warnings.end() ? GOOD : it->second;
    }
};

// The fix of the format's own example: 12:35:19.450 UTC, 48.1173 N,
// 11.5166667 E, 22.4 kt, track 84.4, 23 March 1994; 8 satellites, HDOP 0.8,
// 304.8 m (1000 ft), a 3D fix.
inline GPS_Data exampleFix() {
    GPS_Data fix = plantest::fixAt(11.5166667, 48.1173, 304.8, 22.4, 84.4);
    fix.hour = 12, fix.minute = 35, fix.second = 19, fix.millisecond = 450;
    fix.day = 23, fix.month = 3, fix.year = 94;
    fix.satellites = 8, fix.hdop = 0.8, fix.fixType = 3;
    fix.timeAvailable = fix.dateAvailable = fix.dopAvailable = 1;
    return fix;
}

// Ten minutes of latitude north of the example fix.
constexpr double kSteerLatitude = 48.1173 + 10.0 / 60.0;

// A leg whose guidance the test sets: 0.5 NM off with the course to the
// right, the steer point due north, bearing 45.2 from the aircraft and 40
// along the leg, 1500 ft at the steer point, 50 ft low, planned 120 kt.
inline plantest::FixedCourse* exampleLeg() {
    auto* leg = new plantest::FixedCourse({});
    leg->locationType = IProcedure::kChartElement;
    leg->locationChartIndex = 5;
    leg->crossTrack = 0.5;
    leg->steerRight = true;
    leg->steerPosition = ChartPosition{11.5166667, kSteerLatitude};
    leg->bearing = 45.2;
    leg->closestBearing = 40.0;
    leg->steerCourse = 41.6;
    leg->steerAltitude = 1500.0;
    leg->altitudeDeviation = -50.0;
    leg->targetGroundSpeed = 120.0;
    return leg;
}

// The live texts of the example scene below, without checksum and sentence end.
inline const char* const kLiveBodies[kAutopilotSlotCount] = {
    "$GPRMC,123519.45,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,,*",
    "$GPRMB,A,0.50,R,---,INN,4817.0380,N,01131.0000,E,010.0,045.2,100.0,V*",
    "$GPXTE,A,A,0.50,R,N*",
    "$GPGGA,123519.45,4807.0380,N,01131.0000,E,1,8,1.0,304.8,M,47.3,M,,*",
    // Heading to steer: 15 degrees of correction at 120 kt and 0.5 NM, but the
    // bearing lies 20.2 right of the leg, so the bearing's 60.2 is steered.
    "$GPAPB,A,A,0.50,R,N,V,V,040.0,T,INN,045.2,T,060.2,T*",
    "$PGRMZ,1000,f,3*",
    // 500 ft/min; 50 ft low; 600 ft/min to correct; 500 ft to climb in 10 NM
    // at 100 kt (360 s): 83 ft/min; 672 ft above the terrain, in hundreds.
    "$PGRMH,A,500,-50,600,83,600,60,42*",
};

class AutopilotScene : public plantest::PlanSetup {
public:
    AutopilotScene() {
        own = new OwnSensor();
        own->hold(ISensorData::GPS, exampleFix());
        own->hold(ISensorData::GROUND_SPEED, GroundSpeed_Data(100.0, 1));
        own->hold(ISensorData::VERTICAL_SPEED, VerticalSpeed_Data(2.54, 1)); // 500 ft/min
        own->hold(ISensorData::ALTITUDE, Altitude_Data(304.8, 1));
        useSensors({own}, {{ISensorData::GPS, 1},
                           {ISensorData::GROUND_SPEED, 1},
                           {ISensorData::VERTICAL_SPEED, 1},
                           {ISensorData::ALTITUDE, 1}});
        vor.ident = "INN";
        chart.elements[5] = &vor;
        host.chart = &chart;
        leg = exampleLeg();
        plan->addProcedure(leg);
        sources.sensors = &sensors;
        sources.plan = plan.get();
        sources.geoidUndulation = [this](double, double) { return undulation; };
        sources.terrainElevation = [this]() { return terrain; };
    }

    GPS_Data& fix() { return own->record<GPS_Data>(ISensorData::GPS); }
    std::string build(int slot, bool fixValid = true, const std::string& end = "\r\n") {
        return createAutopilotPackage[static_cast<size_t>(slot)](sources, end, fixValid);
    }

    OwnSensor* own = nullptr; // owned by the sensor manager
    plantest::FixedCourse* leg = nullptr; // owned by the plan
    plantest::ElementChart chart;
    VORElement vor;
    double undulation = 47.3;
    std::optional<double> terrain = 100.0; // metres
    AutopilotSources sources;
};

} // namespace aptest
