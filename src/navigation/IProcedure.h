// One leg of the flight plan. Everything that shows or sends guidance reads
// procedures through this base; the kinds fill in their path and values.
#pragma once

#include "navigation/CourseElement.h"

#include <list>
#include <string>

class IProcedureFactory;
class SensorManager;

class IProcedure {
public:
    enum Type { NULL_PROCEDURE = 0, DIRECT = 1, HOLDING = 2, APPROACH = 3, INTERCEPT = 4 };

    explicit IProcedure(IProcedureFactory* factory);
    virtual ~IProcedure() = default;

    // True (and cleared) once the end of the procedure has been reached.
    virtual bool shallSwitchToNextProc();
    // Replaces the course list by the path flown from the given state.
    virtual void calculateCourseList(ChartPosition start, double startAltitude, double startCourse) = 0;
    virtual std::string getName() = 0;
    virtual Type getType() = 0;

    // A copy: worker threads and the map work on their own lists.
    std::list<CourseElement> getCourseList() const { return courseList; }

    // Location types: 0 none, 1 a free point, 2 a chart element (locationChartIndex).
    int getLocationType() const { return locationType; }
    int getLocationChartIndex() const { return locationChartIndex; }
    bool getAltitudeWarning() const { return altitudeWarning; }
    bool getCourseWarning() const { return courseWarning; }
    bool getGroundSpeedWarning() const { return groundSpeedWarning; }
    // Remaining length in nautical miles; -1 while there is none.
    double getLength() const { return length; }
    // Seconds to the end; -1 while there is no estimate.
    int getETE() const { return ete; }
    double getBearing() const { return bearing; }
    // The bearing to the steer point in the pilot's reference: magnetic when
    // the pilot chose it and the variation is known. Not folded into 0..360.
    double getDesiredBearing(SensorManager* sensors) const;

    int locationType = 0;
    int locationChartIndex = 0;
    bool checkAltitude = false;
    bool checkCourse = false;
    bool checkGroundSpeed = false;
    std::list<CourseElement> courseList;
    bool altitudeWarning = false;
    bool courseWarning = false;
    bool groundSpeedWarning = false;
    double bearing = 0.0;  // degrees true, to the steer point
    double length = -1.0;  // NM
    int ete = -1;          // seconds
    bool reachedEnd = false;
    IProcedureFactory* factory;  // not owned
};
