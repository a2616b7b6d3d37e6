// The messages near a destination airport: the altitude warning's text, its
// rounding, band edges and speed gate, both owner keys, and the pre-landing
// reminder once per approach.
#include "PlanTestSupport.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/VORElement.h"
#include "util/mathUtils.h"

#include <algorithm>

namespace {

using namespace plantest;

constexpr int kAirport = 7;
const ChartPosition kField{11.35, 47.26};

class DestinationTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        airport.ident = "LOWI";
        airport.position = kField;
        airport.elevation = 3000;
        chart.elements[kAirport] = &airport;
        host.chart = &chart;
        own = useOwnShip(kField.longitude, kField.latitude, 1000.0, 20.0, 0.0);
        // A course past the airport, with the airport as its target.
        leg = new FixedCourse({at(11.35, 47.0, 1000.0, 0.0), at(11.35, 47.5, 1000.0, 0.0)});
        leg->locationType = IProcedure::kChartElement;
        leg->locationChartIndex = kAirport;
        plan->addProcedure(leg);
        host.clear();
    }
    // One frame at `feet` above the field elevation, `metresAway` north of it.
    void fly(double feet, double knots, double metresAway = 0.0) {
        moveTo(own, kField.longitude,
               Vector3df642ChartPosition(kField, irr::core::vector3d<double>(0, 0, metresAway)).latitude);
        own->record<Altitude_Data>(ISensorData::ALTITUDE).value = (airport.elevation + feet) * 0.3048;
        own->record<GroundSpeed_Data>(ISensorData::GROUND_SPEED).value = knots;
        plan->Update(false);
    }
    std::wstring warning() const {
        const auto it = host.messages.find(plan.get());
        return it == host.messages.end() ? L"" : it->second.text;
    }
    int reminders() const {
        int n = 0;
        for (const auto& post : host.posts) n += post.first != plan.get();
        return n;
    }

    AirportElement airport;
    ElementChart chart;
    TestSensor* own = nullptr;
    FixedCourse* leg = nullptr;
};

TEST_F(DestinationTest, TheAltitudeWarningItsRoundingBandAndSpeedGate) {
    struct Case {
        double feet, knots;
        const wchar_t* shown; // the number, or null for no warning
    } cases[] = {
        {280.84, 20.0, L"280"},                                                 // 1000 m over 3000 ft: M = 281
        {-35.2, 20.0, L"-30"},                                                  // M = -35: tens toward zero
        {9.6, 20.0, L"10"},                                                     // to the nearest foot first
        {9.4, 20.0, L"0"},       {-9.6, 20.0, L"-10"},   {599.0, 20.0, L"590"}, // the band's edges
        {-599.0, 20.0, L"-590"}, {600.0, 20.0, nullptr}, {-600.0, 20.0, nullptr},
        {100.0, 15.0, nullptr}, // not above 15 kt
        {100.0, 15.01, L"100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.feet << " ft, " << c.knots << " kt");
        host.messages.clear();
        host.clear();
        fly(c.feet, c.knots);
        if (!c.shown) {
            EXPECT_EQ(warning(), L"");
            continue;
        }
        EXPECT_EQ(warning(), std::wstring(L"Altitude Warning:\n") + c.shown + L" ft above dest.");
        const Message& m = host.messages.at(plan.get());
        EXPECT_EQ(m.colour, 3);
        EXPECT_EQ(m.durationMs, 1000);
        ASSERT_EQ(host.removals.size(), 1u) << "the earlier warning goes first";
        EXPECT_EQ(host.removals[0], plan.get());
    }
}

TEST_F(DestinationTest, TheReminderOncePerApproachUnderItsOwnKey) {
    host.reminder = L"Gear down";
    struct Step {
        double feet, knots, metres;
        int reminders, warnings; // posted so far
        const char* what;
    } steps[] = {
        {300.0, 60.0, 3703.9, 1, 1, "inside 2 NM, in the warning band"},
        {300.0, 60.0, 1000.0, 1, 2, "once per approach"},
        {300.0, 60.0, 3704.1, 1, 3, "outside the circle: cleared"},
        {300.0, 60.0, 3000.0, 2, 4, "back inside: again"},
        {1500.0, 60.0, 3000.0, 2, 4, "above the reminder band: cleared"},
        {1000.0, 60.0, 3000.0, 3, 4, "back in the band above the warning: again, without a warning"},
        {1499.0, 60.0, 2000.0, 3, 4, "still in the band"},
        {300.0, 5.0, 2000.0, 3, 4, "taxiing: no warning, the reminder stays shown"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        fly(s.feet, s.knots, s.metres);
        EXPECT_EQ(reminders(), s.reminders);
        EXPECT_EQ(static_cast<int>(host.posts.size()) - reminders(), s.warnings);
    }
    // The reminder's text, class, duration and key; the warning never removes it.
    const auto reminder = std::find_if(host.posts.begin(), host.posts.end(),
                                       [&](const auto& p) { return p.first != plan.get(); });
    ASSERT_NE(reminder, host.posts.end());
    EXPECT_EQ(reminder->second.text, L"!\n!\n!\n          Gear down          \n!\n!\n!");
    EXPECT_EQ(reminder->second.colour, 3);
    EXPECT_EQ(reminder->second.durationMs, 120000);
    for (void* removed : host.removals) EXPECT_EQ(removed, plan.get());
    EXPECT_TRUE(host.messages.count(reminder->first));
}

TEST_F(DestinationTest, NoReminderWithoutItsTextNorWithoutAnAirportTarget) {
    fly(300.0, 60.0, 1000.0);
    EXPECT_EQ(reminders(), 0) << "an empty setting switches it off";
    EXPECT_EQ(warning(), L"Altitude Warning:\n300 ft above dest.") << "the warning does not depend on it";
    fly(1000.0, 60.0, 1000.0);
    EXPECT_EQ(host.posts.size(), 1u) << "above the warning band nothing without a reminder";

    host.reminder = L"Gear down";
    fly(300.0, 60.0, 1000.0);
    EXPECT_EQ(reminders(), 1);
    // A target that is not an airport, or that the store no longer has: no message, the flag kept.
    VORElement vor;
    vor.position = kField;
    chart.elements[kAirport] = &vor;
    host.clear();
    fly(300.0, 60.0, 9000.0);
    chart.elements.erase(kAirport);
    fly(300.0, 60.0, 9000.0);
    EXPECT_TRUE(host.posts.empty());
    chart.elements[kAirport] = &airport;
    fly(300.0, 60.0, 1000.0);
    EXPECT_EQ(reminders(), 0) << "still shown for this approach";
    // A user position as target: no destination.
    leg->locationType = IProcedure::kUserPosition;
    host.messages.clear();
    fly(0.0, 60.0, 0.0);
    EXPECT_EQ(warning(), L"");
}

} // namespace
