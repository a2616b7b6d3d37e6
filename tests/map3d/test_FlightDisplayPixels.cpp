// The flight display overlay drawn by OpenGL (under Xvfb) with fixed sensor
// values, in a landscape and a portrait frame: the value boxes of the tapes,
// the green V-band, the red terrain box at low clearance and the bank scale
// turned by the roll are probed in the picture. The places probed come from
// the draws themselves, which a canvas between the overlay and the screen
// notes on their way. Set QUARVEN_TEST_FRAMES to a folder to keep the frames.
#include "FlightDisplayFixture.h"

#include "map3d/FlightDisplay.h"
#include "sensors/AngleOfAttack_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/TurnRate_Data.h"

#include <cmath>
#include <cstdlib>

using irr::core::rect;
using irr::video::SColor;

namespace {

// The default canvas, noting the boxes and quads it draws.
class NotingCanvas : public FlightDisplayCanvas {
public:
    using FlightDisplayCanvas::FlightDisplayCanvas;
    struct Box {
        ButtonTexture* pane;
        rect<int> box;
        SColor tint;
    };
    struct Quad {
        irr::video::ITexture* texture;
        irr::core::vector2d<int> at;
        irr::core::dimension2d<int> size;
        float rotation;
    };
    void drawBox(ButtonTexture* pane, const rect<int>& box, const rect<int>* clip, SColor tint) override {
        boxes.push_back({pane, box, tint});
        FlightDisplayCanvas::drawBox(pane, box, clip, tint);
    }
    void draw(irr::video::ITexture* texture, irr::core::vector2d<int> position, irr::core::dimension2d<int> size,
              float rotation, irr::core::vector2d<float> pivot) override {
        quads.push_back({texture, position, size, rotation});
        FlightDisplayCanvas::draw(texture, position, size, rotation, pivot);
    }
    void drawStretched(irr::video::ITexture* texture, const rect<int>& dest, const rect<int>* clip) override {
        stretched.push_back({texture, dest});
        FlightDisplayCanvas::drawStretched(texture, dest, clip);
    }
    void drawFontText(const std::wstring& text, const rect<int>& box, SColor color, bool hcenter, bool vcenter,
                      const rect<int>* clip) override {
        texts.push_back({text, box, clip ? *clip : rect<int>(0, 0, 1 << 16, 1 << 16), fontTextSize(text)});
        FlightDisplayCanvas::drawFontText(text, box, color, hcenter, vcenter, clip);
    }
    struct Text {
        std::wstring text;
        rect<int> box, clip;
        irr::core::dimension2d<int> size;  // measured at the scale it is drawn in
    };
    const Text* text(const std::wstring& t) const {
        for (const Text& x : texts)
            if (x.text == t) return &x;
        return nullptr;
    }
    std::vector<Text> texts;
    const Box* find(ButtonTexture* pane, SColor tint, int nth = 0) const {
        for (const Box& b : boxes)
            if (b.pane == pane && b.tint == tint && nth-- == 0) return &b;
        return nullptr;
    }
    std::vector<Box> boxes;
    std::vector<Quad> quads;
    std::vector<std::pair<irr::video::ITexture*, rect<int>>> stretched;
};

const SColor kSky(255, 40, 90, 160);

bool nearBlack(SColor c) { return c.getRed() < 40 && c.getGreen() < 40 && c.getBlue() < 40; }
bool green(SColor c) { return c.getGreen() > 200 && c.getRed() < 80 && c.getBlue() < 80; }
bool red(SColor c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60; }
bool bright(SColor c) { return c.getRed() > 180 && c.getGreen() > 180 && c.getBlue() > 180; }

} // namespace

template <irr::u32 Width, irr::u32 Height>
class FlightDisplayPixelTestOf : public FlightDisplayTestOn<GLDeviceTest> {
protected:
    FlightDisplayPixelTestOf() { frameWidth = Width, frameHeight = Height; }

    // A panel over the whole frame in level flight at 100 kt, 1000 m, on a leg.
    std::unique_ptr<Map3D> flying(const std::string& keys = "") {
        setAirspeed(100.0);
        setGroundSpeed(92.0);
        sensor->record<Heading_Data>(ISensorData::HEADING).value = 90.0;
        sensor->record<TurnRate_Data>(ISensorData::TURN_RATE).value = 1.5;
        auto& aoa = sensor->record<AngleOfAttack_Data>(ISensorData::ANGLE_OF_ATTACK);
        aoa.angle = 4.0f, aoa.maxAngle = 10.0f;
        host->vSpeeds = Map3DHost::VSpeeds{50, 60, 90, 110, 150, 85};
        flyLeg(100.0, 12.3, 3900);
        std::unique_ptr<Map3D> panel = overlayPanel(keys, rect<int>(0, 0, int(Width), int(Height)));
        panel->turnRateWindowStart = -1e9, panel->turnRateSum = 1.5, panel->turnRateCount = 1;
        canvas = new NotingCanvas(&context->panelEnvironment());
        panel->flightDisplayCanvas.reset(canvas);
        return panel;
    }
    void drawOverlay(Map3D& panel, bool withScene) {
        canvas->boxes.clear(), canvas->quads.clear(), canvas->stretched.clear(), canvas->texts.clear();
        renderFrame([&] {
            if (withScene) panel.render(rect<int>(0, 0, int(Width), int(Height)));
            panel.renderFlightDisplay();
        }, kSky);
    }
    void keep(const char* name) {
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name);
    }
    // The value boxes (speed, altitude, vertical speed, track) are black: probed beside their texts.
    void expectValueBoxes(Map3D& panel) {
        const NotingCanvas::Box* speed = canvas->find(panel.pfdLabelTexture, panel.valueBoxColor, 0);
        const NotingCanvas::Box* altitude = canvas->find(panel.pfdLabelTexture, panel.valueBoxColor, 1);
        const NotingCanvas::Box* vertical = canvas->find(panel.pfdLabelTexture, panel.valueBoxColor, 2);
        const NotingCanvas::Box* track = canvas->find(panel.pfdLabel2Texture, panel.valueBoxColor, 1);
        for (const NotingCanvas::Box* b : {speed, altitude, vertical, track}) {
            ASSERT_NE(b, nullptr);
            const rect<int>& r = b->box;
            const int y = r.getCenter().Y, x = r.UpperLeftCorner.X + std::max(2, r.getWidth() / 12);
            EXPECT_TRUE(nearBlack(pixel(x, y)))
                << "value box at (" << x << ", " << y << ") is " << std::hex << pixel(x, y).color;
        }
    }
    // Each title's letters (centred in its strip at the size the font gives
    // them) stand whole inside its strip, its clip and the frame, and no
    // white tick runs through them.
    void expectTitlesWholeAndClear(std::initializer_list<const wchar_t*> titles = {L"IAS kts", L"MSL (100ft)", L"ft/min",
                                                                                   L"GroundTrack/Bearing", L"GS kts",
                                                                                   L"TAS kts"}) {
        for (const wchar_t* title : titles) {
            const std::string name(title, title + wcslen(title));
            const NotingCanvas::Text* t = canvas->text(title);
            ASSERT_NE(t, nullptr) << name;
            ASSERT_GT(t->size.Width, 0) << name;
            const irr::core::vector2d<int> centre = t->box.getCenter();
            const int left = centre.X - t->size.Width / 2, top = centre.Y - t->size.Height / 2;
            const rect<int> ink(left, top, left + t->size.Width, top + t->size.Height);
            rect<int> room = t->clip;
            room.clipAgainst(t->box);
            room.clipAgainst(rect<int>(0, 0, int(Width), int(Height)));
            EXPECT_GE(ink.UpperLeftCorner.X, room.UpperLeftCorner.X) << name << " cut on the left";
            EXPECT_LE(ink.LowerRightCorner.X, room.LowerRightCorner.X) << name << " cut on the right";
            rect<int> seen = ink;
            seen.clipAgainst(rect<int>(0, 0, int(Width), int(Height)));
            EXPECT_EQ(countPixels(seen.UpperLeftCorner.X, seen.UpperLeftCorner.Y, seen.LowerRightCorner.X,
                                  seen.LowerRightCorner.Y, bright),
                      0)
                << name << ": white pixels of a tick among its letters";
        }
    }
    NotingCanvas* canvas = nullptr;  // owned by the panel
};

using FlightDisplayPixelTest = FlightDisplayPixelTestOf<640, 360>;
using FlightDisplayPortraitPixelTest = FlightDisplayPixelTestOf<360, 640>;

TEST_F(FlightDisplayPixelTest, TheValueBoxesTheGreenBandAndALowClearanceShow) {
    std::unique_ptr<Map3D> panel = flying();
    panel->frameFacts.terrainReferenceHeight = 1000.0 - 40 * 0.3048; // 40 ft below: red, just under the value box
    drawOverlay(*panel, false);
    keep("flight-display-landscape-overlay.png");
    expectValueBoxes(*panel);

    // The green band from Vno (110 kt) down to Vs (60 kt), on the tape's right edge.
    const auto band = std::find_if(canvas->stretched.begin(), canvas->stretched.end(),
                                   [&](const auto& s) { return s.first == panel->speedBarTexture; });
    ASSERT_NE(band, canvas->stretched.end());
    const rect<int> g = band->second;
    EXPECT_TRUE(green(pixel(g.getCenter().X, g.getCenter().Y))) << std::hex << pixel(g.getCenter().X, g.getCenter().Y).color;

    // The terrain box in red, its pointer too.
    const NotingCanvas::Box* terrain = canvas->find(panel->pfdLabelTexture, flight_display::clearanceColor(40.0));
    ASSERT_NE(terrain, nullptr) << "40 ft of clearance: a red box on the tape";
    const rect<int>& t = terrain->box;
    EXPECT_TRUE(red(pixel(t.UpperLeftCorner.X + 3, t.getCenter().Y))) << std::hex << pixel(t.UpperLeftCorner.X + 3, t.getCenter().Y).color;
}

TEST_F(FlightDisplayPixelTest, TheTapeTitlesAreTallEnoughToReadOnASmallPanel) {
    std::unique_ptr<Map3D> panel = flying();
    drawOverlay(*panel, false);
    keep("flight-display-titles.png");
    // The rows of dark ink within a text's strip (widened by its own height
    // each way, inside its clip): the height the letters reach on the screen.
    auto inkHeight = [&](const rect<int>& strip, rect<int> clip) {
        clip.clipAgainst(rect<int>(0, 0, 640, 360));
        const int grow = strip.getHeight();
        int first = -1, last = -1;
        for (int y = std::max(strip.UpperLeftCorner.Y - grow, clip.UpperLeftCorner.Y);
             y < std::min(strip.LowerRightCorner.Y + grow, clip.LowerRightCorner.Y); ++y)
            for (int x = std::max(strip.UpperLeftCorner.X, clip.UpperLeftCorner.X);
                 x < std::min(strip.LowerRightCorner.X, clip.LowerRightCorner.X); ++x)
                if (nearBlack(pixel(x, y))) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    for (const wchar_t* title : {L"IAS kts", L"MSL (100ft)", L"ft/min", L"GroundTrack/Bearing", L"GS kts"}) {
        const std::string name(title, title + wcslen(title));
        const NotingCanvas::Text* t = canvas->text(title);
        ASSERT_NE(t, nullptr) << name;
        // Letters with ascenders: their ink at least half the least line height.
        EXPECT_GE(inkHeight(t->box, t->clip), FlightDisplay::kMinTitlePixels / 2)
            << name << " in " << t->box.UpperLeftCorner.X << "," << t->box.UpperLeftCorner.Y << " - "
            << t->box.LowerRightCorner.X << "," << t->box.LowerRightCorner.Y;
    }
    expectTitlesWholeAndClear();
}

// Standing up, the tapes are narrower than "MSL (100ft)" or "TAS km/h" at
// the least title height: the title goes smaller rather than cut at the
// tape's or box's edges, in each of the pilot's units.
TEST_F(FlightDisplayPortraitPixelTest, TheTapeTitlesStandWholeAndClearOfTheTicks) {
    struct Units {
        units::SpeedUnit speed;
        units::LengthUnit altitude;
        units::SpeedUnit climb;
        std::initializer_list<const wchar_t*> titles;
    } cases[] = {
        {units::KNOTS, units::FOOT, units::FEET_PER_MINUTE,
         {L"IAS kts", L"MSL (100ft)", L"ft/min", L"GroundTrack/Bearing", L"GS kts", L"TAS kts"}},
        {units::KILOMETRES_PER_HOUR, units::METRE, units::METRES_PER_SECOND,
         {L"IAS km/h", L"MSL (100m)", L"m/s", L"GS km/h", L"TAS km/h"}},
        {units::MILES_PER_HOUR, units::FOOT, units::FEET_PER_MINUTE, {L"IAS mph", L"GS mph", L"TAS mph"}},
    };
    for (const Units& u : cases) {
        setUnit(units::SPEED, u.speed);
        setUnit(units::ALTITUDE, u.altitude);
        setUnit(units::VERTICAL_SPEED, u.climb);
        std::unique_ptr<Map3D> panel = flying();
        drawOverlay(*panel, false);
        if (u.speed == units::KILOMETRES_PER_HOUR) keep("flight-display-portrait-titles.png");
        SCOPED_TRACE(testing::Message() << "speed unit " << int(u.speed));
        expectTitlesWholeAndClear(u.titles);
    }
}

TEST_F(FlightDisplayPixelTest, TheBankScaleTurnsWithTheRoll) {
    // The zero triangle stands 233 of the scale's 256 rows above its pivot.
    auto zeroMark = [&](const NotingCanvas::Quad& scale, double degrees) {
        const double d = 233.0 / 256.0 * scale.size.Height, a = degrees / 57.29577950560105;
        // Counter-clockwise on the screen for a positive rotation.
        return irr::core::vector2d<int>(int(std::lround(scale.at.X - d * std::sin(a))),
                                        int(std::lround(scale.at.Y - d * std::cos(a))));
    };
    // At 40 degrees no tick of the scale comes to stand where the zero mark stood.
    for (double roll : {0.0, 40.0, -40.0}) {
        setRoll(roll);
        std::unique_ptr<Map3D> panel = flying("renderTrackBar = 0\nrenderSpeedBar = 0\nrenderAltBar = 0\n");
        drawOverlay(*panel, false);
        if (roll > 0) keep("flight-display-bank.png");
        const auto scale = std::find_if(canvas->quads.begin(), canvas->quads.end(),
                                        [&](const auto& q) { return q.texture == panel->bankBackgroundTexture; });
        ASSERT_NE(scale, canvas->quads.end());
        const irr::core::vector2d<int> at = zeroMark(*scale, scale->rotation);
        int lit = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) lit += bright(pixel(at.X + dx, at.Y + dy)) ? 1 : 0;
        EXPECT_GT(lit, 8) << "roll " << roll << ": the zero mark at (" << at.X << ", " << at.Y << ")";
        if (roll != 0.0) {
            const irr::core::vector2d<int> upright = zeroMark(*scale, 0.0);
            EXPECT_FALSE(bright(pixel(upright.X, upright.Y))) << "roll " << roll << ": not upright any more";
            EXPECT_NEAR(std::fabs(scale->rotation), 40.0, 0.01);
            // In a right bank the horizon, and the scale with it, turns counter-clockwise.
            EXPECT_EQ(at.X < scale->at.X, roll > 0.0) << "roll " << roll;
        }
    }
}

TEST_F(FlightDisplayPixelTest, TheWholeOverlayOverTheView) {
    std::unique_ptr<Map3D> panel = flying("useSkyBox = 1\nrenderTrueMagHeading = 1\n");
    drawOverlay(*panel, true);
    keep("flight-display-landscape.png");
    expectValueBoxes(*panel);
    // The leg's distance and time read light on the information box's dark middle.
    const NotingCanvas::Box* info = canvas->find(panel->pfdLabel2Texture, panel->infoBoxColor);
    ASSERT_NE(info, nullptr);
    const rect<int>& b = info->box;
    const int light = countPixels(b.UpperLeftCorner.X + 2, b.UpperLeftCorner.Y + 2, b.LowerRightCorner.X - 2,
                                  b.LowerRightCorner.Y - 2, [](SColor c) { return c.getLuminance() > 120.0f; });
    EXPECT_GT(light, b.getArea() / 20) << "the text \"12NM 01:05h\" in " << b.getWidth() << " x " << b.getHeight();
}

TEST_F(FlightDisplayPortraitPixelTest, TheWholeOverlayOverTheViewStandingUp) {
    std::unique_ptr<Map3D> panel = flying("useSkyBox = 1\nrenderTrueMagHeading = 1\n");
    drawOverlay(*panel, true);
    keep("flight-display-portrait.png");
    expectValueBoxes(*panel);
    // Both tapes inside the frame.
    for (const NotingCanvas::Box& b : canvas->boxes)
        if (b.pane == panel->pfdRectTexture) {
            EXPECT_GE(b.box.UpperLeftCorner.X, 0);
            EXPECT_LE(b.box.LowerRightCorner.X, 360);
        }
}
