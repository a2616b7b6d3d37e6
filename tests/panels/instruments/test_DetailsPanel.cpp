#include "ChartFixture.h"
#include "InstrumentProcedures.h"
#include "InstrumentTestSupport.h"

#include "chart/elements/AirportElement.h"
#include "core/ContextDetailsPageHost.h"
#include "core/EventReceiver.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "gui/draw/Contrast.h"
#include "navigation/IProcedureFactory.h"
#include "navigation/ProcedureManager.h"
#include "navigation/ProceduresDialog.h"
#include "panels/MessageOverlay.h"
#include "panels/instruments/DetailsPanel.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"
#include "weather/FISDataManager.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIListBox.h>
#include <IGUISkin.h>
#include <IGUIWindow.h>

#include <memory>

using irr::core::rect;
using Rect = rect<irr::s32>;

namespace {

// A procedure kind that offers procedures for airports only.
class AirportProcedures : public IProcedureFactory {
public:
    bool areProceduresPossible(IChartElement* e) override { return e && e->getType() == IChartElement::AIRPORT; }
    IProcedure* Create() override { return nullptr; }
    IProcedure* CreateFromIni(IChart*, IniFile*, std::string, unsigned int) override { return nullptr; }
    std::string getName() override { return "airport procedures"; }
    int getType() override { return 99; }
};

irr::SEvent click(irr::gui::IGUIElement* caller) { return guiEvent(caller, irr::gui::EGET_BUTTON_CLICKED); }

irr::SEvent backKeyReleased() {
    irr::SEvent e{};
    e.EventType = irr::EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = kKeyBrowserBack;
    e.KeyInput.PressedDown = false;
    return e;
}

bool anyMessageBox(irr::gui::IGUIElement* e) {
    if (dynamic_cast<CMBox*>(e)) return true;
    for (irr::gui::IGUIElement* child : e->getChildren())
        if (anyMessageBox(child)) return true;
    return false;
}

}  // namespace

class DetailsTest : public NullInstrumentTest {
protected:
    void SetUp() override {
        NullInstrumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto lowi = storetest::airport("LOWI", 11.34, 47.26);
        lowi->name = "Inns\nbruck";
        lowi->frequencies = {{"TWR", {{118, 100}, {118, 5}}}, {"TACAN", {{0, 0}}}};
        auto lows = storetest::airport("LOWS", 13.0, 47.79);
        lows->name = "Salzburg";
        openFixtureCharts(context, lowi, storetest::waypoint("WPT", 11.0, 47.0), lows);
        plan = context->procedureManager();
    }

    // The page's host over the test's context; it outlives the pages.
    DetailsPageHost& pageHost() {
        if (!detailsHost) detailsHost = std::make_unique<ContextDetailsPageHost>(*context);
        return *detailsHost;
    }
    std::unique_ptr<ContextDetailsPageHost> detailsHost;

    std::unique_ptr<DetailsPanel> make(bool modal) {
        auto page = std::make_unique<DetailsPanel>(pageHost(), modal);
        page->openLocation = [this](const ChartPosition& p) {
            opened.push_back(p);
            return mapApplication;
        };
        page->openHelp = [this](const std::string& name) { helpPages.push_back(name); };
        page->openProcedures = [this](IChartElement* e, int index, bool keep) {
            procedureCalls.push_back({e, index, keep});
        };
        return page;
    }
    // A leg to the element (-1: a user position).
    FakeProcedure& leg(int index) {
        auto* p = new FakeProcedure;
        p->locationType = index < 0 ? IProcedure::kUserPosition : IProcedure::kChartElement;
        p->locationChartIndex = index;
        plan->addProcedure(p);
        return *p;
    }
    std::wstring caption(DetailsPanel& page) { return page.getElementButton()->getText(); }

    const Rect screen{0, 0, 1280, 720};
    ProcedureManager* plan = nullptr;
    std::vector<ChartPosition> opened;
    bool mapApplication = true; // whether openLocation finds one
    std::vector<std::string> helpPages;
    struct ProcedureCall {
        IChartElement* element;
        int index;
        bool keep;
    };
    std::vector<ProcedureCall> procedureCalls;
};

TEST_F(DetailsTest, TheDestinationOverPlans) {
    auto page = make(false);
    EXPECT_EQ(page->getShownIndex(), DetailsPanel::kNoElement) << "an empty plan";
    EXPECT_EQ(caption(*page), L"Select ChartElement");

    // Only a user position: no destination; a direct-to the airport switches at the next notice.
    leg(-1);
    page->OnProcedureChanged();
    EXPECT_EQ(page->getShownIndex(), DetailsPanel::kNoElement);
    leg(2);
    EXPECT_EQ(page->getShownIndex(), DetailsPanel::kNoElement) << "not before the notice";
    page->OnProcedureChanged();
    EXPECT_EQ(page->getShownIndex(), 2);

    // An element before the current procedure does not count; the first from it on wins.
    plan->deleteAllProcedures();
    leg(1);
    leg(-1);
    leg(0);
    leg(2);
    plan->setCurrentProcedure(1);
    page->OnProcedureChanged();
    EXPECT_EQ(page->getShownIndex(), 0);

    // A chosen element wins over the destination until the chart changes.
    page->setChartElement(true, context->chartStore()->getChartElement(2), 2);
    EXPECT_FALSE(page->isFollowingDestination());
    EXPECT_EQ(page->getShownIndex(), 2);
    page->OnProcedureChanged();
    EXPECT_EQ(page->getShownIndex(), 2);
    page->OnChartChanged();
    EXPECT_TRUE(page->isFollowingDestination());
    EXPECT_EQ(page->getChosenIndex(), DetailsPanel::kNoElement);
    EXPECT_EQ(page->getShownIndex(), 0);

    // An index the store does not resolve: the no-element state.
    page->setChartElement(true, nullptr, 77);
    EXPECT_EQ(page->getShownIndex(), 77);
    EXPECT_EQ(caption(*page), L"Select ChartElement");
    EXPECT_EQ(page->getFrequencyList()->getItemCount(), 0u);
    plan->deleteAllProcedures();
}

TEST_F(DetailsTest, CaptionOnOneLineAndCutToTheButton) {
    auto page = make(false);
    page->render(screen);
    page->setChartElement(true, nullptr, 0);
    EXPECT_EQ(caption(*page), L"LOWI - Inns bruck - Airport") << "the line feed became a blank";

    // A button narrower than the label shows its first wrapped line.
    auto narrow = make(false);
    const irr::s32 B_w = context->getRecommendedButtonWidth();
    narrow->render(Rect(0, 0, 2 * B_w + 20 + 90, 400));
    narrow->setChartElement(true, nullptr, 0);
    const std::wstring shown = caption(*narrow);
    EXPECT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), std::wstring(L"LOWI - Inns bruck - Airport").size());
    EXPECT_EQ(std::wstring(L"LOWI - Inns bruck - Airport").rfind(shown, 0), 0u) << std::string(shown.begin(), shown.end());
}

TEST_F(DetailsTest, FrequencyRows) {
    auto page = make(false);
    page->render(screen);
    page->setChartElement(true, nullptr, 0);
    irr::gui::IGUIListBox* list = page->getFrequencyList();
    ASSERT_EQ(list->getItemCount(), 3u);
    // The group's rule of hyphens ends inside the rows' room instead of running under the list's edge.
    const std::wstring header = list->getListItem(0);
    EXPECT_EQ(header.rfind(L"COM FREQUENCIES --", 0), 0u) << std::string(header.begin(), header.end());
    EXPECT_LE(static_cast<irr::s32>(device->getGUIEnvironment()->getSkin()->getFont()->getDimension(header.c_str()).Width),
              list->getAbsolutePosition().getWidth() * 9 / 10);
    EXPECT_STREQ(list->getListItem(1), L"TACAN") << "the name alone, names in byte order";
    EXPECT_STREQ(list->getListItem(2), L"TWR: 118.100, 118.005");
    EXPECT_EQ(page->getFrequencyRowHeight(), context->getRecommendedButtonHeight()) << "one-line rows keep the button height";

    EXPECT_EQ(DetailsPanel::frequencyValues({{121, 0}, {9, 50}, {130, 999}}), L"121.000, 9.050, 130.999");

    // A row too wide for 9/10 of the list is split after its name and sets every row's height.
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    irr::gui::IGUIFont* font = gui->getSkin()->getFont();
    irr::gui::IGUIListBox* narrow = gui->addListBox(Rect(0, 0, 200, 200), nullptr, -1, false);
    const FrequencyMap many{{"APPROACH", {{118, 100}, {119, 200}, {120, 300}, {121, 400}}}};
    const irr::s32 tallest = DetailsPanel::addFrequenciesToListbox(narrow, many, font);
    const std::wstring row = narrow->getListItem(0);
    EXPECT_EQ(row.rfind(L"APPROACH:\n", 0), 0u) << std::string(row.begin(), row.end());
    EXPECT_GT(tallest, static_cast<irr::s32>(font->getDimension(L"APPROACH:").Height));
    EXPECT_EQ(tallest, static_cast<irr::s32>(font->getDimension(row.c_str()).Height));
    narrow->remove();

    // On a page too narrow for the airport's row, every row takes the wrapped row's height.
    auto slim = make(false);
    slim->render(Rect(0, 0, 2 * context->getRecommendedButtonWidth() + 40, 600));
    slim->setChartElement(true, nullptr, 0);
    const std::wstring twr = slim->getFrequencyList()->getListItem(2);
    ASSERT_EQ(twr.rfind(L"TWR:\n", 0), 0u) << std::string(twr.begin(), twr.end());
    // Too narrow even for the words: they stand alone, without a rule.
    EXPECT_STREQ(slim->getFrequencyList()->getListItem(0), L"COM FREQUENCIES");
    // Wide enough, the whole rule of 64 hyphens.
    irr::gui::IGUIListBox* wide = gui->addListBox(Rect(0, 0, 4000, 200), nullptr, -1, false);
    EXPECT_EQ(DetailsPanel::groupHeader(L"NAV FREQUENCIES", wide, font), L"NAV FREQUENCIES " + std::wstring(64, L'-'));
    wide->remove();
    EXPECT_EQ(slim->getFrequencyRowHeight(),
              std::max(context->getRecommendedButtonHeight(), static_cast<irr::s32>(font->getDimension(twr.c_str()).Height)));
}

TEST_F(DetailsTest, PlacementOfBothVariantsAndTheSketch) {
    const irr::s32 B_w = context->getRecommendedButtonWidth(), B_h = context->getRecommendedButtonHeight();
    const irr::s32 L = context->getScreenMetrics().wideWidth;
    const Rect target(100, 50, 1100, 650);  // W 1000, H 600
    auto page = make(false);
    page->render(target);
    EXPECT_EQ(page->getElementButton()->getAbsolutePosition(), Rect(105, 55, 1100 - 2 * B_w - 20, 50 + B_h + 5));
    EXPECT_EQ(page->getHelpButton()->getAbsolutePosition(), Rect(1100 - B_w - 5, 55, 1095, 55 + B_h));
    EXPECT_FALSE(page->getMapsButton()->isVisible()) << "no element";
    EXPECT_FALSE(page->getFrequencyList()->isVisible()) << "no rows";
    EXPECT_EQ(page->getBackButton(), nullptr);
    EXPECT_EQ(page->getProcedureButton(), nullptr);
    EXPECT_EQ(page->getSketchRect(), Rect());

    // An airport with frequencies: the sketch right of the list; a waypoint: over the whole width.
    page->setChartElement(true, nullptr, 0);
    page->render(target);
    EXPECT_TRUE(page->getMapsButton()->isVisible());
    EXPECT_TRUE(page->getFrequencyList()->isVisible());
    EXPECT_EQ(page->getSketchRect(), Rect(600, 50 + B_h + 10, 1100, 50 + B_h + 5 + 300));
    page->setChartElement(true, nullptr, 1);
    page->render(target);
    EXPECT_EQ(page->getSketchRect(), Rect(100, 50 + B_h + 10, 1100, 50 + B_h + 5 + 300));

    // The modal view: "Ok" centred at the bottom; procedures move "Help" to the lower left.
    plan->addProcedureFactory(new AirportProcedures);
    auto view = make(true);
    view->render(screen);
    view->setChartElement(false, nullptr, 1);
    view->render(screen);
    EXPECT_FALSE(view->areProceduresPossible());
    EXPECT_FALSE(view->getProcedureButton()->isVisible());
    EXPECT_EQ(view->getHelpButton()->getAbsolutePosition(), Rect(1280 - B_w - 5, 5, 1275, 5 + B_h));
    EXPECT_EQ(view->getBackButton()->getAbsolutePosition(), Rect(640 - L / 2, 720 - B_h - 5, 640 + L / 2, 715));
    view->setChartElement(false, nullptr, 0);
    view->render(screen);
    EXPECT_TRUE(view->areProceduresPossible());
    EXPECT_TRUE(view->getProcedureButton()->isVisible());
    EXPECT_EQ(view->getProcedureButton()->getAbsolutePosition(), Rect(1280 - B_w - 5, 5, 1275, 5 + B_h));
    EXPECT_EQ(view->getHelpButton()->getAbsolutePosition(), Rect(0, 720 - B_h - 5, B_w + 10, 715));
    // An unresolved element: no procedures, no button.
    view->setChartElement(false, nullptr, 77);
    view->render(screen);
    EXPECT_FALSE(view->areProceduresPossible());
    EXPECT_FALSE(view->getProcedureButton()->isVisible());

    view->OnHideGUI();
    for (irr::gui::IGUIElement* e : {(irr::gui::IGUIElement*)view->getElementButton(), (irr::gui::IGUIElement*)view->getHelpButton(),
                                     (irr::gui::IGUIElement*)view->getBackButton(), (irr::gui::IGUIElement*)view->getProcedureButton()})
        EXPECT_FALSE(e->isVisible());
}

TEST_F(DetailsTest, TheModalButtonsEndTheViewAndOpenTheProcedures) {
    plan->addProcedureFactory(new AirportProcedures);
    auto view = make(true);
    view->render(screen);
    view->setChartElement(false, context->chartStore()->getChartElement(0), 0);
    EXPECT_FALSE(view->getBackPressedState());
    view->processEvent(click(view->getBackButton()));
    EXPECT_TRUE(view->getBackPressedState());

    view->setChartElement(false, nullptr, 0);
    view->processEvent(backKeyReleased());
    EXPECT_TRUE(view->getBackPressedState()) << "the back key presses Ok";

    view->setChartElement(false, nullptr, 0);
    view->processEvent(click(view->getProcedureButton()));
    EXPECT_TRUE(view->getBackPressedState());
    ASSERT_EQ(procedureCalls.size(), 1u);
    EXPECT_EQ(procedureCalls[0].element, context->chartStore()->getChartElement(0));
    EXPECT_EQ(procedureCalls[0].index, 0);
    EXPECT_TRUE(procedureCalls[0].keep);
}

// The page's own procedure button, with no stand-in for what it calls: the
// flight plan's procedures dialog runs for the shown element (its search text
// names it), and the view ends; the dialog's Cancel, queued before the tap,
// closes the dialog again.
TEST_F(DetailsTest, TheProcedureButtonRunsTheProceduresDialogForTheShownElement) {
    plan->addProcedureFactory(new AirportProcedures);
    auto view = std::make_unique<DetailsPanel>(pageHost(), true);
    view->render(screen);
    view->setChartElement(false, nullptr, 2);
    view->render(screen);
    ASSERT_TRUE(view->getProcedureButton()->isVisible());
    ProceduresDialog* dialog = plan->getProceduresDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getLayout(), nullptr) << "the procedures dialog was not built";
    irr::gui::IGUIElement* search = dialog->getLayout()->getElement("edest");
    ASSERT_NE(search, nullptr);
    search->setText(L"");
    device->postEventFromUser(click(dialog->getLayout()->getElement("bcancel")));
    view->processEvent(click(view->getProcedureButton()));
    EXPECT_TRUE(view->getBackPressedState()) << "the view ends";
    EXPECT_FALSE(dialog->isVisible()) << "Cancel closed the dialog";
    EXPECT_FALSE(context->getEventReceiver()->isEventAvailable()) << "the dialog's loop took the queued Cancel";
    EXPECT_NE(std::wstring(search->getText()).find(L"LOWS"), std::wstring::npos)
        << "opened for the shown element: " << convertWStringToUtf8String(search->getText());
}

TEST_F(DetailsTest, TheSelectionWindow) {
    auto page = make(false);
    page->render(screen);
    page->setChartElement(true, nullptr, 0);
    irr::gui::IGUIWindow* window = page->getSelectionWindow();
    EXPECT_FALSE(window->isVisible());

    // Following the destination: only the box and the two buttons.
    page->OnChartChanged();
    EXPECT_FALSE(page->processEvent(click(page->getElementButton()))) << "the element button's click is consumed";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(context->getEventReceiver()->getBackButton(), page->getCancelButton());
    EXPECT_TRUE(page->getDestinationBox()->isChecked());
    EXPECT_FALSE(page->getSearchField()->isVisible());
    EXPECT_FALSE(page->getRecentButton()->isVisible());
    EXPECT_TRUE(page->getCancelButton()->isVisible());

    // Unticking shows the search; Cancel hides the window.
    page->getDestinationBox()->setChecked(false);
    EXPECT_TRUE(page->processEvent(guiEvent(page->getDestinationBox(), irr::gui::EGET_CHECKBOX_CHANGED)));
    EXPECT_FALSE(page->isFollowingDestination());
    EXPECT_TRUE(page->getSearchField()->isVisible());
    EXPECT_TRUE(page->getNearestButton()->isVisible());
    page->processEvent(click(page->getCancelButton()));
    EXPECT_FALSE(window->isVisible());

    // Search another airport, "Ok": the page shows it and the window closes.
    page->processEvent(click(page->getElementButton()));
    page->getSearchField()->setText(L"LOWS");
    page->processEvent(guiEvent(page->getSearchField(), irr::gui::EGET_EDITBOX_CHANGED));
    ASSERT_GE(page->getResultList()->getItemCount(), 1u);
    page->getResultList()->setSelected(0);
    page->processEvent(click(page->getSelectButton()));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(page->getChosenIndex(), 2);
    EXPECT_EQ(page->getShownIndex(), 2);
    EXPECT_EQ(caption(*page), L"LOWS - Salzburg - Airport");

    // "Ok" without a result: the error box, the window stays, the choice stays.
    irr::gui::IGUIElement* root = device->getGUIEnvironment()->getRootGUIElement();
    page->processEvent(click(page->getElementButton()));
    page->getSearchField()->setText(L"NOSUCHPLACE");
    page->processEvent(guiEvent(page->getSearchField(), irr::gui::EGET_EDITBOX_CHANGED));
    EXPECT_EQ(page->getResultList()->getItemCount(), 0u);
    EXPECT_FALSE(anyMessageBox(root));
    page->processEvent(click(page->getSelectButton()));
    EXPECT_TRUE(anyMessageBox(root));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(page->getChosenIndex(), 2);
    page->OnProcedureChanged();
    EXPECT_EQ(page->getShownIndex(), 2) << "a later refresh keeps the page";

    // With the box ticked, "Ok" only looks at the destination again.
    page->getDestinationBox()->setChecked(true);
    page->processEvent(guiEvent(page->getDestinationBox(), irr::gui::EGET_CHECKBOX_CHANGED));
    page->processEvent(click(page->getSelectButton()));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(page->getShownIndex(), DetailsPanel::kNoElement) << "the empty plan has no destination";
}

TEST_F(DetailsTest, HelpMapsAndWeather) {
    auto page = make(false);
    page->render(screen);
    EXPECT_TRUE(page->processEvent(click(page->getMapsButton())));
    EXPECT_TRUE(opened.empty()) << "no element, no map";
    page->setChartElement(true, nullptr, 2);
    page->processEvent(click(page->getMapsButton()));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_DOUBLE_EQ(opened[0].longitude, 13.0);
    EXPECT_DOUBLE_EQ(opened[0].latitude, 47.79);
    // "Going to maps..." and nothing after it, with no map application: the pilot is told instead.
    MessageOverlay* overlay = context->messageOverlay();
    overlay->render();
    EXPECT_EQ(overlay->getMessageBoxText(), L"Going to maps...");
    mapApplication = false;
    page->processEvent(click(page->getMapsButton()));
    overlay->render();
    EXPECT_EQ(overlay->getMessageBoxText(), DetailsPanel::kNoMapApplicationText);
    EXPECT_TRUE(page->processEvent(click(page->getHelpButton())));
    EXPECT_EQ(helpPages, std::vector<std::string>{"Details.hti"});

    // New weather is asked for at the next render; without a report the view keeps the no-weather text.
    page->OnFISDataChanged(true);
    page->render(screen);
    ASSERT_NE(page->getWeatherView(), nullptr);
    EXPECT_TRUE(page->getWeatherView()->isVisible());
    EXPECT_NE(page->getWeatherView()->toHTML("w").find("No weather available."), std::string::npos);
    page->setChartElement(true, nullptr, 77);
    EXPECT_NE(page->getDescriptionView()->toHTML("d").find("No destination selected."), std::string::npos)
        << "an unresolved element: the no-destination text";

    page->OnPageChange();
    EXPECT_FALSE(page->getElementButton()->isVisible());
    EXPECT_FALSE(page->getWeatherView()->isVisible());
    EXPECT_FALSE(page->getSelectionWindow()->isVisible());
}

TEST_F(DetailsTest, TheTextsLieBesideTheInstrumentsDrawnOverTheView) {
    // The largest free part of a pane beside a covered area.
    const Rect pane(640, 400, 1280, 660);
    const struct {
        const char* what;
        Rect covered, expected;
    } cases[] = {
        {"nothing covered", Rect(), pane},
        {"covered elsewhere", Rect(0, 0, 100, 100), pane},
        {"touching its edge only", Rect(400, 400, 640, 660), pane},
        {"tall in the lower right corner: left of it", Rect(850, 440, 1275, 655), Rect(640, 400, 850, 660)},
        {"flat in the lower right corner: above it", Rect(1000, 600, 1275, 655), Rect(640, 400, 1280, 600)},
        {"over its top", Rect(600, 350, 1300, 420), Rect(640, 420, 1280, 660)},
        {"over its right side", Rect(1200, 0, 1300, 800), Rect(640, 400, 1200, 660)},
        {"all of it", Rect(0, 0, 2000, 2000), Rect(640, 400, 640, 400)},
    };
    for (const auto& c : cases) EXPECT_EQ(DetailsPanel::uncoveredPart(pane, c.covered), c.expected) << c.what;

    // The modal view with the compass and attitude indicator in its lower right corner, where the
    // full-screen details view draws them (a sixth of the width each, above the "Ok" row): neither text
    // lies under them, and the weather keeps the part of its pane beside them.
    const irr::s32 B_h = context->getRecommendedButtonHeight();
    for (const Rect& target : {Rect(0, 0, 1280, 720), Rect(0, 0, 720, 1280)}) {
        const irr::s32 W = target.getWidth(), H = target.getHeight(), y = H - B_h - 15;
        const Rect instruments(W - W / 3 - 5, y - W / 6, W - 5, y);
        const Rect weatherPane(W / 2, H / 2 + B_h + 10, W, H - B_h - 10);
        auto view = make(true);
        view->setCoveredArea(instruments);
        view->setChartElement(false, nullptr, 0);
        view->render(target);
        const std::string size = std::to_string(W) + "x" + std::to_string(H);
        for (CHyperTextElement* text : {view->getDescriptionView(), view->getWeatherView()}) {
            ASSERT_NE(text, nullptr);
            EXPECT_FALSE(text->getAbsolutePosition().isRectCollided(instruments)) << size;
        }
        // In landscape the strip beside them (208 px at 1280 x 720) is too narrow for a report, which ran
        // far past its bottom: the weather takes the right half above them, the sketch the strip.
        const Rect besideThem = DetailsPanel::uncoveredPart(weatherPane, instruments);
        const bool strip = besideThem.getWidth() < weatherPane.getWidth() / 2;
        EXPECT_EQ(strip, W > H) << size;
        const Rect aboveThem = DetailsPanel::uncoveredPart(Rect(W / 2, B_h + 10, W, H - B_h - 10), instruments);
        EXPECT_EQ(view->getWeatherView()->getAbsolutePosition(), strip ? aboveThem : besideThem) << size;
        if (strip)
            EXPECT_EQ(view->getSketchRect(), Rect(besideThem.UpperLeftCorner.X, aboveThem.LowerRightCorner.Y,
                                                  besideThem.LowerRightCorner.X, besideThem.LowerRightCorner.Y))
                << size;
        EXPECT_FALSE(view->getWeatherView()->getAbsolutePosition().isRectCollided(view->getSketchRect())) << size;
        EXPECT_GE(view->getWeatherView()->getAbsolutePosition().getArea(), weatherPane.getArea() / 4) << size;
        EXPECT_GE(view->getWeatherView()->getAbsolutePosition().getWidth(), W / 2 - 10) << "no strip for a report, " << size;
        EXPECT_NE(view->getWeatherView()->toHTML("w").find("No weather available."), std::string::npos) << size;
        const std::string description = view->getDescriptionView()->toHTML("d");
        EXPECT_EQ(description.find("No destination selected."), std::string::npos) << size;

        // Without the instruments the texts take their whole panes again, with the same texts.
        view->setCoveredArea(Rect());
        view->render(target);
        EXPECT_EQ(view->getWeatherView()->getAbsolutePosition(), weatherPane) << size;
        EXPECT_NE(view->getWeatherView()->toHTML("w").find("No weather available."), std::string::npos) << size;
        EXPECT_EQ(view->getDescriptionView()->toHTML("d"), description) << size;
        view->OnHideGUI();
    }
}

// With the frequency list at half the height, a short list left an empty half
// above the description, whose last lines ran past the pane's bottom
// ("IATA Code: INN" cut on the full-screen page in landscape). The list ends
// below its rows and the description reads whole in the room below.
TEST_F(DetailsTest, TheDescriptionTakesTheRoomAShortFrequencyListLeaves) {
    IniFile fontSettings;
    fontSettings.setFromString("font = Ubuntu\\ (Regular)\n");
    context->panelManager()->loadFontSettingsFromIni(&fontSettings);
    // Remarks of as many lines as the demo's Innsbruck shows.
    auto* lowi = dynamic_cast<AirportElement*>(context->chartStore()->getChartElement(0));
    ASSERT_NE(lowi, nullptr);
    lowi->remarks = "Lights available\nPPR for gliders\nCustoms on request\nFuel: AVGAS 100LL, JET A-1\n"
                    "Parking on the apron only\nIATA Code: INN";
    const irr::s32 B_h = context->getRecommendedButtonHeight();
    for (const Rect& target : {Rect(0, 0, 1280, 720), Rect(0, 0, 720, 1280)}) {
        const std::string size = std::to_string(target.getWidth()) + "x" + std::to_string(target.getHeight());
        auto view = make(true);
        view->setChartElement(false, nullptr, 0);
        view->render(target);
        device->getGUIEnvironment()->drawAll();  // lays the texts out
        view->render(target);
        device->getGUIEnvironment()->drawAll();
        irr::gui::IGUIListBox* list = view->getFrequencyList();
        ASSERT_GT(list->getItemCount(), 0u) << size;
        const Rect listBox = list->getAbsolutePosition();
        EXPECT_LE(listBox.getHeight(), static_cast<irr::s32>(list->getItemCount()) * view->getFrequencyRowHeight() + 8)
            << "the list ends below its last row, " << size;
        EXPECT_GE(listBox.getHeight(), static_cast<irr::s32>(list->getItemCount()) * view->getFrequencyRowHeight())
            << "every row shown, " << size;
        CHyperTextElement* description = view->getDescriptionView();
        const Rect pane = description->getAbsolutePosition();
        EXPECT_GE(pane.UpperLeftCorner.Y, listBox.LowerRightCorner.Y) << size;
        EXPECT_LE(pane.LowerRightCorner.Y, target.getHeight() - B_h - 5) << "above the Ok row, " << size;
        // The page is drawn 3 px inside the pane's frame on every side.
        EXPECT_LE(description->getDocument().getLayoutRect().getHeight(), description->getContentRect().getHeight() - 6)
            << "the description runs past its pane's bottom, " << size;
        EXPECT_NE(description->toHTML("d").find("IATA Code: INN"), std::string::npos) << size;
        view->OnHideGUI();
    }
}

TEST_F(DetailsTest, TheFactory) {
    DetailsPanelFactory factory(std::make_unique<ContextDetailsPageHost>(*context));
    EXPECT_EQ(factory.getName(), "Details");
    IniFile ini;
    EXPECT_TRUE(factory.setup(&ini, "P0"));
    EXPECT_FALSE(ini.isSectionAvailable("P0")) << "nothing written";
    std::unique_ptr<IPanel> made(factory.Create());
    auto* page = dynamic_cast<DetailsPanel*>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->factory, &factory);
    EXPECT_FALSE(page->isModal());
    factory.renderPreview(Rect(0, 0, 200, 100));
}

// The report's plain-language lines were light blue on the pane, 3.54:1 on the
// dark skin and worse on the light one: every text of the weather pane reads
// at 4.5:1 or more on the pane it is drawn on, in either skin.
TEST_F(DetailsTest, EveryWeatherTextReadsOnItsPaneInBothSkins) {
    FISDataManager* weather = context->fisDataManager();
    ASSERT_NE(weather, nullptr);
    weather->addTextFISData("METAR LOWI 120920Z 27012KT 9999 -RA BKN070 08/M02 Q1021");
    Skin* skin = context->panelEnvironment().skin();
    ASSERT_NE(skin, nullptr);
    for (Skin::Mode mode : {Skin::Dark, Skin::Light}) {
        SCOPED_TRACE(Skin::getModeName(mode));
        skin->setMode(mode);
        auto page = make(false);
        page->setChartElement(true, nullptr, 0);
        page->OnFISDataChanged(true);
        page->render(screen);
        ASSERT_NE(page->getWeatherView(), nullptr);
        const std::string html = page->getWeatherView()->toHTML("w");
        ASSERT_NE(html.find("METAR LOWI 120920Z"), std::string::npos) << html;
        ASSERT_NE(html.find("broken"), std::string::npos) << "the plain-language lines are there\n" << html;
        const irr::video::SColor pane = skin->getColor(irr::gui::EGDC_3D_HIGH_LIGHT);
        int styles = 0;
        for (size_t at = html.find("<font color=\"#"); at != std::string::npos; at = html.find("<font color=\"#", at + 1)) {
            const unsigned rgb = std::stoul(html.substr(at + 14, 6), nullptr, 16);
            const irr::video::SColor text(255, rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff);
            EXPECT_GE(contrastRatio(text, pane), 4.5) << html.substr(at, 22);
            ++styles;
        }
        EXPECT_EQ(styles, 1) << "the sentences' style";
        EXPECT_GE(contrastRatio(page->getWeatherView()->getStyle().textColor, pane), 4.5) << "the report as received";
    }
}
