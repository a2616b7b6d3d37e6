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
