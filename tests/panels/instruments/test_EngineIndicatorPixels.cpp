// The engine page on a real OpenGL device: the default engine set fed by the
// scripted engine run at two moments. Set QUARVEN_TEST_FRAMES to a folder to
// keep the frames.
#include "InstrumentTestSupport.h"

#include "panels/instruments/EngineIndicator.h"
#include "sensors/IEngineSensorIndication.h"
#include "support/CurrentAircraft.h"
#include "support/ScriptedEngineSensor.h"

#include <cmath>
#include <cstdlib>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_EngineIndicatorPixels {

using irr::core::rect;
using irr::video::SColor;

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
const SColor kGreen(255, 0, 255, 0), kYellow(255, 255, 255, 0), kRed(255, 255, 0, 0), kGrey(255, 96, 96, 96);
const SColor kBlack(255, 0, 0, 0);

bool bright(SColor c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }
// Small text is drawn anti-aliased and stays below full white.
bool light(SColor c) { return c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() > 150; }
// A bright pixel under the no-data marking, which keeps a third of it.
bool dimmedBright(SColor c) {
    auto third = [](irr::u32 v) { return v > 66 && v <= 86; };
    return third(c.getRed()) && third(c.getGreen()) && third(c.getBlue());
}

double now = 0.0;
double steppedClock() { return now; }

// A round gauge of the default set on the 320 x 240 frame: its cell is 96
// pixels square, so the centre is the cell's and R = 48 - 0.03 * 96.
struct Gauge {
    double cx, cy, minimum, maximum;
    static constexpr double R = 45.12;
    // The screen angle, clockwise from 12 o'clock, of a value on the scale.
    double angle(double value) const { return (value - minimum) * 270.0 / (maximum - minimum) - 135.0; }
    void at(double value, double radius, int& x, int& y) const {
        const double a = angle(value) * kRadiansPerDegree;
        x = static_cast<int>(std::lround(cx + radius * std::sin(a)));
        y = static_cast<int>(std::lround(cy - radius * std::cos(a)));
    }
};
const Gauge kManifold{48, 48, 10, 35};
const Gauge kRpm{144, 48, 0, 4000};
}  // namespace

class EnginePixelTest : public InstrumentTest<GLDeviceTest> {
protected:
    void SetUp() override {
        InstrumentTest<GLDeviceTest>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine = installScriptedEngineSensor(context->sensorManager());
        ASSERT_NE(engine, nullptr);
        aircraft = useFixedAircraftManager(context);
        testing::internal::CaptureStdout();
        aircraft->addDefaultProfile();
        testing::internal::GetCapturedStdout();
        aircraft->current = 0;
        now = 1000.0;
        IEngineSensorIndication::setClock(&steppedClock);
        factory = std::make_unique<EngineIndicatorFactory>(context->panelEnvironment());
        panel.reset(withTestClock(factory->Create()));
    }
    void TearDown() override {
        IEngineSensorIndication::setClock(nullptr);
        panel.reset();
        factory.reset();
        InstrumentTest<GLDeviceTest>::TearDown();
    }

    // The script's moment; the clock jumps far enough for the filter to settle on it.
    void drawMoment(double seconds, const char* name) {
        engine->showMoment(seconds);
        now += 100.0;
        draw(name);
    }
    void draw(const char* name) {
        renderFrame([&] { panel->render(rect<irr::s32>(0, 0, kWidth, kHeight)); }, SColor(255, 30, 60, 90));
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name + ".png");
    }
    int brightNear(int x, int y, int half = 2) const { return countPixels(x - half, y - half, x + half + 1, y + half + 1, bright); }
    int needleAt(const Gauge& g, double value, bool (*test)(SColor) = bright) const {
        int x = 0, y = 0;
        g.at(value, 0.97 * Gauge::R, x, y);  // beyond the caption, near the tip
        return countPixels(x - 2, y - 2, x + 3, y + 3, test);
    }
    int dimmedNeedleAt(const Gauge& g, double value) const { return needleAt(g, value, dimmedBright); }
    // The marking's red band across the middle of the page, and above and
    // below it no more than a third of white.
    bool marked() const {
        const rect<irr::s32> band = noDataBand(rect<irr::s32>(0, 0, kWidth, kHeight));
        const bool red = colorNear(pixel(5, band.getCenter().Y), SColor(255, 210, 0, 0), 4);
        return red && countPixels(0, 0, kWidth, band.UpperLeftCorner.Y, bright) == 0 &&
               countPixels(0, band.LowerRightCorner.Y, kWidth, kHeight, bright) == 0;
    }
    // Whether the colour lies on the value's ray within 3 pixels of the radius (the band's width varies by range).
    bool arcAt(const Gauge& g, double value, double radius, SColor colour, int tolerance) const {
        for (double r = radius - 3.0; r <= radius + 3.0; r += 0.5) {
            int x = 0, y = 0;
            g.at(value, r, x, y);
            if (colorNear(pixel(x, y), colour, tolerance)) return true;
        }
        return false;
    }

    ScriptedEngineSensor* engine = nullptr;    // owned by the sensor manager
    FixedAircraftManager* aircraft = nullptr;  // owned by the context
    std::unique_ptr<EngineIndicatorFactory> factory;
    std::unique_ptr<IPanel> panel;
};

TEST_F(EnginePixelTest, WithoutAProfileThePanelIsBlack) {
    aircraft->current = -1;
    draw("engine-no-profile");
    EXPECT_EQ(countPixels(0, 0, kWidth, kHeight, [](SColor c) { return !colorNear(c, kBlack, 2); }), 0);
}

TEST_F(EnginePixelTest, NeedlesArcsPointersAndTextsFollowTheScript) {
    // The run-up: 1800 rpm, 21 inches; oil 4.8 bar and 80 (ohms, as the default set shows them).
    drawMoment(75.0, "engine-run-up");
    EXPECT_GT(needleAt(kRpm, 1800.0), 3);
    EXPECT_EQ(needleAt(kRpm, 2520.0), 0);
    EXPECT_GT(needleAt(kManifold, 21.0), 3);
    EXPECT_EQ(needleAt(kManifold, 27.0), 0);

    // The arcs where they lie: rpm green 2100-2690 on the scale's circle, red
    // 2680-2720 further in (its band is wider); manifold pressure green,
    // yellow 26.5-30 and red 30-30.5.
    EXPECT_TRUE(arcAt(kRpm, 2200.0, Gauge::R, kGreen, 40));
    EXPECT_TRUE(arcAt(kRpm, 2700.0, Gauge::R - 3.0, kRed, 40));
    EXPECT_TRUE(arcAt(kRpm, 1000.0, Gauge::R, kGrey, 24));
    EXPECT_TRUE(arcAt(kManifold, 20.0, Gauge::R, kGreen, 40));
    EXPECT_TRUE(arcAt(kManifold, 28.0, Gauge::R - 1.0, kYellow, 40));
    EXPECT_TRUE(arcAt(kManifold, 30.25, Gauge::R - 3.0, kRed, 40));
    EXPECT_TRUE(arcAt(kManifold, 12.0, Gauge::R, kGrey, 24));

    // Oil pressure bar (0-8 bar over x 0..192 at y 168): grey, green 3.5-6.2, red 7.9-8;
    // the pointer hangs below it at 4.8 bar (x 115).
    EXPECT_TRUE(colorNear(pixel(40, 168), kGrey, 24));
    EXPECT_TRUE(colorNear(pixel(100, 168), kGreen, 40));
    EXPECT_TRUE(colorNear(pixel(190, 172), kRed, 40));
    EXPECT_GT(brightNear(115, 182), 5);
    EXPECT_EQ(brightNear(132, 182), 0);
    // Oil temperature bar (0-120 over x 0..192 at y 216): the pointer at 80 (x 128).
    EXPECT_GT(brightNear(128, 230), 5);
    EXPECT_EQ(brightNear(98, 230), 0);
    // Text cells: the cylinder head temperature (0,96)-(96,120) and the voltage (192,192)-(256,240) hold text.
    EXPECT_GT(countPixels(0, 96, 96, 120, light), 20);
    EXPECT_GT(countPixels(192, 192, 256, 240, light), 20);
    // Outside every gauge and text: the panel's black.
    EXPECT_TRUE(colorNear(pixel(3, 90), kBlack, 2));

    // The climb: 2520 rpm, 27 inches, oil 5.48 bar (x 131.5) and 61 (x 97.6).
    drawMoment(150.0, "engine-climb");
    EXPECT_GT(needleAt(kRpm, 2520.0), 3);
    EXPECT_EQ(needleAt(kRpm, 1800.0), 0);
    EXPECT_GT(needleAt(kManifold, 27.0), 3);
    EXPECT_EQ(needleAt(kManifold, 21.0), 0);
    EXPECT_GT(brightNear(132, 182), 5);
    EXPECT_EQ(brightNear(115, 182), 0);
    EXPECT_GT(brightNear(98, 230), 5);
    EXPECT_EQ(brightNear(128, 230), 0);
}

TEST_F(EnginePixelTest, ARecordThatCannotBeDecodedShowsNoNeedleAndNoPointer) {
    const unsigned char bytes[ENGINE_BUFFER_LENGTH - 1] = {};
    engine->record.deserialize(bytes, sizeof bytes);
    draw("engine-undecodable");
    int needles = 0;
    for (double a = -135.0; a <= 135.0; a += 1.0) {
        for (const Gauge* g : {&kManifold, &kRpm}) {
            const double r = 0.97 * Gauge::R, rad = a * kRadiansPerDegree;
            needles += bright(pixel(static_cast<int>(std::lround(g->cx + r * std::sin(rad))),
                                    static_cast<int>(std::lround(g->cy - r * std::cos(rad)))));
        }
    }
    EXPECT_EQ(needles, 0);
    // Below the oil bars, where the pointers hang: nothing.
    EXPECT_EQ(countPixels(0, 172, 192, 190, bright), 0);
    EXPECT_EQ(countPixels(0, 220, 192, 240, bright), 0);
    // The texts still show ("n/A").
    EXPECT_GT(countPixels(0, 96, 96, 120, light), 20);
}

TEST_F(EnginePixelTest, WithoutDataTheNeedlesRestAtTheirMinimumUnderTheMarking) {
    engine->clear();
    draw("engine-no-data");
    // Value 0: below both scales, so both needles stand at the lower left end,
    // dimmed by the no-data marking (white to a third), which crosses the page.
    EXPECT_EQ(needleAt(kRpm, 0.0), 0);
    EXPECT_GT(dimmedNeedleAt(kRpm, 0.0), 3);
    EXPECT_GT(dimmedNeedleAt(kManifold, 10.0), 3);
    EXPECT_EQ(dimmedNeedleAt(kRpm, 1800.0), 0);
    EXPECT_TRUE(marked());
}

TEST_F(EnginePixelTest, TheMarkingComesWhenTheRecordIsNoLongerRenewedAndGoesWithTheNextDatagram) {
    auto& live = static_cast<EngineIndicator*>(panel.get())->getLiveSources();
    double seconds = 0.0;
    live.clock = [&seconds] { return seconds; };
    drawMoment(75.0, "engine-live");
    EXPECT_FALSE(marked());
    EXPECT_GT(needleAt(kRpm, 1800.0), 3);
    seconds += LiveSources::kRecordLifetime + 0.5;
    draw("engine-stale");
    EXPECT_TRUE(marked());
    EXPECT_EQ(needleAt(kRpm, 1800.0), 0);
    EXPECT_GT(dimmedNeedleAt(kRpm, 1800.0), 3);
    // The same moment again is a new datagram of the same bytes.
    drawMoment(75.0, "engine-renewed");
    EXPECT_FALSE(marked());
    EXPECT_GT(needleAt(kRpm, 1800.0), 3);
}

}  // namespace test_EngineIndicatorPixels
