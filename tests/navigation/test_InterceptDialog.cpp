// The intercept kind's offers and dialog on an EDT_NULL device, with the
// pilot's taps queued before the dialog's loop runs: the defaults and the
// visibility pairs, the airways of the chart fixture at Seattle and of small
// trees of the test's own (labels, equal labels, the end at the element, no
// element), the radial mode, the refusals, an airway gone from the chart,
// the results, a screen change, and a layout that is missing or lacks an id.
#include "DialogPlanHost.h"

#include "gui/widgets/EditType.h"
#include "FixtureChart.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/AirspaceElement.h"
#include "chart/elements/AirwayElement.h"
#include "chart/elements/NDBElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "navigation/InterceptProcedure.h"
#include "navigation/InterceptProcedureFactory.h"
#include "support/InputEvents.h"
#include "support/TempDir.h"
#include "util/StringHelpers.h"
#include "util/Regex.h"
#include "util/mathUtils.h"

#include <memory>
#include <set>

namespace {

using namespace plantest;
using namespace irr;

const char* const kAirwayIds[] = {"tconnawy", "lbox", "cawyto", "cawyfrom", "tawyintoff", "eawyintoff"};
const char* const kRadialIds[] = {"tradial", "eradial", "cradto", "cradfrom", "tradintoff", "eradintoff"};

class InterceptDialogTest : public DialogPlanTest {
protected:
    void SetUp() override { openDevice(); }
    void TearDown() override {
        factory.reset();
        DialogPlanTest::TearDown();
    }
    void makeFactory(IChart* chart) {
        host.chart = chart;
        factory = std::make_unique<InterceptProcedureFactory>(&host);
    }
    int runFor(int elementIndex) {
        IndicatedProcedure offer;
        host.frames = 0; // onFrame counts the frames of this dialog
        offer.elementIndex = elementIndex;
        offer.factory = factory.get();
        return factory->setup(offer, nullptr);
    }
    gui::IGUIElement* e(const char* id) { return factory->getElement(id); }
    bool ticked(const char* id) { return static_cast<gui::IGUICheckBox*>(e(id))->isChecked(); }
    gui::IGUIListBox* list() { return static_cast<gui::IGUIListBox*>(e("lbox")); }
    std::vector<std::wstring> items() {
        std::vector<std::wstring> rows;
        for (u32 i = 0; i < list()->getItemCount(); ++i) rows.push_back(list()->getListItem(i));
        return rows;
    }
    // The mode's elements shown, the other mode's hidden, the rest always shown; all of them usable.
    void expectAirwayMode(bool airway) {
        for (const char* id : kAirwayIds) EXPECT_EQ(e(id)->isVisible(), airway) << id;
        for (const char* id : kRadialIds) EXPECT_EQ(e(id)->isVisible(), !airway) << id;
        for (const char* id : {"tintercept", "cairway", "cradial", "back", "help", "next", "binsert"})
            EXPECT_TRUE(e(id)->isVisible()) << id;
        for (const char* id : InterceptProcedureFactory::kIds) EXPECT_TRUE(e(id)->isEnabled()) << id;
    }

    std::unique_ptr<InterceptProcedureFactory> factory;
};

// A segment from `from` to `to`.
AirwayElement segment(const std::string& name, ChartPosition from, ChartPosition to) {
    AirwayElement a;
    a.name = name;
    a.start = from;
    a.end = to;
    return a;
}

TEST_F(InterceptDialogTest, OffersTheInterceptForNavaidsOnly) {
    makeFactory(nullptr);
    VORElement v;
    NDBElement n;
    WaypointElement w;
    AirportElement a;
    AirspaceElement s;
    for (IChartElement* element : std::initializer_list<IChartElement*>{&v, &n, &w}) {
        const std::list<IndicatedProcedure> offers = factory->getPossibleProcedures(element, 4);
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers.front().label, "Intercept Airway/Radial");
        EXPECT_EQ(offers.front().elementIndex, 4);
        EXPECT_EQ(offers.front().factory, factory.get());
        EXPECT_TRUE(offers.front().parameters.empty());
    }
    for (IChartElement* element : std::initializer_list<IChartElement*>{&a, &s, nullptr})
        EXPECT_TRUE(factory->getPossibleProcedures(element, 4).empty());
    EXPECT_EQ(factory->getName(), "Intercept Airway/Radial");
    EXPECT_EQ(factory->getType(), IProcedure::INTERCEPT);
}

TEST_F(InterceptDialogTest, ListsTheFixturesAirwaysAtSeattleVorAndInterceptsTheChosenOne) {
    FixtureChart fixture;
    makeFactory(fixture.store.get());
    IChartElement* sea = fixture.store->getChartElement(FixtureChart::kSEA);
    ASSERT_NE(sea, nullptr);
    std::vector<std::wstring> shown;
    host.onFrame = [&](int frame) {
        if (frame != 1) return;
        shown = items();
        EXPECT_EQ(list()->getSelected(), 0) << "the first airway is selected";
        EXPECT_TRUE(ticked("cairway"));
        EXPECT_FALSE(ticked("cradial"));
        EXPECT_TRUE(ticked("cawyto"));
        EXPECT_FALSE(ticked("cawyfrom"));
        EXPECT_STREQ(e("eawyintoff")->getText(), L"45");
        expectAirwayMode(true);
        host.tap(e("next"));
    };
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(runFor(FixtureChart::kSEA), 1);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("Connected airway V4 found.\n"), std::string::npos);

    // One row per airway and course away from the VOR, in byte order of the labels.
    const std::regex form = compileRegex("([A-Z0-9]+) \\(Course (-?[0-9]+)\\)");
    std::set<std::string> names;
    std::set<std::wstring> distinct(shown.begin(), shown.end());
    EXPECT_EQ(distinct.size(), shown.size());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    const std::vector<int>& indices = factory->getConnectedAirwayIndices();
    ASSERT_EQ(indices.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const std::string label = convertWStringToString(shown[i]);
        std::smatch m;
        ASSERT_TRUE(regexMatches(label, form, &m)) << label;
        names.insert(m[1]);
        auto* airway = dynamic_cast<AirwayElement*>(fixture.store->getChartElement(indices[i]));
        ASSERT_NE(airway, nullptr) << label;
        EXPECT_EQ(airway->name, m[1].str());
        const bool startsHere = calcDistance2(airway->start, sea->getPosition()) < 100.0;
        EXPECT_TRUE(startsHere || calcDistance2(airway->end, sea->getPosition()) < 100.0) << label;
        const double away = startsHere ? calcBearing2(airway->start, airway->end) : calcBearing2(airway->end, airway->start);
        EXPECT_EQ(std::stoi(m[2]), static_cast<int>(std::round(away))) << label;
    }
    // tests/chart/elements/data/elements.ini: the airways named "...-SEA" or "SEA-...".
    EXPECT_EQ(names, (std::set<std::string>{"J1", "J12", "J189", "J20", "J5", "J502", "J503", "J505", "J523", "J65",
                                            "J70", "J90", "V120", "V2", "V23", "V27", "V298", "V4", "V495"}));

    // The first row chosen with "to": the line flown toward the VOR on the airway, followed away from it.
    auto* first = static_cast<AirwayElement*>(fixture.store->getChartElement(indices[0]));
    const bool startsHere = calcDistance2(first->start, sea->getPosition()) < calcDistance2(first->end, sea->getPosition());
    const double toward = startsHere ? calcBearing2(first->end, first->start) : calcBearing2(first->start, first->end);
    EXPECT_NEAR(factory->courseToElement, toward, 1e-9);
    EXPECT_EQ(factory->interceptOffset, 45.0);
    EXPECT_TRUE(factory->to);
    std::unique_ptr<IProcedure> made(factory->Create());
    auto* intercept = static_cast<InterceptProcedure*>(made.get());
    EXPECT_EQ(intercept->getLocationChartIndex(), FixtureChart::kSEA);
    EXPECT_EQ(intercept->getName(), "Intercept: SEA " + std::to_string(intercept->getRadial()) + " (to)");
    EXPECT_EQ(intercept->targetTurnRate, 2.5) << "the standard general values";
}

TEST_F(InterceptDialogTest, EqualLabelsTheEndAtTheElementAndNoElementInATreeOfItsOwn) {
    // On the equator: a VOR at (0, 0) and segments around it.
    VORElement vor;
    vor.ident = "EQV";
    vor.position = {0.0, 0.0};
    const ChartPosition east{0.5, 0.0}, north{0.0, 0.5};
    AirwayElement dueEast = segment("A1", {0.0, 0.0}, east);
    AirwayElement sameAgain = segment("A1", {0.0, 0.0}, {0.6, 0.0}); // the same label: the later one stays
    AirwayElement endsHere = segment("B2", north, {0.0, 0.0});
    AirwayElement tooFar = segment("C3", {0.0, 0.0009}, {0.0, -0.5}); // 100 m north of the VOR
    TreeChart chart;
    chart.elements = {{1, &vor}, {2, &dueEast}, {3, &sameAgain}, {4, &endsHere}, {5, &tooFar}};
    AreaLeaf leaf;
    for (int id : {1, 2, 3, 4, 5}) addToLeaf(leaf, id, chart.elements[id], chart.elements[id]->getType());
    chart.areas = {{7, &leaf}};
    chart.leaves = {7};
    makeFactory(&chart);
    ASSERT_GE(calcDistance2(tooFar.start, vor.position), 100.0);

    std::vector<std::wstring> shown;
    host.onFrame = [&](int frame) {
        if (frame != 1) return;
        shown = items();
        host.tap(e("next"));
    };
    ASSERT_EQ(runFor(1), 1);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"A1 (Course 90)", L"B2 (Course 0)"}));
    EXPECT_EQ(factory->getConnectedAirwayIndices(), (std::vector<int>{3, 4}));
    EXPECT_EQ(factory->getConnectedAirways().at("A1 (Course 90)"), 3);
    // The 40 NM box around the VOR, across longitude 0.
    ASSERT_EQ(chart.boxes.size(), 1u);
    EXPECT_NEAR(chart.boxes[0].first.longitude, 360.0 - 0.3331086817884572, 1e-9);
    EXPECT_NEAR(chart.boxes[0].first.latitude, 0.3331086817884572, 1e-12);
    EXPECT_NEAR(chart.boxes[0].second.longitude, 0.3331086817884572, 1e-9);
    EXPECT_NEAR(chart.boxes[0].second.latitude, -0.3331086817884572, 1e-12);
    // Due east from the VOR, followed "to": the line flown west toward it, the radial 90.
    EXPECT_NEAR(factory->courseToElement, 270.0, 1e-6);
    std::unique_ptr<IProcedure> made(factory->Create());
    EXPECT_EQ(made->getName(), "Intercept: EQV 90 (to)");

    // Without the element: the own position is the reference and every course reads -1.
    useOwnShip(0.0, 0.0, 500.0, 100.0, 0.0);
    chart.boxes.clear();
    host.onFrame = [&](int frame) {
        if (frame != 1) return;
        shown = items();
        host.tap(e("back"));
    };
    EXPECT_EQ(runFor(42), 0);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"A1 (Course -1)", L"B2 (Course -1)"}));
}

TEST_F(InterceptDialogTest, RadialModeTheRefusalsAndAnAirwayGoneFromTheChart) {
    VORElement vor;
    vor.ident = "EQV";
    vor.position = {0.0, 0.0};
    AirwayElement airway = segment("A1", {0.0, 0.0}, {0.5, 0.0});
    TreeChart chart;
    chart.elements = {{1, &vor}, {2, &airway}};
    AreaLeaf leaf;
    addToLeaf(leaf, 2, &airway, IChartElement::AIRWAY_SEGMENT);
    chart.areas = {{7, &leaf}};
    chart.leaves = {7};
    makeFactory(&chart);

    // Radial 90, angle 30, "from"; the refused angle 24.9 keeps the dialog open with its message.
    host.onFrame = [&](int frame) {
        if (frame == 1) {
            host.tap(e("cradial"));
        } else if (frame == 2) {
            expectAirwayMode(false);
            EXPECT_FALSE(ticked("cairway"));
            EXPECT_STREQ(e("eradial")->getText(), L"0");
            EXPECT_STREQ(e("eradintoff")->getText(), L"45");
            e("eradial")->setText(L"90");
            e("eradintoff")->setText(L"24.9");
            host.tap(e("cradfrom"));
            host.tap(e("next"));
        } else if (frame == 3) {
            EXPECT_EQ(host.messageBoxes, (std::vector<std::wstring>{L"The interception course offset must be >= 25°."}));
            EXPECT_TRUE(factory->getWindow()->isVisible());
            EXPECT_FALSE(ticked("cradto"));
            e("eradintoff")->setText(L"30");
            host.tap(e("binsert"));
        }
    };
    EXPECT_EQ(runFor(1), 2);
    EXPECT_EQ(factory->courseToElement, 270.0);
    EXPECT_EQ(factory->interceptOffset, 30.0);
    EXPECT_FALSE(factory->to);
    EXPECT_EQ(host.boxSizes.back(), std::make_pair(0.75f, 0.75f));

    // Airway mode: no row selected, an angle that is no number, then the airway gone before "next".
    host.messageBoxes.clear();
    host.logLines.clear();
    host.onFrame = [&](int frame) {
        if (frame == 1) {
            EXPECT_TRUE(ticked("cairway")) << "each dialog starts in airway mode";
            EXPECT_STREQ(e("eradial")->getText(), L"0");
            list()->setSelected(-1);
            host.tap(e("next"));
        } else if (frame == 2) {
            list()->setSelected(0);
            e("eawyintoff")->setText(L"wide");
            host.tap(e("next"));
        } else if (frame == 3) {
            e("eawyintoff")->setText(L"25");
            chart.elements.erase(2);
            host.tap(e("next"));
        } else if (frame == 4) {
            host.tap(e("back"));
        }
    };
    EXPECT_EQ(runFor(1), 0);
    EXPECT_EQ(host.messageBoxes, (std::vector<std::wstring>{L"You need to specify an airway.",
                                                            L"The interception course offset must be >= 25°."}));
    EXPECT_EQ(host.logLines, (std::vector<std::string>{"Error: Airway not found.\n"}));
    EXPECT_FALSE(factory->getWindow()->isVisible());
}

// A touch screen gives no hover before its press: the press alone puts the focus into the radial box
// (and so brings up the keyboard), as the engine's environment takes the hovered element from the press.
TEST_F(InterceptDialogTest, APressWithoutAPointerMoveFocusesTheRadialBox) {
    VORElement vor;
    vor.ident = "EQV";
    vor.position = {0.0, 0.0};
    TreeChart chart;
    chart.elements = {{1, &vor}};
    makeFactory(&chart);
    gui::IGUIElement* focused = nullptr;
    host.onFrame = [&](int frame) {
        if (frame == 1) {
            host.tap(e("cradial"));
        } else if (frame == 2) {
            const core::position2di at = e("eradial")->getAbsolutePosition().getCenter();
            device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y, EMBSM_LEFT));
            device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, at.X, at.Y, 0));
            focused = device->getGUIEnvironment()->getFocus();
            host.tap(e("back"));
        }
    };
    EXPECT_EQ(runFor(1), 0);
    EXPECT_EQ(focused, e("eradial"));
}

TEST_F(InterceptDialogTest, TheStylesTheOverlaysAndAScreenChangeRebuildingItFromThePortraitLayout) {
    TreeChart chart;
    makeFactory(&chart);
    EXPECT_EQ(e("back")->getID(), 7003);
    EXPECT_EQ(e("next")->getID(), 7004);
    EXPECT_EQ(e("binsert")->getID(), 7004);
    EXPECT_EQ(e("eradial")->getID(), DOUBLE_EDIT);
    EXPECT_FALSE(factory->getWindow()->isVisible());
    const core::rect<s32> attitude = factory->getAttitudeRect(), compass = factory->getCompassRect();
    EXPECT_GT(attitude.getArea(), 100 * 100);
    EXPECT_GT(compass.getArea(), 100 * 100);
    EXPECT_FALSE(attitude.isRectCollided(compass));

    host.tap(e("help"));
    host.tap(e("back"));
    EXPECT_EQ(runFor(1), 0);
    EXPECT_EQ(host.helpPages, (std::vector<std::string>{"Intercept.hti"}));
    EXPECT_EQ(host.backButtons.back(), e("back"));
    ASSERT_EQ(host.attitude.size(), 1u);
    EXPECT_TRUE(host.attitude[0].visible);
    EXPECT_EQ(host.attitude[0].rect, attitude);
    EXPECT_TRUE(host.compass[0].visible);
    EXPECT_EQ(host.compass[0].rect, compass);

    // Turned to portrait while open: the dialog ends with 0 and comes back hidden from the other layout.
    gui::IGUIElement* landscapeBack = e("back");
    const s32 landscapeWidth = landscapeBack->getAbsolutePosition().getWidth();
    host.frames = 0;
    host.housekeeping = {{2, 1}};
    host.onFrame = [&](int frame) {
        if (frame == 1) host.tap(e("cradial"));
    };
    host.onScreenChange = [&] {
        resize(720, 1280);
        factory->OnScreenChanged();
    };
    EXPECT_EQ(runFor(1), 0);
    EXPECT_FALSE(factory->getWindow()->isVisible());
    EXPECT_EQ(factory->getWindow()->getAbsolutePosition(), core::rect<s32>(0, 0, 720, 1280));
    EXPECT_NE(e("back")->getAbsolutePosition().getWidth(), landscapeWidth);
    EXPECT_TRUE(ticked("cairway")) << "the defaults again";
    EXPECT_GT(factory->getAttitudeRect().getArea(), 0);
}

TEST_F(InterceptDialogTest, ALayoutThatIsMissingOrLacksAnIdGivesOneLogLineAndNoDialog) {
    TempDir media;
    host.media = media.path() + "/";
    TreeChart chart;
    host.logLines.clear();
    makeFactory(&chart);
    EXPECT_EQ(factory->getWindow(), nullptr);
    ASSERT_EQ(host.logLines.size(), 1u);
    EXPECT_NE(host.logLines[0].find("media/GUI/intercept.gui"), std::string::npos) << host.logLines[0];
    EXPECT_EQ(runFor(1), 0);
    EXPECT_EQ(host.frames, 0);

    // The product's layout without "eradial".
    const std::string layout = TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/intercept.gui");
    const size_t at = layout.find("Id = eradial\n");
    ASSERT_NE(at, std::string::npos);
    media.write("media/GUI/intercept.gui", layout.substr(0, at) + "Id = eradial2\n" + layout.substr(at + 13));
    host.logLines.clear();
    factory->OnScreenChanged();
    EXPECT_EQ(factory->getWindow(), nullptr);
    EXPECT_EQ(host.logLines, (std::vector<std::string>{"Intercept dialog: media/GUI/intercept.gui has no element "
                                                       "\"eradial\"\n"}));
    EXPECT_EQ(device->getGUIEnvironment()->getRootGUIElement()->getChildren().size(), 0u) << "nothing left behind";
    EXPECT_EQ(runFor(1), 0);
    EXPECT_EQ(host.frames, 0);
}

} // namespace
