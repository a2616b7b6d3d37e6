#include "InstrumentTestSupport.h"

#include "panels/instruments/BatteryPanel.h"

using irr::core::rect;
using irr::video::SColor;

TEST_F(NullInstrumentTest, BatteryColourRampAndBarWidthsAcrossTheFill) {
    struct Case {
        double fill;
        SColor colour;
        int filled, empty;  // of a 200 pixel wide battery
    } cases[] = {
        {0.0, SColor(255, 255, 0, 0), 0, 200},     {0.2, SColor(255, 255, 0, 0), 40, 160},
        {0.3, SColor(255, 255, 85, 0), 60, 140},   {0.5, SColor(255, 255, 255, 0), 100, 100},
        {0.7, SColor(255, 85, 255, 0), 140, 60},   {0.8, SColor(255, 0, 255, 0), 160, 40},
        {1.0, SColor(255, 0, 255, 0), 200, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BatteryPanel::barColor(c.fill), c.colour) << c.fill;
        EXPECT_EQ(BatteryPanel::filledWidth(200, c.fill), c.filled) << c.fill;
        EXPECT_EQ(BatteryPanel::emptyWidth(200, c.fill), c.empty) << c.fill;
    }
}

TEST_F(NullInstrumentTest, BatteryBoxTextForEachStateAndRate) {
    struct Case {
        int state;
        double fill;
        bool haveRate;
        double rate;
        const wchar_t* text;
    } cases[] = {
        {0, 0.7, false, 0, L"Battery Status: unknown"},
        {1, 0.42, false, 0, L"Battery Status: 42%\nnot charging\n"},
        {2, 0.996, false, 0, L"Battery Status: 100%\ncharging\n"},
        {1, 0.5, true, -0.0001,
         L"Battery Status: 50%\nnot charging\n\nLast measurement (1.50 minutes ago):\n"
         L"Discharging with: 36.00 % per hour\nTime remaining: 1 hours 23 min"},
        {2, 0.5, true, 0.0001,
         L"Battery Status: 50%\ncharging\n\nLast measurement (1.50 minutes ago):\n"
         L"Charging with: 0.01 % per second\nTime until fully charged: 1 hours 23 min"},
        {1, 0.5, true, 5e-7, L"Battery Status: 50%\nnot charging\n\nLast measurement (1.50 minutes ago):\n"},
        {0, 0.0, true, -5e-7, L"Battery Status: unknown\nLast measurement (1.50 minutes ago):\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatteryPanel::boxText(c.state, c.fill, c.haveRate, c.rate, 1.5), c.text) << c.state << c.rate;
}

TEST_F(NullInstrumentTest, BatteryPressInsideTheDrawnSymbolOpensTheBox) {
    BatteryPanelFactory factory(context->panelEnvironment());
    IniFile layout;
    EXPECT_TRUE(factory.setup(&layout, "P0"));
    EXPECT_EQ(layout.get("P0", "SensorCount"), "0");
    std::unique_ptr<IPanel> panel(factory.Create());
    auto* battery = static_cast<BatteryPanel*>(panel.get());
    EXPECT_TRUE(panel->processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 0, 0))) << "not drawn yet";
    panel->render(rect<irr::s32>(0, 0, 400, 100));  // 215 x 100, centred: 92..307
    const rect<irr::s32> drawn = battery->getDrawnRectangle();
    EXPECT_EQ(drawn.getHeight(), 100);
    EXPECT_NEAR(drawn.getWidth(), 215, 1);
    struct Case {
        irr::EMOUSE_INPUT_EVENT kind;
        int x, y;
        bool used;
    } cases[] = {{irr::EMIE_LMOUSE_PRESSED_DOWN, drawn.UpperLeftCorner.X, 50, true},
                 {irr::EMIE_LMOUSE_PRESSED_DOWN, drawn.LowerRightCorner.X, 100, true},
                 {irr::EMIE_LMOUSE_PRESSED_DOWN, drawn.UpperLeftCorner.X - 1, 50, false},
                 {irr::EMIE_LMOUSE_PRESSED_DOWN, drawn.LowerRightCorner.X + 1, 50, false},
                 {irr::EMIE_LMOUSE_LEFT_UP, 200, 50, false}};
    for (const Case& c : cases) EXPECT_EQ(panel->processEvent(mouse(c.kind, c.x, c.y)), !c.used) << c.x;
    // A tall rectangle keeps the width.
    panel->render(rect<irr::s32>(0, 0, 100, 400));
    EXPECT_EQ(battery->getDrawnRectangle().getWidth(), 100);
    factory.renderPreview(rect<irr::s32>(0, 0, 300, 100));
}
