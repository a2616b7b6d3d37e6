// The course boxes of a procedure around the own ship, recorded instead of
// drawn: where the boxes stand along the course (whole spacings from a
// segment's anchor, both sides of the own ship), their yaw, size and colour,
// and the caps that bound a long plan.
#include "map3d/ProcedureBoxes.h"

#include "util/mathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using irr::core::vector3df;

const ChartPosition kOwn{11.35, 47.26};
constexpr double kAltitude = 1500.0;

struct Box {
    vector3df at;
    float yaw;
    irr::u32 color;
};

class RecordingSink : public ProcedureBoxes::Sink {
public:
    void setSize(const vector3df& s) override {
        size = s;
        ++sizeCalls;
    }
    void setColor(irr::video::SColor c) override { color = c.color; }
    void place(const vector3df& at, float yaw) override { boxes.push_back({at, yaw, color}); }

    vector3df size;
    int sizeCalls = 0;
    irr::u32 color = 0;
    std::vector<Box> boxes;
};

// A course point `north` metres north and `east` metres east of the own ship.
CourseElement point(double north, double east = 0.0, double course = 0.0, bool marked = false) {
    CourseElement c;
    c.position = Vector3df642ChartPosition(kOwn, irr::core::vector3d<double>(east, 0.0, north));
    c.altitude = kAltitude;
    c.course = course;
    c.flag = marked;
    return c;
}

// Where each box stands north of the own ship, to the metre.
std::vector<long> northOf(const std::vector<Box>& boxes) {
    std::vector<long> out;
    for (const Box& b : boxes) out.push_back(std::lround(b.at.Z));
    return out;
}

std::vector<Box> boxesOf(const std::list<CourseElement>& course, double ownNorth = 0.0, double ownEast = 0.0,
                         RecordingSink* keep = nullptr) {
    RecordingSink local;
    RecordingSink& sink = keep ? *keep : local;
    const ChartPosition own = Vector3df642ChartPosition(kOwn, irr::core::vector3d<double>(ownEast, 0.0, ownNorth));
    // The course points were placed around kOwn; seen from `own` they shift by its offset.
    ProcedureBoxes boxes(sink, own, kAltitude, 1000.0);
    boxes.render(course, ProcedureBoxes::boxSize(false, 0.0, false, 0.0));
    std::vector<Box> out = sink.boxes;
    for (Box& b : out) b.at.Z += float(ownNorth);
    return out;
}

TEST(ProcedureBoxes, BoxesStandAtWholeSpacingsFromTheSegmentStartOnBothSidesOfTheOwnShip) {
    struct Case {
        const char* name;
        std::list<CourseElement> course;
        double ownNorth, ownEast;
        std::vector<long> expected; // forward, the last point, backward, then the segments ahead and behind
    } cases[] = {
        {"own ship at the start of a 3500 m last segment", {point(0), point(3500)}, 0, 0, {0, 1000, 2000, 3000, 3500, 0}},
        {"own ship abeam 2400 m along 4500 m", {point(0), point(4500)}, 2400, 300,
         {3000, 4000, 4500, 2000, 1000, 0}},
        {"a segment ahead is anchored at its start, then the last point",
         {point(0), point(2500), point(4500)}, 0, 0, {0, 1000, 2000, 0, 2500, 3500, 4500}},
        {"a segment behind is anchored at its later end", {point(-2500), point(0), point(3000)}, 500, 0,
         {1000, 2000, 3000, 3000, 0, 0, -1000, -2000}},
        {"a zero-length segment neither wins the search nor divides by zero",
         {point(0), point(0), point(3000)}, 1200, 0, {2000, 3000, 3000, 1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Box> boxes = boxesOf(c.course, c.ownNorth, c.ownEast);
        EXPECT_EQ(northOf(boxes), c.expected);
        for (const Box& b : boxes) {
            EXPECT_TRUE(std::isfinite(b.at.X) && std::isfinite(b.at.Y) && std::isfinite(b.at.Z));
            EXPECT_NEAR(b.at.Y, kAltitude, 0.01);
        }
    }
}

TEST(ProcedureBoxes, YawFollowsTheCourseTheShortWayRoundNorth) {
    const std::vector<Box> boxes = boxesOf({point(0, 0, 350.0), point(2000, 0, 10.0)});
    ASSERT_EQ(northOf(boxes), (std::vector<long>{0, 1000, 2000, 2000, 0}));
    const double expected[] = {350.0, 0.0, 10.0, 10.0, 350.0};
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        // Through north, never through south: the yaw mod 360 matches.
        EXPECT_NEAR(AngleDiff(boxes[i].yaw, expected[i]), 0.0, 1e-3);
    }
}

TEST(ProcedureBoxes, ColourMarksSegmentsTouchingAMarkedPoint) {
    const std::vector<Box> boxes = boxesOf({point(0), point(2500), point(4500, 0, 0, true)});
    ASSERT_EQ(boxes.size(), 7u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(boxes[i].color, ProcedureBoxes::kPlainColor) << i;
    for (size_t i = 4; i < 7; ++i) EXPECT_EQ(boxes[i].color, ProcedureBoxes::kMarkedColor) << i;
}

TEST(ProcedureBoxes, ALongPlanDrawsAtMostAHundredAheadAndFiftyBehind) {
    std::list<CourseElement> course;
    for (int i = 0; i <= 10; ++i) course.push_back(point(30000.0 * i));
    const double own = 151500.0;
    const std::vector<Box> boxes = boxesOf(course, own);
    int ahead = 0, behind = 0;
    for (const Box& b : boxes) (b.at.Z > own ? ahead : behind) += 1;
    EXPECT_EQ(ahead, ProcedureBoxes::kMaxAhead);
    EXPECT_EQ(behind, ProcedureBoxes::kMaxBehind);
    for (const Box& b : boxes) EXPECT_EQ(std::lround(b.at.Z) % 1000, 0) << b.at.Z;
}

TEST(ProcedureBoxes, SizeFollowsTheProceduresChecks) {
    struct Case {
        bool checkCourse;
        double positionTolerance;
        bool checkAltitude;
        double altitudeTolerance;
        vector3df expected;
    } cases[] = {{false, 15.24, false, 15.24, {33, 33, 66}},
                 {true, 15.24, false, 15.24, {30.48f, 33, 66}},
                 {false, 15.24, true, 20.0, {33, 40, 66}}};
    for (const Case& c : cases) {
        const vector3df s =
            ProcedureBoxes::boxSize(c.checkCourse, c.positionTolerance, c.checkAltitude, c.altitudeTolerance);
        EXPECT_TRUE(s.equals(c.expected, 1e-4f)) << s.X << " " << s.Y << " " << s.Z;
    }
}

TEST(ProcedureBoxes, EmptyAndSinglePointCoursesDrawNothing) {
    RecordingSink empty, single;
    boxesOf({}, 0, 0, &empty);
    boxesOf({point(100)}, 0, 0, &single);
    EXPECT_EQ(empty.sizeCalls, 0);
    EXPECT_TRUE(empty.boxes.empty());
    EXPECT_EQ(single.sizeCalls, 1);
    EXPECT_TRUE(single.boxes.empty());
}

} // namespace
