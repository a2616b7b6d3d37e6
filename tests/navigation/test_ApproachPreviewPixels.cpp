// The approach preview drawn on a real OpenGL device (run under Xvfb) for
// both ends of Innsbruck's runway in the demo package, into a 200 x 200
// rectangle: the magenta arrow lies just before the landing threshold, whole
// inside the picture, and points the landing way; the white aircraft stands on the diagram when it
// is near and, when it is far, in the light square that touches the border
// on its side; nothing without the element, no aircraft without a position
// (no source, or one without data).
// (The diagram itself is the airport renderer's: the host records the call.)
#include "ApproachTestSupport.h"
#include "DemoChart.h"
#include "ProceduresDialogTestSupport.h"

#include "chart/elements/RunwayThresholds.h"
#include "gui/draw/Drawer2D.h"
#include "navigation/ApproachProcedureFactory.h"
#include "support/EngineFixtures.h"
#include "util/mathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace plantest;
using namespace irr;

class PreviewHost : public RecordingPlanHost {
public:
    ICommonAppContext* getAppContext() override { return &app; }
    std::string getPath(const std::string& relative) override {
        return std::string(QUARVEN_SOURCE_DIR) + "/" + relative;
    }
    dialogtest::ButtonHeightContext app;
    std::unique_ptr<Drawer2D> drawer;
};

const video::SColor kGround(255, 60, 60, 60);
bool magenta(video::SColor c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() > 200; }
bool white(video::SColor c) { return c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230; }

class ApproachPreviewPixelTest : public GLDeviceTest, public BasicPlanSetup<PreviewHost> {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        host.device = device;
        host.app.device = device;
        host.drawer = std::make_unique<Drawer2D>(device);
        host.app.drawer = host.drawer.get();
        host.chart = demo.store.get();
        factory = std::make_unique<ApproachProcedureFactory>(&host);
        airport = dynamic_cast<AirportElement*>(demo.store->getChartElement(DemoChart::kInnsbruck));
        ASSERT_NE(airport, nullptr);
    }
    void TearDown() override {
        factory.reset();
        host.app.drawer = nullptr;
        host.drawer.reset();
        GLDeviceTest::TearDown();
    }
    IndicatedProcedure offer(bool end0) {
        for (const IndicatedProcedure& o : factory->getPossibleProcedures(airport, DemoChart::kInnsbruck))
            if (o.parameters.at("otherSide") == (end0 ? "0" : "1")) return o;
        ADD_FAILURE() << "no offer";
        return {};
    }
    void draw(IndicatedProcedure o) {
        renderFrame([&] { factory->renderPreview(&o, box); }, kGround);
    }
    // The screen point of a position as the preview lays out the diagram.
    core::vector2d<double> screen(const ChartPosition& p) const {
        const float F = airport->getSketch()->calculatePositionFactor(box);
        const auto v = ChartPosition2Vector3df64(airport->position, p, 0.0, 10000.0);
        return {std::trunc(F * v.X) + box.getCenter().X, std::trunc(-F * v.Z) + box.getCenter().Y};
    }
    // Centre of the pixels of a kind, and how many.
    int centroid(const std::function<bool(video::SColor)>& kind, core::vector2d<double>& at) const {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < int(frameHeight); ++y)
            for (int x = 0; x < int(frameWidth); ++x)
                if (kind(pixel(x, y))) sx += x, sy += y, ++n;
        if (n) at = core::vector2d<double>(sx / n, sy / n);
        return n;
    }

    DemoChart demo;
    AirportElement* airport = nullptr;
    std::unique_ptr<ApproachProcedureFactory> factory;
    const core::rect<int> box{60, 20, 260, 220}; // 200 x 200: symbols of 40 pixels, inset 29
};

TEST_F(ApproachPreviewPixelTest, TheArrowLiesBeforeTheLandingThresholdAndPointsTheLandingWay) {
    useSensors({}, {});
    for (bool end0 : {true, false}) {
        SCOPED_TRACE(end0 ? "RWY 08" : "RWY 26");
        host.sketches.clear();
        draw(offer(end0));
        ASSERT_EQ(host.sketches.size(), 1u);
        EXPECT_EQ(host.sketches[0].first, airport);
        EXPECT_EQ(host.sketches[0].second, box);
        ChartPosition t0, t1;
        selectThreshholdPosition(airport, &airport->runways[0], true, t0);
        selectThreshholdPosition(airport, &airport->runways[0], false, t1);
        const core::vector2d<double> threshold = screen(end0 ? t0 : t1), other = screen(end0 ? t1 : t0);
        core::vector2d<double> arrow;
        ASSERT_GT(centroid(magenta, arrow), 100);
        // The whole arrow inside the picture: where the diagram leaves less than
        // its 1.2 sizes of room behind the threshold, it is smaller.
        EXPECT_EQ(countPixels(0, 0, frameWidth, frameHeight,
                              [](video::SColor c) { return magenta(c); }),
                  countPixels(box.UpperLeftCorner.X, box.UpperLeftCorner.Y, box.LowerRightCorner.X,
                              box.LowerRightCorner.Y, [](video::SColor c) { return magenta(c); }));
        // The arrow's middle 0.7 of its size behind the threshold, against the landing direction.
        core::vector2d<double> landing = other - threshold;
        landing.normalize();
        const double room = (boxIntersection<double>(core::rect<double>(60, 20, 260, 220), threshold, -landing) -
                             threshold).getLength();
        const double size = std::min(40.0, std::floor(room / 1.25));
        const core::vector2d<double> expected = threshold - landing * (0.7 * size);
        EXPECT_NEAR(arrow.X, expected.X, 3.0);
        EXPECT_NEAR(arrow.Y, expected.Y, 3.0);
        // Its head (the tip's half) is nearer the threshold than its tail.
        int nearHalf = 0, farHalf = 0;
        for (int y = 0; y < int(frameHeight); ++y)
            for (int x = 0; x < int(frameWidth); ++x) {
                if (!magenta(pixel(x, y))) continue;
                const double along = (core::vector2d<double>(x, y) - arrow).dotProduct(landing);
                (along > 0 ? nearHalf : farHalf)++;
            }
        EXPECT_GT(nearHalf, farHalf) << "the broad head leads";
        core::vector2d<double> unused;
        EXPECT_EQ(centroid(white, unused), 0) << "no aircraft without a position source";
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
            saveFrame(std::string(folder) + (end0 ? "/approach-preview-08.png" : "/approach-preview-26.png"));
    }
}

TEST_F(ApproachPreviewPixelTest, TheAircraftOnTheDiagramWhenNearAndAtTheBorderOnItsSideWhenFar) {
    // 400 m south-east of the airport's reference, heading north: on the diagram.
    const ChartPosition nearby = Vector3df642ChartPosition(airport->position, {300.0, 0.0, -260.0});
    TestSensor* own = useOwnShip(nearby.longitude, nearby.latitude, 600.0, 80.0, 0.0);
    draw(offer(false));
    core::vector2d<double> aircraft;
    ASSERT_GT(centroid(white, aircraft), 100);
    const core::vector2d<double> there = screen(nearby);
    EXPECT_NEAR(aircraft.X, there.X, 6.0);
    EXPECT_NEAR(aircraft.Y, there.Y, 6.0);

    // A receiver that hears nothing says its position is wrong: no aircraft.
    struct Silent : TestSensor {
        WarningLevel getWarning(ISensorData::Type) override { return WRONG; }
    };
    auto* silent = new Silent();
    silent->hold(ISensorData::POSITION, Position_Data(nearby.longitude, nearby.latitude, 1));
    useSensors({silent}, {{ISensorData::POSITION, 1}});
    draw(offer(false));
    EXPECT_EQ(centroid(white, aircraft), 0);
    own = useOwnShip(nearby.longitude, nearby.latitude, 600.0, 80.0, 0.0);

    struct Far {
        const char* side;
        double east, north; // metres from the airport
        int borderX, borderY; // the border point the square touches (-1: any)
    };
    const Far far[] = {{"east", 40000.0, 0.0, 260, -1}, {"west", -40000.0, 0.0, 60, -1},
                       {"north", 0.0, 40000.0, -1, 20},  {"south-west", -40000.0, -40000.0, 60, 220}};
    for (const Far& f : far) {
        SCOPED_TRACE(f.side);
        const ChartPosition p = Vector3df642ChartPosition(airport->position, {f.east, 0.0, f.north});
        moveTo(own, p.longitude, p.latitude);
        draw(offer(false));
        ASSERT_GT(centroid(white, aircraft), 100);
        // The square of 2 x 29 pixels around the symbol, inside the preview, touching the border.
        const double O = 29.0;
        EXPECT_GE(aircraft.X - O, 60 - 2.0);
        EXPECT_LE(aircraft.X + O, 260 + 2.0);
        EXPECT_GE(aircraft.Y - O, 20 - 2.0);
        EXPECT_LE(aircraft.Y + O, 220 + 2.0);
        if (f.borderX >= 0) {
            EXPECT_NEAR(std::fabs(aircraft.X - f.borderX), O, 6.0);
        }
        if (f.borderY >= 0) {
            EXPECT_NEAR(std::fabs(aircraft.Y - f.borderY), O, 6.0);
        }
        // The square's light ground (white at 100 of 255 over the grey) in its corner, its black frame.
        const int cx = int(std::lround(aircraft.X)), cy = int(std::lround(aircraft.Y));
        const video::SColor corner = pixel(cx - 26, cy - 26);
        EXPECT_GT(corner.getRed(), 110);
        EXPECT_LT(corner.getRed(), 160);
        bool frame = false;
        for (int d = 24; d <= 34 && !frame; ++d) frame = pixel(cx - d, cy - 20).getRed() < 20;
        EXPECT_TRUE(frame) << "a black frame left of the symbol";
    }
}

TEST_F(ApproachPreviewPixelTest, NothingWithoutTheElementAndOnlyTheSketchForAnotherKind) {
    useOwnShip(11.3, 47.2, 600.0, 80.0, 0.0);
    IndicatedProcedure o = offer(true);
    o.elementIndex = 999999;
    host.sketches.clear();
    draw(o);
    EXPECT_TRUE(host.sketches.empty());
    EXPECT_EQ(countPixels(0, 0, frameWidth, frameHeight, [](video::SColor c) { return !colorNear(c, kGround, 4); }), 0);
    // A navaid of the package: the sketch alone.
    for (int id : demo.store->findChartElementsInVicinity(airport->position, 30.0, false, false)) {
        IChartElement* e = demo.store->getChartElement(id);
        if (!e || (e->getType() != IChartElement::VOR && e->getType() != IChartElement::NDB)) continue;
        o.elementIndex = id;
        draw(o);
        ASSERT_EQ(host.sketches.size(), 1u);
        EXPECT_EQ(host.sketches[0].first, e);
        EXPECT_EQ(countPixels(0, 0, frameWidth, frameHeight, [](video::SColor c) { return !colorNear(c, kGround, 4); }),
                  0);
        return;
    }
    ADD_FAILURE() << "no navaid within 30 NM of Innsbruck";
}

} // namespace
