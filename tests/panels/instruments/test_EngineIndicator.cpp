// The engine page without pixels: where cells, round gauges and bars lie,
// the value texts, and what the page does without a profile, without data
// and when the profile changes.
#include "InstrumentTestSupport.h"

#include "panels/instruments/EngineIndicator.h"
#include "panels/instruments/EngineIndicatorPrivate.h"
#include "sensors/EngineDecoders.h"
#include "sensors/Engine_Data.h"
#include "support/CurrentAircraft.h"

#include <cmath>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_EngineIndicator {

using irr::core::rect;
using irr::core::vector2d;
using Geometry = EngineIndicatorPrivate;

namespace {
IEngineSensorIndication::Limits limits(double minimum, double maximum) {
    IEngineSensorIndication::Limits l;
    l.minimum = minimum;
    l.maximum = maximum;
    return l;
}

void expectPoint(vector2d<irr::f32> p, float x, float y) {
    EXPECT_NEAR(p.X, x, 1e-3);
    EXPECT_NEAR(p.Y, y, 1e-3);
}

double now = 0.0;
double steppedClock() { return now; }
}  // namespace

TEST(EngineIndicatorGeometry, CellsOfGridLocations) {
    const rect<irr::s32> panel(0, 0, 1000, 600), moved(100, 50, 1100, 650);
    const struct {
        rect<irr::s32> panel;
        rect<int> location;
        rect<irr::s32> cell;
    } cases[] = {
        {panel, {1, 1, 3, 4}, {0, 0, 300, 240}},
        {panel, {7, 1, 8, 6}, {600, 0, 800, 360}},
        {panel, {10, 10, 10, 10}, {900, 540, 1000, 600}},
        {moved, {1, 1, 3, 4}, {100, 50, 400, 290}},
        // Outside 1..10: limited to the grid.
        {panel, {0, 0, 12, 11}, {0, 0, 1000, 600}},
        {panel, {-5, 2, -1, 2}, {0, 60, 100, 120}},
        // Ends in the wrong order: put in order.
        {panel, {3, 4, 1, 1}, {0, 0, 300, 240}},
        {panel, {8, 1, 7, 6}, {600, 0, 800, 360}},
        // Truncating division of the panel size.
        {rect<irr::s32>(0, 0, 333, 101), {2, 2, 3, 3}, {33, 10, 99, 30}},
    };
    for (const auto& c : cases) {
        const rect<irr::s32> cell = Geometry::cellRect(c.panel, c.location);
        EXPECT_EQ(cell, c.cell) << c.location.UpperLeftCorner.X << "," << c.location.UpperLeftCorner.Y << " "
                                << c.location.LowerRightCorner.X << "," << c.location.LowerRightCorner.Y;
        EXPECT_TRUE(cell.isValid());
    }
}

TEST(EngineIndicatorGeometry, RoundGaugesInWideAndTallCells) {
    // Wide: the gauge's height (1.7071 R) decides; s = sqrt(72000).
    const Geometry::RoundGeometry wide = Geometry::roundGeometry(rect<irr::s32>(0, 0, 300, 240));
    EXPECT_NEAR(wide.cellSize, 268.328, 1e-3);
    expectPoint(wide.centre, 150.0f, 140.5887f);
    EXPECT_NEAR(wide.radius, 132.5389, 1e-3);
    EXPECT_EQ(wide.captionRect, rect<irr::s32>(57, 46, 242, 140));
    EXPECT_EQ(wide.valueRect, rect<irr::s32>(57, 140, 242, 234));

    // Tall: the width decides and the gauge is centred.
    const Geometry::RoundGeometry tall = Geometry::roundGeometry(rect<irr::s32>(20, 10, 120, 310));
    expectPoint(tall.centre, 70.0f, 160.0f);
    EXPECT_NEAR(tall.radius, 50.0 - 0.03 * std::sqrt(30000.0), 1e-3);
    const double r = 0.70710678 * tall.radius;
    EXPECT_EQ(tall.captionRect, rect<irr::s32>(static_cast<int>(70 - r + 1), static_cast<int>(160 - r),
                                               static_cast<int>(70 + r - 1), 160));
    EXPECT_EQ(tall.valueRect.LowerRightCorner.Y, static_cast<int>(160 + r));
}

TEST(EngineIndicatorGeometry, BarsTheirPointsAndPointers) {
    const auto oil = limits(0, 8);
    const Geometry::BarGeometry h = Geometry::horizontalBar(rect<irr::s32>(0, 420, 600, 480));
    expectPoint(h.origin, 0, 450);
    expectPoint(h.direction, 1, 0);
    EXPECT_EQ(h.length, 600.0f);
    EXPECT_EQ(h.crossSize, 60.0f);
    EXPECT_EQ(h.textRect, rect<irr::s32>(0, 420, 600, 447));  // above the bar
    expectPoint(h.pointOf(4, oil), 300, 450);
    expectPoint(h.pointOf(8, oil), 600, 450);
    expectPoint(h.pointerPlace(4, oil), 300, 453);  // below the bar's centre line
    EXPECT_EQ(h.pointerRotation(), -90.0f);

    const auto fuel = limits(0, 100);
    const Geometry::BarGeometry v = Geometry::verticalBar(rect<irr::s32>(600, 0, 800, 360));
    expectPoint(v.origin, 700, 288);  // a fifth of the height above the bottom
    expectPoint(v.direction, 0, -1);
    EXPECT_EQ(v.length, 288.0f);
    EXPECT_EQ(v.crossSize, 200.0f);
    EXPECT_EQ(v.textRect, rect<irr::s32>(600, 288, 800, 360));
    expectPoint(v.pointOf(50, fuel), 700, 144);
    expectPoint(v.pointOf(0, fuel), 700, 288);
    expectPoint(v.pointerPlace(50, fuel), 710, 144);  // right of the bar
    EXPECT_EQ(v.pointerRotation(), 0.0f);

    // A cell of height 100 starts the bar 20 pixels above its bottom.
    EXPECT_EQ(Geometry::verticalBar(rect<irr::s32>(0, 0, 50, 100)).origin.Y, 80.0f);
    // A bar of length 0 has no direction.
    expectPoint(Geometry::horizontalBar(rect<irr::s32>(5, 0, 5, 10)).direction, 0, 0);
    EXPECT_FALSE(Geometry::hasScale(limits(5, 5)));
    EXPECT_FALSE(Geometry::hasScale(limits(5, 1)));
    EXPECT_TRUE(Geometry::hasScale(limits(-1, 1)));
}

TEST(EngineIndicatorGeometry, ValueTexts) {
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {
        {7.254, L"7.25"},  {0.005, L"0.01"},   {9.994, L"9.99"},     {9.999, L"10.00"}, {10.0, L"10.0"},
        {26.5, L"26.5"},   {99.94, L"99.9"},   {99.96, L"100.0"},    {100.0, L"100"},   {2650.4, L"2650"},
        {0.0, L"0.00"},    {-0.001, L"-0.00"}, {-12.34, L"-12.3"},   {-9.5, L"-9.50"},  {-150.6, L"-151"},
        {40.0, L"40.0"},   {NAN, L"n/A"},      {INFINITY, L"n/A"},   {-INFINITY, L"n/A"},
    };
    for (const auto& c : cases) EXPECT_EQ(Geometry::valueText(c.value), c.text) << c.value;
}

class EngineIndicatorTest : public NullInstrumentTest {
protected:
    void SetUp() override {
        NullInstrumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        aircraft = useFixedAircraftManager(context);
        testing::internal::CaptureStdout();
        aircraft->addDefaultProfile();
        aircraft->addDefaultProfile();
        testing::internal::GetCapturedStdout();
        factory = std::make_unique<EngineIndicatorFactory>(context->panelEnvironment());
        panel.reset(static_cast<EngineIndicator*>(withTestClock(factory->Create())));
        now = 10.0;
        IEngineSensorIndication::setClock(&steppedClock);
    }
    void TearDown() override {
        IEngineSensorIndication::setClock(nullptr);
        panel.reset();
        factory.reset();
        NullInstrumentTest::TearDown();
    }
    Engine_Data& record() { return sensor->record<Engine_Data>(ISensorData::ENGINE); }
    // A record of the accepted layout, zero but for the given bytes.
    void feed(std::initializer_list<std::pair<int, unsigned char>> bytes) {
        unsigned char buffer[ENGINE_BUFFER_LENGTH] = {};
        for (const auto& b : bytes) buffer[b.first] = b.second;
        record().deserialize(buffer, ENGINE_BUFFER_LENGTH);
    }
    // Profile `index` becomes one read from section "A" of the INI text; the
    // old one is deleted only after the new one exists, so they differ in address.
    void setProfile(int index, const std::string& text) {
        IniFile file;
        file.setFromString(text.c_str());
        testing::internal::CaptureStdout();
        aircraft->profiles[index] = std::make_unique<Aircraft>(&file, "A");
        testing::internal::GetCapturedStdout();
    }
    void render() { panel->render(screen); }

    const rect<irr::s32> screen{0, 0, 1000, 600};
    FixedAircraftManager* aircraft = nullptr;  // owned by the context
    std::unique_ptr<EngineIndicatorFactory> factory;
    std::unique_ptr<EngineIndicator> panel;
};

TEST_F(EngineIndicatorTest, TheFactoryAndThePanelKind) {
    EXPECT_EQ(factory->getName(), "EngineIndicator");
    EXPECT_EQ(panel->getName(), "EngineIndicator");
    EXPECT_EQ(panel->factory, factory.get());
    irr::SEvent press = mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 100, 100);
    EXPECT_TRUE(panel->processEvent(press));
    EXPECT_FLOAT_EQ(panel->getPrivate().getPointerAspect(), 2.0f);  // the 128 x 64 pointer image
}

TEST_F(EngineIndicatorTest, NoProfileDrawsNoIndication) {
    render();
    EXPECT_TRUE(panel->getPrivate().getArcCache().empty());
    aircraft->current = 5;  // beyond the list
    render();
    EXPECT_TRUE(panel->getPrivate().getArcCache().empty());
}

TEST_F(EngineIndicatorTest, WithoutDataTheFilterIsNotRun) {
    aircraft->current = 0;
    ASSERT_EQ(record().size, 0);
    render();
    // The default set's two round gauges (manifold pressure and rpm) were built.
    const auto& cache = panel->getPrivate().getArcCache();
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.count(0), 1u);
    EXPECT_EQ(cache.count(16), 1u);
    // The first reading after the silence is taken as it is: the filter never saw a 0.
    feed({{24, 0xE8}, {25, 0x03}});  // thermocouple 0: 1000 tenths
    now += 5.0;
    EXPECT_EQ(aircraft->profiles[0]->indications[12]->getFilteredValue(&record()), 100.0);
}

TEST_F(EngineIndicatorTest, TheRoundGaugesAreRebuiltForAnotherProfile) {
    aircraft->current = 0;
    render();
    const auto& cache = panel->getPrivate().getArcCache();
    const float firstRadius = cache.at(0).geometry.radius;
    EXPECT_GT(cache.at(0).background.getVertexCount(), 0u);
    EXPECT_GT(cache.at(0).ranges[IEngineSensorIndication::GREEN].getVertexCount(), 0u);
    EXPECT_EQ(cache.at(0).ranges[IEngineSensorIndication::SECOND_RED].getVertexCount(), 0u);

    // Profile 1 has its manifold pressure gauge over the whole panel.
    setProfile(1, "[A]\nengineSensorLink = 7\n[7.AnalogSensor0]\nenabled = 1\nloc.LR.X = 10\nloc.LR.Y = 10\n");
    aircraft->current = 1;
    render();
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_GT(cache.at(0).geometry.radius, 2 * firstRadius);
    // No range is switched on in that section: only the background arc.
    for (const auto& range : cache.at(0).ranges) EXPECT_EQ(range.getVertexCount(), 0u);

    // Another object at the same index counts as a change too.
    const float bigRadius = cache.at(0).geometry.radius;
    setProfile(1, "");  // no link: the default set
    render();
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_LT(cache.at(0).geometry.radius, bigRadius);
}

TEST_F(EngineIndicatorTest, RangesWithoutAScaleGetTheBackgroundArcOnly) {
    setProfile(0, "[A]\nengineSensorLink = 9\n[9.CounterSensor0]\nenabled = 1\ngreen.used = 1\nfirstRed.used = 1\n"
                  "limits.minimum = 100\nlimits.maximum = 100\ngreen.end = 50\n");
    aircraft->current = 0;
    feed({{58, 10}});  // counter 0 rate
    render();
    const auto& arcs = panel->getPrivate().getArcCache().at(16);
    EXPECT_GT(arcs.background.getVertexCount(), 0u);
    for (const auto& range : arcs.ranges) EXPECT_EQ(range.getVertexCount(), 0u);
    for (int i = 0; i < static_cast<int>(arcs.background.getVertexCount()); ++i) {
        const irr::core::vector3df& p = arcs.background.getPosition(i);
        ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y)) << i;
    }
}

}  // namespace test_EngineIndicator
