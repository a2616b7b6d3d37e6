// The flight plan as a chain of course boxes in the 3D view, for frames in
// which no course mesh exists: boxes every `spacing` metres along the course,
// from the segment nearest to the own ship up to 100 ahead (plus one at the
// last point) and 50 behind, so that a plan of any length costs a bounded
// number of draws. The sink places and colours the one box node; tests record it.
#pragma once

#include "navigation/CourseElement.h"
#include "util/ChartPosition.h"

#include <SColor.h>
#include <vector3d.h>

#include <list>

class ProcedureBoxes {
public:
    // Box colours: blue where a segment touches a marked (auxiliary) point, magenta elsewhere.
    static constexpr irr::u32 kMarkedColor = 0xff0080ff;
    static constexpr irr::u32 kPlainColor = 0xffff00ff;
    static constexpr int kMaxAhead = 100, kMaxBehind = 50;

    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void setSize(const irr::core::vector3df& scale) = 0;
        virtual void setColor(irr::video::SColor color) = 0;
        // One box at a scene vector (metres around the own ship, y up), turned by yaw degrees.
        virtual void place(const irr::core::vector3df& at, float yaw) = 0;
    };

    // position, altitude: the own ship of the frame; spacing: metres between boxes.
    ProcedureBoxes(Sink& sink, const ChartPosition& position, double altitude, double spacing);

    // Width from the position tolerance when the course is checked, height from
    // the altitude tolerance when the altitude is checked, else 33 m; 66 m deep.
    static irr::core::vector3df boxSize(bool checkCourse, double positionTolerance, bool checkAltitude,
                                        double altitudeTolerance);
    static irr::video::SColor segmentColor(const CourseElement& a, const CourseElement& b);

    void render(const std::list<CourseElement>& course, const irr::core::vector3df& size);
    // Boxes from s towards e, starting at s; counts into `counter` up to `maximum`.
    void renderRectLine(const CourseElement& s, const CourseElement& e, int maximum, int& counter);
    // Level distance of a course point from the own ship, metres.
    double levelDistance(const CourseElement& c) const;

private:
    using Vec = irr::core::vector3d<double>;
    Vec sceneVector(const CourseElement& c, bool atAltitude) const;
    void placeAt(const Vec& at, float yaw);
    // Yaw at fraction f from a's course to b's, the short way round.
    static double mixCourse(double from, double to, double f);

    Sink& sink;
    ChartPosition position;
    double altitude;
    double spacing;
};
