#include "InstrumentTestSupport.h"

#include "panels/instruments/Altimeter.h"
#include "panels/instruments/GaugeGeometry.h"

#include <cmath>

using irr::core::rect;

TEST(AltimeterNeedles, EachNeedleTurnsOncePerTenOfTheNextSmallerOne) {
    struct Case {
        double altitude;
        float tenThousands, thousands, hundreds;
    } cases[] = {
        {0, 0, 0, 0},
        {3500, -12.6f, -126.0f, -1260.0f},  // 1260 degrees clockwise shows 500
        {12345, -44.442f, -444.42f, -4444.2f},
        {-200, -36.0f * 359.98f, -36.0f * 359.8f, -36.0f * 358.0f},  // each wraps into 0..360 first
    };
    for (const Case& c : cases) {
        const Altimeter::Needles n = Altimeter::needleRotations(c.altitude);
        EXPECT_NEAR(n.tenThousands, c.tenThousands, 0.01) << c.altitude;
        EXPECT_NEAR(n.thousands, c.thousands, 0.01) << c.altitude;
        EXPECT_NEAR(n.hundreds, c.hundreds, 0.01) << c.altitude;
    }
    // -200 shows 800 on the hundreds dial, the thousands needle 7.2 degrees left of zero.
    const Altimeter::Needles below = Altimeter::needleRotations(-200);
    EXPECT_NEAR(std::fmod(-below.hundreds, 360.0), 288.0, 0.01);
    EXPECT_NEAR(std::fmod(-below.thousands, 360.0), 352.8, 0.01);
}

TEST_F(NullInstrumentTest, AltitudeIsShownInThePilotsUnit) {
    setValue(ISensorData::ALTITUDE, 1000.0);
    AltimeterFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    auto* altimeter = static_cast<Altimeter*>(panel.get());
    struct Case {
        uint32_t unit;
        double shown;
    } cases[] = {{0, 1000.0}, {1, 3280.8}, {2, 1.0}};
    for (const Case& c : cases) {
        setUnit(units::ALTITUDE, c.unit);
        EXPECT_NEAR(altimeter->displayedAltitude(), c.shown, 1e-6) << "unit " << c.unit;
    }
    // Without pressure altitude in use the setting reads as satellite altitude.
    EXPECT_EQ(context->sensorManager()->getAltimeterSetting(), L"GPS/GNSS");
}

TEST_F(NullInstrumentTest, ATapInsideTheDrawnSquareOpensTheAltimeterSettingAndPassesOn) {
    int opened = 0;
    context->panelManager()->setMenu(std::make_unique<FakeMenu>(context->panelEnvironment(), &opened));
    AltimeterFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    panel->render(rect<irr::s32>(100, 50, 500, 250));  // the square is (200, 50)-(400, 250)
    EXPECT_EQ(static_cast<Altimeter*>(panel.get())->getHitSquare(), rect<irr::s32>(200, 50, 400, 250));

    struct Case {
        irr::EMOUSE_INPUT_EVENT kind;
        int x, y;
        int opens;
    } cases[] = {
        {irr::EMIE_LMOUSE_LEFT_UP, 300, 150, 1},
        {irr::EMIE_LMOUSE_LEFT_UP, 200, 50, 1},    // borders belong to the square
        {irr::EMIE_LMOUSE_LEFT_UP, 400, 250, 1},
        {irr::EMIE_LMOUSE_LEFT_UP, 150, 150, 0},   // inside the panel, outside the square
        {irr::EMIE_LMOUSE_LEFT_UP, 401, 150, 0},
        {irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 150, 0},
        {irr::EMIE_MOUSE_MOVED, 300, 150, 0},
    };
    for (const Case& c : cases) {
        opened = 0;
        EXPECT_TRUE(panel->processEvent(mouse(c.kind, c.x, c.y)));
        EXPECT_EQ(opened, c.opens) << c.kind << " at " << c.x << "," << c.y;
    }

    // After a page change nothing is hit until the next frame, not even (0, 0).
    panel->OnPageChange();
    opened = 0;
    EXPECT_TRUE(panel->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 300, 150)));
    EXPECT_TRUE(panel->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 0, 0)));
    EXPECT_EQ(opened, 0);
    panel->render(rect<irr::s32>(100, 50, 500, 250));
    panel->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 300, 150));
    EXPECT_EQ(opened, 1);

    // Without a menu a tap does nothing.
    context->panelManager()->setMenu(nullptr);
    EXPECT_TRUE(panel->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 300, 150)));
}

TEST_F(NullInstrumentTest, TheSettingTextStaysClearOfTheDialsNumerals) {
    ASSERT_NE(context->getFlexibleFont(), nullptr);
    AltimeterFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> panel(factory.Create());
    auto* altimeter = static_cast<Altimeter*>(panel.get());
    for (int side : {120, 213, 400, 900}) {
        SCOPED_TRACE(side);
        panel->render(rect<irr::s32>(0, 0, side, side));
        const rect<irr::s32> r = altimeter->getSettingTextRect();
        ASSERT_GT(r.getWidth(), 0);
        // Centred one sixth of the square below its centre.
        EXPECT_NEAR(r.getCenter().X, side / 2, 1);
        EXPECT_NEAR(r.getCenter().Y, side / 2 + side / 6, 1);
        // Inside the middle the numerals leave free, 0.58 of the dial's radius.
        const double free = 0.58 * 0.5 * GaugeGeometry::kDialFactor * side;
        for (int x : {r.UpperLeftCorner.X, r.LowerRightCorner.X})
            for (int y : {r.UpperLeftCorner.Y, r.LowerRightCorner.Y})
                EXPECT_LE(std::hypot(x - side / 2.0, y - side / 2.0), free) << x << "," << y;
    }
    // A text that fits keeps the panel font's size.
    const GaugeGeometry gauge(rect<irr::s32>(0, 0, 400, 400));
    EXPECT_FLOAT_EQ(Altimeter::settingTextShare(irr::core::dimension2d<irr::u32>(40, 10), gauge), 1.0f);
    EXPECT_LT(Altimeter::settingTextShare(irr::core::dimension2d<irr::u32>(400, 60), gauge), 0.5f);
}
