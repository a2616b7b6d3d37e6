// One leg of the flight plan. Everything that shows or sends guidance reads
// procedures through this base; the kinds fill in their path and values.
#pragma once

#include "navigation/CourseElement.h"

#include <list>
#include <string>

class IProcedureFactory;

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

    std::list<CourseElement> courseList;
    bool reachedEnd = false;
    IProcedureFactory* factory;  // not owned
};
