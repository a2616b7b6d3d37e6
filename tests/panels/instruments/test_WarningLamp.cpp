#include "InstrumentProcedures.h"
#include "InstrumentTestSupport.h"

#include "panels/instruments/WarningLamp.h"

using irr::core::rect;
using irr::video::SColor;

namespace {
const SColor kWhite(255, 255, 255, 255), kGreen(255, 0, 255, 0), kYellow(255, 255, 255, 0), kRed(255, 255, 0, 0);
}

TEST_F(NullInstrumentTest, SensorLampColourForEachWarningLevel) {
    WarningLamp lamp(context->panelEnvironment(), WarningLamp::DEFAULTSENSORS);
    struct Case {
        ISensor::WarningLevel level;
        SColor colour;
    } cases[] = {{ISensor::GOOD, kGreen}, {ISensor::MAYBE_WRONG, kYellow}, {ISensor::WRONG, kRed}};
    for (const Case& c : cases) {
        sensor->warning = c.level;
        context->sensorManager()->Update();
        EXPECT_EQ(lamp.lampColor(), c.colour) << c.level;
        lamp.render(rect<irr::s32>(0, 0, 50, 50));
    }
}

TEST_F(NullInstrumentTest, ProcedureLampsWithTheNullAndAFakeProcedure) {
    struct Kind {
        WarningLamp::WarningType type;
        bool IProcedure::*check;
        bool IProcedure::*warning;
    } kinds[] = {{WarningLamp::ALTITUDE, &IProcedure::checkAltitude, &IProcedure::altitudeWarning},
                 {WarningLamp::COURSE, &IProcedure::checkCourse, &IProcedure::courseWarning},
                 {WarningLamp::SPEED, &IProcedure::checkGroundSpeed, &IProcedure::groundSpeedWarning}};
    for (const Kind& k : kinds) {
        WarningLamp lamp(context->panelEnvironment(), k.type);
        EXPECT_EQ(lamp.lampColor(), kWhite) << "empty plan";
        PlannedProcedure planned(context->procedureManager());
        IProcedure& p = planned.procedure;
        struct Case {
            bool check, warning;
            SColor colour;
        } cases[] = {{false, false, kWhite}, {false, true, kWhite}, {true, false, kGreen}, {true, true, kYellow}};
        for (const Case& c : cases) {
            p.*k.check = c.check;
            p.*k.warning = c.warning;
            EXPECT_EQ(lamp.lampColor(), c.colour) << k.type << c.check << c.warning;
        }
        // Taps on procedure lamps go on.
        lamp.render(rect<irr::s32>(0, 0, 50, 50));
        EXPECT_TRUE(lamp.processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 25, 25)));
    }
}

TEST_F(NullInstrumentTest, WarningLampTypeLoadingAndSetup) {
    WarningLampFactory factory(context->panelEnvironment());
    IniFile layout;
    struct Case {
        const char* word;
        WarningLamp::WarningType type;
    } cases[] = {{"COURSE", WarningLamp::COURSE},  {"course", WarningLamp::COURSE}, {"", WarningLamp::COURSE},
                 {"SPEED", WarningLamp::SPEED},    {"SPEED ", WarningLamp::SPEED}, {"ALTITUDE", WarningLamp::ALTITUDE},
                 {"DEFAULTSENSORS", WarningLamp::DEFAULTSENSORS}};
    EXPECT_EQ(factory.getType(), WarningLamp::DEFAULTSENSORS);
    for (const Case& c : cases) {
        layout.set("P1", "Type", c.word);
        factory.loadSetupFromIni(&layout, "P1");
        EXPECT_EQ(factory.getType(), c.type) << c.word;
        factory.renderPreview(rect<irr::s32>(0, 0, 80, 40));
    }
    std::unique_ptr<IPanel> panel(factory.Create());
    EXPECT_EQ(static_cast<WarningLamp*>(panel.get())->getType(), WarningLamp::DEFAULTSENSORS);
    EXPECT_EQ(panel->factory, &factory);
}

TEST_F(NullInstrumentTest, SensorListFromTheConfiguredSensors) {
    WarningLamp lamp(context->panelEnvironment(), WarningLamp::DEFAULTSENSORS);
    sensor->warning = ISensor::MAYBE_WRONG;
    EXPECT_EQ(lamp.sensorDetails(), L"Sensor Details:\n\nSensor: S1\n-\nAttitude: low accuracy\nHeading: low accuracy\n"
                                    L"Position: low accuracy\nAltitude: low accuracy\n");
    // Not the default source of the four kinds: name and details only.
    IniFile config;
    std::string text = "SensorCount = 2\n";
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) text += "D" + std::to_string(t) + " = " + (t == 6 ? "1" : "0") + "\n";
    text += "[S1]\nFactoryIndex = 0\n";
    config.setFromString(text.c_str());
    context->sensorManager()->loadSensorSettingsFromIni(&config, false);
    EXPECT_EQ(lamp.sensorDetails(), L"Sensor Details:\n\nSensor: S1\n-\n");
    // A press inside the drawn lamp opens the box; outside it goes on.
    EXPECT_TRUE(lamp.processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 0, 0))) << "not drawn yet";
    lamp.render(rect<irr::s32>(0, 0, 100, 50));  // square 25..75
    EXPECT_TRUE(lamp.processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 10, 25)));
    EXPECT_FALSE(lamp.processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 75, 50)));
}
