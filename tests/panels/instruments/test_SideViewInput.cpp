// The vertical profile's input on a null device: each button's effect, the
// tap that shows the buttons, dragging along the profile ("gotoPos" and its
// texts), dragging a knob with its snapping in feet and metres, the knob of
// a replaced profile, the pinch through the project's touch events, and
// which events the panel consumes.
#include <gtest/gtest.h>

#include <IGUIButton.h>
#include <IGUIEnvironment.h>

#include <cmath>

#include "SideViewTestSupport.h"
#include "gui/draw/EngineCompat.h"
#include "util/units.h"

namespace {

using irr::core::rect;

float flat500(unsigned) { return 500.0f; }

irr::SEvent touchAt(int id, int x, int y, TouchInputEvent kind) {
    TouchInput t;
    t.id = id;
    t.X = x;
    t.Y = y;
    t.Event = kind;
    return makeTouchEvent(t);
}

// A 128-point profile over flat 500 m terrain, the aircraft at 1000 m: the
// scale runs from 500 m at the bottom (y 720) to 1500 m at the top (y 400),
// 3.125 m per pixel; point i lies at x = 10 i.
class SideViewInputTest : public SideViewTest {
protected:
    void SetUp() override {
        SideViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setValue(ISensorData::ALTITUDE, 1000.0);
        setPosition(11.5, 47.25);
        profile = giveProfile(128, flat500);
        frame();
        ASSERT_DOUBLE_EQ(panel->getTopAltitude(), 1500.0);
    }
    // A knob at point 64 (x 640) at 1000 m (y 560) for a procedure of the plan.
    KnobProcedure* addKnob(PointCall* to) {
        auto* procedure = new KnobProcedure;
        procedure->setLocationAltitude(1000.0);
        plan->addProcedure(procedure);
        to->altitudeMarks.push_back({64, procedure, 1000.0});
        return procedure;
    }
    bool press(int x, int y) { return panel->processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, x, y)); }
    bool drag(int x, int y) {
        return panel->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, x, y, irr::EMBSM_LEFT));
    }
    bool release(int x, int y) { return panel->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, x, y)); }
    std::unordered_map<std::string, std::string> pointAt(unsigned i) const {
        return SideViewPanel::gotoPosParameters(profile->points[i]);
    }
    int tap() const { return context->getRecommendedButtonHeight(); }

    PointCall* profile = nullptr;
};

TEST(SideViewGotoPos, TheTextsAreTheStreamsDefaultDegrees) {
    const struct {
        double lat, lon;
        const char* latText;
        const char* lonText;
    } cases[] = {{48.13721, 11.57554, "48.1372", "11.5755"},
                 {11.5, 7.0, "11.5", "7"},
                 {-33.0, -151.2093456, "-33", "-151.209"},
                 {0.0000123456, 179.9999999, "1.23456e-05", "180"}};
    for (const auto& c : cases) {
        const auto p = SideViewPanel::gotoPosParameters(ChartPosition{c.lon, c.lat});
        EXPECT_EQ(p.size(), 2u);
        EXPECT_EQ(p.at("latitude"), c.latText);
        EXPECT_EQ(p.at("longitude"), c.lonText);
    }
}

TEST(SideViewSnap, KnobAltitudesSnapInThePilotsUnit) {
    const struct {
        double metres;
        int unit;
        double floor;
        double expected;
    } cases[] = {
        {1180.0, units::FOOT, 0.0, 3750 * 0.3048},  // 3871 ft
        {1180.0, units::METRE, 0.0, 1200.0},
        {1149.0, units::METRE, 0.0, 1100.0},
        {1150.0, units::METRE, 0.0, 1200.0},        // halves away from zero
        {1180.0, units::KILOMETRE, 0.0, 1180.0},    // unsnapped
        {480.0, units::FOOT, 480.0, 1750 * 0.3048}, // 1575 ft would snap to 1500 ft, below the floor
        {480.0, units::METRE, 470.0, 500.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SideViewPanel::snapKnobAltitude(c.metres, c.unit, c.floor), c.expected, 1e-9)
            << c.metres << " unit " << c.unit;
}

TEST_F(SideViewInputTest, EachButtonActsAndSendsTheMapToTheAircraft) {
    PanelManager* shell = context->panelManager();
    ASSERT_NE(shell, nullptr);
    const auto here = SideViewPanel::gotoPosParameters(ChartPosition{11.5, 47.25});
    const struct {
        SideViewPanel::Button button;
        double top; // after the click, from 3000 m
        const wchar_t* text;
        bool recordsTime;
    } cases[] = {
        {SideViewPanel::ZOOM_IN, 2000.0, L"+", true},     {SideViewPanel::ZOOM_OUT, 4500.0, L"-", true},
        {SideViewPanel::CENTRE, 0.0, L"Center", true},    {SideViewPanel::EXPAND, 3000.0, L"<-", true},
        {SideViewPanel::FULL_SCREEN, 3000.0, L"-> <-", false}, {SideViewPanel::MODE, 3000.0, L"VS", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        press(300, 500);
        release(300, 500); // shows the buttons
        ASSERT_TRUE(panel->areButtonsShown());
        panel->setTopAltitude(3000.0);
        recording->events.clear();
        millis += 2000;
        EXPECT_FALSE(panel->processEvent(buttonClickEvent(panel->getButton(c.button))));
        EXPECT_DOUBLE_EQ(panel->getTopAltitude(), c.top);
        EXPECT_EQ(std::wstring(panel->getButton(c.button)->getText()), c.text);
        ASSERT_EQ(recording->events.size(), 1u);
        EXPECT_EQ(recording->events[0].first, "gotoPos");
        EXPECT_EQ(recording->events[0].second, here);
        millis += 1500;
        frame();
        EXPECT_EQ(panel->areButtonsShown(), c.recordsTime);
    }
    EXPECT_TRUE(panel->isExpanded());
    EXPECT_EQ(shell->getFullScreenPanel(), panel.get());
    EXPECT_TRUE(plan->getForceNoFPLPC());
    // "Center": the frame after it fitted the scale anew.
    // The second clicks undo the toggles.
    panel->processEvent(buttonClickEvent(panel->getButton(SideViewPanel::EXPAND)));
    panel->processEvent(buttonClickEvent(panel->getButton(SideViewPanel::FULL_SCREEN)));
    panel->processEvent(buttonClickEvent(panel->getButton(SideViewPanel::MODE)));
    EXPECT_FALSE(panel->isExpanded());
    EXPECT_EQ(std::wstring(panel->getButton(SideViewPanel::EXPAND)->getText()), L"->");
    EXPECT_EQ(shell->getFullScreenPanel(), nullptr);
    EXPECT_EQ(std::wstring(panel->getButton(SideViewPanel::FULL_SCREEN)->getText()), L"<-->");
    EXPECT_FALSE(plan->getForceNoFPLPC());
    EXPECT_EQ(std::wstring(panel->getButton(SideViewPanel::MODE)->getText()), L"FPL");

    // Without a position record the buttons act but send nothing.
    sensor->records.erase(ISensorData::POSITION);
    recording->events.clear();
    panel->processEvent(buttonClickEvent(panel->getButton(SideViewPanel::ZOOM_IN)));
    EXPECT_TRUE(recording->events.empty());
}

TEST_F(SideViewInputTest, CentreFitsTheScaleOnTheNextFrame) {
    panel->setTopAltitude(9000.0);
    panel->processEvent(buttonClickEvent(panel->getButton(SideViewPanel::CENTRE)));
    frame();
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 1500.0);
}

TEST_F(SideViewInputTest, ATapShowsTheButtonsAndADragMovesTheMap) {
    const struct {
        const char* what;
        int pressX, releaseX;
        bool shown;
    } cases[] = {{"tap", 300, 300, true}, {"just short of the tap distance", 300, 300 + tap() - 1, true},
                 {"the tap distance apart", 300, 300 + tap(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panel->OnPageChange();
        recording->events.clear();
        press(c.pressX, 500);
        drag(c.releaseX, 500);
        release(c.releaseX, 500);
        EXPECT_EQ(panel->areButtonsShown(), c.shown);
        // Every drag step and the release send the point under the pointer.
        ASSERT_EQ(recording->events.size(), 2u);
        EXPECT_EQ(recording->events[1].second, pointAt(c.releaseX / 10));
        EXPECT_TRUE(recording->onShownPageOnly[1]);
    }
    // Outside the area, or moving without the button held, nothing is sent.
    recording->events.clear();
    drag(300, 300);
    panel->processEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, 300, 500, 0));
    EXPECT_TRUE(recording->events.empty());
    // emitSetPosition: the last column is the last point, the right border is beyond it.
    panel->emitSetPosition(1279, 500);
    panel->emitSetPosition(1280, 500);
    panel->emitSetPosition(0, 400);
    ASSERT_EQ(recording->events.size(), 2u);
    EXPECT_EQ(recording->events[0].second, pointAt(127));
    EXPECT_EQ(recording->events[1].second, pointAt(0));
}

TEST_F(SideViewInputTest, AKnobDragSnapsAndTheReleaseChangesThePlan) {
    const struct {
        int unit;
        int y;
        double snapped;
    } cases[] = {{units::FOOT, 503, 3750 * 0.3048}, // the pointer at 1178 m (3865 ft)
                 {units::METRE, 503, 1200.0},
                 {units::METRE, 800, 500.0},        // never below the terrain
                 {units::FOOT, 719, 1750 * 0.3048}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        setUnit(units::ALTITUDE, c.unit);
        profile = giveProfile(128, flat500);
        KnobProcedure* procedure = addKnob(profile);
        frame();
        recording->events.clear();
        EXPECT_FALSE(press(640, 560));
        ASSERT_NE(panel->getGrabbedKnob(), nullptr);
        drag(645, c.y);
        EXPECT_NEAR(panel->getGrabbedKnob()->altitude, c.snapped, 1e-9);
        EXPECT_DOUBLE_EQ(procedure->getLocationAltitude(), 1000.0); // not before the release
        release(645, c.y);
        EXPECT_NEAR(procedure->getLocationAltitude(), c.snapped, 1e-9);
        EXPECT_EQ(panel->getGrabbedKnob(), nullptr);
        EXPECT_TRUE(recording->events.empty()); // a knob drag does not move the map
        plan->deleteAllProcedures();
    }
}

TEST_F(SideViewInputTest, SidewaysTheKnobTurnsAutomaticAndACloseReleaseChangesNothing) {
    setUnit(units::ALTITUDE, units::METRE);
    KnobProcedure* procedure = addKnob(profile);
    press(640, 560);
    drag(640 + 2 * panel->getKnobSize(), 560); // within twice the knob size: still held
    ASSERT_NE(panel->getGrabbedKnob(), nullptr);
    drag(640 + 2 * panel->getKnobSize() + 1, 560);
    EXPECT_EQ(panel->getGrabbedKnob(), nullptr);
    EXPECT_EQ(procedure->getLocationAltitude(), SideViewPanel::kAutomatic);
    EXPECT_EQ(profile->altitudeMarks.back().altitude, SideViewPanel::kAutomatic);

    // The automatic knob sits on the planned altitude of its point (here none: 0 m, below the view).
    profile = giveProfile(128, flat500, true, 10000.0, [](unsigned) { return 1000.0f; });
    procedure = addKnob(profile);
    frame();
    press(640, 560);
    drag(641, 561); // 998.4 m snaps back to 1000 m
    EXPECT_FALSE(release(641, 561));
    EXPECT_DOUBLE_EQ(procedure->getLocationAltitude(), 1000.0);
    EXPECT_EQ(procedure->recalculations, 0);
    EXPECT_TRUE(panel->areButtonsShown()); // the release went on as a tap
}

TEST_F(SideViewInputTest, AKnobOfAReplacedProfileIsNeverWritten) {
    addKnob(profile);
    press(640, 560);
    ASSERT_NE(panel->getGrabbedKnob(), nullptr);
    PointCall* old = profile;
    for (bool drawnBetween : {false, true}) {
        SCOPED_TRACE(drawnBetween);
        giveProfile(128, flat500); // old stays alive as the one before (at first)
        if (drawnBetween) frame();
        recording->events.clear();
        drag(650, 450);
        release(650, 450);
        if (old == plan->getPointCallBeforeLast()) EXPECT_DOUBLE_EQ(old->altitudeMarks.back().altitude, 1000.0);
        // The moves and the release steered the map instead.
        EXPECT_EQ(recording->events.size(), 2u);
        press(640, 560); // nothing to grab on the new profile
        EXPECT_EQ(panel->getGrabbedKnob(), nullptr);
    }
}

TEST_F(SideViewInputTest, APinchZoomsTheScaleAndIgnoresAZeroBase) {
    panel->setTopAltitude(3000.0);
    EXPECT_FALSE(panel->processEvent(touchAt(0, 500, 500, ETIE_PRESSED_DOWN)));
    EXPECT_FALSE(panel->processEvent(touchAt(1, 600, 500, ETIE_PRESSED_DOWN))); // 100 px apart
    panel->processEvent(touchAt(1, 700, 500, ETIE_MOVED));
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 1500.0); // spread to 200 px: halved
    panel->processEvent(touchAt(1, 550, 500, ETIE_MOVED));
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 6000.0); // closed to 50 px: doubled
    // While pinching, a mouse press grabs no knob and a drag does not move the map.
    addKnob(profile);
    recording->events.clear();
    press(640, 5 * 560 / 5);
    EXPECT_EQ(panel->getGrabbedKnob(), nullptr);
    drag(700, 600);
    EXPECT_TRUE(recording->events.empty());
    panel->processEvent(touchAt(0, 0, 0, ETIE_LEFT_UP)); // lifted outside: still lifted
    panel->processEvent(touchAt(1, 0, 0, ETIE_LEFT_UP));

    // Both fingers on one pixel: no base, the scale stays.
    panel->processEvent(touchAt(0, 500, 500, ETIE_PRESSED_DOWN));
    panel->processEvent(touchAt(1, 500, 500, ETIE_PRESSED_DOWN));
    panel->processEvent(touchAt(1, 700, 500, ETIE_MOVED));
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 6000.0);
    panel->processEvent(touchAt(1, 500, 500, ETIE_MOVED)); // back onto the other finger
    EXPECT_TRUE(std::isfinite(panel->getTopAltitude()));
    panel->processEvent(touchAt(0, 500, 500, ETIE_LEFT_UP));
    panel->processEvent(touchAt(1, 500, 500, ETIE_LEFT_UP));

    // A finger that goes down outside the area is not recorded: no pinch.
    panel->processEvent(touchAt(0, 500, 500, ETIE_PRESSED_DOWN));
    EXPECT_TRUE(panel->processEvent(touchAt(1, 500, 100, ETIE_PRESSED_DOWN)));
    panel->processEvent(touchAt(1, 500, 600, ETIE_MOVED));
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 6000.0);
}

TEST_F(SideViewInputTest, ProcessEventConsumesOnlyWhatItHandles) {
    irr::gui::IGUIButton* other = device->getGUIEnvironment()->addButton(rect<irr::s32>(0, 0, 5, 5));
    irr::SEvent otherGui = buttonClickEvent(other);
    otherGui.GUIEvent.EventType = irr::gui::EGET_ELEMENT_HOVERED;
    const struct {
        const char* what;
        irr::SEvent event;
        bool passedOn;
    } cases[] = {
        {"a key", keyDownEvent(irr::KEY_KEY_A), true},
        {"a click of another element", buttonClickEvent(other), true},
        {"another GUI event of a button", [&] {
             irr::SEvent e = buttonClickEvent(panel->getButton(SideViewPanel::ZOOM_IN));
             e.GUIEvent.EventType = irr::gui::EGET_ELEMENT_HOVERED;
             return e;
         }(), true},
        {"a press inside", mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 500), false},
        {"a press outside", mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 300), true},
        {"a press on the area's border", mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 0, 500), true},
        {"a wheel inside", mouse(irr::EMIE_MOUSE_WHEEL, 300, 500), false},
        {"a touch inside", touchAt(0, 300, 500, ETIE_LEFT_UP), false},
        {"a touch outside", touchAt(0, 300, 300, ETIE_LEFT_UP), true},
        {"a third finger", touchAt(2, 300, 500, ETIE_PRESSED_DOWN), true},
    };
    for (const auto& c : cases) EXPECT_EQ(panel->processEvent(c.event), c.passedOn) << c.what;
    // While a GUI element has the focus every pointer event passes on untouched.
    device->getGUIEnvironment()->setFocus(other);
    EXPECT_TRUE(panel->processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 500)));
    EXPECT_TRUE(panel->processEvent(touchAt(0, 300, 500, ETIE_PRESSED_DOWN)));
    device->getGUIEnvironment()->setFocus(nullptr);
    other->remove();
}

} // namespace

// Every caption fits its button, also in a narrow profile where a tenth of the
// panel is narrower than "Center" (a half-width profile cut it to "Cente").
TEST_F(SideViewInputTest, EveryCaptionFitsItsButtonInAWideAndANarrowProfile) {
    irr::gui::IGUIFont* font = context->getIrrlichtDevice()->getGUIEnvironment()->getSkin()->getFont(irr::gui::EGDF_BUTTON);
    ASSERT_NE(font, nullptr);
    for (const irr::core::rect<irr::s32>& rect : {irr::core::rect<irr::s32>(0, 400, 1280, 720),
                                                 irr::core::rect<irr::s32>(640, 540, 1000, 720)}) {
        SCOPED_TRACE(rect.getWidth());
        target = rect;
        frame();
        press(rect.UpperLeftCorner.X + 20, rect.UpperLeftCorner.Y + 20);
        release(rect.UpperLeftCorner.X + 20, rect.UpperLeftCorner.Y + 20);  // shows the buttons
        frame();
        ASSERT_TRUE(panel->areButtonsShown());
        for (int b = 0; b < SideViewPanel::BUTTON_COUNT; ++b) {
            const irr::gui::IGUIButton* button = panel->getButton(static_cast<SideViewPanel::Button>(b));
            const irr::core::rect<irr::s32> box = button->getAbsolutePosition();
            EXPECT_LE(static_cast<irr::s32>(font->getDimension(button->getText()).Width), box.getWidth())
                << b;
            EXPECT_TRUE(rect.isRectCollided(box) && box.LowerRightCorner.X <= rect.LowerRightCorner.X) << b;
        }
    }
    // A caption that grows after the buttons were sized widens them at the next frame.
    target = irr::core::rect<irr::s32>(0, 400, 1280, 720);
    frame();
    irr::gui::IGUIButton* centre = panel->getButton(SideViewPanel::CENTRE);
    const irr::s32 before = centre->getAbsolutePosition().getWidth();
    centre->setText(L"Centre the view");
    frame();
    EXPECT_LE(static_cast<irr::s32>(font->getDimension(centre->getText()).Width),
              centre->getAbsolutePosition().getWidth());
    EXPECT_GT(centre->getAbsolutePosition().getWidth(), before);
}
