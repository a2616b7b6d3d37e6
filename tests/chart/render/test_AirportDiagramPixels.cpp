// The airport diagram drawn by OpenGL into a render target (run under Xvfb):
// a synthetic airport probed pixel by pixel, then the fixture's airports with
// parallel runways, counting the labels still overlapping after the solver.
#include "RendererTestSupport.h"
#include "AirportFixtures.h"
#include "GroundFeatures.h"
#include "SketchRecording.h"

#include "chart/elements/AirportElement.h"
#include "chart/render/AirportRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace {

using irr::video::SColor;
using namespace rendertest;

// The real canvas, remembering where the label boxes went.
class BoxSpy : public SketchCanvas {
public:
    using SketchCanvas::SketchCanvas;
    void fillRectangle(SColor color, const irr::core::rect<int>& box, const irr::core::rect<int>& clip) override {
        boxes.push_back({color, box, clip, L""});
        SketchCanvas::fillRectangle(color, box, clip);
    }
    std::vector<SketchBox> boxes;
};

class AirportDiagramPixelTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fakes = std::make_unique<rendertest::LookFakes>(device);
        renderer = std::make_unique<AirportRenderer>(fakes->look);
        spy = std::make_unique<BoxSpy>(&fakes->look);
        renderer->setSketchCanvas(spy.get());
    }
    void TearDown() override {
        renderer.reset();
        fakes.reset();
        GLDeviceTest::TearDown();
    }
    static double east(double metres) { return 11.0 + metres / (111194.94 * std::cos(47.0 * M_PI / 180.0)); }
    static double north(double metres) { return 47.0 + metres / 111194.94; }
    void draw(AirportElement& a, const std::string& name) {
        spy->boxes.clear();
        renderFrame([&] { renderer->renderSketch(&a, whole); }, kGround);
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name + ".png");
    }
    int near(irr::core::vector2d<int> c, int reach, const std::function<bool(SColor)>& pred) const {
        return countPixels(std::max(0, c.X - reach), std::max(0, c.Y - reach), std::min<int>(kWidth, c.X + reach + 1),
                           std::min<int>(kHeight, c.Y + reach + 1), pred);
    }
    static std::function<bool(SColor)> like(SColor wanted, int tolerance = 40) {
        return [wanted, tolerance](SColor c) {
            return std::abs(int(c.getRed()) - int(wanted.getRed())) <= tolerance &&
                   std::abs(int(c.getGreen()) - int(wanted.getGreen())) <= tolerance &&
                   std::abs(int(c.getBlue()) - int(wanted.getBlue())) <= tolerance;
        };
    }

    const SColor kGround{0xff808080};
    const irr::core::rect<int> whole{0, 0, int(kWidth), int(kHeight)};
    std::unique_ptr<rendertest::LookFakes> fakes;
    std::unique_ptr<AirportRenderer> renderer;
    std::unique_ptr<BoxSpy> spy;
};

TEST_F(AirportDiagramPixelTest, SyntheticAirportLinesLightsLabelsArrowsAndReference) {
    // A lit hard runway west to east; a grass runway north from next to its
    // western end, its northern end estimated (no coordinates); a water runway
    // of low accuracy in the south-east.
    Runway hard = runwayBetween(Runway::SOLID, {east(-800), 47.0}, {east(800), 47.0}, true);
    hard.accuracy = 3;
    hard.trafficPattern0 = Runway::LEFT;  // an arrow at the eastern end
    Runway grass = runwayBetween(Runway::GRASS, {east(-770), north(-40)}, {east(-770), north(560)});
    grass.hasThreshold1 = false;
    grass.direction = 0;
    grass.length = 1969;
    grass.accuracy = 3;
    Runway water = runwayBetween(Runway::WATER, {east(200), north(-550)}, {east(700), north(-250)});
    water.accuracy = 1;
    auto a = airport({hard, grass, water});
    a->accuracy = 3;
    draw(*a, "diagram-synthetic");

    ASSERT_EQ(a->getSketch()->getRunwaySketchCount(), 3);
    auto mid = [&](int runway, double f) {
        irr::core::vector2d<int> p0 = diagramPoint(*a, runway, true, whole), p1 = diagramPoint(*a, runway, false, whole);
        return irr::core::vector2d<int>(int(p0.X + f * (p1.X - p0.X)), int(p0.Y + f * (p1.Y - p0.Y)));
    };
    // u = int(min(32, 24)): runway bands 4 px, the light band 8 px.
    EXPECT_GT(near(mid(0, 0.3), 0, like(SColor(0xff000000))), 0) << "hard runway black on its axis";
    EXPECT_GT(near(mid(0, 0.3) + irr::core::vector2d<int>(0, 3), 0, like(SColor(0xffffff00))), 0) << "its lights";
    EXPECT_GT(near(mid(1, 0.5), 1, like(SColor(0xff008000))), 0) << "grass green";
    EXPECT_EQ(near(mid(1, 0.5) + irr::core::vector2d<int>(3, 0), 0, like(SColor(0xffffff00))), 0) << "unlit";
    EXPECT_GT(near(mid(2, 0.5), 1, like(SColor(0xff0000ff))), 0) << "water blue";

    // Label boxes: red at the estimated end, yellow for low accuracy, green otherwise.
    ASSERT_EQ(spy->boxes.size(), 6u);
    const irr::u32 expected[6] = {0xff58ff58, 0xff58ff58, 0xff58ff58, 0xffff5858, 0xffffff21, 0xffffff21};
    for (size_t i = 0; i < 6; ++i) {
        const irr::core::rect<int>& box = spy->boxes[i].box;
        EXPECT_EQ(spy->boxes[i].color.color, expected[i]) << i;
        int inside = countPixels(std::max(0, box.UpperLeftCorner.X), std::max(0, box.UpperLeftCorner.Y),
                                 std::min<int>(kWidth, box.LowerRightCorner.X),
                                 std::min<int>(kHeight, box.LowerRightCorner.Y), like(SColor(expected[i]), 12));
        EXPECT_GT(inside, box.getArea() / 4) << "box " << i << " in its colour";
        // The skin font of this small screen is tiny: its black glyphs blend into the box.
        const SColor back(expected[i]);
        auto darker = [back](SColor c) {
            return int(c.getRed() + c.getGreen() + c.getBlue()) < int(back.getRed() + back.getGreen() + back.getBlue()) - 120;
        };
        EXPECT_GT(countPixels(std::max(0, box.UpperLeftCorner.X), std::max(0, box.UpperLeftCorner.Y),
                              std::min<int>(kWidth, box.LowerRightCorner.X),
                              std::min<int>(kHeight, box.LowerRightCorner.Y), darker),
                  2)
            << "box " << i << " has its dark text";
        for (size_t j = i + 1; j < 6; ++j)
            EXPECT_FALSE(box.isRectCollided(spy->boxes[j].box)) << "boxes " << i << " and " << j << " apart";
    }
    // The two western labels started overlapping and were pushed apart.
    irr::core::vector2d<int> west = diagramPoint(*a, 0, true, whole), grassSouth = diagramPoint(*a, 1, true, whole);
    EXPECT_LT(std::abs(west.X - grassSouth.X), spy->boxes[0].box.getWidth()) << "the test's premise";
    EXPECT_LT(std::abs(west.Y - grassSouth.Y), spy->boxes[0].box.getHeight()) << "the test's premise";

    // The arrow (white) beside the eastern end only.
    const auto white = like(SColor(0xffffffff), 30);
    EXPECT_GT(near(diagramPoint(*a, 0, false, whole), 14, white), 5) << "pattern arrow at end 1";
    EXPECT_EQ(near(diagramPoint(*a, 2, false, whole), 14, white), 0) << "no arrow at the water runway";
    // The reference point's magenta cross at the centre.
    EXPECT_GT(near(whole.getCenter(), 3, like(SColor(0xffff00ff), 90)), 2);
}

TEST_F(AirportDiagramPixelTest, FixtureAirportsWithParallelRunwaysLabelsStillOverlapping) {
    int airports = 0, labels = 0, overlapping = 0;
    for (const auto& a : rendertest::fixtureElementsOfKind<AirportElement>(IChartElement::AIRPORT)) {
        bool parallel = false;
        for (const Runway& r : a->runways)
            parallel |= !r.name0.empty() && (r.name0.back() == 'L' || r.name0.back() == 'R');
        if (!parallel) continue;
        ++airports;
        draw(*a, "diagram-" + a->ident + "-" + std::to_string(airports));
        labels += int(spy->boxes.size());
        int pairs = 0;
        for (size_t i = 0; i < spy->boxes.size(); ++i)
            for (size_t j = i + 1; j < spy->boxes.size(); ++j)
                pairs += spy->boxes[i].box.isRectCollided(spy->boxes[j].box) ? 1 : 0;
        overlapping += pairs;
        std::cout << a->ident << ": " << spy->boxes.size() << " labels, " << pairs << " overlapping pairs\n";
    }
    std::cout << airports << " airports with parallel runways, " << labels << " labels, " << overlapping
              << " pairs still overlapping in a " << kWidth << " x " << kHeight << " diagram\n";
    EXPECT_GT(airports, 0);
}

} // namespace
