// The airspace side view and sketch on a real OpenGL device (run under Xvfb),
// drawn into a target of the window's size the way the vertical profile
// calls renderSide: the viewport on a part of the target, limits in viewport
// pixels (zeros for an unlimited top). The fill at quarter opacity, the band
// on the outline, the name centred in the visible part of a band reaching
// above the view, nothing for a FIS, the viewport restored; the sketch's
// class text on its black box.
#include "RendererTestSupport.h"
#include "chart/elements/AirspaceElement.h"
#include "chart/render/AirspaceRenderer.h"
#include "gui/draw/FlexibleFont.h"

#include <IVideoDriver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_AirspaceSidePixels {

namespace {

using irr::video::SColor;
using Rect = irr::core::rect<irr::s32>;

const SColor kBackground(255, 128, 128, 128);
const Rect kView(40, 60, 300, 220);

irr::core::array<int> pair(int a, int b) {
    irr::core::array<int> values;
    values.push_back(a);
    values.push_back(b);
    return values;
}

class AirspaceSidePixelTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fakes = std::make_unique<rendertest::LookFakes>(device);
        renderer = std::make_unique<AirspaceRenderer>(fakes->look);
    }
    void TearDown() override {
        renderer.reset();
        fakes.reset();
        GLDeviceTest::TearDown();
    }
    AirspaceElement airspace(const char* cls, const char* name = "") {
        AirspaceElement a;
        a.airspaceClass = cls, a.name = name, a.bottom = 1000, a.top = 5000;
        return a;
    }
    // One frame with the profile's viewport; the viewport found afterwards.
    Rect side(AirspaceElement& a, const irr::core::array<int>& tops, const irr::core::array<int>& bottoms,
              const std::string& name) {
        Rect after;
        renderFrame(
            [&] {
                driver->setViewPort(kView);
                renderer->renderSide(&a, 20, 200, tops, bottoms);
                after = driver->getViewPort();
            },
            kBackground);
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name + ".png");
        return after;
    }
    int count(int x0, int y0, int x1, int y1, SColor wanted, int tolerance) const {
        return countPixels(x0, y0, x1, y1, [&](SColor s) { return colorNear(s, wanted, tolerance); });
    }
    // The thin glyphs of the engine's font blend with what lies under them:
    // label pixels are clearly redder than the quarter-opacity fill.
    int labelPixels(int x0, int y0, int x1, int y1) const {
        return countPixels(x0, y0, x1, y1, [](SColor s) {
            return int(s.getRed()) >= 190 && int(s.getGreen()) <= 100 && int(s.getBlue()) <= 100;
        });
    }

    std::unique_ptr<rendertest::LookFakes> fakes;
    std::unique_ptr<AirspaceRenderer> renderer;
};

TEST_F(AirspaceSidePixelTest, FillBandAndLabelInsideTheView) {
    AirspaceElement ra = airspace("RA");
    const SColor band(0xffff3c3c);  // dark style RA
    // Unlimited top (zeros, the view's top edge), bottom 120 pixels down.
    EXPECT_EQ(side(ra, pair(0, 0), pair(120, 120), "side-ra"), kView) << "viewport restored";
    // The fill: a quarter of the band colour over the background.
    SColor quarter(255, (3 * 128 + 0xff) / 4, (3 * 128 + 0x3c) / 4, (3 * 128 + 0x3c) / 4);
    EXPECT_GT(count(kView.UpperLeftCorner.X + 30, 100, kView.UpperLeftCorner.X + 50, 170, quarter, 10), 300);
    // The band along the bottom limit (viewport y 120 = target y 180), centred on it.
    EXPECT_GT(count(80, 178, 220, 183, band, 40), 100);
    EXPECT_EQ(count(80, 186, 220, 195, band, 40), 0);
    // Nothing outside the viewport's part of the frame the airspace spans.
    EXPECT_EQ(count(0, 0, 320, 55, quarter, 10), 0);
    // The label "RA" in the band colour, centred in (60, 60)-(240, 180).
    EXPECT_GT(labelPixels(130, 105, 170, 135), 5);
}

TEST_F(AirspaceSidePixelTest, LabelCentredInTheVisiblePartOfABandReachingAboveTheView) {
    AirspaceElement ra = airspace("RA");
    const SColor band(0xffff3c3c);
    // Top 200 pixels above the view: unclipped, the label would sit at y 20.
    side(ra, pair(-200, -200), pair(120, 120), "side-ra-above");
    EXPECT_GT(labelPixels(130, 105, 170, 135), 5) << "centred in the visible part";
    EXPECT_EQ(count(60, 0, 240, 58, band, 40), 0) << "nothing above the view";
}

TEST_F(AirspaceSidePixelTest, NothingForAFisLocalType) {
    AirspaceElement fis = airspace("RAS", "Langen FIS");
    EXPECT_EQ(side(fis, pair(0, 0), pair(120, 120), "side-fis"), kView);
    EXPECT_EQ(countPixels(0, 0, int(kWidth), int(kHeight), [](SColor s) { return !colorNear(s, kBackground, 2); }), 0);
}

TEST_F(AirspaceSidePixelTest, SketchClassTextOnItsBlackBox) {
    AirspaceElement c = airspace("C");
    renderFrame([&] { renderer->renderSketch(&c, Rect(20, 20, 300, 220)); }, kBackground);
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/sketch-c.png");
    const SColor black(0xff000000), magenta(0xfff700f7);
    // The box: twice the text around the centre (160, 120).
    EXPECT_GT(count(150, 112, 170, 128, black, 8) + count(150, 112, 170, 128, magenta, 60), 200);
    EXPECT_TRUE(colorNear(pixel(25, 25), kBackground, 2)) << "outside the box";
    if (fakes->panelFont) {
        // The glyphs blend their white border and the box into the colour.
        EXPECT_GT(countPixels(100, 100, 220, 140,
                              [](SColor s) {
                                  return s.getRed() > 120 && s.getBlue() > 120 && s.getGreen() + 50 < s.getRed();
                              }),
                  5)
            << "the class text in its colour";
        EXPECT_FLOAT_EQ(fakes->panelFont->getDefaultFatness(), 0.5f);
    }
}

} // namespace

}  // namespace test_AirspaceSidePixels
