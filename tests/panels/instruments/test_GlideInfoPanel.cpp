#include "InstrumentProcedures.h"
#include "InstrumentTestSupport.h"

#include "panels/ButtonTexture.h"
#include "panels/instruments/GlideInfoPanel.h"
#include "panels/instruments/OneSegmentPanel.h"
#include "sensors/Position_Data.h"
#include "support/CurrentAircraft.h"
#include "util/mathUtils.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIWindow.h>

#include <cmath>
#include <memory>

using irr::core::rect;
using irr::video::SColor;
using Samples = GlideInfoPanel::Samples;

namespace {

// Values offered every `step` seconds from `from` to `to` (inclusive of from).
double offer(Samples& s, double value, double from, double to, double step) {
    double average = 0.0;
    for (double t = from; t <= to + 1e-9; t += step) average = s.add(value, t);
    return average;
}

irr::SEvent click(irr::gui::IGUIElement* caller) {
    irr::SEvent e{};
    e.EventType = irr::EET_GUI_EVENT;
    e.GUIEvent.Caller = caller;
    e.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
    return e;
}

}  // namespace

TEST(GlideInfoSamples, TheWindowHoldsTheFirstValueBackAndAveragesTrapezoids) {
    Samples s;
    // The very first frame already reads the measured value, not a ramp from 0.
    EXPECT_DOUBLE_EQ(s.add(-1.0, 100.0), -1.0);
    EXPECT_NEAR(offer(s, -1.0, 100.036, 140.0, 0.036), -1.0, 1e-9);
    EXPECT_LE(s.list.size(), 30.0 / 0.1 + 2) << "at most one sample every 0.1 s, none older than 30 s";
    for (const Samples::Sample& x : s.list) EXPECT_GE(x.time, 140.0 - 30.0 - 1e-9);

    // A step to -2: linear (apart from the trapezoid at the step) and -2 after 30 s.
    struct After {
        double seconds, average, tolerance;
    } steps[] = {{15.0, -1.5, 0.01}, {29.0, -1.967, 0.01}, {30.1, -2.0, 1e-9}};
    double t = 140.0;
    for (const After& a : steps) {
        const double average = offer(s, -2.0, t + 0.05, 140.0 + a.seconds, 0.05);
        t = 140.0 + a.seconds;
        EXPECT_NEAR(average, a.average, a.tolerance) << a.seconds;
    }
    // Offers closer than 0.1 s to the newest sample do not enter.
    const size_t before = s.list.size();
    s.add(5.0, t + 0.05);
    EXPECT_EQ(s.list.size(), before);
}

class GlideInfoTest : public NullInstrumentTest {
protected:
    void SetUp() override {
        NullInstrumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        aircraft = useFixedAircraftManager(context);
        panel = std::make_unique<GlideInfoPanel>(context->panelEnvironment(), SColor(255, 0, 0, 128));
        panel->clock = [this] { return now; };
        setUnit(units::ALTITUDE, units::METRE);
        setUnit(units::VERTICAL_SPEED, units::METRES_PER_SECOND);
    }
    void TearDown() override {
        panel.reset();
        NullInstrumentTest::TearDown();
    }

    // Flies steadily for the seconds, a frame every 36 ms; the readings of the last frame.
    GlideInfoPanel::Readings fly(double knots, double verticalSpeed, double seconds) {
        setValue(ISensorData::GROUND_SPEED, knots);
        setValue(ISensorData::VERTICAL_SPEED, verticalSpeed);
        GlideInfoPanel::Readings r;
        for (double end = now + seconds; now < end; now += 0.036) r = panel->update();
        return r;
    }
    // The own position and altitude, and a plan leg to a point `metres` due north.
    void destinationAhead(PlannedProcedure& leg, double metres, double altitude) {
        const ChartPosition own{11.0, 47.0};
        auto& p = sensor->record<Position_Data>(ISensorData::POSITION);
        p.longitude = own.longitude, p.latitude = own.latitude, p.timeStamp = 1000;
        setValue(ISensorData::ALTITUDE, altitude);
        double low = 0.0, high = 1.0;
        for (int i = 0; i < 60; ++i) {
            const double mid = (low + high) / 2;
            (calcDistance2(own, {own.longitude, own.latitude + mid}) < metres ? low : high) = mid;
        }
        leg.procedure.locationPosition = {own.longitude, own.latitude + low};
    }
    Aircraft* profile(double inverseGlideRatio) {
        Aircraft* a = aircraft->addDefaultProfile();
        a->inverseGlideRatio = inverseGlideRatio;
        aircraft->current = 0;
        return a;
    }
    void type(const wchar_t* entry) {
        panel->processEvent(click(panel->getRatioButton()));
        EXPECT_TRUE(panel->getDialog()->isVisible());
        panel->getEditBox()->setText(entry);
        EXPECT_TRUE(panel->processEvent(click(panel->getOkButton()))) << "every event passes on";
        EXPECT_FALSE(panel->getDialog()->isVisible());
    }

    double now = 1000.0;
    FixedAircraftManager* aircraft = nullptr;  // owned by the context
    std::unique_ptr<GlideInfoPanel> panel;
};

TEST_F(GlideInfoTest, SteadyGlideRatioAndAverageVerticalSpeedInBothUnits) {
    GlideInfoPanel::Readings r = fly(60.0, -1.0, 31.0);
    EXPECT_EQ(r.measuredRatio, L"+1:31");
    EXPECT_EQ(r.averageVerticalSpeed, L"-1.0");
    setUnit(units::VERTICAL_SPEED, units::FEET_PER_MINUTE);
    r = fly(60.0, -1.0, 0.1);
    EXPECT_EQ(r.averageVerticalSpeed, L"-197");

    // Level flight: no ratio; a climb: the magnitude with "-".
    r = fly(60.0, 0.0, 31.0);
    EXPECT_EQ(r.measuredRatio, L"-");
    EXPECT_EQ(r.averageVerticalSpeed, L"+0");
    r = fly(60.0, 1.0, 31.0);
    EXPECT_EQ(r.measuredRatio, L"-1:31");
    EXPECT_EQ(r.averageVerticalSpeed, L"+197");
}

TEST_F(GlideInfoTest, MissingSpeedRecordsAreSampledAsZerosAndTheAverageDecays) {
    fly(60.0, -1.0, 31.0);
    sensor->records.erase(ISensorData::VERTICAL_SPEED);
    now += 1.0;
    GlideInfoPanel::Readings r = panel->update();
    EXPECT_EQ(r.measuredRatio, L"+1:31") << "one zero sample barely moves a 30 s average";
    now += 14.0;
    r = panel->update();
    EXPECT_EQ(r.averageVerticalSpeed, L"-0.5");
    now += 16.0;
    r = panel->update();
    EXPECT_EQ(r.averageVerticalSpeed, L"+0.0");
    EXPECT_EQ(r.measuredRatio, L"-");
}

TEST_F(GlideInfoTest, ArrivalAltitudesWithTheChosenAndTheMeasuredRatio) {
    profile(9.35);
    PlannedProcedure leg(context->procedureManager());
    destinationAhead(leg, 20000.0, 1500.0);
    struct Case {
        const wchar_t* entry;
        uint32_t unit;
        const wchar_t* withN;
    } cases[] = {{L"20", units::METRE, L"+500"}, {L"20", units::FOOT, L"+1640"}, {L"10", units::METRE, L"-500"},
                 {L"10", units::FOOT, L"-1640"}, {L"-5", units::METRE, L"n/A"}};
    for (const Case& c : cases) {
        type(c.entry);
        setUnit(units::ALTITUDE, c.unit);
        EXPECT_EQ(panel->update().arrivalWithRatio, c.withN) << c.entry << " unit " << c.unit;
    }
    // The measured 1:31 over 20 km from 1500 m: 1500 - 20000 / 30.87 = 852 m.
    setUnit(units::ALTITUDE, units::METRE);
    GlideInfoPanel::Readings r = fly(60.0, -1.0, 31.0);
    EXPECT_EQ(r.arrivalMeasured, L"+852");
    r = fly(60.0, 1.0, 31.0);
    EXPECT_EQ(r.arrivalMeasured, L"n/A") << "climbing";

    // No altitude, or an empty plan: no arrival.
    sensor->records.erase(ISensorData::ALTITUDE);
    type(L"20");
    r = panel->update();
    EXPECT_EQ(r.arrivalWithRatio, L"n/A");
    EXPECT_EQ(r.arrivalMeasured, L"n/A");
}

TEST_F(GlideInfoTest, TheEmptyPlanGivesNoArrival) {
    profile(20.0);
    setValue(ISensorData::ALTITUDE, 1500.0);
    const GlideInfoPanel::Readings r = fly(60.0, -1.0, 31.0);
    EXPECT_EQ(r.arrivalWithRatio, L"n/A");
    EXPECT_EQ(r.arrivalMeasured, L"n/A");
}

TEST_F(GlideInfoTest, TheRatioFromThePilotOrTheProfile) {
    // Neither a profile nor an entry: no ratio to glide with.
    EXPECT_EQ(panel->chosenRatio(), 0);
    const rect<irr::s32> target(0, 0, 300, 120);
    panel->render(target);
    EXPECT_STREQ(panel->getRatioButton()->getText(), L"1:0");
    EXPECT_TRUE(panel->getRatioButton()->isVisible());
    // Screen coordinates of the box left of the middle.
    EXPECT_EQ(panel->getRatioButton()->getAbsolutePosition(), rect<irr::s32>(15, 42, 105, 78));

    Aircraft* a = profile(9.35);
    struct Case {
        const wchar_t* entry;  // null: the profile alone
        double profileRatio;
        const wchar_t* button;
    } cases[] = {{nullptr, 9.35, L"1:9"}, {nullptr, 9.5, L"1:10"}, {L"40", 9.35, L"1:40"}, {L"0", 9.35, L"1:9"},
                 {L"-5", 9.35, L"1:-5"}, {L"abc", 9.35, L"1:9"}, {L" 12x", 9.35, L"1:12"}};
    for (const Case& c : cases) {
        a->inverseGlideRatio = c.profileRatio;
        if (c.entry) type(c.entry);
        panel->render(target);
        EXPECT_STREQ(panel->getRatioButton()->getText(), c.button) << (c.entry ? c.entry : L"profile");
    }
    // Cancel keeps the ratio.
    panel->processEvent(click(panel->getRatioButton()));
    panel->getEditBox()->setText(L"77");
    panel->processEvent(click(panel->getCancelButton()));
    EXPECT_FALSE(panel->getDialog()->isVisible());
    EXPECT_EQ(panel->getPilotRatio(), 12);

    panel->OnPageChange();
    EXPECT_FALSE(panel->getRatioButton()->isVisible());
}

TEST_F(GlideInfoTest, PanelsShareTheFrameWhicheverIsDeletedFirst) {
    for (bool glideFirst : {true, false}) {
        auto glide = std::make_unique<GlideInfoPanel>(context->panelEnvironment(), SColor(255, 0, 0, 128));
        auto segment = std::make_unique<OneSegmentPanel>(context->panelEnvironment(), SColor(255, 0, 0, 128),
                                                         OneSegmentPanel::HEADING);
        ButtonTexture* frame = OneSegmentPanel::frame();
        ASSERT_NE(frame, nullptr);
        if (glideFirst) glide.reset();
        else segment.reset();
        EXPECT_EQ(OneSegmentPanel::frame(), frame) << glideFirst;
    }
    panel.reset();
    EXPECT_EQ(OneSegmentPanel::frame(), nullptr) << "the last panel takes the frame with it";
}

TEST_F(GlideInfoTest, FactoryColourKeysAndPanel) {
    GlideInfoPanelFactory factory(context->panelEnvironment());
    EXPECT_EQ(factory.getName(), "GlideInfoPanel");
    EXPECT_EQ(factory.color, SColor(255, 0, 0, 128)) << "before any section: the form's default";
    IniFile ini;
    ini.setFromString("[P0]\nColor.R = 10\nColor.G = 20\nColor.B = 30\n[P1]\nColor.G = 5\n");
    factory.loadSetupFromIni(&ini, "P0");
    EXPECT_EQ(factory.color, SColor(255, 10, 20, 30));
    factory.loadSetupFromIni(&ini, "P1");
    EXPECT_EQ(factory.color, SColor(255, 0, 5, 0)) << "missing channels read 0";
    std::unique_ptr<IPanel> made(factory.Create());
    EXPECT_EQ(made->factory, &factory);
    EXPECT_EQ(made->getName(), "GlideInfo");
    factory.renderPreview(rect<irr::s32>(0, 0, 200, 80));
    factory.renderPreview(rect<irr::s32>(0, 0, 5, 5));
}
