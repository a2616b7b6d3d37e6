// The holding kind's offers and dialog on an EDT_NULL device, with the
// pilot's taps queued before the dialog's loop runs: the proposed course and
// its text, typed texts, the turn pair, the three results, a screen change,
// the device stopping, the holding at the present position, and what Create
// makes of the answers.
#include "DialogPlanHost.h"

#include "gui/widgets/EditType.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/NDBElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "navigation/HoldingProcedure.h"
#include "navigation/HoldingProcedureFactory.h"
#include "util/mathUtils.h"

#include <memory>

namespace {

using namespace plantest;
using namespace irr;

const ChartPosition kVor{11.35, 47.26};

class HoldingDialogTest : public DialogPlanTest {
protected:
    void SetUp() override {
        openDevice();
        vor.ident = "INN";
        vor.position = kVor;
        chart.elements[5] = &vor;
        host.chart = &chart;
        factory = std::make_unique<HoldingProcedureFactory>(&host);
    }
    void TearDown() override {
        factory.reset();
        DialogPlanTest::TearDown();
    }
    // The own ship `metres` south-west of the VOR with the heading.
    TestSensor* southOfVor(double metres, double heading) {
        const double side = metres / std::sqrt(2.0);
        const ChartPosition p = Vector3df642ChartPosition(kVor, {-side, 0.0, -side});
        return useOwnShip(p.longitude, p.latitude, 900.0, 100.0, heading);
    }
    int runFor(IChartElement* element, const char* cpos = "0") {
        IndicatedProcedure offer;
        host.frames = 0; // onFrame counts the frames of this dialog
        offer.elementIndex = 5;
        offer.factory = factory.get();
        offer.parameters["cpos"] = cpos;
        return factory->setup(offer, element);
    }
    std::wstring text(gui::IGUIElement* e) { return e->getText(); }

    VORElement vor;
    ElementChart chart;
    std::unique_ptr<HoldingProcedureFactory> factory;
};

TEST_F(HoldingDialogTest, OffersHoldingForNavaidsAndForThePresentPositionOnly) {
    VORElement v;
    NDBElement n;
    WaypointElement w;
    AirportElement a;
    for (IChartElement* e : std::initializer_list<IChartElement*>{&v, &n, &w}) {
        const std::list<IndicatedProcedure> offers = factory->getPossibleProcedures(e, 9);
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers.front().label, "Holding");
        EXPECT_EQ(offers.front().elementIndex, 9);
        EXPECT_EQ(offers.front().factory, factory.get());
        EXPECT_EQ(offers.front().parameters, (std::map<std::string, std::string>{{"cpos", "0"}}));
    }
    const std::list<IndicatedProcedure> here = factory->getPossibleProcedures(nullptr, -1);
    ASSERT_EQ(here.size(), 1u);
    EXPECT_EQ(here.front().parameters.at("cpos"), "1");
    EXPECT_TRUE(factory->getPossibleProcedures(&a, 9).empty());
    EXPECT_FALSE(factory->areProceduresPossible(&a));
    EXPECT_EQ(factory->getName(), "Holding");
    EXPECT_EQ(factory->getType(), IProcedure::HOLDING);
}

TEST_F(HoldingDialogTest, TheProposedCourseIsTheBearingToTheFixOrTheHeadingWithinATurnDiameter) {
    struct Case {
        const char* what;
        double metres;
        int vno; // -2: no aircraft
        bool headingRecord;
        const char* cpos;
        double expected; // -1: the bearing to the VOR (about 45)
        const wchar_t* shown; // null: the bearing's whole degrees
    } cases[] = {
        {"10 km away, no aircraft", 10000, -2, true, "0", -1, nullptr},
        {"1 km away: the heading", 1000, -2, true, "0", 123.9, L"123"},
        {"2.5 km, standard diameter 2358 m", 2500, -2, true, "0", -1, nullptr},
        {"2.5 km, Vno 145: 2849 m", 2500, 145, true, "0", 123.9, L"123"},
        {"2.5 km, Vno not set", 2500, -1, true, "0", -1, nullptr},
        {"1 km, no heading record", 1000, -2, false, "0", 0.0, L"0"},
        {"at the present position: the heading", 10000, -2, true, "1", 123.9, L"123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSensor* own = southOfVor(c.metres, 123.9);
        if (!c.headingRecord) own->records.erase(ISensorData::HEADING);
        host.hasAircraft = c.vno != -2;
        host.vno = c.vno;
        gui::IGUIEditBox* box = factory->getCourseBox();
        const ChartPosition here{own->record<Position_Data>(ISensorData::POSITION).longitude,
                                 own->record<Position_Data>(ISensorData::POSITION).latitude};
        const double bearing = calcBearing2(here, kVor);
        host.onFrame = [&](int frame) {
            if (frame == 1) {
                EXPECT_EQ(text(box), c.shown ? std::wstring(c.shown) : std::to_wstring(int(std::trunc(bearing))));
                EXPECT_TRUE(factory->getWindow()->isVisible());
                host.tap(factory->getAddButton());
            }
        };
        ASSERT_EQ(runFor(&vor, c.cpos), 1);
        EXPECT_EQ(factory->course, std::trunc(c.expected < 0 ? bearing : c.expected)) << "the text, read back";
        EXPECT_NEAR(bearing, 45.0, 0.2);
        EXPECT_FALSE(factory->getWindow()->isVisible());
    }
}

TEST_F(HoldingDialogTest, TypedTextsTheTurnPairAndTheThreeResults) {
    southOfVor(10000, 90);
    struct Case {
        const wchar_t *course, *leg;
        double expectedCourse, expectedLeg;
    } texts[] = {{L"270", L"3.5", 270, 3.5}, {L"abc", L"", 0, 0}, {L"12.5x", L" 4", 12.5, 4}, {L"-", L"1e1", 0, 10}};
    for (const Case& t : texts) {
        host.onFrame = [&](int frame) {
            if (frame != 1) return;
            factory->getCourseBox()->setText(t.course);
            factory->getLegBox()->setText(t.leg);
            host.tap(factory->getInsertButton());
        };
        EXPECT_EQ(runFor(&vor), 2);
        EXPECT_EQ(factory->course, t.expectedCourse);
        EXPECT_EQ(factory->legLength, t.expectedLeg);
        EXPECT_TRUE(factory->rightTurns);
    }

    // The pair: tapping the ticked "Right Turns" keeps it; "Left Turns" moves the tick.
    host.onFrame = nullptr;
    host.tap(factory->getRightBox());
    host.tap(factory->getLeftBox());
    host.tap(factory->getAddButton());
    EXPECT_EQ(runFor(&vor), 1);
    EXPECT_FALSE(factory->getRightBox()->isChecked());
    EXPECT_TRUE(factory->getLeftBox()->isChecked());
    EXPECT_FALSE(factory->rightTurns);
    EXPECT_EQ(factory->legLength, 2.0) << "every dialog starts with 2 NM";
    host.tap(factory->getLeftBox());
    host.tap(factory->getRightBox());
    host.tap(factory->getRightBox());
    host.tap(factory->getAddButton());
    EXPECT_EQ(runFor(&vor), 1);
    EXPECT_TRUE(factory->getRightBox()->isChecked());
    EXPECT_FALSE(factory->getLeftBox()->isChecked());
    EXPECT_TRUE(factory->rightTurns);

    // Back, and the help page on the way.
    host.tap(factory->getHelpButton());
    host.tap(factory->getBackButton());
    EXPECT_EQ(runFor(&vor), 0);
    EXPECT_EQ(host.helpPages, (std::vector<std::string>{"Holdings.hti"}));
    EXPECT_FALSE(factory->getWindow()->isVisible());
    ASSERT_FALSE(host.backButtons.empty());
    EXPECT_EQ(host.backButtons.back(), factory->getBackButton()) << "the back key presses Back";
    EXPECT_EQ(factory->getBackButton()->getID(), 7003);
    EXPECT_EQ(factory->getAddButton()->getID(), 7004);
    EXPECT_EQ(factory->getInsertButton()->getID(), 7004);
    EXPECT_EQ(factory->getHelpButton()->getID(), -1);
    EXPECT_EQ(factory->getCourseBox()->getID(), INT_EDIT);
    EXPECT_EQ(factory->getLegBox()->getID(), DOUBLE_EDIT);
    // The overlays at the top right while it was open: attitude right of the compass.
    ASSERT_FALSE(host.attitude.empty());
    EXPECT_TRUE(host.attitude.back().visible);
    EXPECT_EQ(host.attitude.back().rect, core::rect<s32>(1280 - 213 - 5, 10, 1275, 213 + 10));
    EXPECT_TRUE(host.compass.back().visible);
    EXPECT_EQ(host.compass.back().rect, core::rect<s32>(1280 - 426 - 5, 10, 1280 - 213 - 5, 223));
    EXPECT_GT(host.polls, 0) << "the sensors stay polled";
}

TEST_F(HoldingDialogTest, AScreenChangeEndsItWithZeroAndTheDeviceStoppingSwitchesTheOverlaysOff) {
    southOfVor(10000, 90);
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        host.frames = 0;
        host.housekeeping = {{2, answer}};
        host.onScreenChange = [&] { factory->OnScreenChanged(); };
        EXPECT_EQ(runFor(&vor), 0);
        EXPECT_EQ(host.frames, 2) << "it ends with the frame of the change";
        // After a processed change the dialog is the rebuilt one, hidden; a pending one leaves it for the change.
        EXPECT_EQ(factory->getWindow()->isVisible(), answer == 2);
    }
    host.onScreenChange = nullptr;
    factory->OnScreenChanged();
    host.attitude.clear();
    host.compass.clear();
    host.onFrame = [&](int frame) {
        if (frame == 3) device->closeDevice();
    };
    EXPECT_EQ(runFor(&vor), 0);
    EXPECT_FALSE(factory->getWindow()->isVisible());
    ASSERT_EQ(host.attitude.size(), 2u);
    EXPECT_FALSE(host.attitude.back().visible);
    EXPECT_FALSE(host.compass.back().visible);
}

TEST_F(HoldingDialogTest, AHoldingAtThePresentPositionNeedsAPositionOnceAndHasNoEntry) {
    // No position record since start-up: no fix to hold at.
    TestSensor* own = useOwnShip(11.0, 47.0, 900.0, 100.0, 45.0);
    own->records.erase(ISensorData::POSITION);
    host.tap(factory->getAddButton());
    EXPECT_EQ(runFor(nullptr, "1"), 0);
    EXPECT_EQ(host.messageBoxes, (std::vector<std::wstring>{HoldingProcedureFactory::kNoPositionText}));
    EXPECT_EQ(host.frames, 0) << "the dialog does not open";
    host.queue.clear();
    host.tap(factory->getBackButton());
    EXPECT_EQ(runFor(&vor, "0"), 0);
    EXPECT_EQ(host.frames, 1) << "a holding at an element needs no position: the dialog opens";
    host.messageBoxes.clear();

    // With a position, and then again after the record is gone: the position of the last record.
    host.frames = 0;
    own = southOfVor(5000, 200.0);
    const ChartPosition there{own->record<Position_Data>(ISensorData::POSITION).longitude,
                              own->record<Position_Data>(ISensorData::POSITION).latitude};
    host.tap(factory->getAddButton());
    EXPECT_EQ(runFor(&vor, "1"), 1);
    own->records.erase(ISensorData::POSITION);
    host.tap(factory->getAddButton());
    EXPECT_EQ(runFor(&vor, "1"), 1);
    EXPECT_TRUE(host.messageBoxes.empty());
    EXPECT_EQ(factory->course, 200.0);
    std::unique_ptr<IProcedure> here(factory->Create());
    EXPECT_EQ(here->getLocationType(), IProcedure::kNoLocation);
    EXPECT_EQ(here->getLocationPosition().longitude, there.longitude);
    EXPECT_EQ(here->getLocationPosition().latitude, there.latitude);
    EXPECT_EQ(here->getName(), "Holding at: User Position");
    EXPECT_FALSE(here->isDraggable());
    here->calculateCourseList({11.0, 47.0}, 900.0, 0.0);
    EXPECT_EQ(here->getCourseList().front().position.latitude, there.latitude) << "no entry: it starts at the fix";

    // At the VOR: location type 2 with the dialog's values and the factory's general values.
    host.hasAircraft = true;
    host.vno = 100;
    host.tap(factory->getLeftBox());
    host.tap(factory->getAddButton());
    ASSERT_EQ(runFor(&vor, "0"), 1);
    std::unique_ptr<IProcedure> atVor(factory->Create());
    auto* holding = static_cast<HoldingProcedure*>(atVor.get());
    EXPECT_EQ(holding->getLocationType(), IProcedure::kChartElement);
    EXPECT_EQ(holding->getLocationChartIndex(), 5);
    EXPECT_EQ(holding->getName(), "Holding: INN");
    EXPECT_FALSE(holding->rightTurns);
    EXPECT_EQ(holding->legLength, 2.0);
    EXPECT_EQ(holding->targetGroundSpeed, 100.0) << "the aircraft's Vno";
    EXPECT_EQ(holding->targetTurnRate, 2.5);
}

} // namespace
