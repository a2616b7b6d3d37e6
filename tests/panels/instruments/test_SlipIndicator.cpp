#include "InstrumentTestSupport.h"
#include "panels/PanelManager.h"
#include "panels/menu/Menu.h"

#include "navigation/IApproach.h"
#include "panels/MessageOverlay.h"
#include "panels/instruments/SlipIndicator.h"

#include <memory>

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
    SlipIndicatorFactory factory(context->panelEnvironment());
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

// A warning of two lines (an approach of medium accuracy) comes up while the
// strip lies along the bottom of the panels: the message box keeps off the
// strip's rows, on the landscape cockpit and on the portrait one, and stays
// where it was when the strip is elsewhere.
TEST_F(NullInstrumentTest, TheMessageBoxKeepsOffTheSlipStrip) {
    MessageOverlay* overlay = context->messageOverlay();
    ASSERT_NE(overlay, nullptr);
    // The rows of the Part's placement, without the menu bar, whose buttons the box keeps off too.
    if (Menu* menu = context->panelManager()->getMenu()) menu->setVisible(false);
    // No download progress box: the cases' screens are not the device's, whose height the package manager gives.
    overlay->setDownloadIndication({});
    SlipIndicatorFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> panel(factory.Create());
    auto* slip = static_cast<SlipIndicator*>(panel.get());
    const int b = context->getRecommendedButtonHeight();
    struct Case {
        const char* what;
        MessageOverlay::Screen screen;
        rect<irr::s32> panelRect;
        bool moved;
    } cases[] = {
        {"landscape, bottom of the left column", {1280, 720, b, false, 720 - b}, rect<irr::s32>(213, 553, 640, 637), true},
        {"portrait, bottom of the band", {720, 1280, b, true, 1280 - b}, rect<irr::s32>(0, 1280 - b - 90, 720, 1280 - b),
         true},
        {"landscape, top row", {1280, 720, b, false, 720 - b}, rect<irr::s32>(213, 0, 640, 84), false},
    };
    int owner = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        overlay->setScreen(c.screen);
        overlay->setMessage(&owner, IApproach::accuracyText(2), 2, -1);
        overlay->render();
        const rect<irr::s32> alone = overlay->getMessageBoxRect();
        overlay->setScreen(c.screen);
        panel->render(c.panelRect);
        overlay->setMessage(&owner, IApproach::accuracyText(2), 2, -1);
        overlay->render();
        ASSERT_TRUE(overlay->isMessageBoxShown());
        const rect<irr::s32> box = overlay->getMessageBoxRect();
        EXPECT_FALSE(box.isRectCollided(slip->getStrip())) << "the box covers the strip";
        EXPECT_EQ(alone.isRectCollided(slip->getStrip()), c.moved) << "the case does not show the fault";
        if (!c.moved) EXPECT_EQ(box, alone);
        EXPECT_GE(box.UpperLeftCorner.Y, 0);
        overlay->clear();
    }
}
