#include "InstrumentTestSupport.h"

#include "panels/instruments/SlipIndicator.h"

using irr::core::dimension2d;
using irr::core::rect;
using irr::core::vector2d;

TEST_F(NullInstrumentTest, SlipStripFitsWideNarrowAndExactRectangles) {
    struct Case {
        rect<irr::s32> r;
        int inset, top, bottom;
    } cases[] = {
        {rect<irr::s32>(0, 0, 800, 100), 137, 0, 100},  // wider than 747 : 142
        {rect<irr::s32>(0, 0, 400, 200), 0, 62, 138},   // narrower
        {rect<irr::s32>(0, 0, 747, 142), 0, 0, 142},    // fitting exactly
    };
    for (const Case& c : cases) {
        const SlipIndicator::Layout l = SlipIndicator::layout(c.r, 0.0, 0.0, dimension2d<irr::u32>(0, 0));
        EXPECT_EQ(l.inset, c.inset) << c.r.getWidth();
        EXPECT_EQ(l.top, c.top) << c.r.getWidth();
        EXPECT_EQ(l.bottom, c.bottom) << c.r.getWidth();
    }
}

TEST_F(NullInstrumentTest, SlipStripMarkersForSlipAndTurnRate) {
    const rect<irr::s32> r(10, 20, 810, 120);  // 800 x 100 at (10, 20)
    const SlipIndicator::Layout level = SlipIndicator::layout(r, 0.0, 0.0, dimension2d<irr::u32>(40, 12));
    EXPECT_EQ(level.stripWidth, 526);
    EXPECT_EQ(level.stripHeight, 100);
    EXPECT_EQ(level.markerHeight, 45);
    EXPECT_EQ(level.markerWidth, 44);
    EXPECT_EQ(level.tubeHeight, 48);
    EXPECT_EQ(level.tubeAt, vector2d<irr::s32>(137, 26));
    EXPECT_EQ(level.slipAt, vector2d<irr::s32>(378, 0));
    EXPECT_EQ(level.strip, rect<irr::s32>(147, 20, 673, 120));
    struct Case {
        double rate;
        int units, offset, x;
    } cases[] = {{3, 84, 59, 437}, {-3, -84, -59, 319}, {6, 168, 118, 496}, {10, 254, 178, 556}, {1000, 373, 262, 640}};
    for (const Case& c : cases) {
        const SlipIndicator::Layout l = SlipIndicator::layout(r, 0.0, c.rate, dimension2d<irr::u32>(40, 12));
        EXPECT_EQ(l.turnUnits, c.units) << c.rate;
        EXPECT_EQ(l.turnOffset, c.offset) << c.rate;
        EXPECT_EQ(l.turnAt, vector2d<irr::s32>(c.x, 55)) << c.rate;
        // The text box follows the marker, 85 pixels below the top.
        EXPECT_EQ(l.textBox, rect<irr::s32>(10 + 400 + c.offset - 22, 105, 10 + 400 + c.offset + 22, 117)) << c.rate;
    }
    // Both pieces of the turn-unit curve meet at 6 degrees per second.
    EXPECT_EQ(SlipIndicator::turnUnits(6.0), 168);
    EXPECT_EQ(SlipIndicator::turnUnits(6.01), 168);
    // Full slip puts the marker's centre on the strip's ends.
    EXPECT_EQ(SlipIndicator::layout(r, 1.0, 0.0, {}).slipAt.X + 22, 400 + 263);
    EXPECT_EQ(SlipIndicator::layout(r, -1.0, 0.0, {}).slipAt.X + 22, 400 - 263);
}

TEST_F(NullInstrumentTest, SlipStripFactoryOptionsPreviewAndDrawing) {
    SlipIndicatorFactory factory(context);
    IniFile layout;
    layout.set("P3", "Color.R", "300");  // outside 0 to 255: refused, 0
    layout.set("P3", "Color.G", "44");
    layout.set("P3", "Color.A", "255");
    layout.set("P3", "drawText", "1");
    factory.loadSetupFromIni(&layout, "P3");
    EXPECT_EQ(factory.textColor, irr::video::SColor(255, 0, 44, 0));
    EXPECT_EQ(factory.backgroundColor, irr::video::SColor(0, 0, 0, 0)) << "missing keys: transparent black";
    EXPECT_TRUE(factory.drawText);
    EXPECT_EQ(SlipIndicatorFactory::previewRectangle(rect<irr::s32>(0, 0, 400, 100)), rect<irr::s32>(18, 0, 382, 100));
    EXPECT_EQ(SlipIndicatorFactory::previewRectangle(rect<irr::s32>(0, 0, 100, 100)).getWidth(), 100);
    factory.renderPreview(rect<irr::s32>(0, 0, 400, 100));
    std::unique_ptr<IPanel> panel(withTestClock(factory.Create()));
    EXPECT_EQ(panel->getName(), "Slip/Skid Indicator");
    setValue(ISensorData::TURN_RATE, 3.0);
    panel->render(rect<irr::s32>(0, 0, 800, 100));
    sensor->records.erase(ISensorData::ACCELERATION);
    panel->render(rect<irr::s32>(0, 0, 800, 100));
}
