// The keys every saved procedure shares, as text: six significant digits,
// "auto" for an unset altitude, missing keys read as 0; a saved chart element
// found again near its saved position, taken by another element of its kind,
// or turned into a user position; and the moves of a procedure's target.
#include "PlanTestSupport.h"

#include "chart/store/ChartStoreTestSupport.h"
#include "navigation/DirectProcedureFactory.h"
#include "navigation/NullProcedure.h"
#include "navigation/NullProcedureFactory.h"

namespace {

using namespace plantest;
using namespace storetest;

constexpr double kNM = 1.0 / 60.0; // degrees of latitude per nautical mile, near enough here

// ids: 0 the VOR INN, 1 the waypoint NOSE 0.6 NM north of it, 2 the VOR KPT 3.6 NM north of it.
class SavedProcedureTest : public TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        addPackage("A", vor("INN", "INNSBRUCK", 11.4, 47.3), waypoint("NOSE", 11.4, 47.31),
                   vor("KPT", "KEMPTEN", 11.4, 47.36));
        chart = openStore();
        host.chart = chart.get();
        factory = std::make_unique<DirectProcedureFactory>(&host);
    }
    std::string key(const std::string& suffix) const { return ini.get("plan", "proc[3]." + suffix); }

    std::unique_ptr<ExtendedChart> chart;
    RecordingPlanHost host;
    std::unique_ptr<DirectProcedureFactory> factory;
    IniFile ini;
};

TEST_F(SavedProcedureTest, TheCommonKeysAsText) {
    DirectProcedure direct(ChartPosition{11.654321, 47.123456}, factory.get());
    direct.insertInIni(chart.get(), &ini, "plan", 3);
    const std::pair<const char*, const char*> keys[] = {
        {"name", "Direct"},
        {"loctype", "1"},
        {"locpos.longitude", "11.6543"},
        {"locpos.latitude", "47.1235"},
        {"targetTurnRate", "2.5"},
        {"targetGroundSpeed", "120"},
        {"targetAltitude", "auto"},
        {"positionTolerance", "15.24"},
        {"altitudeTolerance", "15.24"},
        {"speedTolerance", "10"},
        {"checkAltitude", "1"},
        {"checkCourse", "1"},
        {"checkGroundSpeed", "0"},
    };
    for (const auto& k : keys) EXPECT_EQ(key(k.first), k.second) << k.first;
    EXPECT_FALSE(ini.isAvailable("plan", "proc[3].ownType")) << "only for a chart element";
    EXPECT_EQ(ini.getSection("plan").size(), std::size(keys));

    direct.setLocationAltitude(1234.5678);
    direct.insertInIni(chart.get(), &ini, "plan", 3);
    EXPECT_EQ(key("targetAltitude"), "1234.57");

    // Read back: the saved values, six digits of them; the run-time values start afresh.
    direct.locationAltitude = IProcedure::kAltitudeNotSet;
    direct.insertInIni(chart.get(), &ini, "plan", 3);
    std::unique_ptr<IProcedure> loaded(factory->CreateFromIni(chart.get(), &ini, "plan", 3));
    EXPECT_EQ(loaded->getType(), IProcedure::DIRECT);
    EXPECT_EQ(loaded->getName(), "Direct: User Position");
    EXPECT_EQ(loaded->locationType, 1);
    EXPECT_EQ(loaded->locationPosition.latitude, 47.1235);
    EXPECT_EQ(loaded->locationAltitude, IProcedure::kAltitudeNotSet) << "auto";
    EXPECT_EQ(loaded->targetTurnRate, 2.5);
    EXPECT_EQ(loaded->positionTolerance, 15.24);
    EXPECT_TRUE(loaded->checkAltitude && loaded->checkCourse && !loaded->checkGroundSpeed);
    EXPECT_EQ(loaded->bearing, -1.0);
    EXPECT_EQ(loaded->closestBearing, -1.0);
    EXPECT_EQ(loaded->length, -1.0);
    EXPECT_EQ(loaded->ete, -1);
    EXPECT_TRUE(loaded->courseList.empty());
    EXPECT_EQ(loaded->factory, factory.get());
}

TEST_F(SavedProcedureTest, MissingOrUnreadableKeysReadAsZero) {
    ini.set("plan", "proc[3].targetTurnRate", "fast");
    std::unique_ptr<IProcedure> loaded(factory->CreateFromIni(chart.get(), &ini, "plan", 3));
    EXPECT_EQ(loaded->locationType, 0);
    EXPECT_EQ(loaded->targetTurnRate, 0.0);
    EXPECT_EQ(loaded->targetGroundSpeed, 0.0);
    EXPECT_EQ(loaded->locationAltitude, 0.0) << "a missing altitude is 0 m, not unset";
    EXPECT_EQ(loaded->positionTolerance, 0.0);
    EXPECT_EQ(loaded->speedTolerance, 0.0);
    EXPECT_FALSE(loaded->checkAltitude || loaded->checkCourse || loaded->checkGroundSpeed);
    // A saved null procedure comes back as a new one with the defaults.
    NullProcedureFactory nulls;
    ini.set("plan", "proc[3].targetGroundSpeed", "80");
    std::unique_ptr<IProcedure> null(nulls.CreateFromIni(chart.get(), &ini, "plan", 3));
    EXPECT_NE(dynamic_cast<NullProcedure*>(null.get()), nullptr);
    EXPECT_EQ(null->targetGroundSpeed, 115.0);
}

TEST_F(SavedProcedureTest, ASavedChartElementIsFoundAgainTakenByAnotherOfItsKindOrBecomesAUserPosition) {
    struct Case {
        double latitude; // saved, at 11.4 E
        int type;        // saved kind
        bool withChart;
        int locationType, index;
        const char* name;
        const char* what;
    } cases[] = {
        {47.3, IChartElement::VOR, true, 2, 0, "Direct: INN", "where it was"},
        {47.3 - 2 * kNM, IChartElement::VOR, true, 2, 0, "Direct: INN", "moved by 2 NM"},
        {47.3 - 4 * kNM, IChartElement::VOR, true, 1, 0, "Direct: User Position", "moved by 4 NM"},
        {47.3 + 4 * kNM, IChartElement::VOR, true, 2, 2, "Direct: KPT", "another VOR within 3 NM"},
        {47.3, IChartElement::WAYPOINT, true, 2, 1, "Direct: NOSE", "the nearest of the saved kind"},
        {47.3, IChartElement::NDB, true, 1, 0, "Direct: User Position", "no element of the kind"},
        {47.3, IChartElement::VOR, false, 1, 0, "Direct: User Position", "no chart: not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirectProcedure saved(chart.get(), 0, factory.get());
        saved.insertInIni(chart.get(), &ini, "plan", 3);
        EXPECT_EQ(key("ownType"), "6");
        ini.set("plan", "proc[3].locpos.latitude", convertToString(c.latitude));
        ini.set("plan", "proc[3].ownType", std::to_string(c.type));
        IChart* source = c.withChart ? chart.get() : nullptr;
        std::unique_ptr<IProcedure> loaded(factory->CreateFromIni(source, &ini, "plan", 3));
        EXPECT_EQ(loaded->locationType, c.locationType);
        EXPECT_EQ(loaded->locationChartIndex, c.index);
        EXPECT_NEAR(loaded->locationPosition.latitude, c.latitude, 1e-4) << "the saved coordinates stay";
        EXPECT_EQ(loaded->getName(), c.name);
    }
    // Saving without a chart, or an element the chart lacks: no kind to save.
    DirectProcedure missing(chart.get(), 99, factory.get());
    EXPECT_EQ(missing.getName(), "") << "no element: no name";
    IniFile other;
    missing.insertInIni(chart.get(), &other, "plan", 0);
    DirectProcedure(chart.get(), 0, factory.get()).insertInIni(nullptr, &other, "plan", 1);
    EXPECT_FALSE(other.isAvailable("plan", "proc[0].ownType"));
    EXPECT_FALSE(other.isAvailable("plan", "proc[1].ownType"));
    EXPECT_EQ(other.get("plan", "proc[1].loctype"), "2");
}

TEST_F(SavedProcedureTest, DraggingMovesTheTargetButNotTheCourse) {
    DirectProcedure direct(chart.get(), 0, factory.get());
    direct.calculateCourseList({11.0, 47.0}, 900.0, 0.0);
    const std::list<CourseElement> course = direct.getCourseList();
    EXPECT_TRUE(direct.isDraggable());
    direct.dragTo(chart.get(), 77); // no such element
    direct.dragTo(nullptr, 2);
    EXPECT_EQ(direct.locationChartIndex, 0);
    EXPECT_EQ(direct.getName(), "Direct: INN");
    direct.dragTo(chart.get(), 2);
    EXPECT_EQ(direct.locationType, 2);
    EXPECT_EQ(direct.locationChartIndex, 2);
    EXPECT_NEAR(direct.locationPosition.latitude, 47.36, 1e-9);
    EXPECT_EQ(direct.getName(), "Direct: KPT");
    direct.dragTo(ChartPosition{10.0, 46.0});
    EXPECT_EQ(direct.locationType, 1);
    EXPECT_EQ(direct.locationChartIndex, 2) << "the old index stays";
    EXPECT_EQ(direct.getName(), "Direct: User Position");
    EXPECT_EQ(direct.getCourseList().size(), course.size());
    EXPECT_NEAR(direct.getCourseList().back().position.latitude, 47.3, 1e-9) << "the plan recomputes the course";

    FixedCourse nowhere({});
    EXPECT_FALSE(nowhere.isDraggable());
    nowhere.dragTo(ChartPosition{10.0, 46.0});
    nowhere.dragTo(chart.get(), 0);
    EXPECT_EQ(nowhere.locationType, 0);
}

} // namespace
