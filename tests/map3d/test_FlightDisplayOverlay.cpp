// The flight display overlay recorded on the null device: each element and
// its switch, the read-outs in the pilot's units, the speed source, the
// V-bands strictly inside the tape, the terrain clearance box, the turn arrow
// threshold, the vertical-speed pointer past its bar, the leg's bearing and
// text, the angle-of-attack step, the bank scale turned by the roll, the
// message band kept clear (not while suppressed), and the tapes kept inside
// small panels in either orientation.
#include "FlightDisplayFixture.h"

#include "map3d/FlightDisplay.h"
#include "sensors/AngleOfAttack_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "util/airData.h"
#include "util/mathDetail.h"

#include <cmath>
#include <functional>

using irr::core::rect;
using irr::video::SColor;
using Op = RecordingCanvas::Op;

namespace {

const rect<int> kScreen(0, 0, 1280, 720);

} // namespace

class FlightDisplayTest : public FlightDisplayTestOn<NullDeviceTest> {
protected:
    // Draws one overlay of the panel into a fresh recording.
    RecordingCanvas& draw(Map3D& panel) {
        auto* canvas = new RecordingCanvas();
        panel.flightDisplayCanvas.reset(canvas);
        panel.renderFlightDisplay();
        return *canvas;
    }
    // The tape background boxes, left to right.
    std::vector<Op> tapes(const RecordingCanvas& c, Map3D& panel) const {
        std::vector<Op> found = c.withPane(panel.pfdRectTexture);
        return found;
    }
};

TEST_F(FlightDisplayTest, EveryElementIsDrawnBehindItsOwnSwitch) {
    setAirspeed(100.0);
    struct Case {
        const char* key;
        bool onByDefault;
        std::function<bool(const RecordingCanvas&, Map3D&)> drawn;
    } cases[] = {
        {"renderSpeedBar", true, [](const RecordingCanvas& c, Map3D&) { return c.hasText(L"IAS kts"); }},
        {"renderSpeedBar", true,  // the angle-of-attack indexer goes with the speed tape
         [](const RecordingCanvas& c, Map3D& p) { return !c.withTexture(RecordingCanvas::STRETCHED, p.aoaTextures[0]).empty(); }},
        {"renderAltBar", true, [](const RecordingCanvas& c, Map3D&) { return c.hasText(L"MSL (100ft)"); }},
        {"renderVSpeedBar", true, [](const RecordingCanvas& c, Map3D&) { return c.hasText(L"ft/min"); }},
        {"renderTrackBar", true, [](const RecordingCanvas& c, Map3D&) { return c.hasText(L"GroundTrack/Bearing"); }},
        {"renderBank", true,
         [](const RecordingCanvas& c, Map3D& p) { return !c.withTexture(RecordingCanvas::QUAD, p.bankBackgroundTexture).empty(); }},
        {"renderTrueMagHeading", false, [](const RecordingCanvas& c, Map3D&) { return c.hasText(L"Mag. Heading:"); }},
        {"renderTrueAirspeed", true, [](const RecordingCanvas& c, Map3D&) { return c.hasText(L"TAS kts"); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Map3D> on = overlayPanel(std::string(c.key) + " = 1\n", kScreen);
        EXPECT_TRUE(c.drawn(draw(*on), *on)) << c.key << " = 1";
        std::unique_ptr<Map3D> off = overlayPanel(std::string(c.key) + " = 0\n", kScreen);
        EXPECT_FALSE(c.drawn(draw(*off), *off)) << c.key << " = 0";
        std::unique_ptr<Map3D> byDefault = overlayPanel("", kScreen);
        EXPECT_EQ(c.drawn(draw(*byDefault), *byDefault), c.onByDefault) << c.key << " missing";
    }
}

TEST_F(FlightDisplayTest, ReadOutsAreInThePilotsUnits) {
    setAirspeed(100.0);
    setGroundSpeed(80.0);
    struct Speed {
        units::SpeedUnit unit;
        const wchar_t *title, *value, *groundTitle, *ground;
    } speeds[] = {
        {units::KNOTS, L"IAS kts", L"100", L"GS kts", L"80"},
        {units::KILOMETRES_PER_HOUR, L"IAS km/h", L"185", L"GS km/h", L"148"},
        {units::MILES_PER_HOUR, L"IAS mph", L"115", L"GS mph", L"92"},
    };
    for (const Speed& s : speeds) {
        setUnit(units::SPEED, s.unit);
        std::unique_ptr<Map3D> panel = overlayPanel("", kScreen);
        RecordingCanvas& c = draw(*panel);
        EXPECT_TRUE(c.hasText(s.title)) << s.title;
        ASSERT_FALSE(c.fontTexts(s.value).empty()) << s.value;
        EXPECT_FLOAT_EQ(c.fontTexts(s.value)[0].scale.X, 1.4f) << "the tape's value in the large scale";
        EXPECT_TRUE(c.hasText(s.groundTitle)) << s.groundTitle;
        EXPECT_TRUE(c.hasText(s.ground)) << s.ground;
    }
    struct Altitude {
        units::LengthUnit unit;
        const wchar_t *title, *lead, *tail;
    } altitudes[] = {
        {units::FOOT, L"MSL (100ft)", L"32", L"80"},  // 3280.8 ft in tens
        {units::METRE, L"MSL (100m)", L"10", L"00"},
    };
    for (const Altitude& a : altitudes) {
        setUnit(units::ALTITUDE, a.unit);
        std::unique_ptr<Map3D> panel = overlayPanel("", kScreen);
        RecordingCanvas& c = draw(*panel);
        EXPECT_TRUE(c.hasText(a.title)) << a.title;
        ASSERT_FALSE(c.fontTexts(a.lead).empty()) << a.lead;
        ASSERT_FALSE(c.fontTexts(a.tail).empty()) << a.tail;
        const Op lead = c.fontTexts(a.lead)[0], tail = c.fontTexts(a.tail)[0];
        EXPECT_LT(tail.scale.X, lead.scale.X) << "the last two digits smaller";
        EXPECT_EQ(tail.rect.UpperLeftCorner.X, lead.rect.LowerRightCorner.X) << "right after the leading digits";
    }
}

TEST_F(FlightDisplayTest, GroundSpeedStandsInWhenNoAirspeedIsMeasured) {
    setGroundSpeed(80.0);
    struct Case {
        const char* what;
        std::function<void()> set;
        const wchar_t *title, *value;
        bool groundReadout;
    } cases[] = {
        {"an airspeed record never filled", [] {}, L"GS kts", L"80", false},
        {"no airspeed record", [this] { dropRecord(ISensorData::AIR_SPEED); }, L"GS kts", L"80", false},
        {"neither record", [this] { dropRecord(ISensorData::GROUND_SPEED); }, L"GS kts", L"0", false},
    };
    for (const Case& c : cases) {
        c.set();
        std::unique_ptr<Map3D> panel = overlayPanel("renderTrueAirspeed = 0\n", kScreen);
        RecordingCanvas& canvas = draw(*panel);
        EXPECT_TRUE(canvas.hasText(c.title)) << c.what;
        EXPECT_TRUE(canvas.hasText(c.value)) << c.what;
        EXPECT_EQ(canvas.texts(L"GS kts").size(), 1u) << c.what << ": the title alone, no read-out below";
    }
}

TEST_F(FlightDisplayTest, VBandsComeFromTheAircraftAndItsLinesStayStrictlyInsideTheTape) {
    setAirspeed(100.0);
    std::unique_ptr<Map3D> panel = overlayPanel("", kScreen);
    auto bands = [&](RecordingCanvas& c, SColor color) {
        return c.find(RecordingCanvas::STRETCHED,
                      [&](const Op& op) { return op.texture == panel->speedBarTexture && op.color == color; });
    };
    auto lines = [&](RecordingCanvas& c, SColor color) {
        return c.find(RecordingCanvas::LINE, [&](const Op& op) { return op.color == color; });
    };
    const SColor green(0xff00ff00), yellow(0xffffff00), red(0xffff0000), blue(0xff004589);

    // Without a profile: the fixed bands (Vno 140 lies above the tape's top at 100 kt, Vne too).
    RecordingCanvas& fixed = draw(*panel);
    ASSERT_EQ(bands(fixed, green).size(), 1u);
    const rect<int> tape = tapes(fixed, *panel).at(0).rect, in = FlightDisplay::inner(tape);
    EXPECT_EQ(bands(fixed, green)[0].rect.UpperLeftCorner.Y, in.UpperLeftCorner.Y) << "green up to the top";
    EXPECT_TRUE(bands(fixed, yellow).empty()) << "Vno and Vne both past the top: no yellow";
    EXPECT_TRUE(lines(fixed, red).empty());
    EXPECT_TRUE(lines(fixed, blue).empty()) << "Vsse -1: no blue line";

    // The profile's bands; 100 kt in the tape's middle, 20 kt to either end.
    struct Case {
        int vne;
        bool redLine;
    } cases[] = {{120, false}, {119, true}, {105, true}};
    for (const Case& c : cases) {
        host->vSpeeds = Map3DHost::VSpeeds{50, 60, 90, 95, c.vne, 85};
        RecordingCanvas& canvas = draw(*panel);
        EXPECT_EQ(lines(canvas, red).size(), c.redLine ? 1u : 0u) << "Vne " << c.vne;
        for (const Op& l : lines(canvas, red)) {
            EXPECT_GT(l.at.Y, in.UpperLeftCorner.Y) << "Vne " << c.vne;
            EXPECT_EQ(l.at.X, in.UpperLeftCorner.X);
            EXPECT_EQ(l.to.X, in.LowerRightCorner.X) << "across the inner width";
        }
        ASSERT_EQ(bands(canvas, yellow).size(), 1u) << "Vne " << c.vne;
        EXPECT_EQ(bands(canvas, yellow)[0].rect.LowerRightCorner.Y, bands(canvas, green)[0].rect.UpperLeftCorner.Y)
            << "yellow from Vno on, where green ends";
        EXPECT_EQ(lines(canvas, blue).size(), 1u) << "Vsse 85 lies inside";
        ASSERT_EQ(bands(canvas, SColor(0xffffffff)).size(), 1u) << "the flap band";
        EXPECT_GT(bands(canvas, SColor(0xffffffff))[0].rect.UpperLeftCorner.X, bands(canvas, green)[0].rect.UpperLeftCorner.X)
            << "the flap band narrower, inside the green";
    }
}

TEST_F(FlightDisplayTest, TheTerrainBoxTakesTheClearanceColourAndLeavesTheTapeWhenFar) {
    struct Case {
        double clearanceFeet;
        SColor color;
        bool onTape;
    } cases[] = {
        {0.0, SColor(255, 255, 0, 0), true},
        {-100.0, SColor(255, 255, 0, 0), true},
        {200.0, SColor(255, 255, 255, 0), true},
        {1000.0, SColor(255, 0, 255, 0), false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Map3D> panel = overlayPanel("", kScreen);
        panel->frameFacts.terrainReferenceHeight = 1000.0 - c.clearanceFeet * 0.3048;
        RecordingCanvas& canvas = draw(*panel);
        const auto boxes = canvas.find(RecordingCanvas::BOX, [&](const Op& op) { return op.color == c.color; });
        ASSERT_EQ(boxes.size(), 1u) << c.clearanceFeet << " ft";
        EXPECT_EQ(boxes[0].pane, c.onTape ? panel->pfdLabelTexture : panel->pfdLabel2Texture) << c.clearanceFeet;
        const auto pointers = canvas.find(RecordingCanvas::QUAD, [&](const Op& op) {
            return op.texture == panel->pointerTexture && op.color == c.color;
        });
        EXPECT_EQ(pointers.size(), c.onTape ? 1u : 0u) << c.clearanceFeet << " ft: a pointer only on the tape";
        // The reference height's text: black on the filled box, in the clearance colour in the outline.
        const std::wstring height = std::to_wstring(std::lround(panel->frameFacts.terrainReferenceHeight / 0.3048));
        const auto texts = canvas.find(RecordingCanvas::SKIN_TEXT, [&](const Op& op) { return op.text == height; });
        ASSERT_EQ(texts.size(), 1u) << c.clearanceFeet << " ft";
        EXPECT_EQ(texts[0].color, c.onTape ? SColor(255, 0, 0, 0) : c.color) << c.clearanceFeet << " ft";
    }
    // Placed by the clearance in the tape's own unit: 30 m below in metres
    // stands as far under the middle as 30 units of the tape's range.
    for (units::LengthUnit unit : {units::FOOT, units::METRE}) {
        setUnit(units::ALTITUDE, unit);
        std::unique_ptr<Map3D> panel = overlayPanel("", kScreen);
        panel->frameFacts.terrainReferenceHeight = 1000.0 - 30.0;
        RecordingCanvas& canvas = draw(*panel);
        const SColor color = flight_display::clearanceColor(30.0 / 0.3048);
        const auto boxes = canvas.find(RecordingCanvas::BOX, [&](const Op& op) { return op.color == color; });
        ASSERT_EQ(boxes.size(), 1u);
        const Op* altitudeTape = canvas.boxAround(panel->pfdRectTexture, canvas.texts(unit == units::FOOT ? L"MSL (100ft)" : L"MSL (100m)").at(0).rect.getCenter());
        ASSERT_NE(altitudeTape, nullptr);
        const rect<int> in = FlightDisplay::inner(altitudeTape->rect);
        const double k = double(in.getHeight()) / 400.0, shown = unit == units::FOOT ? 30.0 / 0.3048 : 30.0;
        EXPECT_EQ(boxes[0].rect.getCenter().Y - altitudeTape->rect.UpperLeftCorner.Y,
                  int(std::lround(k * shown + in.getHeight() / 2.0)))
            << (unit == units::FOOT ? "feet" : "metres");
    }
    setUnit(units::ALTITUDE, units::FOOT);
    // Without the terrain category no box.
    std::unique_ptr<Map3D> panel = overlayPanel("terrain = 0\n", kScreen);
    panel->frameFacts.terrainReferenceHeight = 1000.0;
    EXPECT_TRUE(draw(*panel).find(RecordingCanvas::BOX, [](const Op& op) { return op.color == SColor(255, 255, 0, 0); }).empty());
}

TEST_F(FlightDisplayTest, ATurnArrowShowsAboveAThirdOfADegreePerSecond) {
    struct Case {
        double rate;
        int arrows;
        float rotation;
    } cases[] = {{0.35, 0, 0.0f}, {0.36, 1, 0.0f}, {-0.35, 0, 0.0f}, {-0.36, 1, 180.0f}};
    for (const Case& c : cases) {
        sensor->record<TurnRate_Data>(ISensorData::TURN_RATE).value = c.rate;
        std::unique_ptr<Map3D> panel = overlayPanel("", kScreen);
        // A window of this one sample, long closed: the frame takes it as the average.
        panel->turnRateWindowStart = -1e9;
        panel->turnRateSum = c.rate;
        panel->turnRateCount = 1;
        RecordingCanvas& canvas = draw(*panel);
        const auto arrows = canvas.find(RecordingCanvas::QUAD, [&](const Op& op) {
            return op.texture == panel->pointerTexture && op.color == SColor(0xffffffff);
        });
        ASSERT_EQ(int(arrows.size()), c.arrows) << c.rate;
        if (c.arrows) {
            EXPECT_FLOAT_EQ(arrows[0].rotation, c.rotation) << c.rate;
            EXPECT_TRUE(arrows[0].clamped);
        }
        EXPECT_DOUBLE_EQ(panel->turnRateAverage, c.rate);
        EXPECT_TRUE(canvas.hasText(c.rate > 0 ? L"0.4 \u00b0/s" : L"-0.4 \u00b0/s") ||
                    canvas.hasText(c.rate > 0 ? L"0.3 \u00b0/s" : L"-0.3 \u00b0/s"));
    }
}

TEST_F(FlightDisplayTest, TheVerticalSpeedPointerGoesPastItsBar) {
    // 3000 ft/min, the first sample the sensor manager's filter takes as it is.
    auto& vs = sensor->record<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED);
    vs.value = 3000.0 * 0.3048 / 60.0;
    vs.timeStamp = 5000;
    context->sensorManager()->Update();
    ASSERT_NEAR(context->sensorManager()->getFilteredVerticalSpeed(), 15.24, 1e-9);
    std::unique_ptr<Map3D> panel = overlayPanel("", kScreen);
    RecordingCanvas& canvas = draw(*panel);
    ASSERT_TRUE(canvas.hasText(L"3000"));
    const Op value = canvas.texts(L"3000")[0];
    const auto scale = canvas.find(RecordingCanvas::LINE, [](const Op& op) { return op.color == SColor(0xfff6fcf3); });
    ASSERT_EQ(scale.size(), 5u);
    const int line2000 = scale[4].at.Y, line1000 = scale[3].at.Y;
    const int quarter = line1000 - line2000; // a quarter of the scale's height
    EXPECT_NEAR(value.rect.getCenter().Y, line2000 - quarter, 2) << "a quarter of the scale above the 2000 line";
    const rect<int> bar = canvas.boxAround(panel->pfdRectTexture, {scale[0].to.X - 1, scale[0].at.Y})->rect;
    EXPECT_LT(value.rect.getCenter().Y, bar.UpperLeftCorner.Y) << "past the bar's top";
    EXPECT_TRUE(canvas.hasText(L"1 ")) << "the +1000 label";
    EXPECT_TRUE(canvas.hasText(L"-1 ")) << "the -1000 label";
}

TEST_F(FlightDisplayTest, TheLegFlownShowsItsBearingAndWhatIsKnownOfItsEnd) {
    struct Case {
        double bearing, length;
        int ete;
        const wchar_t* info;  // null: no information box
        int where;            // -1 arrow at the left end, 0 a box on the bar, 1 arrow at the right end
    } cases[] = {
        {10.0, 12.3, 3900, L"12NM 01:05h", 0},
        {90.0, 5.0, -1, L"5.0NM", 1},
        {270.0, -1.0, 3900, nullptr, -1},
    };
    for (const Case& c : cases) {
        context->procedureManager()->deleteAllProcedures();
        flyLeg(c.bearing, c.length, c.ete);
        std::unique_ptr<Map3D> panel = overlayPanel("", kScreen);
        RecordingCanvas& canvas = draw(*panel);
        if (c.info) {
            ASSERT_TRUE(canvas.hasText(c.info)) << c.bearing;
            const Op box = *canvas.boxAround(panel->pfdLabel2Texture, canvas.texts(c.info)[0].rect.getCenter());
            EXPECT_EQ(box.color, panel->infoBoxColor);
            EXPECT_EQ(canvas.texts(c.info)[0].color, panel->infoBoxColor) << "light on the outline's black middle";
            EXPECT_NEAR(box.rect.getCenter().X, 640, 1) << "centred on the panel";
        } else {
            EXPECT_TRUE(canvas.find(RecordingCanvas::BOX, [&](const Op& op) { return op.color == panel->infoBoxColor; }).empty());
        }
        const SColor magenta(0xffb400b4);
        const auto magentaBoxes = canvas.find(RecordingCanvas::BOX, [&](const Op& op) { return op.color == magenta; });
        const auto pointers = canvas.find(RecordingCanvas::QUAD, [&](const Op& op) {
            return op.texture == panel->pointerTexture && op.color == magenta;
        });
        ASSERT_EQ(pointers.size(), 1u) << c.bearing;
        EXPECT_EQ(magentaBoxes.size(), c.where == 0 ? 1u : 0u) << c.bearing;
        EXPECT_EQ(pointers[0].mirrored, c.where == -1) << c.bearing;
        if (c.where == 0) {
            EXPECT_TRUE(canvas.hasText(L"10"));
        }
    }
    // Without a leg no bearing and no information.
    context->procedureManager()->deleteAllProcedures();
    std::unique_ptr<Map3D> panel = overlayPanel("", kScreen);
    RecordingCanvas& canvas = draw(*panel);
    EXPECT_TRUE(canvas.find(RecordingCanvas::QUAD, [](const Op& op) { return op.color == SColor(0xffb400b4); }).empty());
}

TEST_F(FlightDisplayTest, TheAngleOfAttackIndexerShowsItsStepAndPointer) {
    auto& aoa = sensor->record<AngleOfAttack_Data>(ISensorData::ANGLE_OF_ATTACK);
    aoa.angle = 5.0f;
    aoa.maxAngle = 10.0f;
    std::unique_ptr<Map3D> panel = overlayPanel("", kScreen);
    RecordingCanvas& canvas = draw(*panel);
    const auto step = canvas.withTexture(RecordingCanvas::STRETCHED, panel->aoaTextures[3]);
    ASSERT_EQ(step.size(), 1u) << "5 of 10 degrees: step int(3.5)";
    const auto pointer = canvas.withTexture(RecordingCanvas::STRETCHED, panel->aoaPointerTexture);
    ASSERT_EQ(pointer.size(), 1u);
    const rect<int> I = step[0].rect;
    EXPECT_NEAR(pointer[0].rect.getCenter().Y, I.LowerRightCorner.Y - I.getHeight() / 2, 1) << "half-way up";
    EXPECT_LE(I.LowerRightCorner.X, tapes(canvas, *panel).at(0).rect.UpperLeftCorner.X) << "left of the speed tape";

    aoa.maxAngle = 0.0f;
    EXPECT_TRUE(draw(*panel).withTexture(RecordingCanvas::STRETCHED, panel->aoaPointerTexture).empty())
        << "no maximum angle: hidden";
    aoa.maxAngle = 10.0f;
    sensor->warning = ISensor::WRONG;
    EXPECT_TRUE(draw(*panel).withTexture(RecordingCanvas::STRETCHED, panel->aoaPointerTexture).empty())
        << "a wrong source: hidden";
}

TEST_F(FlightDisplayTest, TheBankScaleTurnsWithTheRollAndTheSlipMarkWithTheSideForce) {
    for (double roll : {0.0, 30.0, -45.0}) {
        setRoll(roll);
        std::unique_ptr<Map3D> panel = overlayPanel("", kScreen);
        panel->frameFacts.lateralAcceleration = roll > 0 ? 0.2f : 0.0f;
        RecordingCanvas& canvas = draw(*panel);
        const auto scale = canvas.withTexture(RecordingCanvas::QUAD, panel->bankBackgroundTexture);
        const auto pointer = canvas.withTexture(RecordingCanvas::QUAD, panel->bankArrowTexture);
        const auto slip = canvas.withTexture(RecordingCanvas::QUAD, panel->bankArrow2Texture);
        ASSERT_EQ(scale.size(), 1u);
        ASSERT_EQ(pointer.size(), 1u);
        ASSERT_EQ(slip.size(), 1u);
        const Matrix3x3& m = sensor->record<Attitude_Data>(ISensorData::ATTITUDE).matrix;
        const double indicated = CalcIndicatedRoll(mathdetail::toFloat(m.getForwardVector()), mathdetail::toFloat(m.getUpVector()));
        EXPECT_NEAR(std::fabs(indicated), std::fabs(roll), 0.01);
        EXPECT_NEAR(scale[0].rotation, indicated, 0.01) << roll;
        EXPECT_FLOAT_EQ(pointer[0].rotation, 0.0f) << "the pointer stays upright";
        EXPECT_NEAR(scale[0].size.Width, 2 * scale[0].size.Height, 1) << "twice as wide as high";
        EXPECT_EQ(pointer[0].size.Width, scale[0].size.Width / 16);
        // round(B/2 x (1 - e^(-1.732875 x 0.2))) to the right for a side force of 0.2.
        const int expected = roll > 0 ? int(std::lround(scale[0].size.Width / 2.0 * (1.0 - std::exp(-1.732875 * 0.2)))) : 0;
        EXPECT_EQ(slip[0].at.X - pointer[0].at.X, expected) << roll;
    }
}

TEST_F(FlightDisplayTest, TheTrackBarKeepsOverlayMessagesOffItUnlessTheOverlayIsSuppressed) {
    MessageOverlay* messages = context->panelEnvironment().messageOverlay();
    ASSERT_NE(messages, nullptr);
    MessageOverlay::Screen screen;
    screen.width = 1280, screen.height = 720;
    struct Case {
        const char* what;
        rect<int> at;
        bool suppressed, reported;
    } cases[] = {
        {"across the screen's middle", kScreen, false, true},
        {"while a full-screen window is open", kScreen, true, false},
        {"a panel on the left half", rect<int>(0, 0, 600, 720), false, false},
    };
    for (const Case& c : cases) {
        messages->setScreen(screen);
        messages->setSuppressed(c.suppressed);
        std::unique_ptr<Map3D> panel = overlayPanel("", c.at);
        RecordingCanvas& canvas = draw(*panel);
        const Op title = canvas.texts(L"GroundTrack/Bearing").at(0);
        const Op* bar = canvas.boxAround(panel->pfdRectTexture, {title.rect.getCenter().X, title.rect.LowerRightCorner.Y + 2});
        ASSERT_NE(bar, nullptr) << c.what;
        if (c.reported) {
            EXPECT_EQ(messages->getNonMessageTop(), bar->rect.UpperLeftCorner.Y) << c.what;
            EXPECT_EQ(messages->getNonMessageBottom(), bar->rect.LowerRightCorner.Y) << c.what;
        } else {
            EXPECT_EQ(messages->getNonMessageTop(), 720) << c.what;
            EXPECT_EQ(messages->getNonMessageBottom(), 0) << c.what;
        }
    }
    messages->setSuppressed(false);
}

TEST_F(FlightDisplayTest, TapesStayInsideSmallPanelsInEitherOrientation) {
    struct Case {
        const char* what;
        rect<int> at;
    } cases[] = {
        {"a low strip", rect<int>(100, 50, 500, 200)},
        {"a portrait column", rect<int>(0, 0, 360, 1280)},
        {"a small square", rect<int>(600, 300, 760, 460)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Map3D> panel = overlayPanel("", c.at);
        RecordingCanvas& canvas = draw(*panel);
        const int M = int(12 * 5) / 2;  // the recording skin font is 12 pixels high
        ASSERT_FALSE(canvas.texts(L"MSL (100ft)").empty());
        for (const wchar_t* title : {L"GS kts", L"MSL (100ft)", L"ft/min"}) {
            const Op t = canvas.texts(title).at(0);
            const Op* tape = canvas.boxAround(panel->pfdRectTexture, t.rect.getCenter());
            ASSERT_NE(tape, nullptr) << c.what << ": " << std::string(title, title + wcslen(title));
            const int margin = title == std::wstring(L"ft/min") ? 6 + M : M;
            EXPECT_GE(tape->rect.UpperLeftCorner.Y, c.at.UpperLeftCorner.Y + margin) << c.what;
            EXPECT_LE(tape->rect.LowerRightCorner.Y, c.at.LowerRightCorner.Y - margin) << c.what;
            EXPECT_GE(tape->rect.UpperLeftCorner.X, c.at.UpperLeftCorner.X) << c.what;
            EXPECT_LE(tape->rect.LowerRightCorner.X, c.at.LowerRightCorner.X) << c.what;
            EXPECT_GT(tape->rect.getWidth(), 0) << c.what;
        }
    }
}

TEST_F(FlightDisplayTest, MissingReadingsShowNotAvailable) {
    dropRecord(ISensorData::HEADING);
    dropRecord(ISensorData::EXTENDED_HEADING);
    std::unique_ptr<Map3D> panel = overlayPanel("renderTrueMagHeading = 1\nrenderTrueAirspeed = 1\n", kScreen);
    RecordingCanvas& canvas = draw(*panel);
    EXPECT_TRUE(canvas.hasText(L"Mag. Heading:"));
    EXPECT_GE(canvas.texts(L"n/A").size(), 3u) << "the heading, the track and the true airspeed";
    EXPECT_TRUE(canvas.find(RecordingCanvas::LINE, [&](const Op& op) {
                          return op.at.X == op.to.X && op.at.Y < op.to.Y && op.thickness == int(720 * 0.025) &&
                                 op.at.Y > 600;
                      }).empty())
        << "no track ticks without a track";
}

// Every number and read-out reads whole: the read-outs below the tapes stay
// inside the panel (on a low panel the tapes give up the room), a tape's
// numbers stay inside it and clear of its title and value box, the altimeter
// setting stands below the terrain box, and the vertical-speed scale's
// numbers keep clear of the value box standing on them.
TEST_F(FlightDisplayTest, NumbersAndReadOutsStayWholeAndApart) {
    auto& vs = sensor->record<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED);
    vs.value = -1000.0 * 0.3048 / 60.0;
    vs.timeStamp = 5000;
    context->sensorManager()->Update();
    struct Case {
        const char* what;
        rect<int> at;
        double airspeed, clearanceFeet;
    } cases[] = {
        {"a full screen", kScreen, 100.0, 2000.0},
        {"a panel 360 px high", rect<int>(0, 0, 1280, 360), 100.0, 2000.0},
        {"a portrait column", rect<int>(0, 0, 720, 1280), 103.0, 2000.0},
        {"a tick under the value box", kScreen, 110.0, 100.0},
    };
    for (const Case& c : cases) {
        setAirspeed(c.airspeed);
        setGroundSpeed(95.0);
        std::unique_ptr<Map3D> panel = overlayPanel("renderTrueAirspeed = 1\n", c.at);
        panel->frameFacts.terrainReferenceHeight = 1000.0 - c.clearanceFeet * 0.3048;
        RecordingCanvas& canvas = draw(*panel);
        for (const wchar_t* label : {L"GS kts", L"TAS kts"}) {
            ASSERT_TRUE(canvas.hasText(label)) << c.what;
            const Op* box = canvas.boxAround(panel->pfdRectTexture, canvas.texts(label)[0].rect.getCenter());
            ASSERT_NE(box, nullptr) << c.what;
            EXPECT_LE(box->rect.LowerRightCorner.Y, c.at.LowerRightCorner.Y) << c.what << ": a read-out falls off";
        }
        // The value boxes, and the terrain box on the tape or off it.
        std::vector<Op> valueBoxes = canvas.withPane(panel->pfdLabelTexture);
        for (const Op& box : canvas.withPane(panel->pfdLabel2Texture)) valueBoxes.push_back(box);
        for (const wchar_t* title : {L"IAS kts", L"MSL (100ft)"}) {
            const Op t = canvas.texts(title).at(0);
            const rect<int> tape = canvas.boxAround(panel->pfdRectTexture, t.rect.getCenter())->rect;
            for (const Op& number : canvas.find(RecordingCanvas::SKIN_TEXT, [&](const Op& op) {
                     return op.clipped && op.clip == tape;
                 })) {
                const std::string n(number.text.begin(), number.text.end());
                EXPECT_GE(number.rect.UpperLeftCorner.Y, tape.UpperLeftCorner.Y) << c.what << ": " << n << " cut at the top";
                EXPECT_LE(number.rect.LowerRightCorner.Y, tape.LowerRightCorner.Y) << c.what << ": " << n << " cut at the bottom";
                EXPECT_FALSE(number.rect.isRectCollided(t.rect)) << c.what << ": " << n << " under the title";
                for (const Op& box : valueBoxes)
                    EXPECT_FALSE(box.rect.isRectCollided(number.rect)) << c.what << ": " << n << " under a value box";
            }
        }
        const std::wstring settingText = context->sensorManager()->getAltimeterSetting();
        ASSERT_TRUE(canvas.hasText(settingText)) << c.what;
        const Op setting = *canvas.boxAround(panel->pfdRectTexture, canvas.texts(settingText)[0].rect.getCenter());
        for (const Op& box : canvas.withPane(panel->pfdLabel2Texture))
            EXPECT_FALSE(box.rect.isRectCollided(setting.rect)) << c.what << ": the terrain box over the setting";
        EXPECT_FALSE(canvas.hasText(L"-1 ")) << c.what << ": the -1000 label under the value box at -1000 ft/min";
        EXPECT_TRUE(canvas.hasText(L"1 ")) << c.what;
    }
}
