#include "ChartFixture.h"
#include "InstrumentProcedures.h"
#include "InstrumentTestSupport.h"

#include "panels/instruments/GliderPanel.h"
#include "support/CurrentAircraft.h"

#include <memory>

using irr::core::rect;
using irr::video::SColor;
using Glider = GliderPanel;

class GliderTest : public NullInstrumentTest {
protected:
    void SetUp() override {
        NullInstrumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        aircraft = useFixedAircraftManager(context);
    }

    std::unique_ptr<Glider> make(Glider::UNITS units, int span) {
        auto p = std::make_unique<Glider>(context->panelEnvironment(), SColor(255, 0, 0, 0), SColor(255, 255, 255, 255),
                                          units, span);
        p->clock = [this] { return tick; };
        return p;
    }
    // 60 kt and the vertical speed of a glide of 1:30 (or the given one).
    void glide(double knots = 60.0, double verticalSpeed = -(60.0 * 1852 / 3600) / 30) {
        setValue(ISensorData::GROUND_SPEED, knots);
        setValue(ISensorData::VERTICAL_SPEED, verticalSpeed);
        setValue(ISensorData::ALTITUDE, 1500.0);
    }
    Aircraft* profile(double inverseGlideRatio = 30.0) {
        Aircraft* a = aircraft->addDefaultProfile();
        a->inverseGlideRatio = inverseGlideRatio;
        a->Vbe = 55;
        a->Vbg = 60;
        aircraft->current = 0;
        return a;
    }
    // An airport of 1000 ft (id 0), a waypoint (id 1) and an airport of unknown elevation (id 2) in the store.
    void charts() {
        auto airport = storetest::airport("LOWI", 11.34, 47.26);
        airport->elevation = 1000;
        auto unknown = storetest::airport("LOXX", 11.5, 47.3);
        openFixtureCharts(context, airport, storetest::waypoint("WPT", 11.0, 47.0), unknown);
    }

    uint32_t tick = 5000;
    FixedAircraftManager* aircraft = nullptr;  // owned by the context
};

TEST_F(GliderTest, RunningMeanTakesOneSampleASecondWithinTheSpan) {
    // 36 ms frames for two minutes with the default span: one sample a second, about 60 kept.
    auto panel = make(Glider::NAUTICAL, 60000);
    Glider::Samples samples;
    for (int frame = 0; frame < 3334; ++frame) panel->updateAverage(samples, frame * 0.001, 5000 + frame * 36);
    EXPECT_GE(samples.size(), 59u);
    EXPECT_LE(samples.size(), 61u);
    for (auto a = samples.begin(), b = std::next(a); b != samples.end(); ++a, ++b) EXPECT_GT(b->tick - a->tick, 999u);

    struct Step {
        int span;
        std::vector<std::pair<uint32_t, double>> offers;  // tick, value
        double average;
    } cases[] = {
        // Span 0 keeps only the newest sample: the average is the current value.
        {0, {{1000, -1.0}, {2100, -3.0}}, -3.0},
        // Offers within 999 ms of the newest sample are dropped.
        {60000, {{1000, -1.0}, {1999, -3.0}}, -1.0},
        {60000, {{1000, -1.0}, {2000, -3.0}}, -2.0},
        // Span 5000 and a step from -1 to -2: -2 once the last -1 is older than 5 s.
        {5000, {{1000, -1}, {2000, -1}, {3000, -1}, {4000, -2}, {5000, -2}, {6000, -2}, {7000, -2}, {8000, -2}}, -11.0 / 6},
        {5000, {{1000, -1}, {2000, -1}, {3000, -1}, {4000, -2}, {5000, -2}, {6000, -2}, {7000, -2}, {8001, -2},
                {9000, -2}}, -2.0},
        // The 32-bit tick wraps: the sample before the wrap is 2 s old, not 49 days.
        {5000, {{0xFFFFFC18u, -1.0}, {0x000003E8u, -3.0}}, -2.0},
        {5000, {{0xFFFFFC18u, -1.0}, {0x00001770u, -3.0}}, -3.0},
    };
    for (const Step& c : cases) {
        auto p = make(Glider::NAUTICAL, c.span);
        Glider::Samples s;
        double average = 0.0;
        for (const auto& [t, v] : c.offers) average = p->updateAverage(s, v, t);
        EXPECT_NEAR(average, c.average, 1e-9) << "span " << c.span << " last tick " << c.offers.back().first;
    }
}

TEST_F(GliderTest, HeightAboveTextsTruncateTowardZero) {
    struct Case {
        bool valid;
        Glider::UNITS units;
        double height;
        const wchar_t* text;
    } cases[] = {{true, Glider::METRIC, 577.87, L"577"},     {true, Glider::NAUTICAL, 577.87, L"1893"},
                 {true, Glider::METRIC, -39.47, L"-39"},     {true, Glider::NAUTICAL, -39.47, L"-127"},
                 {true, Glider::METRIC, -999000.0, L"-999000"}, {true, Glider::METRIC, -999000.5, L"n/A"},
                 {false, Glider::METRIC, 100.0, L"n/A"}};
    for (const Case& c : cases)
        EXPECT_EQ(Glider::calcAltAboveString(c.valid, c.units, c.height), c.text) << c.height << " " << c.units;
}

TEST_F(GliderTest, EveryCellInBothUnitSetsOverAnAirport) {
    charts();
    profile();
    glide();
    PlannedProcedure leg(context->procedureManager());
    leg.procedure.locationType = IProcedure::kChartElement;
    leg.procedure.locationChartIndex = 0;
    leg.procedure.length = 10.0;
    // Span 0: the averages equal the current values; the best ratio is the profile's 1:30, so all three columns agree.
    struct Case {
        Glider::UNITS units;
        const wchar_t* vs;
        const wchar_t* speeds[2];
        const wchar_t* arrivals[4];
    } cases[] = {{Glider::METRIC, L"-1.0", {L"102", L"111"}, {L"577", L"372", L"-39", L"-1274"}},
                 {Glider::NAUTICAL, L"-203", {L"55", L"60"}, {L"1893", L"1220", L"-127", L"-4179"}}};
    for (const Case& c : cases) {
        const Glider::Table t = make(c.units, 0)->update();
        EXPECT_EQ(t.cell[0][0], std::wstring(L"VSpeed: ") + c.vs);
        EXPECT_EQ(t.cell[0][2], std::wstring(L"Av. VSpeed: ") + c.vs);
        EXPECT_EQ(t.cell[1][0], L"current GR: 1 : 30");
        EXPECT_EQ(t.cell[1][2], L"average GR: 1 : 30");
        EXPECT_EQ(t.cell[2][0], std::wstring(L"MinSinkSpeed: ") + c.speeds[0]);
        EXPECT_EQ(t.cell[2][2], std::wstring(L"BestGlideSpeed: ") + c.speeds[1]);
        EXPECT_EQ(t.cell[3][0], L"Altitude above destination LOWI");
        EXPECT_EQ(t.cell[4][0], L"Factor:");
        EXPECT_EQ(t.cell[4][3], L"best glide:");
        const wchar_t* percents[] = {L"100%", L"75%", L"50%", L"25%"};
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(t.cell[5 + row][0], percents[row]);
            for (int col = 1; col < 4; ++col) EXPECT_EQ(t.cell[5 + row][col], c.arrivals[row]) << row << "," << col;
        }
        for (int row = 0; row < 3; ++row) EXPECT_TRUE(t.cell[row][1].empty() && t.cell[row][3].empty());
    }
}

TEST_F(GliderTest, DestinationKindsAndSpeedsThatGiveNoArrival) {
    charts();
    profile();
    glide();
    struct Case {
        const char* what;
        int locationType, index;  // locationType -1: empty plan
        double knots, verticalSpeed;
        bool withProfile;
        const wchar_t* name;
        const wchar_t* current;
        bool currentArrives, bestArrives;
    } cases[] = {
        {"airport", 2, 0, 60, -1.0, true, L"LOWI", L"current GR: 1 : 31", true, true},
        {"waypoint: no elevation", 2, 1, 60, -1.0, true, L"WPT", L"current GR: 1 : 31", false, false},
        {"user position", 1, 0, 60, -1.0, true, L"-", L"current GR: 1 : 31", false, false},
        {"not found", 2, 77, 60, -1.0, true, L"n/A", L"current GR: 1 : 31", false, false},
        {"empty plan", -1, 0, 60, -1.0, true, L"n/A", L"current GR: 1 : 31", false, false},
        {"ground speed 4.9 kt", 2, 0, 4.9, -1.0, true, L"LOWI", L"current GR: n/A", false, true},
        {"ground speed 5 kt", 2, 0, 5.0, -0.1, true, L"LOWI", L"current GR: 1 : 26", true, true},
        {"climbing", 2, 0, 60, 1.0, true, L"LOWI", L"current GR: -1 : 31", false, true},
        {"no profile", 2, 0, 60, -1.0, false, L"LOWI", L"current GR: 1 : 31", true, false},
    };
    for (const Case& c : cases) {
        aircraft->current = c.withProfile ? 0 : -1;
        glide(c.knots, c.verticalSpeed);
        std::unique_ptr<PlannedProcedure> leg;
        if (c.locationType >= 0) {
            leg = std::make_unique<PlannedProcedure>(context->procedureManager());
            leg->procedure.locationType = c.locationType;
            leg->procedure.locationChartIndex = c.index;
            leg->procedure.length = 1.0;
        }
        const Glider::Table t = make(Glider::METRIC, 0)->update();
        EXPECT_EQ(t.cell[3][0], std::wstring(L"Altitude above destination ") + c.name) << c.what;
        EXPECT_EQ(t.cell[1][0], c.current) << c.what;
        for (int row = 5; row < 9; ++row) {
            EXPECT_EQ(t.cell[row][1] != L"n/A", c.currentArrives) << c.what << " row " << row;
            EXPECT_EQ(t.cell[row][3] != L"n/A", c.bestArrives) << c.what << " row " << row;
        }
        EXPECT_EQ(t.cell[2][0], c.withProfile ? L"MinSinkSpeed: 102" : L"MinSinkSpeed: n/A") << c.what;
    }
    // No height above an airport whose elevation is not known, nor over a leg whose length is not known yet.
    for (const auto& [index, length] : {std::pair<int, double>{2, 1.0}, {0, -1.0}}) {
        PlannedProcedure leg(context->procedureManager());
        leg.procedure.locationType = IProcedure::kChartElement;
        leg.procedure.locationChartIndex = index;
        leg.procedure.length = length;
        const Glider::Table t = make(Glider::METRIC, 0)->update();
        for (int row = 5; row < 9; ++row)
            for (int col = 1; col < 4; ++col) EXPECT_EQ(t.cell[row][col], L"n/A") << index << " " << length;
    }
    // A profile without its speeds.
    aircraft->profiles[0]->Vbe = -1;
    aircraft->current = 0;
    EXPECT_EQ(make(Glider::NAUTICAL, 0)->update().cell[2][0], L"MinSinkSpeed: n/A");
    // No vertical speed: no ratios, the average is 0 and no cell arrives.
    sensor->records.erase(ISensorData::VERTICAL_SPEED);
    const Glider::Table t = make(Glider::METRIC, 0)->update();
    EXPECT_EQ(t.cell[0][0], L"VSpeed: n/A");
    EXPECT_EQ(t.cell[0][2], L"Av. VSpeed: 0.0");
    EXPECT_EQ(t.cell[1][2], L"average GR: n/A");
}

TEST_F(GliderTest, CellRectanglesAndColours) {
    // 203 x 100: neither divisible by 4 nor by 9.
    const rect<irr::s32> target(10, 20, 213, 120);
    struct Cell {
        int row, col;
        rect<irr::s32> r;
    } cells[] = {
        {0, 0, {10, 20, 10 + 50 + 50, 20 + 11}},  // two columns: first right edge (50) plus w/4 (50)
        {0, 2, {10 + 101, 20, 10 + 152 + 50, 31}},
        {3, 0, {10, 20 + 33, 10 + 50 + 152, 20 + 44}},  // four columns: right edge of 0 plus 3w/4
        {4, 1, {60, 64, 111, 75}},
        {8, 3, {162, 108, 213, 120}},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(Glider::cellRect(target, c.row, c.col, Glider::cellSpan(c.row, c.col)), c.r) << c.row << "," << c.col;
    // Consecutive rows share their boundary; heights differ by at most one pixel.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(Glider::cellRect(target, row, 0, 1).LowerRightCorner.Y, Glider::cellRect(target, row + 1, 0, 1).UpperLeftCorner.Y);
    EXPECT_EQ(Glider::cellSpan(0, 1), 0);
    EXPECT_EQ(Glider::cellSpan(3, 2), 0);
    EXPECT_EQ(Glider::cellSpan(5, 2), 1);

    EXPECT_EQ(Glider::background(0, 0), SColor(255, 0, 0, 128));
    EXPECT_EQ(Glider::background(2, 1), SColor(255, 0, 32, 85));
    EXPECT_EQ(Glider::background(8, 2), SColor(255, 0, 128, 42));
    EXPECT_EQ(Glider::background(5, 3), SColor(255, 0, 80, 0));
}

TEST_F(GliderTest, FactoryKeys) {
    GliderPanelFactory factory(context->panelEnvironment());
    EXPECT_EQ(factory.getName(), "GliderPanel");
    IniFile ini;
    ini.setFromString(
        "[A]\ncolor1.R = 1\ncolor1.G = 2\ncolor1.B = 3\ncolor2.R = 200\ncolor2.B = 9\nunits = km|m|m/s\n"
        "averageTimeSpan = 5000\n"
        "[B]\nunits = km|m|m/s \n[C]\nunits = NM|feet|feet/min\naverageTimeSpan = abc\n[D]\n");
    struct Case {
        const char* section;
        SColor color1, color2;
        Glider::UNITS units;
        int span;
    } cases[] = {{"A", SColor(255, 1, 2, 3), SColor(255, 200, 0, 9), Glider::METRIC, 5000},
                 {"B", SColor(255, 0, 0, 0), SColor(255, 0, 0, 0), Glider::METRIC, 0},
                 {"C", SColor(255, 0, 0, 0), SColor(255, 0, 0, 0), Glider::NAUTICAL, 0},
                 {"D", SColor(255, 0, 0, 0), SColor(255, 0, 0, 0), Glider::NAUTICAL, 0}};
    for (const Case& c : cases) {
        factory.loadSetupFromIni(&ini, c.section);
        std::unique_ptr<IPanel> made(factory.Create());
        auto* glider = dynamic_cast<Glider*>(made.get());
        ASSERT_NE(glider, nullptr);
        EXPECT_EQ(glider->factory, &factory);
        EXPECT_EQ(glider->getColor1(), c.color1) << c.section;
        EXPECT_EQ(glider->getColor2(), c.color2) << c.section;
        EXPECT_EQ(glider->getUnits(), c.units) << c.section;
        EXPECT_EQ(glider->getSpan(), c.span) << c.section;
        EXPECT_TRUE(glider->processEvent(irr::SEvent{}));
    }
    factory.renderPreview(rect<irr::s32>(0, 0, 300, 100));
}
