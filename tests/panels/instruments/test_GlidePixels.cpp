// The glide panels and the details page on a real OpenGL device: the glide
// computer's cell colours, the glide information's frame, line and value
// boxes, and an airport's page with its runway sketch.
#include "ChartFixture.h"
#include "InstrumentPixelTest.h"
#include "InstrumentProcedures.h"

#include "core/ContextDetailsPageHost.h"
#include "panels/instruments/DetailsPanel.h"
#include "panels/instruments/GlideInfoPanel.h"
#include "panels/instruments/GliderPanel.h"

#include <IGUIEnvironment.h>

#include <cstdlib>
#include <memory>

using irr::video::SColor;

namespace {
bool similar(SColor a, SColor b, int tolerance = 12) {
    return std::abs(int(a.getRed()) - int(b.getRed())) <= tolerance &&
           std::abs(int(a.getGreen()) - int(b.getGreen())) <= tolerance &&
           std::abs(int(a.getBlue()) - int(b.getBlue())) <= tolerance;
}
}  // namespace

using GlidePixelTest = InstrumentPixelTest;

TEST_F(GlidePixelTest, GliderCellsInTheirColoursWithTheLineOverTheDestinationRow) {
    GliderPanel glider(context->panelEnvironment(), SColor(255, 0, 0, 0), SColor(255, 255, 255, 255),
                       GliderPanel::NAUTICAL, 60000);
    draw(&glider, "glider-cells");
    for (int row = 0; row < GliderPanel::kRows; ++row)
        for (int col = 0; col < GliderPanel::kColumns; ++col) {
            const int span = GliderPanel::cellSpan(row, col);
            if (span == 0) continue;
            const irr::core::rect<irr::s32> cell = GliderPanel::cellRect(slot, row, col, span);
            // The cell's corner (clear of its centred text) has the cell's background.
            const SColor at = pixel(cell.UpperLeftCorner.X + 2, cell.LowerRightCorner.Y - 2);
            EXPECT_TRUE(similar(at, GliderPanel::background(row, col)))
                << row << "," << col << " reads " << at.getRed() << " " << at.getGreen() << " " << at.getBlue();
            // Its text in the inverse colour, whose red stands out where the cell has none (the thin glyphs blend with it).
            EXPECT_GT(countPixels(cell.UpperLeftCorner.X, cell.UpperLeftCorner.Y, cell.LowerRightCorner.X,
                                  cell.LowerRightCorner.Y, [&](SColor c) { return c.getRed() > 60; }),
                      3)
                << "no text in " << row << "," << col;
        }
    const irr::core::rect<irr::s32> destination = GliderPanel::cellRect(slot, 3, 0, 4);
    EXPECT_TRUE(similar(pixel(destination.getCenter().X / 4, destination.UpperLeftCorner.Y), SColor(255, 0, 0, 0)));
}

TEST_F(GlidePixelTest, GlideInformationFrameLineAndValueBoxes) {
    const SColor navy(255, 0, 0, 128), ink(255, 255, 255, 127);
    GlideInfoPanel glide(context->panelEnvironment(), navy);
    draw(&glide, "glide-information");
    // The divider between the glide boxes and the vertical speed, in the text colour.
    const int lineX = static_cast<int>(0.6625 * 320);
    EXPECT_GT(countPixels(lineX - 1, 40, lineX + 2, 200, [&](SColor c) { return similar(c, ink, 40); }), 100);
    // The frame in the panel colour between the boxes.
    EXPECT_GT(countPixels(10, 100, 20, 140, [&](SColor c) { return similar(c, navy, 60); }), 100);
    // "n/A" in both arrival boxes, the sign and the speed in the vertical speed box, the title above.
    const struct {
        const char* what;
        double l, t, r, b;
    } boxes[] = {{"arrival with the ratio", 0.05, 0.65, 0.35, 0.95},
                 {"arrival measured", 0.35, 0.65, 0.65, 0.95},
                 {"average vertical speed", 0.65, 0.65, 0.95, 0.95},
                 {"title", 0.05, 0.05, 0.65, 0.35}};
    for (const auto& b : boxes) {
        const irr::core::rect<irr::s32> r = GlideInfoPanel::box(slot, b.l, b.t, b.r, b.b);
        // The text colour's red stands out on the navy panel (the glyphs' edges blend with it).
        EXPECT_GT(countPixels(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y,
                              [&](SColor c) { return c.getRed() > 60; }),
                  10)
            << b.what;
    }
}

TEST_F(GlidePixelTest, AnAirportPageDrawsItsRunwaySketch) {
    auto lowi = storetest::airport("LOWI", 11.34, 47.26);
    lowi->name = "Innsbruck";
    Runway runway;
    runway.direction = 80;
    runway.length = 6562;
    runway.width = 148;
    runway.surface = Runway::SOLID;
    runway.threshold0 = {11.32, 47.258};
    runway.hasThreshold0 = true;
    runway.threshold1 = {11.36, 47.262};
    runway.hasThreshold1 = true;
    lowi->runways.push_back(runway);
    openFixtureCharts(context, lowi);
    ContextDetailsPageHost pageHost(*context);
    DetailsPanel page(pageHost, false);
    renderFrame([&] { page.render(slot); });
    page.setChartElement(true, nullptr, 0);
    renderFrame([&] {
        page.render(slot);
        device->getGUIEnvironment()->drawAll();
    });
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/details-page.png");
    const irr::core::rect<irr::s32> sketch = page.getSketchRect();
    ASSERT_GT(sketch.getArea(), 0);
    const SColor background = pixel(sketch.UpperLeftCorner.X + 1, sketch.UpperLeftCorner.Y + 1);
    EXPECT_GT(countPixels(sketch.UpperLeftCorner.X, sketch.UpperLeftCorner.Y, sketch.LowerRightCorner.X,
                          sketch.LowerRightCorner.Y, [&](SColor c) { return !similar(c, background, 30); }),
              50)
        << "no runway drawn";
}

// The ratio button lies over the left end of the NO DATA band: the words stood
// centred across the whole field, so the button hid "NO" ("1:0D DATA"). They
// stand whole, centred in the band right of the button.
TEST_F(GlidePixelTest, TheNoDataWordsStandWholeRightOfTheRatioButton) {
    GlideInfoPanel glide(context->panelEnvironment(), SColor(255, 0, 0, 128));
    // The fixture's records, first seen at 0 s, are not renewed: at 10 s they are not live.
    double now = 0.0;
    glide.getLiveSources().clock = [&now] { return now; };
    renderFrame([&] { glide.render(slot); });
    now = 10.0;
    renderFrame([&] {
        glide.render(slot);
        device->getGUIEnvironment()->drawAll();
    });
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/glide-no-data.png");
    ASSERT_FALSE(glide.getLiveSources().isLive());
    const irr::core::rect<irr::s32> button = glide.getRatioButton()->getAbsolutePosition();
    const irr::core::rect<irr::s32> band = noDataBand(slot, 0);
    // The white glyphs in the band, right of the button (the band's red has no green).
    int left = slot.LowerRightCorner.X, right = 0;
    for (int y = band.UpperLeftCorner.Y; y < band.LowerRightCorner.Y; ++y)
        for (int x = button.LowerRightCorner.X + 1; x < slot.LowerRightCorner.X; ++x)
            if (pixel(x, y).getGreen() > 120) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right) << "no words in the band";
    EXPECT_GT(left, button.LowerRightCorner.X + 2) << "the words run under the button";
    EXPECT_NEAR((left + right) / 2, (button.LowerRightCorner.X + slot.LowerRightCorner.X) / 2, 10);
}

// The caption "Glide Ratio / Glide Alt.:" on one line fitted its box at about
// 7 px in the cockpit: on two lines it fills the box's height.
TEST_F(GlidePixelTest, TheCaptionFillsItsBoxOnTwoLines) {
    const SColor navy(255, 0, 0, 128);
    GlideInfoPanel glide(context->panelEnvironment(), navy);
    draw(&glide, "glide-caption");
    const irr::core::rect<irr::s32> caption = GlideInfoPanel::box(slot, 0.05, 0.05, 0.65, 0.35);
    int top = caption.LowerRightCorner.Y, bottom = caption.UpperLeftCorner.Y;
    for (int y = caption.UpperLeftCorner.Y; y < caption.LowerRightCorner.Y; ++y)
        if (countPixels(caption.UpperLeftCorner.X, y, caption.LowerRightCorner.X, y + 1,
                        [](SColor c) { return c.getRed() > 120; }) > 0) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    EXPECT_GT(bottom - top, caption.getHeight() / 2) << "the caption's ink spans rows " << top << " to " << bottom;
}

// The vertical speed's caption, "Average Vert. Speed:", has a narrow column:
// on its two lines it stood about 6 px high in the cockpit's glide fields,
// too small to read. It takes the line breaks that let it stand largest, so
// that its letters are at least 8 px high in those fields, and still fill a
// large field.
TEST_F(GlidePixelTest, TheVerticalSpeedCaptionStandsLegibleInTheCockpitsFields) {
    const struct {
        const char* what;
        irr::core::rect<irr::s32> field;
    } cases[] = {{"the landscape cockpit's field", {0, 0, 166, 101}},
                 {"the portrait cockpit's field", {0, 0, 180, 102}},
                 {"a large field", slot}};
    for (const auto& c : cases) {
        GlideInfoPanel glide(context->panelEnvironment(), SColor(255, 0, 0, 128));
        renderFrame([&] { glide.render(c.field); });
        const irr::core::rect<irr::s32> caption = GlideInfoPanel::box(c.field, 0.675, 0.05, 0.95, 0.65);
        // The tallest run of rows with ink: a line's letters.
        int tallest = 0, run = 0;
        for (int y = caption.UpperLeftCorner.Y; y < caption.LowerRightCorner.Y; ++y) {
            const bool ink = countPixels(caption.UpperLeftCorner.X, y, caption.LowerRightCorner.X, y + 1,
                                         [](SColor p) { return p.getRed() > 120; }) > 0;
            run = ink ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
        EXPECT_GE(tallest, 8) << c.what << ": the caption's letters are " << tallest << " px high";
    }
}
