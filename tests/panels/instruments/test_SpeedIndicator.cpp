#include "InstrumentTestSupport.h"

#include "panels/instruments/SpeedIndicator.h"
#include "support/CurrentAircraft.h"
#include "support/FormRobot.h"
#include "util/timing.h"

using irr::core::rect;

class SpeedIndicatorTest : public NullInstrumentTest {
protected:
    std::unique_ptr<SpeedIndicator> make(int minimum, int maximum, double fallOff = 1.0, int labelStep = 20) {
        return std::unique_ptr<SpeedIndicator>(withTestClock(new SpeedIndicator(
            context->panelEnvironment(), minimum, maximum, 58, 140, 200, -1, 55, 105, fallOff, labelStep)));
    }
};

TEST_F(SpeedIndicatorTest, WithoutAProfileTheDialRunsFrom50To210Knots) {
    useFixedAircraftManager(context);  // no profile: the program itself starts with the first-start one
    setUnit(units::SPEED, 2);
    IniFile layout;
    layout.set("P3", "speedFallOff", "1.0");
    layout.set("P3", "deltaDesc", "20");
    SpeedIndicatorFactory factory(context->panelEnvironment());
    factory.loadSetupFromIni(&layout, "P3");
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    auto* indicator = dynamic_cast<SpeedIndicator*>(panel.get());
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(panel->factory, &factory);
    EXPECT_EQ(panel->getName(), "Ground/AirSpeedIndicator");
    const SpeedIndicator::Speeds& s = indicator->getSpeeds();
    EXPECT_EQ(s.dialMinimum, 50);
    EXPECT_EQ(s.dialMaximum, 210);
    EXPECT_EQ(s.vso, 55);
    EXPECT_EQ(s.vfe, 105);
    EXPECT_EQ(s.vs, 58);
    EXPECT_EQ(s.vno, 140);
    EXPECT_EQ(s.vne, 200);
    EXPECT_EQ(s.vsse, -1);
    EXPECT_EQ(indicator->getLabelStep(), 20);
    // A driver without render targets leaves the dial texture missing.
    EXPECT_EQ(indicator->getDialTexture(), nullptr);
}

TEST_F(SpeedIndicatorTest, SpeedsAreConvertedIntoTheDisplayUnitAndTheDialBoundsRaised) {
    struct Case {
        uint32_t unit;
        int minimum, maximum, vso;
    } cases[] = {
        {2, 50, 210, 55},    // knots: 40 and 200 go to the next ten above
        {3, 80, 380, 101},   // km/h: 74 -> 80, 370 -> 380
        {0, 30, 110, 28},    // m/s: 20 -> 30, 102 -> 110
        {4, 50, 240, 63},    // mph: 46 -> 50, 230 -> 240
    };
    for (const Case& c : cases) {
        setUnit(units::SPEED, c.unit);
        const auto indicator = make(40, 200);
        EXPECT_EQ(indicator->getSpeeds().dialMinimum, c.minimum) << "unit " << c.unit;
        EXPECT_EQ(indicator->getSpeeds().dialMaximum, c.maximum) << "unit " << c.unit;
        EXPECT_EQ(indicator->getSpeeds().vso, c.vso) << "unit " << c.unit;
    }
}

TEST_F(SpeedIndicatorTest, DialAngles) {
    setUnit(units::SPEED, 2);
    const auto linear = make(40, 200);  // 50 .. 210
    struct Case {
        double speed, angle;
    } cases[] = {{0, 0}, {25, 10}, {50, 20}, {130, 180}, {210, 340}, {250, 420}};
    for (const Case& c : cases) EXPECT_NEAR(linear->alpha(c.speed), c.angle, 1e-9) << c.speed;

    // Exponents below 1 spread the low speeds; 0 puts everything from the minimum at the end.
    EXPECT_GT(make(40, 200, 0.5)->alpha(90), linear->alpha(90));
    EXPECT_EQ(make(40, 200, 0.0)->alpha(60), 340.0);
    // A dial whose minimum is not below its maximum has one angle.
    EXPECT_EQ(make(200, 100)->alpha(10), 340.0);
    // A minimum below 1 knot puts slow speeds at zero.
    EXPECT_EQ(make(-15, 100)->alpha(-5), 0.0);  // -15 is raised to 0
    // A label step of 0 means 20.
    EXPECT_EQ(make(40, 200, 1.0, 0)->getLabelStep(), 20);
}

TEST_F(SpeedIndicatorTest, ShowsAirspeedElseGroundSpeedWithACaption) {
    SensorManager* sensors = context->sensorManager();
    struct Case {
        const char* what;
        double air;
        uint32_t airStamp;
        bool haveAir, haveGround;
        double shown;
        bool caption;
    } cases[] = {
        {"measured airspeed", 95, 500, true, true, 95, false},
        {"airspeed 0, measured", 0, 500, true, true, 0, false},
        {"default airspeed beside ground speed", 0, 0, true, true, 80, true},
        {"default airspeed alone", 0, 0, true, false, 0, false},
        {"no airspeed record", 0, 0, false, true, 80, true},
        {"nothing", 0, 0, false, false, 0, true},
    };
    for (const Case& c : cases) {
        sensor->records.clear();
        auto factories = createSensorDataFactories();
        if (c.haveAir) sensor->records[ISensorData::AIR_SPEED].reset(factories[ISensorData::AIR_SPEED]->Create());
        if (c.haveGround)
            sensor->records[ISensorData::GROUND_SPEED].reset(factories[ISensorData::GROUND_SPEED]->Create());
        if (c.haveAir) setValue(ISensorData::AIR_SPEED, c.air, c.airStamp);
        if (c.haveGround) setValue(ISensorData::GROUND_SPEED, 80);
        const SpeedIndicator::ShownSpeed s = SpeedIndicator::shownSpeed(sensors);
        EXPECT_EQ(s.knots, c.shown) << c.what;
        EXPECT_EQ(s.groundSpeed, c.caption) << c.what;
    }
}

TEST_F(SpeedIndicatorTest, FactoryOptionsAndSetup) {
    SpeedIndicatorFactory factory(context->panelEnvironment());
    IniFile layout;
    factory.loadSetupFromIni(&layout, "P1");  // missing keys read as 0
    EXPECT_EQ(factory.getFallOff(), 0.0);
    EXPECT_EQ(factory.getLabelStep(), 0);
    layout.set("P1", "speedFallOff", "0.75");
    layout.set("P1", "deltaDesc", "10x");
    factory.loadSetupFromIni(&layout, "P1");
    EXPECT_EQ(factory.getFallOff(), 0.75);
    EXPECT_EQ(factory.getLabelStep(), 20) << "a damaged number reads as the form's default";
    // An exponent that would send the dial minimum to infinity, and one that is no number.
    for (const char* damaged : {"-1", "nan", "1e300"}) {
        layout.set("P1", "speedFallOff", damaged);
        factory.loadSetupFromIni(&layout, "P1");
        EXPECT_EQ(factory.getFallOff(), 1.0) << damaged;
    }
    layout.set("P1", "speedFallOff", "0.75");

    // The form shows its two rows, keeps what the section holds, fills in its
    // defaults and always ends with "SensorCount" = "0".
    auto confirm = [this](std::vector<std::wstring>* shown) {
        (new FormRobot(device))->then([shown](FormRobot& r) {
            for (irr::gui::IGUIElement* box : r.visible(irr::gui::EGUIET_EDIT_BOX))
                shown->push_back(std::to_wstring(box->getID()) + L" " + box->getText());
            r.click(r.formButton(L"Ok"));
        });
    };
    std::vector<std::wstring> shown;
    confirm(&shown);
    IniFile fresh;
    fresh.set("P2", "SensorCount", "1");
    EXPECT_TRUE(factory.setup(&fresh, "P2"));
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"-2 1.0", L"-1 20"}));
    EXPECT_EQ(fresh.get("P2", "speedFallOff"), "1.0");
    EXPECT_EQ(fresh.get("P2", "deltaDesc"), "20");
    EXPECT_EQ(fresh.get("P2", "SensorCount"), "0");
    shown.clear();
    confirm(&shown);
    EXPECT_TRUE(factory.setup(&layout, "P1"));
    EXPECT_EQ(layout.get("P1", "speedFallOff"), "0.75");
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"-2 0.75", L"-1 10x"}));
}

TEST_F(SpeedIndicatorTest, BuildingTheDialNeverProcessesAScreenChangeInTheMiddleOfALayoutLoad) {
    // A change that waited long enough would rebuild every panel right here.
    FrameHousekeeping::Timing& timing = context->frames().timing();
    timing.screenChangePending = true;
    timing.screenChangeTime = getSecs() - 10.0;
    timing.lastScreenSize = driver->getScreenSize();
    make(40, 200);
    EXPECT_TRUE(timing.screenChangePending);
    EXPECT_FALSE(context->isResizeLocked());
}
