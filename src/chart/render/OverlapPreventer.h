// Pushes overlapping rectangles (the runway end labels of an airport diagram)
// apart. Each pass looks at every ordered pair of records; a corner of B inside
// A pushes the two apart along the axis that needs the smaller push, split by
// the records' weights. Only corners count: a rectangle that fully contains
// another or crosses it without a corner inside is pushed only by the other
// side's corners, if any. Needs nothing of the engine beyond its value types.
#pragma once

#include <list>

#include <irrlicht/rect.h>
#include <irrlicht/vector2d.h>

struct OverlapRecord {
    OverlapRecord(const irr::core::rect<double>& rect, void* owner, int id, double weight);

    double weight;                  // inertia: moves by force / weight
    irr::core::rect<double> rect;   // current position
    void* owner;                    // what the rectangle belongs to
    int id;                         // the caller's number
    double size[2];                 // width and height at construction
};

class OverlapPreventer {
public:
    // Appends a record; records keep the order they were added in.
    void add(const OverlapRecord& record) { records.push_back(record); }
    // Repeats passes until maxPasses are done or a pass moved nothing; returns
    // the number of passes made (0 for maxPasses <= 0 or no records).
    int overlapSolver(int maxPasses);

    std::list<OverlapRecord> records;
};

// The push that moves a corner at `offset` from a rectangle's centre out of
// that rectangle (width x height) towards `direction` (signs +1/-1 per axis):
// only the component along the axis needing the smaller push, the other zero.
irr::core::vector2d<double> calculateForce(irr::core::vector2d<double> direction, irr::core::vector2d<double> offset,
                                           double width, double height);

irr::core::rect<double> toRectf64(const irr::core::rect<int>& rect);
// Rounds every coordinate half away from zero.
irr::core::rect<int> toRects32(const irr::core::rect<double>& rect);
