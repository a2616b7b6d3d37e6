// Waypoints, VORs and NDBs in the 3D view, read back from the view's label
// queue: the 3D rules over the flags, the target and the view's options (the
// same answer from static data and from the element), the label's text,
// heights, colours and distance, the label range, empty identifiers; and the
// kinds that stay out of the 3D view (marks, places).
#include "Map3DTestSupport.h"
#include "NavaidTestSupport.h"

#include "chart/elements/MarkElement.h"
#include "chart/elements/NDBElement.h"
#include "chart/elements/POIElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/render/MarkRenderer.h"
#include "chart/render/NDBRenderer.h"
#include "chart/render/POIRenderer.h"
#include "chart/render/VORRenderer.h"
#include "chart/render/WaypointRenderer.h"
#include "chart/view/Map3DView.h"
#include "navigation/ProcedureManager.h"
#include "util/mathUtils.h"

#include <gtest/gtest.h>

namespace {

using namespace rendertest;

class Navaids3DTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        waypoints = std::make_unique<WaypointRenderer>(look());
        vors = std::make_unique<VORRenderer>(look());
        ndbs = std::make_unique<NDBRenderer>(look());
        view.position = {11.0, 47.0};
        view.altitude = 900.0;
        waypoint.ident = "ROKIL", vor.ident = "ABC", ndb.ident = "XY";
        for (NavaidElement* e : elements()) e->position = north(5000.0);
    }
    void TearDown() override {
        waypoints.reset(), vors.reset(), ndbs.reset();
        RendererTest::TearDown();
    }
    std::vector<NavaidElement*> elements() { return {&waypoint, &vor, &ndb}; }
    std::vector<NavaidRenderer*> renderers() { return {waypoints.get(), vors.get(), ndbs.get()}; }
    ChartPosition north(double metres) const { return northAt(view.position, metres); }
    void setBits(int bits) {
        for (NavaidElement* e : elements()) {
            e->highAltUsage = bits & HIGH, e->lowAltUsage = bits & LOW, e->usedByAirways = bits & AIRWAYS;
        }
        waypoint.pub = bits & PUB, waypoint.rp = bits & RP;
    }
    // The kind's label, if render3D queued one (the queue is emptied first).
    const Map3DView::SortedLabel* labelOf(int kind, int id = 5) {
        view.clearLabels();
        renderers()[size_t(kind)]->render3D(elements()[size_t(kind)], &view, id);
        return view.getLabels().empty() ? nullptr : &view.getLabels().begin()->second;
    }

    Map3DView view;
    WaypointElement waypoint;
    VORElement vor;
    NDBElement ndb;
    std::unique_ptr<WaypointRenderer> waypoints;
    std::unique_ptr<VORRenderer> vors;
    std::unique_ptr<NDBRenderer> ndbs;
};

TEST_F(Navaids3DTest, ThreeDRulesFromStaticDataAndFromTheElementAgree) {
    struct Case {
        int bits, id;
        bool target, lowIFR, highIFR, standAlone;
        bool waypoint, station;  // station: VORs and NDBs alike
    };
    const Case cases[] = {
        {PUB, 5, false, true, true, false, false, false},                 // public alone is not enough
        {PUB, 5, false, false, false, true, true, true},                  // "standAlone" labels everything public
        {0, 5, false, false, false, true, false, true},                   // a non-public waypoint only as the target
        {0, 5, true, false, false, false, true, true},                    // the target always
        {PUB | AIRWAYS | LOW, 5, false, true, false, false, true, true},  // low airway with "lowIFR"
        {PUB | AIRWAYS | LOW, 5, false, false, true, false, false, false},
        {PUB | AIRWAYS | HIGH, 5, false, false, true, false, true, true},  // high airway with "highIFR"
        {PUB | AIRWAYS | HIGH, 5, false, true, false, false, false, false},
        {PUB | LOW | HIGH, 5, false, true, true, false, false, false},     // no airway bit
        {AIRWAYS | LOW, 5, false, true, false, false, false, true},       // airway fix, not public
        {PUB | RP, 5, false, false, false, false, false, false},           // reporting points have no exception
        {0, -5, false, false, false, false, false, false},                // nor have the pilot's own ids
        {PUB, -5, false, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        view.shownCategories.lowIFR = c.lowIFR;
        view.shownCategories.highIFR = c.highIFR;
        view.shownCategories.standAlone = c.standAlone;
        setTarget(c.id, c.target);
        setBits(c.bits);
        char staticData[3] = {0, char(c.bits), 0};
        const std::string what = "bits " + std::to_string(c.bits) + " id " + std::to_string(c.id) +
                                 (c.target ? " target" : "") + (c.lowIFR ? " lowIFR" : "") +
                                 (c.highIFR ? " highIFR" : "") + (c.standAlone ? " standAlone" : "");
        for (int kind = 0; kind < 3; ++kind) {
            const bool expected = kind == 0 ? c.waypoint : c.station;
            EXPECT_EQ(renderers()[size_t(kind)]->isPotentiallyRenderable3D(c.id, &view, staticData), expected)
                << what << " kind " << kind;
            EXPECT_EQ(labelOf(kind, c.id) != nullptr, expected) << what << " kind " << kind;
        }
        EXPECT_EQ(WaypointRenderer::hlp_isRenderable3D(&view, c.target, c.bits & PUB, c.bits & AIRWAYS, c.bits & LOW,
                                                       c.bits & HIGH, c.bits & RP),
                  c.waypoint)
            << what;
        setTarget(c.id, false);
    }
}

TEST_F(Navaids3DTest, LabelReadBackPerKind) {
    view.shownCategories.standAlone = true;
    setBits(PUB);
    struct Case {
        const char* text;
        irr::u32 box;
    };
    const Case cases[] = {{"ROKIL", 0xff646464}, {"ABC", 0xff0076ec}, {"XY", 0xffc900d0}};
    for (int kind = 0; kind < 3; ++kind) {
        const Map3DView::SortedLabel* label = labelOf(kind);
        ASSERT_NE(label, nullptr) << kind;
        EXPECT_EQ(label->text, cases[kind].text);
        EXPECT_DOUBLE_EQ(label->position.latitude, elements()[size_t(kind)]->position.latitude);
        EXPECT_DOUBLE_EQ(label->position.longitude, elements()[size_t(kind)]->position.longitude);
        // At the own altitude, the (undrawn) pole end a metre above it, no offset, no pole.
        EXPECT_DOUBLE_EQ(label->height, 900.0);
        EXPECT_DOUBLE_EQ(label->stickHeight, 901.0);
        EXPECT_EQ(label->offsetY, 0);
        EXPECT_FALSE(label->drawStick);
        ASSERT_TRUE(label->hasTextColor);
        EXPECT_EQ(label->textColor.color, 0xff000000u);
        EXPECT_TRUE(label->drawBox);
        ASSERT_TRUE(label->hasBoxColor);
        EXPECT_EQ(label->boxColor.color, cases[kind].box) << kind;
        const double distance = calcDistance2(view.position, elements()[size_t(kind)]->position);
        EXPECT_DOUBLE_EQ(label->distance, distance);
        EXPECT_NEAR(distance, 5000.0, 1e-3);
        EXPECT_EQ(view.getLabels().begin()->first, Map3DView::labelKey(distance));
    }
}

TEST_F(Navaids3DTest, LabelRangeAndEmptyIdentifiers) {
    view.shownCategories.standAlone = true;
    setBits(PUB);
    for (int kind = 0; kind < 3; ++kind) {
        NavaidElement* e = elements()[size_t(kind)];
        e->position = north(24999.99);
        ASSERT_LT(calcDistance2(view.position, e->position), Map3DView::labelRange);
        EXPECT_NE(labelOf(kind), nullptr) << kind;
        e->position = north(Map3DView::labelRange);
        ASSERT_GE(calcDistance2(view.position, e->position), Map3DView::labelRange);
        EXPECT_EQ(labelOf(kind), nullptr) << kind;
        e->position = north(5000.0);
    }

    // An empty identifier queues nothing, so it cannot take the place of a
    // label at the same rounded distance.
    waypoint.ident.clear();
    view.clearLabels();
    vors->render3D(&vor, &view, 6);
    waypoints->render3D(&waypoint, &view, 5);
    ASSERT_EQ(view.getLabels().size(), 1u);
    EXPECT_EQ(view.getLabels().begin()->second.text, "ABC");
}

TEST_F(Navaids3DTest, ThemeDoesNotChangeThe3DLabel) {
    view.shownCategories.standAlone = true;
    setBits(PUB);
    for (auto style : {IChartElementRenderer::STYLE_DARK, IChartElementRenderer::STYLE_LIGHT,
                       IChartElementRenderer::STYLE_LIGHT_2}) {
        setStyle(style);
        const Map3DView::SortedLabel* label = labelOf(1);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->boxColor.color, 0xff0076ecu) << style;
        EXPECT_EQ(label->textColor.color, 0xff000000u) << style;
    }
}

TEST_F(Navaids3DTest, MarksAndPlacesStayOutOfThe3DView) {
    MarkRenderer marks(look());
    POIRenderer places(look());
    MarkElement mark;
    mark.position = north(1000.0);
    POIElement place;
    place.position = north(1000.0);
    view.shownCategories = Map3DCategories{true, true, true, true, true, true, true, true, true};
    char staticData[3] = {0, char(0xff), char(0xff)};
    EXPECT_FALSE(marks.isPotentiallyRenderable3D(1, &view, staticData));
    EXPECT_FALSE(places.isPotentiallyRenderable3D(1, &view, staticData));
    marks.render3D(&mark, &view, 1);
    places.render3D(&place, &view, 2);
    EXPECT_TRUE(view.getLabels().empty());
}

} // namespace
