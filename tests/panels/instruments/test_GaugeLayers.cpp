// The gauges' layer shortcuts (fixed layers copied from a picture filtered
// once, turning layers cut to their visible part) against drawing every layer
// directly and whole: the same picture, for every gauge, at an even and an odd
// size, with the needles turned; pictures are made again only when an input
// changes, and the frame goes on in the frame's own target after one is made.
// Set QUARVEN_TEST_FRAMES to a folder to keep the frames.
#include "InstrumentPixelTest.h"
#include "RoundGauges.h"

#include "sensors/Attitude_Data.h"
#include "util/matrix.h"

#include <algorithm>
#include <functional>
#include <vector>

using irr::core::rect;
using irr::video::SColor;

class GaugeLayersTest : public InstrumentPixelTest {
protected:
    void SetUp() override {
        InstrumentPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Values that turn every needle, card and symbol away from its rest.
        setValue(ISensorData::ALTITUDE, 2345.0);
        setValue(ISensorData::AIR_SPEED, 37.0);
        setValue(ISensorData::GROUND_SPEED, 35.0);
        setValue(ISensorData::VERTICAL_SPEED, 3.1);
        setValue(ISensorData::TURN_RATE, 2.2);
        // Banked and nose up: the horizon off the dial's centre.
        sensor->record<Attitude_Data>(ISensorData::ATTITUDE).matrix = createRollMatrix(0.4) * createPitchMatrix(0.2);
    }
    void TearDown() override {
        GaugeLayers::setShortcutsEnabled(true);
        InstrumentPixelTest::TearDown();
    }
    std::vector<SColor> frame(IPanel* panel, const rect<irr::s32>& area, bool shortcuts) {
        GaugeLayers::setShortcutsEnabled(shortcuts);
        renderFrame([&] { panel->render(area); }, SColor(255, 50, 70, 90));
        return pixels;
    }
    struct Difference {
        int pixels = 0;   // pixels that differ at all
        int largest = 0;  // the largest channel difference
    };
    static Difference compare(const std::vector<SColor>& a, const std::vector<SColor>& b) {
        Difference d;
        for (size_t i = 0; i < a.size(); ++i) {
            const int diff = std::max({std::abs(static_cast<int>(a[i].getRed()) - static_cast<int>(b[i].getRed())),
                                       std::abs(static_cast<int>(a[i].getGreen()) - static_cast<int>(b[i].getGreen())),
                                       std::abs(static_cast<int>(a[i].getBlue()) - static_cast<int>(b[i].getBlue()))});
            d.pixels += diff > 0 ? 1 : 0;
            d.largest = std::max(d.largest, diff);
        }
        return d;
    }
};

TEST_F(GaugeLayersTest, EveryGaugeDrawsThePictureOfItsLayersDrawnDirectly) {
    const GaugeMakers gauges = roundGauges(context);
    // An even square, and an odd one whose dial corners fall between pixels.
    const rect<irr::s32> areas[] = {rect<irr::s32>(0, 0, 320, 240), rect<irr::s32>(13, 7, 250, 230)};
    for (const auto& [name, make] : gauges) {
        std::unique_ptr<IPanel> panel(make());
        auto& layers = static_cast<GaugePanel*>(panel.get())->getLayers();
        for (const rect<irr::s32>& area : areas) {
            const std::vector<SColor> direct = frame(panel.get(), area, false);
            const std::vector<SColor> built = frame(panel.get(), area, true);  // makes the pictures
            const int builds = layers.getPictureBuilds();
            const std::vector<SColor> copied = frame(panel.get(), area, true);
            EXPECT_EQ(layers.getPictureBuilds(), builds) << name << ": an unchanged gauge makes no picture again";
            if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
                saveFrame(std::string(folder) + "/layers-" + name + "-" + std::to_string(area.getWidth()) + ".png");
            EXPECT_EQ(compare(built, copied).pixels, 0) << name;
            const Difference d = compare(direct, copied);
            // Mesa's software renderer: a handful of the 76,800 pixels, by at
            // most 3 of 255 (the cut quads' texture coordinates round differently).
            EXPECT_LE(d.largest, 3) << name << " " << area.getWidth();
            EXPECT_LE(d.pixels, 40) << name << " " << area.getWidth();
            // Not an empty frame that agrees with itself.
            EXPECT_GT(countPixels(0, 0, kWidth, kHeight, bright), 100) << name;
        }
        EXPECT_GE(layers.getPictureBuilds(), 2) << name << ": a new size makes the pictures again";
    }
}

TEST_F(GaugeLayersTest, APictureIsMadeAgainOnlyWhenItsColourImageOrSizeChanges) {
    GMeterFactory factory(context);
    std::unique_ptr<IPanel> panel(factory.Create());
    GaugeLayers& layers = static_cast<GaugePanel*>(panel.get())->getLayers();
    irr::video::ITexture* dial = driver->getTexture(context->getPath("media/acc.png").c_str());
    irr::video::ITexture* other = driver->getTexture(context->getPath("media/vsi_bg.png").c_str());
    ASSERT_NE(dial, nullptr);
    ASSERT_NE(other, nullptr);
    const GaugeGeometry gauge(rect<irr::s32>(0, 0, 320, 240));
    const SColor white(255, 255, 255, 255), tint(255, 200, 100, 50);
    struct Step {
        irr::video::ITexture* texture;
        SColor colour;
        GaugeLayers::Placement placement;
        int builds;
    };
    const Step steps[] = {
        {dial, white, GaugeLayers::ON_DIAL, 1},  {dial, white, GaugeLayers::ON_DIAL, 1},
        {dial, tint, GaugeLayers::ON_DIAL, 2},   {other, tint, GaugeLayers::ON_DIAL, 3},
        {other, tint, GaugeLayers::OVER_SQUARE, 4}, {other, tint, GaugeLayers::OVER_SQUARE, 4},
    };
    for (const Step& s : steps) {
        renderFrame([&] { layers.drawFixed(gauge, 5, s.texture, s.colour, s.placement); });
        EXPECT_EQ(layers.getPictureBuilds(), s.builds);
    }
    // Tinted: the dial's white numerals come out in the tint, and in the frame's own target.
    EXPECT_GT(countPixels(0, 0, kWidth, kHeight, [&](SColor c) { return colorNear(c, tint, 2); }), 100);
    // Another slot keeps its own picture.
    renderFrame([&] { layers.drawFixed(gauge, 6, other, tint, GaugeLayers::OVER_SQUARE); });
    EXPECT_EQ(layers.getPictureBuilds(), 5);
    renderFrame([&] { layers.drawFixed(gauge, 5, other, tint, GaugeLayers::OVER_SQUARE); });
    EXPECT_EQ(layers.getPictureBuilds(), 5);
}
