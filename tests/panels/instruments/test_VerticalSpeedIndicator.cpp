#include "InstrumentTestSupport.h"

#include "panels/instruments/VerticalSpeedIndicator.h"

TEST(VerticalSpeedDeflection, HalfDeflectionAt1500FeetPerMinuteNeverPast3OClock) {
    struct Case {
        double rate, deflection;
    } cases[] = {{0, 0}, {1500, 90}, {-1500, -90}, {3000, 135}, {-3000, -135}, {750, 52.7208}};
    for (const Case& c : cases) EXPECT_NEAR(VerticalSpeedIndicator::deflection(c.rate), c.deflection, 1e-4) << c.rate;
    EXPECT_NEAR(VerticalSpeedIndicator::deflection(1500), 90.0, 1e-8);
    EXPECT_LE(VerticalSpeedIndicator::deflection(1e9), 180.0);
    EXPECT_GE(VerticalSpeedIndicator::deflection(-1e9), -180.0);
}

TEST(VerticalSpeedReadout, MetresPerSecondWithOneDecimalElseWholeFeetPerMinute) {
    struct Case {
        double feetPerMinute;
        unsigned int unit;
        const wchar_t* text;
    } cases[] = {
        {0, 0, L"0.0"},        {0, 1, L"0"},         {492.126, 0, L"2.5"}, {-59.055, 0, L"-0.3"},
        {523.4, 1, L"523"},    {-1200.4, 1, L"-1200"}, {522.5, 1, L"523"}, {-522.5, 1, L"-523"},
        {523.4, 2, L"523"},    {523.4, 3, L"523"},   {523.4, 4, L"523"},   // other units still show ft/min
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerticalSpeedIndicator::readout(c.feetPerMinute, c.unit), c.text) << c.feetPerMinute << "/" << c.unit;
}

TEST_F(NullInstrumentTest, TheDialVariantFollowsTheUnitAtConstruction) {
    VerticalSpeedIndicatorFactory factory(context->panelEnvironment());
    setUnit(units::VERTICAL_SPEED, 0);
    std::unique_ptr<IPanel> metric(withTestClock(factory.Create()));
    setUnit(units::VERTICAL_SPEED, 2);
    std::unique_ptr<IPanel> feet(withTestClock(factory.Create()));
    EXPECT_TRUE(static_cast<VerticalSpeedIndicator*>(metric.get())->hasMetricDial());
    EXPECT_FALSE(static_cast<VerticalSpeedIndicator*>(feet.get())->hasMetricDial());
    EXPECT_EQ(metric->factory, &factory);
    EXPECT_EQ(metric->getName(), "VerticalSpeedIndicator");
    EXPECT_TRUE(metric->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 10, 10)));
}

// In portrait the gauge is small and "-1196" centred at three quarters of its
// width ran past the dial; the square cut its last digit. The readout ends
// inside the dial, and a short one keeps its place.
TEST(VerticalSpeedReadout, TheReadoutEndsInsideTheDial) {
    using irr::core::rect;
    const struct {
        int side;
        irr::u32 width;  // of the text
        bool moved;
    } cases[] = {{170, 70, true}, {213, 90, true}, {213, 30, false}, {400, 70, false}, {120, 70, true}};
    for (const auto& c : cases) {
        const rect<irr::s32> square(20, 30, 20 + c.side, 30 + c.side);
        const rect<irr::s32> r = VerticalSpeedIndicator::readoutRect(square, {c.width, 20});
        const double dialRight = square.UpperLeftCorner.X + c.side / 2.0 + c.side * 128.0 / 305.0;
        EXPECT_LE(r.LowerRightCorner.X, dialRight) << c.side << " " << c.width << ": past the dial";
        EXPECT_GE(r.UpperLeftCorner.X, square.UpperLeftCorner.X + c.side / 2.0 - c.side * 128.0 / 305.0)
            << c.side << " " << c.width << ": past the dial's left";
        EXPECT_EQ(r.getCenter().Y, square.getCenter().Y);
        EXPECT_EQ(r.getCenter().X != square.UpperLeftCorner.X + c.side * 3 / 4, c.moved) << c.side << " " << c.width;
    }
}
