// The flight plan window: its estimate texts with the minute rounding and the
// "n/A" cases, the list over a fake plan in real units, moving, deleting with
// its confirmation, and the saved plans written only when something changed.
#include "panels/PanelTestSupport.h"
#include "panels/RecordingMenuHost.h"
#include "support/InputEvents.h"

#include "core/StartUp.h"
#include "gui/forms/LoadSaveSettingsDialog.h"
#include "gui/widgets/CMBox.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/menu/FlightPlanEstimates.h"
#include "panels/menu/Menu.h"
#include "util/utf8.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/UnitConverter.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIListBox.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace irr;

namespace {

// A leg with a remaining length the test sets and a fixed course, which no
// position changes (the cockpit under test has none).
class FakeLeg : public IProcedure {
public:
    FakeLeg(std::string name, double remainingNM, std::list<CourseElement> course)
        : IProcedure(nullptr), name(std::move(name)), fixed(std::move(course)) {
        length = remainingNM;
        courseList = fixed;
    }
    void calculateCourseList(ChartPosition, double, double) override { courseList = fixed; }
    void updatePosRelated(ChartPosition, double, double, double) override {}
    std::string getName() override { return name; }
    Type getType() override { return DIRECT; }

    std::string name;
    std::list<CourseElement> fixed;
};

std::list<CourseElement> courseNorth(double degrees) {
    return {{{11.0, 47.0}, 0.0, 0.0, false}, {{11.0, 47.0 + degrees}, 0.0, 0.0, false}};
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(FlightPlanEstimates, DistanceTimeAndFuelWithMinuteRoundingAndTheirLimits) {
    struct Case {
        double distance, speed, fuelFlow;
        const wchar_t* time;
        const wchar_t* fuel;
    };
    const Case cases[] = {
        // 1.234 h = 4442.4 s: 74 minutes 2 seconds give 74 minutes.
        {123.4, 100.0, 30.0, L"kts:  01:14h", L"/h: 37.0"},
        // 59 minutes 45 seconds round up into the hour.
        {59.75, 60.0, 0.0, L"kts:  01:00h", L"/h: 0.0"},
        // Exactly 30 seconds stay in the minute, 31 go up.
        {100.5, 100.0, 20.0, L"kts:  01:00h", L"/h: 20.1"},
        {(3600.0 + 31.0) / 36.0, 100.0, 0.0, L"kts:  01:01h", L"/h: 0.0"},
        // The last second below 7 days, and 7 days themselves.
        {604799.0 / 3600.0 * 100.0, 100.0, 1.0, L"kts:  168:00h", L"/h: 168.0"},
        {604800.0 / 3600.0 * 100.0, 100.0, 1.0, L"kts: ", L"/h: 168.0"},
        // No speed worth an estimate.
        {50.0, 1.0, 30.0, L"kts: n/A", L"/h: n/A"},
        {50.0, 0.0, 30.0, L"kts: n/A", L"/h: n/A"},
        {50.0, -80.0, 30.0, L"kts: n/A", L"/h: n/A"},
    };
    for (const Case& c : cases) {
        const FlightPlanTexts t = flightPlanTexts(c.distance, L"NM", c.speed, L"kts", c.fuelFlow);
        EXPECT_EQ(t.time, c.time) << c.distance << " " << c.speed;
        EXPECT_EQ(t.fuel, c.fuel) << c.distance << " " << c.speed;
    }
    EXPECT_EQ(flightPlanTexts(123.44, L"NM", 0, L"kts", 0).distance, L"Total distance [NM]: 123.4");
    EXPECT_EQ(flightPlanTexts(0.05, L"km", 0, L"km/h", 0).distance, L"Total distance [km]: 0.1");
}

class MenuFlightPlanTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        plans = context->procedureManager();
        ASSERT_NE(plans, nullptr);
    }
    void TearDown() override {
        menu.reset();
        PanelShellTest::TearDown();
    }
    // The menu is built after the units are chosen, as the cockpit builds it.
    void build(const char* distance, const char* speed) {
        IniFile units;
        units.set("", "DISTANCE", distance);
        units.set("", "SPEED", speed);
        context->unitConverter()->readDefaultUnitsFromIni(&units, "");
        menu = std::make_unique<Menu>(context->panelEnvironment(), host, false);
    }
    // Three legs A (current, 40 NM to go), B and C.
    void threeLegs() {
        plans->deleteAllProcedures();
        for (auto* leg : {new FakeLeg("A", 40.0, courseNorth(0.5)), new FakeLeg("B", 7.0, courseNorth(1.0)),
                          new FakeLeg("C", 7.0, courseNorth(0.25))})
            plans->addProcedure(leg);
        plans->setCurrentProcedure(0);
    }
    std::vector<std::wstring> listed() const {
        std::vector<std::wstring> out;
        gui::IGUIListBox* list = menu->flightPlanControls().procedures;
        for (u32 i = 0; i < list->getItemCount(); ++i) out.push_back(list->getListItem(i));
        return out;
    }
    std::wstring selected() const {
        gui::IGUIListBox* list = menu->flightPlanControls().procedures;
        return list->getSelected() < 0 ? L"-" : list->getListItem(static_cast<u32>(list->getSelected()));
    }
    void type(gui::IGUIEditBox* box, const wchar_t* text) {
        box->setText(text);
        menu->processEvent(guiEvent(box, gui::EGET_EDITBOX_CHANGED));
    }
    void click(gui::IGUIElement* button) { menu->processEvent(guiEvent(button, gui::EGET_BUTTON_CLICKED)); }

    RecordingMenuHost host;
    std::unique_ptr<Menu> menu;
    ProcedureManager* plans = nullptr;
};

TEST_F(MenuFlightPlanTest, TheTextsFollowTheRestOfThePlanInThePilotsUnits) {
    build("km", "km/h");
    threeLegs();
    menu->showFlightPlanWindow();
    const Menu::FlightPlanControls& c = menu->flightPlanControls();
    EXPECT_TRUE(menu->flightPlanWindow()->isVisible());
    // No ground speed record: the speed field starts at 0.
    EXPECT_STREQ(c.speed->getText(), L"0");
    EXPECT_STREQ(c.time->getText(), L"km/h: n/A");

    // From the current leg: its remaining 40 NM and the whole of B and C.
    auto legs = plans->getProcedures();
    const double nm = 40.0 + (*std::next(legs.begin()))->calcTotalLength() + legs.back()->calcTotalLength();
    const double km = nm * 1.852;
    EXPECT_EQ(std::wstring(c.distance->getText()), L"Total distance [km]: " + roundToString<wchar_t>(km, 1));
    type(c.speed, L"200");
    type(c.fuelFlow, L"30.5");
    EXPECT_EQ(std::wstring(c.time->getText()), L"km/h: " + flightPlanTimeOf(km / 200.0));
    EXPECT_EQ(std::wstring(c.fuel->getText()), L"/h: " + roundToString<wchar_t>(km / 200.0 * 30.5, 1));
    type(c.speed, L"fast");
    EXPECT_STREQ(c.time->getText(), L"km/h: n/A");
    EXPECT_STREQ(c.fuel->getText(), L"/h: n/A");

    // Choosing B in the list makes it current: A no longer counts.
    type(c.speed, L"200");
    c.procedures->setSelected(1);
    menu->processEvent(guiEvent(c.procedures, gui::EGET_LISTBOX_CHANGED));
    EXPECT_EQ(plans->getCurrentProcedure()->getName(), "B");
    const double fromB = plans->getCurrentProcedure()->getLength() + legs.back()->calcTotalLength();
    EXPECT_EQ(std::wstring(c.distance->getText()),
              L"Total distance [km]: " + roundToString<wchar_t>(fromB * 1.852, 1));
}

// "ETAP at" and "EFAP at" stood cut on their left in both orientations: every
// text of the window fits its box in the skin's font.
TEST_F(MenuFlightPlanTest, EveryTextOfTheWindowFitsItsBoxInBothOrientations) {
    for (const auto& size : {irr::core::dimension2d<irr::u32>(1280, 720), irr::core::dimension2d<irr::u32>(720, 1280)}) {
        SCOPED_TRACE(size.Width);
        if (size.Width != 1280) {
            menu.reset();
            stop();
            start(size.Width, size.Height);
            plans = context->procedureManager();
        }
        ASSERT_NO_FATAL_FAILURE(useCockpitFont());
        build("NM", "kt");
        menu->showFlightPlanWindow();
        gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
        ASSERT_NE(font, nullptr);
        int texts = 0;
        for (gui::IGUIElement* child : menu->flightPlanWindow()->getChildren()) {
            if (child->getType() != gui::EGUIET_STATIC_TEXT) continue;
            ++texts;
            const irr::core::dimension2d<irr::u32> need = font->getDimension(child->getText());
            const irr::core::rect<irr::s32> box = child->getRelativePosition();
            EXPECT_LE(static_cast<int>(need.Width), box.getWidth()) << convertWStringToUtf8String(child->getText());
            EXPECT_LE(static_cast<int>(need.Height), box.getHeight()) << convertWStringToUtf8String(child->getText());
        }
        EXPECT_GE(texts, 5);
        // The fields beside the captions keep room for a speed.
        EXPECT_GE(menu->flightPlanControls().speed->getRelativePosition().getWidth(),
                  static_cast<int>(font->getDimension(L"1000").Width));
    }
}

TEST_F(MenuFlightPlanTest, AnEmptyPlanDisablesTheListAndButtonsAndKeepsTheTexts) {
    build("NM", "knots");
    plans->deleteAllProcedures();
    menu->showFlightPlanWindow();
    const Menu::FlightPlanControls& c = menu->flightPlanControls();
    EXPECT_TRUE(listed().empty());
    for (gui::IGUIElement* e : {static_cast<gui::IGUIElement*>(c.procedures), static_cast<gui::IGUIElement*>(c.earlier),
                                static_cast<gui::IGUIElement*>(c.later), static_cast<gui::IGUIElement*>(c.remove)})
        EXPECT_FALSE(e->isEnabled());
    EXPECT_TRUE(c.savedPlans->isEnabled());
    EXPECT_STREQ(c.distance->getText(), L"Total distance: n/A");
    EXPECT_STREQ(c.time->getText(), L"kts: n/A");

    threeLegs();
    menu->OnProcedureChanged();
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_TRUE(c.remove->isEnabled());
}

TEST_F(MenuFlightPlanTest, MovingKeepsTheCurrentLegSelectedAndDeletingAsksFirst) {
    build("NM", "knots");
    threeLegs();
    menu->showFlightPlanWindow();
    const Menu::FlightPlanControls& c = menu->flightPlanControls();
    EXPECT_EQ(selected(), L"A");
    click(c.later);
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"B", L"A", L"C"}));
    EXPECT_EQ(selected(), L"A");
    click(c.later);
    click(c.later);  // already last
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"B", L"C", L"A"}));
    click(c.earlier);
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"B", L"A", L"C"}));
    EXPECT_EQ(selected(), L"A");

    // "No" keeps the leg and brings the window back.
    click(c.remove);
    ASSERT_NE(menu->deleteConfirmation(), nullptr);
    EXPECT_STREQ(menu->deleteConfirmation()->getTextElement()->getText(),
                 L"Do you really want to remove the selected Procedure?");
    EXPECT_FALSE(menu->flightPlanWindow()->isVisible());
    menu->deleteConfirmation()->OnNegative();
    EXPECT_EQ(menu->deleteConfirmation(), nullptr);
    EXPECT_TRUE(menu->flightPlanWindow()->isVisible());
    EXPECT_EQ(plans->getProcedureCount(), 3);

    click(c.remove);
    menu->deleteConfirmation()->OnPositive();
    EXPECT_EQ(menu->deleteConfirmation(), nullptr);
    EXPECT_TRUE(menu->flightPlanWindow()->isVisible());
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"B", L"C"}));
    EXPECT_EQ(selected(), L"C");

    // A menu rebuilt while the question is open takes the question with it.
    click(c.remove);
    ASSERT_NE(menu->deleteConfirmation(), nullptr);
    menu.reset();
    device->getGUIEnvironment()->drawAll();
    EXPECT_EQ(plans->getProcedureCount(), 2);
}

TEST_F(MenuFlightPlanTest, SavedPlansAreSavedOpenedAndWrittenOnlyWhenChanged) {
    build("NM", "knots");
    if (plans->getProcedureFactoryCount() == 0) registerProcedureFactories(plans);
    plans->deleteAllProcedures();
    plans->addDirectTo(ChartPosition{11.25, 47.25}, false);
    plans->addDirectTo(ChartPosition{11.5, 47.5}, false);
    const std::string file = context->getPath("data/fpl.ini");
    menu->showFlightPlanWindow();

    click(menu->flightPlanControls().savedPlans);
    ASSERT_NE(menu->savedPlansDialog(), nullptr);
    LoadSaveSettingsDialog* first = menu->savedPlansDialog();
    click(menu->flightPlanControls().savedPlans);
    EXPECT_EQ(menu->savedPlansDialog(), first);

    menu->onSavedPlansResult(ILoadSaveSettingsCallback::SAVE, "/Trip", false);
    EXPECT_EQ(menu->savedPlansDialog(), nullptr);
    first->remove();
    ASSERT_TRUE(IniFile(file).isSectionAvailable("/Trip"));
    const std::string saved = readAll(file);

    // Opening without changes in the dialog leaves the file alone; the plan is the saved one.
    plans->deleteAllProcedures();
    std::filesystem::remove(file);
    menu->onSavedPlansResult(ILoadSaveSettingsCallback::OPEN, "/Trip", false);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(plans->getProcedureCount(), 2);
    EXPECT_EQ(listed().size(), 2u);

    // Entries deleted or renamed in the dialog: opening or closing writes the store.
    menu->onSavedPlansResult(ILoadSaveSettingsCallback::OPEN, "/Trip", true);
    EXPECT_EQ(readAll(file), saved);
    std::filesystem::remove(file);
    menu->onSavedPlansResult(ILoadSaveSettingsCallback::CANCELLED, nullptr, false);
    EXPECT_FALSE(std::filesystem::exists(file));
    menu->onSavedPlansResult(ILoadSaveSettingsCallback::CANCELLED, nullptr, true);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(host.log.empty());
}
