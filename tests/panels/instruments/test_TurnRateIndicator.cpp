#include "InstrumentTestSupport.h"

#include "panels/instruments/InstrumentReadings.h"
#include "panels/instruments/TurnRateIndicator.h"
#include "sensors/Acceleration_Data.h"

#include <cmath>

using irr::core::rect;

TEST_F(NullInstrumentTest, TurnCoordinatorSymbolBanksWithTheTurnRate) {
    struct Case {
        double rate, bank;
    } cases[] = {{0, 0}, {3, -20.0}, {-3, 20.0}, {1, -7.23227}, {30, -82.70882}, {-200, 90.0}};
    for (const Case& c : cases) EXPECT_NEAR(TurnRateIndicator::symbolBank(c.rate), c.bank, 1e-3) << c.rate;
}

TEST_F(NullInstrumentTest, TurnCoordinatorBallFollowsTheLateralAcceleration) {
    auto& a = sensor->record<Acceleration_Data>(ISensorData::ACCELERATION);
    struct Case {
        double x, y, z;
        double q;
    } cases[] = {{0, -9.81, 0, 0}, {2, -9.81, 0, 0.199764}, {-2, -9.81, 0, -0.199764}, {0, 0, 0, 0}, {1, 0, 0, 1}};
    for (const Case& c : cases) {
        a.x = c.x, a.y = c.y, a.z = c.z;
        double q = 5;
        ASSERT_TRUE(instruments::lateralShare(context->sensorManager(), q));
        EXPECT_NEAR(q, c.q, 1e-4) << c.x;
    }
    EXPECT_NEAR(TurnRateIndicator::ballOffset(1.0), 0.3359 * (1 - std::exp(-1.732875)), 1e-12);
    EXPECT_NEAR(TurnRateIndicator::ballOffset(-1.0), -0.3359 * (1 - std::exp(-1.732875)), 1e-12);
    EXPECT_EQ(TurnRateIndicator::ballOffset(0.0), 0.0);
    // No record: no ball.
    sensor->records.erase(ISensorData::ACCELERATION);
    double q = 5;
    EXPECT_FALSE(instruments::lateralShare(context->sensorManager(), q));
    EXPECT_EQ(q, 0.0);
    TurnRateIndicator panel(context->panelEnvironment(), true);
    panel.render(rect<irr::s32>(0, 0, 300, 200));
}

TEST_F(NullInstrumentTest, TurnCoordinatorTextAndItsRectangle) {
    EXPECT_EQ(instruments::turnRateText(3.0), L"3.0 \u00b0/s");
    EXPECT_EQ(instruments::turnRateText(-12.46), L"-12.5 \u00b0/s");
    EXPECT_EQ(instruments::turnRateText(0.0), L"0.0 \u00b0/s");
    setValue(ISensorData::TURN_RATE, -4.25);
    EXPECT_EQ(instruments::turnRate(context->sensorManager()), -4.25);
    // Square (100, 0)-(300, 200): centred, a quarter down.
    const rect<irr::s32> text =
        TurnRateIndicator::textRectangle(rect<irr::s32>(100, 0, 300, 200), irr::core::dimension2d<irr::u32>(41, 12));
    EXPECT_EQ(text, rect<irr::s32>(179, 50, 220, 62));
}

TEST_F(NullInstrumentTest, TurnCoordinatorFactoryOptionAndSetup) {
    TurnRateIndicatorFactory factory(context->panelEnvironment());
    EXPECT_TRUE(factory.drawsText()) << "a new factory presets the text";
    IniFile layout;
    factory.loadSetupFromIni(&layout, "P1");
    EXPECT_FALSE(factory.drawsText()) << "a section without the option turns it off";
    layout.set("P1", "DrawText?", "1");
    factory.loadSetupFromIni(&layout, "P1");
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    EXPECT_TRUE(static_cast<TurnRateIndicator*>(panel.get())->drawsText());
    EXPECT_EQ(panel->factory, &factory);
    EXPECT_EQ(panel->getName(), "TurnCoordinator");
}
