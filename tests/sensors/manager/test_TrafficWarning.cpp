#include "SensorManagerTestSupport.h"

#include <cmath>
#include <limits>

#include "sensors/Altitude_Data.h"
#include "sensors/ExtendedHeading_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/TrafficWarning.h"
#include "sensors/Traffic_Data.h"
#include "util/mathUtils.h"

namespace {

constexpr double kFeet = 0.3048;
constexpr double kMetresPerDegree = 111194.940345393;

// The smallest northward offset in degrees whose distance from the origin is at least `metres`.
double northOffsetFor(double metres) {
    double d = metres / kMetresPerDegree;
    const ChartPosition origin{0.0, 0.0};
    while (calcDistance2(origin, ChartPosition{0.0, d}) < metres) d = std::nextafter(d, 1.0);
    while (calcDistance2(origin, ChartPosition{0.0, std::nextafter(d, 0.0)}) >= metres) d = std::nextafter(d, 0.0);
    return d;
}

struct Target {
    uint32_t icao;
    std::string name;
    double north = 0.0;  // metres from the own position; NaN: no position
    double east = 0.0;
    int altitudeFeet = TrafficElement::invalidInt;
    int capability = 100000;
};

// Own ship at (0, 0), 0 m, standard pressure, feet as the altitude unit.
struct Situation {
    Traffic_Data traffic;
    TrafficWarning::Input in;

    Situation() {
        in.traffic = &traffic;
        in.ownPosition = ChartPosition{0.0, 0.0};
        in.altitudeUnitFactor = units::UnitConverter::lengthFactors[1 * 5 + 0];
        in.altitudeUnitLabel = L"ft";
    }
    Situation& add(const Target& t) {
        auto e = std::make_unique<TrafficElement>();
        e->icaoAddress = t.icao;
        e->name = t.name;
        if (!std::isnan(t.north)) {
            e->latitude = t.north / kMetresPerDegree;
            e->longitude = t.east / kMetresPerDegree;
        }
        e->altitude = t.altitudeFeet;
        e->capabilityIndex = t.capability;
        traffic.traffic[t.icao] = std::move(e);
        return *this;
    }
    // The text, or "none" when no target qualifies.
    std::wstring text() {
        std::wstring out;
        int colour = 0;
        return TrafficWarning::evaluate(in, out, colour) ? out : L"none";
    }
    int colour() {
        std::wstring out;
        int c = 0;
        return TrafficWarning::evaluate(in, out, c) ? c : 0;
    }
};

const double kNoPosition = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(TrafficWarning, ANearTargetAboveReadsWithClockPosition) {
    Situation s;
    s.in.headingKnown = true;
    s.in.heading = 0.0;
    s.add({0xABCDEF, "DLH123", 0.0, 0.3 * 1852.0, 200});
    EXPECT_EQ(s.text(), L"TRAFFIC WARNING:\n<0.5NM +200ft  ADS-B 1x\nClosest: Callsign: DLH123 (3 o'clock)");
    EXPECT_EQ(s.colour(), 3);
}

TEST(TrafficWarning, DistanceClassesAndColours) {
    struct Case {
        double metres;
        const wchar_t* expected;
        int colour;
    };
    const double halfNM = 926.0, oneNM = 1852.0, twoNM = 3704.0;
    const Case cases[] = {
        {100.0, L"TRAFFIC WARNING:\n<0.5NM Mode-S/C 1x\nClosest:", 3},
        {halfNM, L"TRAFFIC WARNING:\n<1.0NM ADS-B 1x\nClosest:", 2},
        {oneNM, L"TRAFFIC WARNING:\n<2.0NM ADS-B 1x\nClosest:", 1},
        {twoNM, L"none", 0},
    };
    for (const Case& c : cases) {
        Situation s;
        if (c.metres == 100.0) {
            s.add({1, "", kNoPosition, 0.0, TrafficElement::invalidInt, 10});
        } else {
            s.add({1, "", 0.0});
            s.traffic.traffic[1]->latitude = northOffsetFor(c.metres);
        }
        EXPECT_EQ(s.text(), c.expected) << c.metres;
        EXPECT_EQ(s.colour(), c.colour) << c.metres;
    }

    // Just short of 0.5 NM is the closest class.
    Situation s;
    s.add({1, "", 0.0});
    s.traffic.traffic[1]->latitude = std::nextafter(northOffsetFor(halfNM), 0.0);
    EXPECT_EQ(s.colour(), 3);
}

TEST(TrafficWarning, TargetsWithoutPositionAreClassedByCapability) {
    Situation s;
    s.add({1, "", kNoPosition, 0.0, TrafficElement::invalidInt, 10})
        .add({2, "", kNoPosition, 0.0, TrafficElement::invalidInt, 9})
        .add({3, "", kNoPosition, 0.0, TrafficElement::invalidInt, 9})
        .add({4, "", kNoPosition, 0.0, TrafficElement::invalidInt, 8})
        .add({5, "", kNoPosition, 0.0, TrafficElement::invalidInt, 7});
    EXPECT_EQ(s.text(),
              L"TRAFFIC WARNING:\n<0.5NM Mode-S/C 1x\n<1.0NM Mode-S/C 2x\n<2.0NM Mode-S/C 1x\nClosest:");

    Situation unknown;
    unknown.add({5, "FAR", kNoPosition, 0.0, TrafficElement::invalidInt, 7});
    EXPECT_EQ(unknown.text(), L"none");
}

TEST(TrafficWarning, TheClosestTargetMayLieOutsideEveryClass) {
    Situation s;
    s.in.headingKnown = true;
    s.in.heading = 90.0;
    s.add({1, "NEAR", kNoPosition, 0.0, TrafficElement::invalidInt, 8})  // assumed 2778 m
        .add({2, "  D-EXYZ  ", 2700.0, 0.0});                             // in class 0, nearer
    EXPECT_EQ(s.text(), L"TRAFFIC WARNING:\n<2.0NM Mode-S/C 2x\nClosest: Callsign: D-EXYZ (9 o'clock)");

    Situation far;
    far.add({1, "NEAR", kNoPosition, 0.0, TrafficElement::invalidInt, 8}).add({2, "FAR", 5000.0, 0.0});
    EXPECT_EQ(far.text(), L"TRAFFIC WARNING:\n<2.0NM Mode-S/C 1x\nClosest: Callsign: NEAR");
}

TEST(TrafficWarning, AltitudeBandAndTheAltitudePart) {
    struct Case {
        int feet;
        int band;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {1000, 1000, L"TRAFFIC WARNING:\n<0.5NM +1000ft  ADS-B 1x\nClosest:"},
        {1001, 1000, L"none"},
        {-1000, 1000, L"TRAFFIC WARNING:\n<0.5NM -1000ft  ADS-B 1x\nClosest:"},
        {400, -500, L"TRAFFIC WARNING:\n<0.5NM +400ft  ADS-B 1x\nClosest:"},
        {501, -500, L"none"},
        {TrafficElement::invalidInt, 0, L"TRAFFIC WARNING:\n<0.5NM ADS-B 1x\nClosest:"},
    };
    for (const Case& c : cases) {
        Situation s;
        s.in.warningAltitudeFeet = c.band;
        s.add({1, "", 300.0, 0.0, c.feet});
        EXPECT_EQ(s.text(), c.expected) << c.feet << " / " << c.band;
    }
}

TEST(TrafficWarning, AltitudeDifferencesAreRoundedToTensInThePilotsUnit) {
    struct Case {
        double ownAltitude;  // metres; the target reports 1000 ft
        double factor;
        const wchar_t* label;
        const wchar_t* part;
    };
    const double target = 1000.0 * kFeet;
    const Case cases[] = {
        {target + 25.0, 3.2808, L"ft", L" -80ft "},
        {target - 4.0, 3.2808, L"ft", L" +10ft "},
        {target - 4.0, 1.0, L"m", L" +0m "},
        {target + 4.0, 1.0, L"m", L" +0m "},
        {target + 6.0, 1.0, L"m", L" -10m "},
        {target - 16.0, 1.0, L"m", L" +20m "},
    };
    for (const Case& c : cases) {
        Situation s;
        s.in.ownAltitude = c.ownAltitude;
        s.in.altitudeUnitFactor = c.factor;
        s.in.altitudeUnitLabel = c.label;
        s.add({1, "", 300.0, 0.0, 1000});
        EXPECT_EQ(s.text(), std::wstring(L"TRAFFIC WARNING:\n<0.5NM") + c.part + L" ADS-B 1x\nClosest:")
            << c.ownAltitude;
    }
}

TEST(TrafficWarning, TargetAltitudesUseTheSeaLevelPressure) {
    Situation s;
    s.in.seaLevelPressure = 1023.25;  // about 83 m above standard
    s.in.ownAltitude = convertPressureAltitude2MSL(2000.0 * kFeet, 1023.25);
    s.in.altitudeUnitFactor = 1.0;
    s.in.altitudeUnitLabel = L"m";
    s.add({1, "", 300.0, 0.0, 2000});
    EXPECT_EQ(s.text(), L"TRAFFIC WARNING:\n<0.5NM +0m  ADS-B 1x\nClosest:");
}

TEST(TrafficWarning, MixedClassesShowNoAltitudeAndModeSC) {
    Situation s;
    s.add({1, "", 300.0, 0.0, 500}).add({2, "", 350.0, 0.0}).add({3, "", kNoPosition, 0.0, 300, 10});
    EXPECT_EQ(s.text(), L"TRAFFIC WARNING:\n<0.5NM Mode-S/C 3x\nClosest:");

    // The smallest difference of a class is the one of smallest magnitude.
    Situation t;
    t.add({1, "", 300.0, 0.0, 500}).add({2, "", 350.0, 0.0, -200}).add({3, "", 400.0, 0.0, 900});
    EXPECT_EQ(t.text(), L"TRAFFIC WARNING:\n<0.5NM -200ft  ADS-B 3x\nClosest:");
}

TEST(TrafficWarning, ClockPositionsRoundHalvesUp) {
    struct Case {
        double heading;
        const wchar_t* clock;
    };
    // The target is due north.
    const Case cases[] = {{10.0, L"12"}, {345.0, L"1"}, {315.0, L"2"}, {0.0, L"12"}, {195.0, L"6"}, {16.0, L"11"}};
    for (const Case& c : cases) {
        Situation s;
        s.in.headingKnown = true;
        s.in.heading = c.heading;
        s.add({1, "", 300.0, 0.0});
        EXPECT_EQ(s.text(), std::wstring(L"TRAFFIC WARNING:\n<0.5NM ADS-B 1x\nClosest: (") + c.clock + L" o'clock)")
            << c.heading;
    }
    // Without a position there is no clock position.
    Situation s;
    s.in.headingKnown = true;
    s.add({1, "X", kNoPosition, 0.0, TrafficElement::invalidInt, 10});
    EXPECT_EQ(s.text(), L"TRAFFIC WARNING:\n<0.5NM Mode-S/C 1x\nClosest: Callsign: X");
}

TEST(TrafficWarning, OwnShipIsRecognisedOnlyBySetIdentities) {
    struct Case {
        bool known;
        int icao;
        const char* callsign;
        int expectedCount;
    };
    // Targets: 0x3C6543 "D-EABC", 0x3C0001 "" and 0x3C0002 "d-eabc ".
    const Case cases[] = {
        {false, 0x3C6543, "D-EABC", 3},  // no profile: nothing is own ship
        {true, 0x3C6543, "", 2},         // the address alone
        {true, -1, "d-EaBc", 1},         // the call sign alone, any case and padding
        {true, 0, "", 3},                // nothing set: nothing hidden
        {true, 0x3C6543, "D-EABC", 1},
    };
    for (const Case& c : cases) {
        Situation s;
        s.in.ownAircraftKnown = c.known;
        s.in.ownIcaoAddress = c.icao;
        s.in.ownCallsign = c.callsign;
        s.add({0x3C6543, "D-EABC", 300.0, 0.0}).add({0x3C0001, "", 310.0, 0.0}).add({0x3C0002, "d-eabc ", 320.0, 0.0});
        EXPECT_NE(s.text().find(L"ADS-B " + std::to_wstring(c.expectedCount) + L"x"), std::wstring::npos)
            << c.icao << " " << c.callsign;
    }
}

struct TrafficManagerFixture : ManagerFixture {
    FakeSensor* fake = nullptr;

    void loadTraffic(const std::string& settings) {
        addSensorFactory("gdl90", {ISensorData::TRAFFIC, ISensorData::POSITION, ISensorData::ALTITUDE,
                                   ISensorData::HEADING, ISensorData::EXTENDED_HEADING});
        load(settings + "SensorCount = 2\nD2 = 1\nD4 = 1\nD5 = 1\nD15 = 1\nD20 = 1\n[S1]\nFactoryIndex = 0\n");
        fake = dynamic_cast<FakeSensor*>(manager->getSensorInterface(1));
        fake->record<Position_Data>(ISensorData::POSITION) = Position_Data(0.0, 0.0, 1);
        fake->record<Altitude_Data>(ISensorData::ALTITUDE).value = 3000.0 * kFeet;
        fake->record<Heading_Data>(ISensorData::HEADING).value = 90.0;
    }
    void addTarget(uint32_t icao, const std::string& name, double east, int feet) {
        auto e = std::make_unique<TrafficElement>();
        e->icaoAddress = icao;
        e->name = name;
        e->latitude = 0.0;
        e->longitude = east / kMetresPerDegree;
        e->altitude = feet;
        fake->record<Traffic_Data>(ISensorData::TRAFFIC).traffic[icao] = std::move(e);
    }
};

TEST_F(TrafficManagerFixture, WarningsArePostedRedForFiveSecondsInThePilotsUnit) {
    host.units = std::make_unique<units::UnitConverter>(true);  // feet
    loadTraffic("");
    addTarget(0x123456, "N12345", 0.3 * 1852.0, 3200);
    manager->Update();
    ASSERT_TRUE(host.hasMessage(manager->trafficMessageKey()));
    const PostedMessage& m = host.message(manager->trafficMessageKey());
    // Heading 90 (no extended heading): the target dead ahead.
    EXPECT_EQ(m.text, L"TRAFFIC WARNING:\n<0.5NM +200ft  ADS-B 1x\nClosest: Callsign: N12345 (12 o'clock)");
    EXPECT_EQ(m.colour, 3);
    EXPECT_EQ(m.durationMs, 5000);

    // The extended heading's true heading wins when it is a number.
    fake->record<ExtendedHeading_Data>(ISensorData::EXTENDED_HEADING).trueHeading = 0.0f;
    manager->Update();
    EXPECT_NE(host.message(manager->trafficMessageKey()).text.find(L"(3 o'clock)"), std::wstring::npos);
}

// Without an own altitude no difference can be told: a target is neither left
// out for its altitude (taken from sea level, one 11000 ft up would be) nor shown
// with a difference.
TEST_F(TrafficManagerFixture, WithoutAnOwnAltitudeTargetsCountWithoutTheAltitudePart) {
    host.units = std::make_unique<units::UnitConverter>(true);  // feet
    loadTraffic("");
    fake->records.erase(ISensorData::ALTITUDE);
    addTarget(0x123456, "N12345", 0.3 * 1852.0, 11000);
    manager->Update();
    ASSERT_TRUE(host.hasMessage(manager->trafficMessageKey()));
    EXPECT_EQ(host.message(manager->trafficMessageKey()).text,
              L"TRAFFIC WARNING:\n<0.5NM ADS-B 1x\nClosest: Callsign: N12345 (12 o'clock)");
}

TEST_F(TrafficManagerFixture, TheOwnAircraftProfileHidesOnlyItself) {
    loadTraffic("");
    host.hasAircraft = true;
    host.ownIcao = 0x123456;
    host.ownCallsign = "";
    addTarget(0x123456, "", 100.0, 3000);
    manager->Update();
    EXPECT_TRUE(host.posts.empty());
    addTarget(0x654321, "", 1500.0, 3000);  // no call sign, like an empty profile call sign
    manager->Update();
    ASSERT_EQ(host.posts.size(), 1u);
    EXPECT_EQ(host.posts[0].text, L"TRAFFIC WARNING:\n<1.0NM +0m  ADS-B 1x\nClosest: (12 o'clock)");
    EXPECT_EQ(host.posts[0].colour, 2);
}

TEST_F(TrafficManagerFixture, SwitchedOffOrNarrowedByTheConfiguration) {
    loadTraffic("enableTrafficWarnings = 0\n");
    addTarget(1, "", 100.0, 3000);
    manager->Update();
    EXPECT_TRUE(host.posts.empty());

    manager->unload();
    loadTraffic("enableTrafficWarnings = 1\ntrafficWarningAlitude = 100\n");
    addTarget(1, "", 100.0, 3200);
    manager->Update();
    EXPECT_TRUE(host.posts.empty());

    // Missing keys bring back the standard: warnings on within 10000 ft.
    manager->unload();
    loadTraffic("");
    addTarget(1, "", 100.0, 3200);
    manager->Update();
    EXPECT_EQ(host.posts.size(), 1u);
}
