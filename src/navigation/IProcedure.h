// One leg of the flight plan. Everything that shows or sends guidance reads
// procedures through this base; the kinds fill in their path and values.
//
// A procedure owns its course list (the path in flying order, built by the
// kind's calculateCourseList from the state the leg starts in). Once per
// frame the flight plan feeds the current procedure the own position,
// altitude, ground speed and track (updatePosRelated); the guidance members
// below then hold the steer point, the bearing to it, the cross track, the
// desired altitude, the remaining length and time, the three warnings and
// whether the end was reached. The members are public: instruments, maps and
// autopilot outputs read them directly. Main thread only.
#pragma once

#include "navigation/CourseElement.h"

#include <limits>
#include <list>
#include <string>

class IChart;
class IniFile;
class IProcedureFactory;
class SensorManager;

class IProcedure {
public:
    enum Type { NULL_PROCEDURE = 0, DIRECT = 1, HOLDING = 2, APPROACH = 3, INTERCEPT = 4 };

    // Location types of locationType.
    static constexpr int kNoLocation = 0;
    static constexpr int kUserPosition = 1;
    static constexpr int kChartElement = 2;
    // The value of locationAltitude that means "not set" (saved as "auto").
    static constexpr double kAltitudeNotSet = std::numeric_limits<double>::max();

    // A new procedure of the factory: the defaults below, then the factory's
    // general values (turn rate, speed, tolerances, checks).
    explicit IProcedure(IProcedureFactory* factory);
    // A procedure of a saved flight plan: the common keys of procedure `index`
    // in the section. A saved chart element is looked for again near its saved
    // position (the nearest element of its kind within 3 NM); without one, or
    // without a chart, the location becomes a user position there.
    IProcedure(IChart* chart, IProcedureFactory* factory, IniFile* ini, const std::string& section, unsigned int index);
    virtual ~IProcedure() = default;

    // The saved-plan key of procedure `index`: "proc[" index "]." and the suffix.
    static std::string iniKey(unsigned int index, const char* suffix);
    // Location type 2 at the chart element of the index: its position when
    // the chart has it, else (0, 0).
    void locateAtElement(IChart* chart, int elementIndex);
    // The short label of the location's chart element, the same in every
    // unit set; false without a chart, for another location type, or when
    // the chart lacks the element.
    bool getLocationLabel(IChart* chart, std::string& label) const;

    // True when the procedure has a location to move.
    virtual bool isDraggable() const;
    // Moves the location to a free point (keeps the old chart index).
    virtual void dragTo(const ChartPosition& position);
    // Moves the location to a chart element; nothing without a chart or element.
    virtual void dragTo(IChart* chart, int elementIndex);
    // Kinds whose name follows the location override it.
    virtual void recalculateName(IChart* chart);
    // The guidance update from the own position (degrees), altitude (metres),
    // ground speed (knots) and track (degrees true).
    virtual void updatePosRelated(ChartPosition position, double altitude, double groundSpeed, double track);
    // True (and cleared) once the end of the procedure has been reached.
    virtual bool shallSwitchToNextProc();
    // Writes the common keys "proc[index]...." into the section.
    virtual void insertInIni(IChart* chart, IniFile* ini, const std::string& section, unsigned int index);
    // First and last course point; (0, 0) for an empty course.
    virtual ChartPosition getFinalPosition();
    virtual ChartPosition getStartPosition();
    virtual bool isLocationAltitudeMutable();
    virtual void setLocationAltitude(double altitude);
    virtual double getLocationAltitude();
    // Replaces the course list by the path flown from the given state.
    virtual void calculateCourseList(ChartPosition start, double startAltitude, double startCourse) = 0;
    virtual std::string getName() = 0;
    virtual Type getType() = 0;

    // Remaining length in nautical miles; -1 while there is none.
    double getLength() const { return length; }
    // Seconds to the end; -1 while there is no estimate.
    int getETE() const { return ete; }
    double getBearing() const { return bearing; }
    // The bearing to the steer point in the pilot's reference: magnetic when
    // the pilot chose it and the variation is known. Not folded into 0..360.
    double getDesiredBearing(SensorManager* sensors) const;

    // Location types: 0 none, 1 a free point, 2 a chart element (locationChartIndex).
    int getLocationType() const { return locationType; }
    int getLocationChartIndex() const { return locationChartIndex; }
    ChartPosition getLocationPosition() const { return locationPosition; }
    // A copy: worker threads and the map work on their own lists.
    std::list<CourseElement> getCourseList() const { return courseList; }
    bool getAltitudeWarning() const { return altitudeWarning; }
    bool getCourseWarning() const { return courseWarning; }
    bool getGroundSpeedWarning() const { return groundSpeedWarning; }

    // The closest point of the course to a position at an altitude (metres),
    // with the course (-180..180), planned altitude and slope of its segment;
    // `full` also sets the steer point, the bearing, the remaining length and
    // the altitude and course warnings. An empty course changes nothing.
    void findClosest(const ChartPosition& position, double altitude, ChartPosition& closest, double& segmentCourse,
                     double& segmentAltitude, double& segmentSlope, bool full);
    // Cross track, its side and the desired altitude from the closest point
    // and its segment's course, altitude and slope.
    void calculateSteeringErrors(const ChartPosition& closest, double segmentCourse, double segmentAltitude,
                                 double segmentSlope, const ChartPosition& position, double track, double altitude);
    // The course's length in nautical miles; 0 below two points.
    double calcTotalLength() const;

    int locationType = kNoLocation;
    int locationChartIndex = 0;
    ChartPosition locationPosition;
    double targetTurnRate = 3.0;               // degrees per second
    double targetGroundSpeed = 115.0;          // knots
    double locationAltitude = kAltitudeNotSet; // metres
    double positionTolerance = 15.24;          // metres
    double altitudeTolerance = 15.24;          // metres
    double speedTolerance = 10.0;              // knots
    bool checkAltitude = false;
    bool checkCourse = false;
    bool checkGroundSpeed = false;
    std::list<CourseElement> courseList;
    bool altitudeWarning = false;
    bool courseWarning = false;
    bool groundSpeedWarning = false;
    double bearing = 0.0;        // degrees true, own position to the steer point
    double closestBearing = 0.0; // degrees true, closest point to the steer point
    double steerCourse = 0.0;    // course of the steer point
    double length = -1.0;        // NM
    int ete = -1;                // seconds
    ChartPosition closestPosition;
    double closestCourse = 0.0;   // degrees, -180..180
    double closestAltitude = 0.0; // metres
    double closestSlope = 0.0;    // metres of altitude per metre along
    ChartPosition steerPosition;
    double steerAltitude = 0.0; // feet
    // Readers such as autopilot outputs may look before the first update:
    // these start at 0 and false rather than undefined.
    double crossTrack = 0.0;        // NM
    double altitudeDeviation = 0.0; // feet, positive above
    double desiredAltitude = 0.0;   // feet
    bool steerRight = false;        // the course line lies to the right of the track
    bool reachedEnd = false;
    IProcedureFactory* factory; // not owned
};
