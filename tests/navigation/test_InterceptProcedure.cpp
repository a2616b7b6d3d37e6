// The intercept: where its course ends for "to" and "from", the radial of its
// name, the closing piece, the altitude change, the keys of a saved plan
// (with the least angle for damaged ones), renaming when dragged, and the
// airway segments found at a navaid in the chart fixture's area tree.
#include "FixtureChart.h"
#include "PlanTestSupport.h"

#include "chart/elements/AirwayElement.h"
#include "chart/elements/VORElement.h"
#include "chart/store/IArea.h"
#include "navigation/InterceptAirways.h"
#include "navigation/InterceptProcedure.h"
#include "navigation/ProcedureFactories.h"
#include "util/mathUtils.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

using namespace plantest;

const ChartPosition kInnsbruck{11.35, 47.26};

struct OneVor {
    OneVor() {
        vor.ident = "INN";
        vor.position = kInnsbruck;
        other.ident = "KPT";
        other.position = {10.29, 47.75};
        chart.elements[3] = &vor;
        chart.elements[4] = &other;
    }
    VORElement vor, other;
    NearbyChart chart;
    InterceptProcedureFactory factory;
};

// Metres from the position to the line through the VOR on the course, in the
// flat frame of the start, where the interception lays the line out.
double offLine(const ChartPosition& start, const ChartPosition& p, double course) {
    const double perDegree = 111194.940345393,
                 east = perDegree * std::cos(start.latitude * 3.14159265358979323846 / 180.0);
    const double x = (p.longitude - kInnsbruck.longitude) * east, z = (p.latitude - kInnsbruck.latitude) * perDegree;
    const double c = course * 3.14159265358979323846 / 180.0;
    return std::fabs(x * std::cos(c) - z * std::sin(c));
}

TEST(InterceptProcedure, TheCourseEndsAlongTheLineInTheChosenDirectionAndRunsOn100Metres) {
    struct Case {
        double courseToElement, angle;
        bool to;
        double finalCourse;
    } cases[] = {{270, 45, true, 90}, {270, 45, false, 270}, {0, 30, true, 180},
                 {45, 60, false, 45}, {270, 0, true, 90},    {270, 180, false, 270}};
    OneVor w;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.courseToElement << (c.to ? " to" : " from") << " at " << c.angle);
        InterceptProcedure intercept(&w.chart, 3, c.courseToElement, c.angle, c.to, &w.factory);
        // 15 NM south-east of the VOR, flying north.
        const ChartPosition start{11.6, 47.1};
        intercept.calculateCourseList(start, 1200.0, 0.0);
        const std::vector<CourseElement> p(intercept.courseList.begin(), intercept.courseList.end());
        ASSERT_GE(p.size(), 3u);
        const CourseElement& last = p.back();
        const CourseElement& join = p[p.size() - 2];
        EXPECT_NEAR(AngleDiff(join.course, c.finalCourse), 0.0, 0.5);
        EXPECT_NEAR(offLine(start, join.position, c.finalCourse), 0.0, 30.0) << "on the line through the VOR";
        EXPECT_NEAR(calcDistance2(join.position, last.position), 100.0, 0.01);
        EXPECT_NEAR(AngleDiff(calcBearing2(join.position, last.position), join.course), 0.0, 0.01);
        EXPECT_EQ(last.course, join.course);
        EXPECT_EQ(last.altitude, join.altitude);
        EXPECT_EQ(last.flag, join.flag);
        for (const CourseElement& e : p) EXPECT_EQ(e.altitude, 1200.0) << "no target altitude: the start altitude";
    }
}

TEST(InterceptProcedure, ASetTargetAltitudeIsSpreadAlongTheCourseBeyondFiveMetres) {
    OneVor w;
    InterceptProcedure intercept(&w.chart, 3, 270, 45, true, &w.factory);
    for (double target : {1204.0, 1196.0, 1205.0}) {
        intercept.locationAltitude = target;
        intercept.calculateCourseList({11.6, 47.1}, 1200.0, 0.0);
        for (const CourseElement& e : intercept.courseList) EXPECT_EQ(e.altitude, 1200.0) << target;
    }
    intercept.locationAltitude = 1700.0;
    intercept.calculateCourseList({11.6, 47.1}, 1200.0, 0.0);
    const std::vector<CourseElement> p(intercept.courseList.begin(), intercept.courseList.end());
    EXPECT_EQ(p.front().altitude, 1200.0);
    EXPECT_NEAR(p[p.size() - 2].altitude, 1700.0, 1e-6);
    EXPECT_EQ(p.back().altitude, p[p.size() - 2].altitude) << "the closing piece keeps the altitude";
    for (size_t i = 1; i < p.size(); ++i) EXPECT_GE(p[i].altitude, p[i - 1].altitude) << i;
    EXPECT_GT(p[p.size() / 2].altitude, 1200.0);
    EXPECT_LT(p[p.size() / 2].altitude, 1700.0);
}

TEST(InterceptProcedure, TheNameShowsTheRoundedRadialAndTheDirection) {
    struct Case {
        double courseToElement;
        bool to;
        const char* name;
    } cases[] = {{90, true, "Intercept: INN 270 (to)"},     {90, false, "Intercept: INN 270 (from)"},
                 {179.6, true, "Intercept: INN 360 (to)"},  {179.4, true, "Intercept: INN 359 (to)"},
                 {0.5, false, "Intercept: INN 181 (from)"}, {0.49, false, "Intercept: INN 180 (from)"},
                 {180, true, "Intercept: INN 0 (to)"},      {-90, true, "Intercept: INN 90 (to)"}};
    OneVor w;
    for (const Case& c : cases) {
        InterceptProcedure intercept(&w.chart, 3, c.courseToElement, 45, c.to, &w.factory);
        EXPECT_EQ(intercept.getName(), c.name) << c.courseToElement;
    }
    InterceptProcedure missing(&w.chart, 42, 90, 45, true, &w.factory);
    EXPECT_EQ(missing.getName(), "");
    EXPECT_EQ(missing.getLocationPosition().longitude, 0.0);
    EXPECT_EQ(missing.getType(), IProcedure::INTERCEPT);
    EXPECT_TRUE(missing.isLocationAltitudeMutable());
}

TEST(InterceptProcedure, DraggingRenamesForAPositionAndForAnotherElement) {
    OneVor w;
    InterceptProcedure intercept(&w.chart, 3, 90, 45, true, &w.factory);
    intercept.dragTo(&w.chart, 4);
    EXPECT_EQ(intercept.getName(), "Intercept: KPT 270 (to)") << "the same radial and direction";
    EXPECT_EQ(intercept.getLocationPosition().longitude, 10.29);
    intercept.locationChartIndex = 42;
    intercept.recalculateName(&w.chart);
    EXPECT_EQ(intercept.getName(), "Intercept: KPT 270 (to)") << "an element the chart lacks keeps the name";
    intercept.dragTo(ChartPosition{11.0, 47.0});
    EXPECT_EQ(intercept.getName(), "Intercept Procedure");
    EXPECT_EQ(intercept.getLocationType(), IProcedure::kUserPosition);
}

TEST(InterceptProcedure, TheKeysRoundTripAndADamagedAngleReadsAsTheLeastTheDialogAccepts) {
    OneVor w;
    InterceptProcedure saved(&w.chart, 3, 123.456789, 37.5, true, &w.factory);
    IniFile ini;
    saved.insertInIni(&w.chart, &ini, "Trip", 1);
    EXPECT_EQ(ini.get("Trip", "proc[1].name"), "Intercept Airway/Radial");
    EXPECT_EQ(ini.get("Trip", "proc[1].courseToElement"), "123.457");
    EXPECT_EQ(ini.get("Trip", "proc[1].interceptOffset"), "37.5");
    EXPECT_EQ(ini.get("Trip", "proc[1].to"), "1");
    InterceptProcedure read(&w.chart, &ini, "Trip", 1, &w.factory);
    EXPECT_EQ(read.courseToElement, 123.457);
    EXPECT_EQ(read.interceptOffset, 37.5);
    EXPECT_TRUE(read.to);
    EXPECT_EQ(read.getLocationChartIndex(), 3);
    EXPECT_EQ(read.getName(), "Intercept: INN 303 (to)");

    // At 0 degrees the line is never met: a damaged or hand-edited plan gets the least angle.
    struct Case {
        const char* keys;
        double angle;
        bool to;
    } cases[] = {{"", 25.0, false},
                 {"proc[0].interceptOffset = 24.9\nproc[0].to = 0\n", 25.0, false},
                 {"proc[0].interceptOffset = 25\nproc[0].to = 7\n", 25.0, true},
                 {"proc[0].interceptOffset = 60\nproc[0].to = 1\n", 60.0, true},
                 {"proc[0].interceptOffset = -40\n", 25.0, false},
                 {"proc[0].interceptOffset = wide\n", 25.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        IniFile damaged;
        damaged.setFromString((std::string("[Trip]\nproc[0].name = Intercept Airway/Radial\nproc[0].loctype = 2\n"
                                           "proc[0].ownType = 6\nproc[0].locpos.longitude = 30\n"
                                           "proc[0].locpos.latitude = 10\nproc[0].targetTurnRate = 3\n"
                                           "proc[0].targetGroundSpeed = 100\n") +
                               c.keys)
                                  .c_str());
        InterceptProcedure back(&w.chart, &damaged, "Trip", 0, &w.factory);
        EXPECT_EQ(back.interceptOffset, c.angle);
        EXPECT_EQ(back.to, c.to);
        EXPECT_EQ(back.courseToElement, 0.0);
        EXPECT_EQ(back.getLocationType(), IProcedure::kUserPosition) << "no element there any more";
        EXPECT_EQ(back.getName(), "Intercept Procedure");
        back.calculateCourseList({30.2, 9.9}, 500.0, 0.0);
        EXPECT_FALSE(back.courseList.empty());
    }
}

// An area tree of the test's own: a node over a missing child and a leaf.
class TreeChart : public ElementChart {
public:
    std::map<int, IArea*> areas;
    IArea* getArea(int index) override {
        const auto it = areas.find(index);
        return it == areas.end() ? nullptr : it->second;
    }
};

void addToLeaf(AreaLeaf& leaf, int id, const IChartElement* element, int staticType) {
    char bytes[IChartElement::kStaticDataSize] = {};
    if (element) element->writeStaticData(bytes);
    bytes[0] = char((bytes[0] & ~0x3f) | staticType);
    leaf.elements.push_back(id);
    leaf.staticData.insert(leaf.staticData.end(), bytes, bytes + IChartElement::kStaticDataSize);
}

// A segment from the position `startMetres` east of it to one far north of it.
AirwayElement segmentFrom(const ChartPosition& at, double startMetres, const std::string& name) {
    AirwayElement a;
    a.name = name;
    a.start = Vector3df642ChartPosition(at, {startMetres, 0.0, 0.0});
    a.end = {at.longitude, at.latitude + 0.2};
    return a;
}

TEST(AppendAirwaysInVicinity, TheFixturesAirwaysEndingAtSeattleVorAreFoundThroughTheAreaTree) {
    FixtureChart fixture;
    IChartElement* sea = fixture.store->getChartElement(FixtureChart::kSEA);
    ASSERT_NE(sea, nullptr);
    std::list<int> found;
    ::testing::internal::CaptureStdout();
    appendAirwaysInVicinity(fixture.store.get(), fixture.store->getArea(0), sea->getPosition(), found);
    const std::string said = ::testing::internal::GetCapturedStdout();
    // A segment that crosses a leaf's edge is listed by each of its leaves.
    std::vector<int> ids(found.begin(), found.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // tests/chart/elements/data/elements.ini: the airway segments named "...-SEA" or "SEA-...".
    const std::vector<int> expected = {291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 301, 302, 303,
                                       304, 305, 307, 314, 315, 316, 318, 323, 327, 328, 329, 331};
    EXPECT_EQ(ids, expected);
    EXPECT_NE(said.find("Connected airway J1 found.\n"), std::string::npos);
    EXPECT_NE(said.find("Connected airway V4 found.\n"), std::string::npos);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), long(found.size()));
}

TEST(AppendAirwaysInVicinity, EndsUnder100MetresJoinAndOnlyElementsMarkedAndLoadedAsAirwaysCount) {
    const ChartPosition at{11.35, 47.26};
    // Either end counts; 99 m joins, 100 m does not.
    AirwayElement a = segmentFrom(at, 99.0, "A99"), b = segmentFrom(at, 99.0, "B99"),
                  away = segmentFrom(at, 100.0, "C100"), hidden = segmentFrom(at, 0.0, "H");
    std::swap(b.start, b.end);
    VORElement vor;
    vor.ident = "INN";
    vor.position = at;
    TreeChart chart;
    chart.elements = {{1, &a}, {2, &vor}, {4, &b}, {5, &hidden}, {6, &away}};
    AreaLeaf leaf;
    addToLeaf(leaf, 1, &a, IChartElement::AIRWAY_SEGMENT);
    addToLeaf(leaf, 2, &vor, IChartElement::AIRWAY_SEGMENT);    // marked, but a VOR when loaded
    addToLeaf(leaf, 3, nullptr, IChartElement::AIRWAY_SEGMENT); // not in the chart
    addToLeaf(leaf, 5, &hidden, IChartElement::WAYPOINT);       // not marked as an airway
    addToLeaf(leaf, 6, &away, IChartElement::AIRWAY_SEGMENT);
    addToLeaf(leaf, 4, &b, IChartElement::AIRWAY_SEGMENT);
    leaf.staticData[0] = char(leaf.staticData[0] | 0xc0); // the two high bits are not the type
    AreaNode root;
    root.children = {9, 8}; // 9: an area the chart does not give
    chart.areas = {{0, &root}, {8, &leaf}};
    ASSERT_GE(calcDistance2(away.start, at), 100.0);
    ASSERT_LT(calcDistance2(a.start, at), 100.0);
    std::list<int> found = {7};
    ::testing::internal::CaptureStdout();
    appendAirwaysInVicinity(&chart, &root, at, found);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Connected airway A99 found.\nConnected airway B99 found.\n");
    EXPECT_EQ(found, (std::list<int>{7, 1, 4})) << "appended after what the list held, in leaf order";
}

} // namespace
