// The approach kind's offers, dialog and creation on an EDT_NULL device, with
// the pilot's taps queued before the dialog's loop runs or after a drawn
// frame: the offers over the runway list, the opening values of each
// profile, the distance and altitude rules with their rounding, the step
// buttons within their limits, the refusals, the results, a screen change
// and help; then what Create and CreateFromIni build.
#include "ApproachTestSupport.h"
#include "DialogPlanHost.h"

#include "chart/elements/NDBElement.h"
#include "chart/elements/VORElement.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/NumberEditBox.h"
#include "navigation/ApproachProcedureFactory.h"
#include "navigation/FinalApproach.h"
#include "navigation/TrafficPatternApproach.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"

#include <memory>

namespace {

using namespace plantest;
using namespace approachtest;
using namespace irr;

constexpr int kAirport = 7;

class ApproachDialogTest : public DialogPlanTest {
protected:
    void SetUp() override {
        openDevice();
        host.chart = &chart;
    }
    void TearDown() override {
        factory.reset();
        DialogPlanTest::TearDown();
    }
    AirportElement* at(int elevation) {
        return chart.add(kAirport, airport("TEST", {11.0, 47.0}, elevation,
                                           {runway(87, "", ""), runway(180, "18", "36")}));
    }
    void makeFactory() { factory = std::make_unique<ApproachProcedureFactory>(&host); }
    IndicatedProcedure offer(int runwayIndex, bool end0) {
        IndicatedProcedure o;
        o.elementIndex = kAirport;
        o.factory = factory.get();
        o.parameters["RWY"] = std::to_string(runwayIndex);
        o.parameters["otherSide"] = end0 ? "0" : "1";
        return o;
    }
    int run(IndicatedProcedure o) {
        host.frames = 0;
        return factory->setup(o, chart.getChartElement(o.elementIndex));
    }
    gui::IGUIElement* e(const char* id) { return factory->getElement(id); }
    std::wstring rateLine() { return e("tdescentrate")->getText(); }
    // The pilot picks a profile in the list.
    void pick(int index) {
        factory->getProfileList()->setSelected(index);
        SEvent ev{};
        ev.EventType = EET_GUI_EVENT;
        ev.GUIEvent.Caller = factory->getProfileList();
        ev.GUIEvent.EventType = gui::EGET_LISTBOX_CHANGED;
        host.queue.push_back(ev);
    }
    // A tap on a step button of a box, as the engine delivers it: the box
    // steps and tells the application, which queues the change for the dialog.
    void step(NumberEditBox* box, gui::IGUIButton* button) {
        const int before = box->getValue();
        SEvent click{};
        click.EventType = EET_GUI_EVENT;
        click.GUIEvent.Caller = button;
        click.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
        box->OnEvent(click);
        if (box->getValue() == before) return;
        SEvent changed{};
        changed.EventType = EET_GUI_EVENT;
        changed.GUIEvent.Caller = box;
        changed.GUIEvent.EventType = kGuiEventToolkitChanged;
        host.queue.push_back(changed);
    }

    AirportChart chart;
    std::unique_ptr<ApproachProcedureFactory> factory;
};

struct Offer {
    std::string label, rwy, side;
};

TEST_F(ApproachDialogTest, OffersBothEndsOfEveryRunwayInListOrderWithDesignatorFallbacks) {
    makeFactory();
    AirportElement* a = at(500);
    const std::list<IndicatedProcedure> offers = factory->getPossibleProcedures(a, kAirport);
    const std::vector<Offer> expected = {{"RWY 09 Approach", "0", "0"},
                                         {"RWY 27 Approach", "0", "1"},
                                         {"RWY 18 Approach", "1", "0"},
                                         {"RWY 36 Approach", "1", "1"}};
    ASSERT_EQ(offers.size(), expected.size());
    auto it = offers.begin();
    for (const Offer& want : expected) {
        SCOPED_TRACE(want.label);
        EXPECT_EQ(it->label, want.label);
        EXPECT_EQ(it->elementIndex, kAirport);
        EXPECT_EQ(it->factory, factory.get());
        EXPECT_EQ(it->parameters, (std::map<std::string, std::string>{{"RWY", want.rwy}, {"otherSide", want.side}}));
        ++it;
    }
    EXPECT_TRUE(factory->areProceduresPossible(a));

    // Ends named 04/22 once the direction's fallback turns over 360.
    auto north = airport("N", {11.0, 47.0}, 0, {runway(4, "", ""), runway(355, " 35 ", "")});
    std::vector<std::string> labels;
    for (const auto& o : factory->getPossibleProcedures(north.get(), 3)) labels.push_back(o.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"RWY 36 Approach", "RWY 18 Approach", "RWY  35  Approach",
                                                "RWY 18 Approach"}));

    auto none = airport("NONE", {11.0, 47.0}, 0, {});
    EXPECT_TRUE(factory->areProceduresPossible(none.get())) << "an airport, although without runways";
    EXPECT_TRUE(factory->getPossibleProcedures(none.get(), 3).empty());
    VORElement vor;
    NDBElement ndb;
    for (IChartElement* other : std::initializer_list<IChartElement*>{&vor, &ndb, nullptr}) {
        EXPECT_FALSE(factory->areProceduresPossible(other));
        EXPECT_TRUE(factory->getPossibleProcedures(other, 3).empty());
    }
    EXPECT_EQ(factory->getName(), "Approach");
    EXPECT_EQ(factory->getType(), IProcedure::APPROACH);
}

struct Opening {
    int profile;
    int elevation;
    int distance, altitude, rate;
};

TEST_F(ApproachDialogTest, EachProfileOpensWithItsDistanceTheAltitudeOf500FeetPerMileAndTheRateLine) {
    const Opening cases[] = {
        {0, 1234, 10, 6200, 500}, {1, 1234, 5, 3700, 490},   {2, 1234, 1, 1700, 470}, {3, 1234, 1, 1700, 470},
        {0, 0, 10, 5000, 500},    {2, -1250, 1, -800, 450},  {3, -1300, 1, -800, 500}, {1, 1250, 5, 3800, 510},
    };
    makeFactory();
    for (const Opening& c : cases) {
        SCOPED_TRACE("profile " + std::to_string(c.profile) + " at " + std::to_string(c.elevation) + " ft");
        at(c.elevation);
        int distance = -1, altitude = -1, selected = -1;
        std::wstring line;
        host.onFrame = [&](int frame) {
            if (frame == 1 && c.profile != 0) pick(c.profile);
            if (frame == 2) {
                distance = factory->getDistance();
                altitude = factory->getAltitude();
                selected = factory->getProfileList()->getSelected();
                line = rateLine();
                host.click(e("bback"));
            }
        };
        EXPECT_EQ(run(offer(0, true)), 0);
        EXPECT_EQ(selected, c.profile);
        EXPECT_EQ(distance, c.distance);
        EXPECT_EQ(altitude, c.altitude);
        EXPECT_EQ(factory->descentRate, c.rate);
        EXPECT_EQ(line, L"=> Descent Rate: " + std::to_wstring(c.rate) + L" ft/NM");
    }
    // The list shows the profiles in order; the dialog opens with the first.
    auto* list = factory->getProfileList();
    ASSERT_EQ(list->getItemCount(), 4u);
    EXPECT_STREQ(list->getListItem(0), L"10NM Final");
    EXPECT_STREQ(list->getListItem(1), L"5NM Final");
    EXPECT_STREQ(list->getListItem(2), L"Left Traffic Pattern");
    EXPECT_STREQ(list->getListItem(3), L"Right Traffic Pattern");
}

TEST_F(ApproachDialogTest, TheDistanceMovesTheAltitudeAtTheRateAndTheAltitudeGivesANewRate) {
    at(1234);
    makeFactory();
    std::vector<std::tuple<int, int, int, std::wstring>> seen; // distance, altitude, rate, line
    auto look = [&] { seen.emplace_back(factory->getDistance(), factory->getAltitude(), factory->descentRate, rateLine()); };
    host.onFrame = [&](int frame) {
        NumberEditBox* d = factory->getDistanceBox();
        NumberEditBox* a = factory->getAltitudeBox();
        switch (frame) {
        case 1: step(d, d->getIncrementButton()); break;  // 10 -> 11
        case 2: look(); step(a, a->getIncrementButton()); break; // 6700 -> 6800
        case 3: look(); step(d, d->getLargeDecrementButton()); break; // 11 -> 6
        case 4: look(); for (int i = 0; i < 2; ++i) step(d, d->getLargeDecrementButton()); break; // 6 -> 1 -> 0
        case 5: look(); step(a, a->getDecrementButton()); break;
        case 6: look(); host.click(e("bback")); break;
        }
    };
    EXPECT_EQ(run(offer(1, false)), 0);
    ASSERT_EQ(seen.size(), 5u);
    // The distance keeps the rate and the line as they were.
    EXPECT_EQ(seen[0], std::make_tuple(11, 6700, 500, std::wstring(L"=> Descent Rate: 500 ft/NM")));
    // (6800 - 1234) x 0.1 / 11 = 50.6: 510.
    EXPECT_EQ(seen[1], std::make_tuple(11, 6800, 510, std::wstring(L"=> Descent Rate: 510 ft/NM")));
    // 1234 + 510 x 6 = 4294: 4300; the line stays.
    EXPECT_EQ(seen[2], std::make_tuple(6, 4300, 510, std::wstring(L"=> Descent Rate: 510 ft/NM")));
    // Down to 0 and no further: 1234 + 0 rounds to 1200.
    EXPECT_EQ(seen[3], std::make_tuple(0, 1200, 510, std::wstring(L"=> Descent Rate: 510 ft/NM")));
    // A new altitude at distance 0: rate 0.
    EXPECT_EQ(seen[4], std::make_tuple(0, 1100, 0, std::wstring(L"=> Descent Rate: 0 ft/NM")));
}

TEST_F(ApproachDialogTest, TheStepButtonsHoldTheBoxesWithinTheirLimits) {
    at(0);
    makeFactory();
    std::vector<int> distances, altitudes;
    host.onFrame = [&](int frame) {
        NumberEditBox* d = factory->getDistanceBox();
        NumberEditBox* a = factory->getAltitudeBox();
        // The distance's change moves the altitude: each box in a frame of its own.
        if (frame == 1) {
            for (int i = 0; i < 12; ++i) step(d, d->getLargeIncrementButton());
        } else if (frame == 2) {
            for (int i = 0; i < 40; ++i) step(a, a->getLargeIncrementButton());
        } else if (frame == 3) {
            distances.push_back(d->getValue());
            altitudes.push_back(a->getValue());
            for (int i = 0; i < 3; ++i) step(d, d->getLargeDecrementButton());
            step(d, d->getDecrementButton());
        } else if (frame == 4) {
            for (int i = 0; i < 60; ++i) step(a, a->getLargeDecrementButton());
        } else if (frame == 5) {
            altitudes.push_back(a->getValue());
            distances.push_back(d->getValue());
            host.click(e("bback"));
        }
    };
    run(offer(0, true));
    EXPECT_EQ(distances, (std::vector<int>{50, 34}));
    EXPECT_EQ(altitudes, (std::vector<int>{30000, -2000}));
    // The rate follows the last altitude: (-2000 - 0) x 0.1 / 34 = -5.88: -60.
    EXPECT_EQ(factory->descentRate, -60);
    EXPECT_EQ(rateLine(), L"=> Descent Rate: -60 ft/NM");
}

TEST_F(ApproachDialogTest, TheResultsTheRefusalsAScreenChangeAndHelp) {
    at(1234);
    makeFactory();
    // Back, Add Directly, Insert.
    for (const auto& button : {std::make_pair("bback", 0), std::make_pair("bnext", 1), std::make_pair("binsert", 2)}) {
        SCOPED_TRACE(button.first);
        host.click(e(button.first));
        EXPECT_EQ(run(offer(0, true)), button.second);
        EXPECT_FALSE(factory->getWindow()->isVisible());
    }
    // The overlays in the layout's rectangles, the back key on "bback", the styles.
    ASSERT_FALSE(host.attitude.empty());
    EXPECT_TRUE(host.attitude.back().visible);
    EXPECT_EQ(host.attitude.back().rect, factory->getSpecialRectangle("sattitude"));
    EXPECT_EQ(host.compass.back().rect, factory->getSpecialRectangle("scompass"));
    EXPECT_EQ(host.backButtons.back(), e("bback"));
    EXPECT_EQ(e("bback")->getID(), 7003);
    EXPECT_EQ(e("bnext")->getID(), 7004);
    EXPECT_EQ(e("binsert")->getID(), 7004);

    // Help shows the page and the dialog goes on.
    host.onFrame = [&](int frame) {
        if (frame == 1) host.click(e("bhelp"));
        if (frame == 3) host.click(e("bback"));
    };
    EXPECT_EQ(run(offer(0, true)), 0);
    EXPECT_EQ(host.helpPages, (std::vector<std::string>{"ApproachProcedure.hti"}));
    EXPECT_EQ(host.frames, 4) << "a tap after frame n ends the pass of frame n + 1";

    // A traffic pattern's fix not above the airport: told why, the dialog stays open.
    host.onFrame = [&](int frame) {
        NumberEditBox* a = factory->getAltitudeBox();
        if (frame == 1) {
            pick(2);
        } else if (frame == 2) {
            for (int i = 0; i < 5; ++i) step(a, a->getDecrementButton()); // 1700 -> 1200
            host.click(e("bnext"));
        } else if (frame == 3) {
            EXPECT_TRUE(factory->getWindow()->isVisible());
            step(a, a->getIncrementButton()); // 1300
            host.click(e("binsert"));
        }
    };
    host.messageBoxes.clear();
    EXPECT_EQ(run(offer(0, true)), 2);
    EXPECT_EQ(host.messageBoxes, (std::vector<std::wstring>{ApproachProcedureFactory::kPatternAltitudeText}));
    EXPECT_EQ(host.frames, 4);
    host.onFrame = nullptr;

    // A screen change ends the dialog with 0; the rebuilt one opens at its start values.
    host.housekeeping = {{2, 1}};
    host.onScreenChange = [&] { factory->OnScreenChanged(); };
    EXPECT_EQ(run(offer(0, true)), 0);
    EXPECT_EQ(host.frames, 2) << "it ends with the frame of the change";
    EXPECT_FALSE(factory->getWindow()->isVisible());
    EXPECT_EQ(factory->getDistance(), 10);
    EXPECT_EQ(factory->getAltitude(), 5000);
    EXPECT_EQ(factory->getProfileList()->getItemCount(), 4u);
    host.onScreenChange = nullptr;

    // The device stopping ends it with 0 and hides the overlays.
    host.onFrame = [&](int frame) {
        if (frame == 1) device->closeDevice();
    };
    EXPECT_EQ(run(offer(0, true)), 0);
    EXPECT_FALSE(host.attitude.back().visible);
    EXPECT_FALSE(host.compass.back().visible);
}

TEST_F(ApproachDialogTest, AnUnknownElevationOrAMissingAirportAnswers0AndCreateThenGivesNothing) {
    AirportElement* a = at(AirportElement::kUnknownElevation);
    makeFactory();
    EXPECT_EQ(run(offer(0, true)), 0);
    EXPECT_EQ(host.messageBoxes, (std::vector<std::wstring>{L"Error: Unknown elevation."}));
    EXPECT_EQ(host.boxSizes.back(), std::make_pair(0.75f, 0.75f));
    EXPECT_EQ(host.frames, 0);
    EXPECT_FALSE(factory->getWindow()->isVisible());
    EXPECT_EQ(factory->Create(), nullptr) << "no set-up has run through";

    a->elevation = 1000;
    host.click(e("bnext"));
    EXPECT_EQ(run(offer(0, true)), 1);
    std::unique_ptr<IProcedure> made(factory->Create());
    EXPECT_NE(made, nullptr);

    // Without the element, with the airport gone from the chart, with a runway not in its list.
    host.frames = 0;
    IndicatedProcedure o = offer(0, true);
    EXPECT_EQ(factory->setup(o, nullptr), 0);
    EXPECT_EQ(factory->Create(), nullptr);
    IndicatedProcedure far = offer(5, true);
    EXPECT_EQ(factory->setup(far, a), 0);
    chart.elements.erase(kAirport);
    EXPECT_EQ(factory->setup(o, a), 0);
    EXPECT_EQ(factory->Create(), nullptr);
    EXPECT_EQ(host.frames, 0);
}

struct Made {
    int profile;
    int distanceSteps; // taps on "<" of the distance (after the profile's start)
    int altitudeSteps; // taps on "<" (negative: ">") of the altitude
    const char* kind;
    double fixNM, fixAltitude; // metres
    bool left;
    double pattern; // metres
};

TEST_F(ApproachDialogTest, CreateBuildsTheProfilesApproachWithTheFixFloorsAndThePatternAltitude) {
    const Made cases[] = {
        // 10NM Final at 1234 ft: 10 NM at 6200 ft.
        {0, 0, 0, "FinalApproach", 10.0, 6200 * 0.3048, false, 0.0},
        // Left Traffic Pattern: 1 NM at 1700 ft (518.16 m), pattern 2234 ft (680.9232 m).
        {2, 0, 0, "TrafficPatternApproach", 1.0, 518.16, true, 680.9232},
        {3, 0, -1, "TrafficPatternApproach", 1.0, 1800 * 0.3048, false, 680.9232},
        // Distance 0: the fix 0.1 NM (final) or 0.5 NM (pattern) before the threshold.
        // (the altitude follows the distance to 1200 ft; the rate's floor is higher)
        {1, 5, 0, "FinalApproach", 0.1, (490 * 0.1 + 1234) * 0.3048, false, 0.0},
        {2, 1, 0, "TrafficPatternApproach", 0.5, (470 * 0.5 + 1234) * 0.3048, true, 680.9232},
        // 10NM Final lowered to 200 ft: rate -100, the floor R x 0.1 + E = 1224 ft.
        {0, 0, 60, "FinalApproach", 10.0, (-100 * 0.1 + 1234) * 0.3048, false, 0.0},
    };
    AirportElement* a = at(1234);
    makeFactory();
    for (const Made& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " profile " + std::to_string(c.profile));
        host.onFrame = [&](int frame) {
            NumberEditBox* d = factory->getDistanceBox();
            NumberEditBox* al = factory->getAltitudeBox();
            if (frame == 1 && c.profile) pick(c.profile);
            if (frame == 2) {
                for (int i = 0; i < c.distanceSteps; ++i) step(d, d->getDecrementButton());
                for (int i = 0; i < std::abs(c.altitudeSteps); ++i)
                    step(al, c.altitudeSteps > 0 ? al->getDecrementButton() : al->getIncrementButton());
            }
            if (frame == 3) host.click(e("bnext"));
        };
        const int result = run(offer(1, false));
        ASSERT_EQ(result, 1);
        std::unique_ptr<IProcedure> made(factory->Create());
        auto* approach = dynamic_cast<IApproach*>(made.get());
        ASSERT_NE(approach, nullptr);
        EXPECT_EQ(approach->getAppId(), c.kind);
        EXPECT_EQ(approach->appRunway.airportIndex, static_cast<uint32_t>(kAirport));
        EXPECT_EQ(approach->appRunway.runwayIndex, 1);
        EXPECT_FALSE(approach->appRunway.isEnd0);
        EXPECT_DOUBLE_EQ(approach->appRunway.direction, 0.0);
        EXPECT_NEAR(approach->fafAlt, c.fixAltitude, 1e-9);
        // Runway 36 points north: the fix lies south of the threshold.
        EXPECT_NEAR(calcDistance2(approach->threshold, approach->fafPos), c.fixNM * 1852.0, 0.5);
        EXPECT_NEAR(Angle180(calcBearing2(approach->fafPos, approach->threshold)), 0.0, 0.01);
        EXPECT_EQ(approach->locationChartIndex, kAirport);
        EXPECT_EQ(approach->locationPosition.longitude, a->position.longitude);
        EXPECT_EQ(approach->locationPosition.latitude, a->position.latitude);
        if (auto* pattern = dynamic_cast<TrafficPatternApproach*>(approach)) {
            EXPECT_EQ(pattern->isLeftTraffic, c.left);
            EXPECT_NEAR(pattern->tpAltitude, c.pattern, 1e-9);
        }
        // The general values of the dialog's start.
        EXPECT_DOUBLE_EQ(approach->targetTurnRate, 2.5);
        EXPECT_DOUBLE_EQ(approach->targetGroundSpeed, 120.0);
    }
}

TEST_F(ApproachDialogTest, CreateFromIniTellsTheKindsApartByAppId) {
    at(1234);
    makeFactory();
    struct Row {
        const char* appId;
        const char* kind; // null: nothing
    };
    const Row rows[] = {{"TrafficPatternApproach", "TrafficPatternApproach"},
                        {"FinalApproach", "FinalApproach"},
                        {"finalapproach", nullptr},
                        {"Holding", nullptr},
                        {nullptr, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.appId ? row.appId : "(none)");
        IniFile ini;
        ini.set("plan", "proc[2].loctype", "2");
        ini.set("plan", "proc[2].locpos.longitude", "11");
        ini.set("plan", "proc[2].locpos.latitude", "47");
        if (row.appId) ini.set("plan", "proc[2].appId", row.appId);
        std::unique_ptr<IProcedure> made(factory->CreateFromIni(nullptr, &ini, "plan", 2));
        if (!row.kind) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        auto* approach = dynamic_cast<IApproach*>(made.get());
        ASSERT_NE(approach, nullptr);
        EXPECT_EQ(approach->getAppId(), row.kind);
        EXPECT_EQ(approach->factory, factory.get());
    }
}

TEST_F(ApproachDialogTest, ThePortraitLayoutAndAMissingLayoutGiveNoDialog) {
    at(1234);
    resize(720, 1280);
    makeFactory();
    for (const char* id : ApproachProcedureFactory::kIds) EXPECT_NE(e(id), nullptr) << id;
    const core::rect<int> screen(0, 0, 720, 1280);
    for (const char* id : ApproachProcedureFactory::kRectangles) {
        const core::rect<int> r = factory->getSpecialRectangle(id);
        EXPECT_TRUE(screen.isRectCollided(r) && r.getWidth() > 100 && r.getHeight() > 40) << id;
    }
    // The value boxes have buttons as wide as they are high.
    NumberEditBox* d = factory->getDistanceBox();
    // All four profiles show without scrolling, in both orientations.
    for (bool portrait : {true, false}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        if (!portrait) {
            resize(1280, 720);
            factory->OnScreenChanged();
        }
        const int row = std::max(e("bnext")->getAbsolutePosition().getHeight(), 44);
        EXPECT_GE(factory->getProfileList()->getAbsolutePosition().getHeight(), 4 * row + 4);
        for (const char* id : {"tdescentrate", "talt", "tfinal"})
            EXPECT_GE(e(id)->getAbsolutePosition().getWidth(), 400) << id << ": room for its text";
    }
    resize(720, 1280);
    factory->OnScreenChanged();
    d = factory->getDistanceBox();
    EXPECT_EQ(d->getAbsolutePosition(), factory->getSpecialRectangle("sfinal"));
    EXPECT_STREQ(d->getLargeDecrementButton()->getText(), L"<<");
    EXPECT_STREQ(d->getIncrementButton()->getText(), L">");
    host.media = "/nonexistent/";
    factory->OnScreenChanged();
    EXPECT_EQ(factory->getWindow(), nullptr);
    EXPECT_EQ(run(offer(0, true)), 0);
    ASSERT_FALSE(host.logLines.empty());
    EXPECT_NE(host.logLines.back().find("approach_portrait.gui"), std::string::npos);
}

} // namespace
