// The traffic-pattern approach: a closed circuit around the runway at the
// pattern altitude, flown with left or right turns, that the aircraft joins
// where it is cheapest to reach (distance plus twice the turning arc).
// In flying order: the entry to the join point, the circuit from there
// through base and final to the threshold, the go-around (upwind from the far
// runway end, the turn onto crosswind and the climb back to pattern altitude,
// the only flagged part of the circuit), the rest of the circuit, and the
// join point again, so that the next leg starts where the circuit closes.
// Circuit turns are flown at 3 degrees per second whatever the procedure's
// turn rate; only the entry uses that.
#pragma once

#include "navigation/IApproach.h"

class TrafficPatternApproach : public IApproach {
public:
    static const std::string appId; // "TrafficPatternApproach"
    // The circuit's floors, so that a FAF at or below the threshold, or at the
    // threshold itself, still gives finite legs.
    static constexpr double kLeastGradient = 0.01;
    static constexpr double kLeastFinalLength = 1.0; // metres

    TrafficPatternApproach(IProcedureManagerHost* host, AppRunway runway, const FinalApproachFix& fix, FAFType type,
                           bool isLeftTraffic, double tpAltitude, IProcedureFactory* factory);
    TrafficPatternApproach(IProcedureManagerHost* host, IniFile* ini, const std::string& section, unsigned int index,
                           IProcedureFactory* factory);

    // The approach's keys, then "isLeftTraffic" (1 or 0) and "tpAltitude".
    void insertInIni(IChart* chart, IniFile* ini, const std::string& section, unsigned int index) override;
    void calculateCourseList(ChartPosition start, double startAltitude, double startCourse) override;
    const std::string& getAppId() const override { return appId; }

    bool isLeftTraffic = false;
    double tpAltitude = 0.0; // metres
};
