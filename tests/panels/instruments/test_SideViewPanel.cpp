// The vertical profile view on a null device with hand-built profiles: which
// profile is drawn while the newest one's airspaces are filled, the altitude
// scale's fit and bounds, the airspace edges, the button grid and its timeout.
#include <gtest/gtest.h>

#include <IGUIButton.h>

#include <cmath>

#include "SideViewTestSupport.h"
#include "chart/elements/AirspaceElement.h"
#include "chart/view/SharedViewState.h"
#include "util/airData.h"

namespace {

using irr::core::rect;

float flat500(unsigned) { return 500.0f; }

TEST_F(SideViewTest, TheNewestProfileIsShownOnlyOnceItsAirspacesAreFilled) {
    frame();
    EXPECT_EQ(panel->getDrawnProfile(), nullptr); // only the gradient and "SideView"
    EXPECT_FALSE(panel->getButton(SideViewPanel::ZOOM_IN)->isVisible());

    PointCall* a = giveProfile(64, flat500);
    frame();
    EXPECT_EQ(panel->getDrawnProfile(), a);

    PointCall* b = giveProfile(64, flat500, false);
    ASSERT_EQ(plan->getPointCallBeforeLast(), a);
    frame(); // the fill is requested; the complete profile stays
    EXPECT_EQ(panel->getDrawnProfile(), a);
    EXPECT_TRUE(panel->isFillRequested());
    EXPECT_FALSE(b->isFilled());
    frame(); // it starts a frame later and, with no airspaces to look at, ends within the slice
    EXPECT_EQ(panel->getDrawnProfile(), a);
    EXPECT_TRUE(b->isFillingFinished());
    EXPECT_FALSE(panel->isFillRequested() || panel->isFillRunning());
    frame();
    EXPECT_EQ(panel->getDrawnProfile(), b);
}

TEST_F(SideViewTest, ANewProfileWhileAFillRunsTakesOverTheRequest) {
    giveProfile(64, flat500);
    PointCall* b = giveProfile(64, flat500, false);
    frame();
    ASSERT_TRUE(panel->isFillRequested());
    // A newer one arrives before b's fill started: the request moves to it,
    // and b (now the one before) is drawn while c waits.
    PointCall* c = giveProfile(64, flat500, false);
    frame();
    EXPECT_EQ(panel->getDrawnProfile(), b);
    EXPECT_TRUE(panel->isFillRequested());
    EXPECT_FALSE(c->isFilled());
    frame();
    EXPECT_TRUE(c->isFillingFinished());
    EXPECT_FALSE(b->isFilled());
    frame();
    EXPECT_EQ(panel->getDrawnProfile(), c);
}

TEST_F(SideViewTest, WithoutAPreviousProfileTheIncompleteOneIsDrawn) {
    PointCall* only = giveProfile(64, flat500, false);
    frame();
    EXPECT_EQ(panel->getDrawnProfile(), only);
}

TEST_F(SideViewTest, TheTopAltitudeFitsTerrainAndAircraftAndStaysInBounds) {
    setValue(ISensorData::ALTITUDE, 1000.0);
    giveProfile(101, [](unsigned i) { return 100.0f + 8.0f * i; }); // 100 m to 900 m
    panel->OnProcedureChanged();
    frame();
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 1500.0); // max(1300, 1500, 900 + 400)
    EXPECT_DOUBLE_EQ(panel->getAltitudeRange(), 1400.0);

    panel->setTopAltitude(130000.0);
    frame();
    EXPECT_NEAR(panel->getTopAltitude(), 86666.67, 0.01);

    giveProfile(8, [](unsigned) { return 40.0f; });
    panel->setTopAltitude(50.0);
    frame();
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 75.0);
    frame();
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 75.0);

    // Whatever a pinch or a sensor left, the scale is finite and above the terrain.
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY), 40.0, -5000.0}) {
        panel->setTopAltitude(bad);
        frame();
        EXPECT_TRUE(std::isfinite(panel->getTopAltitude())) << bad;
        EXPECT_GT(panel->getTopAltitude(), 40.0) << bad;
    }
}

TEST_F(SideViewTest, AFitDuringAPendingPlanProfileIsDoneAgainForTheNewProfile) {
    setValue(ISensorData::ALTITUDE, 1000.0);
    giveProfile(64, [](unsigned) { return 0.0f; }); // the track's profile over unknown (sea-level) ground
    auto* leg = new KnobProcedure;
    plan->addProcedure(leg);
    plan->calculateCourseList(true, false); // a plan: its profile is asked for, the old one moves back
    ASSERT_EQ(plan->getLastPointCall(), nullptr);
    panel->OnProcedureChanged();
    frame();
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 1500.0);
    // The plan's profile crosses a 2800 m ridge: the scale fits it too.
    giveProfile(64, [](unsigned i) { return i < 32 ? 600.0f : 2800.0f; });
    frame();
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 2800.0 + 0.5 * 2200.0);
    // Later profiles keep the pilot's zoom.
    panel->setTopAltitude(3000.0);
    giveProfile(64, [](unsigned i) { return i < 32 ? 600.0f : 2800.0f; });
    frame();
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 3000.0);
}

// The other way round: the track's profile over high ridges is still drawn
// while the plan's profile along the valley is pending. The fit made against
// the ridges must not stay once the valley's profile shows, or its ground and
// the planned altitudes sit squeezed at the foot of the view.
TEST_F(SideViewTest, AFitAgainstTheOldHighProfileIsNotKeptForALowPlanProfile) {
    setValue(ISensorData::ALTITUDE, 900.0);
    giveProfile(64, [](unsigned i) { return i < 32 ? 600.0f : 2800.0f; });
    auto* leg = new KnobProcedure;
    plan->addProcedure(leg);
    plan->calculateCourseList(true, false);
    panel->OnProcedureChanged();
    frame();
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 2800.0 + 0.5 * 2200.0); // fitted to the ridges still shown
    giveProfile(64, [](unsigned i) { return 580.0f + i; }); // 580 m to 643 m
    frame();
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 1350.0); // max(900 + 300, 1.5 x 900, 643 + 31.5)
    // A page change fits again but keeps a zoom the terrain allows.
    panel->setTopAltitude(2000.0);
    panel->OnPageChange();
    frame();
    EXPECT_DOUBLE_EQ(panel->getTopAltitude(), 2000.0);
}

TEST_F(SideViewTest, AProfileWithoutTerrainDataKeepsAScaleAndDropsAbsurdAltitudes) {
    setValue(ISensorData::ALTITUDE, 1200.0);
    const float absurd[] = {NAN, 1e30f, -1e30f, INFINITY};
    giveProfile(16, [](unsigned) { return NAN; }, true, 10000.0,
                [&](unsigned i) { return i < 4 ? absurd[i] : 1500.0f; });
    frame();
    EXPECT_DOUBLE_EQ(panel->getScaleFloor(), 0.0);
    EXPECT_TRUE(std::isfinite(panel->getTopAltitude()));
    EXPECT_GT(panel->getAltitudeRange(), 0.0);
    // A profile of one point draws no more than the frame.
    giveProfile(1, flat500);
    frame();
    giveProfile(0, flat500);
    frame();
    EXPECT_NE(panel->getDrawnProfile(), nullptr);
}

TEST(SideViewEdges, FillSideAltitudeArray) {
    PointCall profile(nullptr, 5, 1.0, 1000.0);
    const float heights[] = {100, 200, 300, NAN, 500};
    for (int i = 0; i < 5; ++i) profile.heights[i] = heights[i];
    const double qnh = 1033.0;
    const double fl95 = convertPressureAltitude2MSL(9500 * 0.3048, qnh);
    const struct {
        const char* what;
        bool top;
        double feet;
        int reference;
        int first, end;
        std::vector<int> edge;
    } cases[] = {
        {"no top", true, 0, AirspaceElement::MSL, 0, 4, {0, 0}},
        {"no top, -999999", true, -999999, AirspaceElement::AGL, 0, 4, {0, 0}},
        {"no bottom", false, 0, AirspaceElement::MSL, 0, 4, {100, 100}},
        {"no bottom, -999999", false, -999999, AirspaceElement::FL, 0, 4, {100, 100}},
        {"1000 ft MSL", true, 1000, AirspaceElement::MSL, 0, 4, {69, 69}},
        {"an unknown reference is flat", true, 1000, 7, 0, 4, {69, 69}},
        {"FL 95", true, 9500, AirspaceElement::FL, 0, 4,
         {static_cast<int>(100 - fl95 * 0.1), static_cast<int>(100 - fl95 * 0.1)}},
        {"1000 ft AGL follows the terrain", false, 1000, AirspaceElement::AGL, 0, 2, {59, 49, 39}},
        {"one point repeats", false, 1000, AirspaceElement::AGL, 2, 2, {39, 39}},
        {"unknown terrain counts as the floor", false, 1000, AirspaceElement::AGL, 3, 4, {69, 19}},
    };
    irr::core::array<irr::s32> edge;
    for (const auto& c : cases) {
        SideViewPanel::fillSideAltitudeArray(c.top, edge, c.feet, c.reference, {1, c.first, c.end}, profile, 100, 0.0,
                                             1000.0, qnh);
        std::vector<int> got(edge.pointer(), edge.pointer() + edge.size());
        EXPECT_EQ(got, c.edge) << c.what;
    }
    // FL 95 lies where the pressure altitude converted with the sea-level pressure does, not at 9500 ft.
    EXPECT_NE(static_cast<int>(100 - fl95 * 0.1), static_cast<int>(100 - 9500 * 0.3048 * 0.1));
}

TEST_F(SideViewTest, TheButtonsFillTheRightEdgeGridInEitherShape) {
    giveProfile(64, flat500);
    // Columns counted from the right edge, rows of a quarter of the height from the top.
    const struct {
        int column, row;
    } grid[SideViewPanel::BUTTON_COUNT] = {{2, 3}, {2, 4}, {1, 4}, {1, 1}, {1, 2}, {1, 3}};  // mode, full screen, expand, +, Center, -
    irr::gui::IGUIFont* font = context->getIrrlichtDevice()->getGUIEnvironment()->getSkin()->getFont(irr::gui::EGDF_BUTTON);
    ASSERT_NE(font, nullptr);
    const struct {
        rect<irr::s32> target;
        irr::s32 width;  // of a button: a tenth of the panel, or the widest caption and its room
    } cases[] = {
        {{0, 400, 1280, 720}, 128},
        // Tall and narrow, as below the map in a portrait screen: a tenth (36 px) is too narrow for the captions.
        {{100, 50, 460, 690}, 0},
    };
    for (const auto& c : cases) {
        target = c.target;
        frame();
        irr::s32 width = c.width;
        if (width == 0) {
            for (int b = 0; b < SideViewPanel::BUTTON_COUNT; ++b)
                width = std::max(width, static_cast<irr::s32>(font->getDimension(
                                            panel->getButton(static_cast<SideViewPanel::Button>(b))->getText()).Width) + 8);
            width = std::min(width, c.target.getWidth() / 4);
            ASSERT_GT(width, c.target.getWidth() / 10);
        }
        const irr::s32 q = c.target.getHeight() / 4;
        for (int b = 0; b < SideViewPanel::BUTTON_COUNT; ++b) {
            const irr::s32 x = c.target.LowerRightCorner.X - grid[b].column * width;
            const irr::s32 y = c.target.UpperLeftCorner.Y + (grid[b].row - 1) * q;
            EXPECT_EQ(panel->getButton(static_cast<SideViewPanel::Button>(b))->getRelativePosition(),
                      rect<irr::s32>(x, y, x + width, y + q))
                << b << " in " << c.target.getWidth() << "x" << c.target.getHeight();
        }
    }
}

TEST_F(SideViewTest, ATapShowsTheButtonsForThreeSecondsAfterTheLastPress) {
    giveProfile(64, flat500);
    frame();
    EXPECT_TRUE(panel->processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 500)) == false);
    EXPECT_FALSE(panel->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 300, 500)));
    EXPECT_TRUE(panel->areButtonsShown());
    EXPECT_TRUE(panel->getButton(SideViewPanel::ZOOM_IN)->isVisible());
    EXPECT_FALSE(panel->getButton(SideViewPanel::MODE)->isVisible()); // no plan
    millis += 2000;
    panel->processEvent(buttonClickEvent(panel->getButton(SideViewPanel::ZOOM_IN)));
    millis += 3000;
    frame();
    EXPECT_TRUE(panel->areButtonsShown()); // the press renewed the time
    millis += 1;
    frame();
    EXPECT_FALSE(panel->areButtonsShown());
    EXPECT_FALSE(panel->getButton(SideViewPanel::ZOOM_IN)->isVisible());

    // A page change hides them at once.
    panel->processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 300, 500));
    panel->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 300, 500));
    ASSERT_TRUE(panel->areButtonsShown());
    panel->OnPageChange();
    EXPECT_FALSE(panel->getButton(SideViewPanel::CENTRE)->isVisible());
}

// The frame loop draws only what says it changes: a still profile asks for no
// frame, the marked point's blinking line asks for every frame while it is
// shown, and its removal for one more, which draws the profile without it.
TEST_F(SideViewTest, AMarkedPointAsksForFramesWhileItBlinksAndOneMoreWhenGone) {
    PointCall* pc = giveProfile(64, flat500);
    frame();
    frame();
    EXPECT_FALSE(panel->changesOnScreen()) << "a still profile";
    SharedViewState* view = recording->viewState();
    ASSERT_NE(view, nullptr);
    view->interestingPoint = pc->points[32];
    EXPECT_TRUE(panel->changesOnScreen()) << "the point was marked";
    for (int i = 0; i < 3; ++i) {
        millis += 36;
        frame();
        EXPECT_TRUE(panel->changesOnScreen()) << "the line blinks, frame " << i;
    }
    view->interestingPoint.reset();
    EXPECT_TRUE(panel->changesOnScreen()) << "the line is still on the screen";
    frame();
    EXPECT_FALSE(panel->changesOnScreen()) << "drawn without the line";
}

} // namespace

// The altitude scale's numbers, 20 px tall, centred on their lines (from the
// lowest up) and kept in the area from 100 to 300: one pushed down from the
// top or up from the bottom onto its neighbour is left out, never drawn over it.
TEST(SideViewScaleNumbers, EachNumberStaysInTheAreaAndOffTheOneBelow) {
    const struct {
        const char* what;
        std::vector<irr::s32> centres;
        std::vector<irr::s32> tops;
    } cases[] = {
        {"apart: each centred on its line", {250, 200, 150}, {240, 190, 140}},
        {"the top line's number pushed down onto the one below: left out", {250, 125, 102}, {240, 115, -1}},
        {"the top line's number pushed down but still above the one below: kept", {250, 150, 102}, {240, 140, 100}},
        {"the lowest line's number pushed up, the next one on it: left out", {298, 285, 200}, {280, -1, 190}},
        {"numbers that just touch: kept", {250, 230}, {240, 220}},
        {"lines closer than a number: every other one", {290, 280, 270, 260, 250}, {280, -1, 260, -1, 240}},
        {"no line", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SideViewPanel::placeScaleNumbers(c.centres, 20, 100, 300), c.tops) << c.what;
}

// The destinations' names: in the first free row from the top, off the scale
// on the left and off each other, inside the area, or left out.
TEST(SideViewLabels, EachNameTakesTheFirstFreeRowOffTheScaleAndTheOthers) {
    using R = rect<irr::s32>;
    const R area(0, 100, 600, 300);  // rows of 20 px, at most 100 px: five rows
    const irr::s32 scale = 40;
    const auto box = [](irr::s32 centre, irr::s32 width) { return R(centre - width / 2, 100, centre + width / 2, 120); };
    const struct {
        const char* what;
        std::vector<R> wanted;
        std::vector<R> placed;
    } cases[] = {
        {"apart: all in the top row", {box(100, 40), box(300, 40)}, {R(80, 100, 120, 120), R(280, 100, 320, 120)}},
        {"three close: the third below the second, not on the first",
         {box(100, 40), box(110, 40), box(120, 40)},
         {R(80, 100, 120, 120), R(90, 120, 130, 140), R(100, 140, 140, 160)}},
        {"a name that fits the top row again after a stacked one", {box(100, 40), box(110, 40), box(200, 40)},
         {R(80, 100, 120, 120), R(90, 120, 130, 140), R(180, 100, 220, 120)}},
        {"over the scale: moved right of it", {box(10, 40)}, {R(40, 100, 80, 120)}},
        {"past the right edge: moved inside", {box(590, 40)}, {R(560, 100, 600, 120)}},
        {"no free row left: left out",
         {box(100, 40), box(100, 40), box(100, 40), box(100, 40), box(100, 40), box(100, 40)},
         {R(80, 100, 120, 120), R(80, 120, 120, 140), R(80, 140, 120, 160), R(80, 160, 120, 180),
          R(80, 180, 120, 200), R(0, 0, 0, 0)}},
        {"wider than the room right of the scale: left out", {box(300, 580)}, {R(0, 0, 0, 0)}},
    };
    for (const auto& c : cases) {
        const std::vector<R> placed = SideViewPanel::placeLabels(c.wanted, area, scale);
        EXPECT_EQ(placed, c.placed) << c.what;
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j)
                if (placed[i].getArea() > 0 && placed[j].getArea() > 0)
                    EXPECT_FALSE(placed[i].isRectCollided(placed[j])) << c.what << " " << i << " " << j;
    }
}
