// The gates of the course mesh, built directly (no thread) on fixture
// courses around an aircraft at (10, 50): where they stand, which buffer
// takes them, how they are turned and coloured, and the limits.
#include "CourseMeshTestSupport.h"

#include <gtest/gtest.h>

#include "navigation/CourseMeshBuilder.h"

#include <irrlicht/SMesh.h>

#include <algorithm>
#include <memory>

namespace {

using irr::core::vector3df;
using namespace meshtest;

const vector3df kSize(33.0f, 33.0f, 66.0f);

struct Mesh {
    irr::scene::SMesh* gate;
    irr::scene::SMesh* target = makeTarget();
    explicit Mesh(int vertices = 2) : gate(makeGate(vertices)) {}
    ~Mesh() {
        gate->drop();
        target->drop();
    }
    const CourseMeshBuffer* templ() const { return bufferOf(gate, 0); }
    int copies() const { return coursemesh::kMostVertices / static_cast<int>(templ()->Vertices.size()); }
    bool build(const std::list<CourseElement>& course, double east, double north, float altitude, float& covered,
               vector3df size = kSize) {
        return coursemesh::build(templ(), copies(), target, course, offset(east, north), altitude, size, covered);
    }
    std::vector<Gate> ahead() const { return gatesOf(bufferOf(target, 0)); }
    std::vector<Gate> behind() const { return gatesOf(bufferOf(target, 1)); }
};

std::vector<float> northOf(const std::vector<Gate>& gates) {
    std::vector<float> z;
    for (const Gate& g : gates) z.push_back(g.position.Z);
    return z;
}

void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.05f) << what << " gate " << i;
}

// A 10 km segment north along the meridian 100 m west of the aircraft, at 1000 m.
std::list<CourseElement> straightNorth(double course = 0.0) {
    return {point(-100, -5000, 1000, course), point(-100, 5000, 1000, course)};
}

TEST(CourseMeshBuilder, GatesEvery800MetresSplitAtTheAircraftAndClosedAtTheEnd) {
    Mesh mesh;
    float covered = -1.0f;
    ASSERT_TRUE(mesh.build(straightNorth(), 0, 0, 1000.0f, covered));
    // Ahead: beyond the nearest point (5000 m from the start), then the closing gate on the end.
    expectNear(northOf(mesh.ahead()), {600, 1400, 2200, 3000, 3800, 4600, 5000}, "ahead");
    // Behind: back to the start, then the closing gate of the course's last point.
    expectNear(northOf(mesh.behind()), {-200, -1000, -1800, -2600, -3400, -4200, -5000, 5000}, "behind");
    for (const auto& gates : {mesh.ahead(), mesh.behind()}) {
        for (const Gate& g : gates) {
            EXPECT_NEAR(g.position.X, -100.0f, 0.05f);
            EXPECT_NEAR(g.position.Y, 1000.0f, 0.01f) << "y is the absolute altitude";
        }
    }
    EXPECT_FLOAT_EQ(covered, 40000.0f) << "500 gates of 800 m, capped";
    // Template attributes other than colour, position and normal are copied.
    EXPECT_FLOAT_EQ(bufferOf(mesh.target, 0)->Vertices[0].TCoords.X, 0.25f);
    EXPECT_EQ(bufferOf(mesh.target, 0)->Indices.size(), 3u * mesh.ahead().size());
    EXPECT_EQ(bufferOf(mesh.target, 0)->Indices[3], 2) << "the second gate's indices follow its own vertices";
}

TEST(CourseMeshBuilder, VerticesAndNormalsAreTurnedByTheCourse) {
    struct Case {
        double course;
        float east, north; // of the half-unit z offset, scaled by the length 66
    } cases[] = {{0, 0, 33}, {90, 33, 0}, {180, 0, -33}, {225, -23.335f, -23.335f}, {-90, -33, 0}};
    for (const Case& c : cases) {
        Mesh mesh;
        float covered = -1.0f;
        ASSERT_TRUE(mesh.build(straightNorth(c.course), 0, 0, 1000.0f, covered));
        for (const Gate& g : mesh.ahead()) {
            EXPECT_NEAR(g.along.X, c.east, 0.01f) << c.course;
            EXPECT_NEAR(g.along.Y, 0.0f, 0.01f) << c.course;
            EXPECT_NEAR(g.along.Z, c.north, 0.01f) << c.course;
            // The normal (1, 0, 0) turns as the positions do, unscaled.
            const double r = c.course * M_PI / 180.0;
            EXPECT_NEAR(g.normal.X, std::cos(r), 1e-5) << c.course;
            EXPECT_NEAR(g.normal.Z, -std::sin(r), 1e-5) << c.course;
        }
    }
}

TEST(CourseMeshBuilder, CoursesBetweenTheEndsTurnTheShortWay) {
    // 350 at the start, 10 at the end: half way the gates face north, not south.
    EXPECT_NEAR(coursemesh::interpolateCourse(350, 10, 0.5), 360.0f, 1e-4);
    EXPECT_NEAR(coursemesh::interpolateCourse(10, 350, 0.25), 5.0f, 1e-4);
    EXPECT_NEAR(coursemesh::interpolateCourse(90, 180, 0.5), 135.0f, 1e-4);
    Mesh mesh;
    float covered = -1.0f;
    ASSERT_TRUE(mesh.build({point(-100, -5000, 1000, 350), point(-100, 5000, 1000, 10)}, 0, 0, 1000.0f, covered));
    for (const Gate& g : mesh.ahead()) EXPECT_GT(g.along.Z, 30.0f) << "a gate facing across the course";
}

TEST(CourseMeshBuilder, NearestPointOnAMultipleOf800MetresGetsAGateInBothBuffers) {
    Mesh mesh;
    float covered = -1.0f;
    // 4000 m from the start, 100 m abeam.
    ASSERT_TRUE(mesh.build(straightNorth(), 0, -1000, 1000.0f, covered));
    ASSERT_FALSE(mesh.ahead().empty());
    ASSERT_FALSE(mesh.behind().empty());
    EXPECT_NEAR(mesh.ahead().front().position.Z, 0.0f, 0.05f);
    EXPECT_NEAR(mesh.behind().front().position.Z, 0.0f, 0.05f);
}

TEST(CourseMeshBuilder, LongerCoursesContinueOnTheNextAndPreviousSegments) {
    Mesh mesh;
    float covered = -1.0f;
    // Three 2 km legs north at 1000 m, the aircraft abeam the middle one.
    const std::list<CourseElement> course = {point(0, -3000, 1000, 0), point(0, -1000, 1000, 0),
                                             point(0, 1000, 1000, 0), point(0, 3000, 1000, 0)};
    ASSERT_TRUE(mesh.build(course, 100, 0, 1000.0f, covered));
    // Ahead: the middle leg from 1000 m on (k = 2), the closing gate is the
    // last leg's; then the last leg from its start every 800 m.
    expectNear(northOf(mesh.ahead()), {600, 1000, 1800, 2600}, "ahead");
    // Behind: the middle leg back to its start, the closing gate, then the first leg from its end backward.
    expectNear(northOf(mesh.behind()), {-200, -1000, 3000, -1000, -1800, -2600}, "behind");
}

TEST(CourseMeshBuilder, TheCopyLimitAndTheCapOnTheCoveredLength) {
    // 533 vertices: 60 copies fit into one buffer; 60 x 800 m would be 48 km.
    Mesh mesh(533);
    ASSERT_EQ(mesh.copies(), 60);
    float covered = -1.0f;
    ASSERT_TRUE(mesh.build({point(0, -100000, 1000, 0), point(0, 100000, 1000, 0)}, 100, 0, 1000.0f, covered));
    EXPECT_EQ(bufferOf(mesh.target, 0)->Vertices.size(), 60u * 533u);
    EXPECT_EQ(bufferOf(mesh.target, 1)->Vertices.size(), 60u * 533u);
    EXPECT_FLOAT_EQ(covered, 40000.0f);
}

TEST(CourseMeshBuilder, SixteenBitIndicesNeverOverflow) {
    const std::list<CourseElement> course = {point(0, -30000, 500, 0), point(0, -20000, 500, 0),
                                             point(5, -19999.9, 500, 10), point(0, 0, 500, 0),
                                             point(0, 100, 500, 90)};
    for (int vertices : {2, 533, 16001, 32000}) {
        Mesh mesh(vertices);
        for (double north : {-40000.0, -19999.95, 50.0, 5000.0}) {
            float covered = -1.0f;
            mesh.build(course, 0, north, 500.0f, covered);
            for (int b = 0; b < 2; ++b) {
                const CourseMeshBuffer* buffer = bufferOf(mesh.target, b);
                EXPECT_LE(buffer->Vertices.size(), 65536u) << vertices << " at " << north;
                // The last gate's indices are the largest: a wrapped one would fall below the first.
                irr::u16 highest = 0;
                for (irr::u32 i = 0; i < buffer->Indices.size(); ++i) highest = std::max(highest, buffer->Indices[i]);
                if (!buffer->Indices.empty()) {
                    EXPECT_EQ(highest + 1u, buffer->Vertices.size()) << vertices << " at " << north;
                }
            }
        }
    }
}

TEST(CourseMeshBuilder, ColoursFollowTheFlagsAtEitherEndOfTheSegment) {
    const irr::video::SColor magenta(255, 255, 80, 255), lightBlue(255, 70, 209, 255);
    struct Case {
        bool startFlag, endFlag;
        irr::video::SColor colour;
    } cases[] = {{false, false, magenta}, {true, false, lightBlue}, {false, true, lightBlue}, {true, true, lightBlue}};
    for (const Case& c : cases) {
        Mesh mesh;
        float covered = -1.0f;
        ASSERT_TRUE(mesh.build({point(-100, -5000, 1000, 0, c.startFlag), point(-100, 5000, 1000, 0, c.endFlag)}, 0,
                               0, 1000.0f, covered));
        for (const auto& gates : {mesh.ahead(), mesh.behind()})
            for (const Gate& g : gates) EXPECT_EQ(g.colour.color, c.colour.color) << c.startFlag << c.endFlag;
    }
}

TEST(CourseMeshBuilder, NoMeshForTooShortACourseOrADegenerateNearestSegment) {
    const std::list<CourseElement> none[] = {
        {},
        {point(0, 0, 1000, 0)},
        // The nearest segment has no length (a repeated point), the far one has.
        {point(0, 10, 1000, 0), point(0, 10, 1000, 0), point(0, 9000, 1000, 0)},
    };
    for (const auto& course : none) {
        Mesh mesh;
        float covered = 1234.0f;
        EXPECT_FALSE(mesh.build(course, 0, 0, 1000.0f, covered)) << course.size();
        EXPECT_FLOAT_EQ(covered, 1234.0f) << "no build leaves the covered length";
    }
}

TEST(CourseMeshBuilder, TheGateIsScaledByTheTolerancesAndItsLength) {
    Mesh mesh;
    float covered = -1.0f;
    ASSERT_TRUE(mesh.build(straightNorth(90), 0, 0, 1000.0f, covered, vector3df(100.0f, 20.0f, 66.0f)));
    // Course 90: the template's z (length 66) points east.
    EXPECT_NEAR(mesh.ahead().front().along.X, 33.0f, 0.01f);
    // A gate of the template's full unit across: its x scales with the width.
    CourseMeshBuffer target;
    CourseMeshBuffer unit;
    unit.Vertices.push_back(irr::video::S3DVertex(0.5f, 0.5f, 0, 0, 1, 0, irr::video::SColor(0), 0, 0));
    coursemesh::batchRect(vector3df(100.0f, 20.0f, 66.0f), &unit, &target, vector3df(1, 2, 3), 0.0f,
                          irr::video::SColor(255, 0, 0, 0));
    EXPECT_NEAR(target.Vertices[0].Pos.X, 51.0f, 1e-4);
    EXPECT_NEAR(target.Vertices[0].Pos.Y, 12.0f, 1e-4);
    EXPECT_NEAR(target.Vertices[0].Pos.Z, 3.0f, 1e-4);
}

} // namespace
