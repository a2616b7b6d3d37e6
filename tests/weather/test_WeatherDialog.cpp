// The weather dialog on a null device in both orientations, driven by clicks
// and key presses through the GUI, over the real web source and the loopback
// weather service: the layout, typed identifiers, the corridor field and its
// request in metres, the waiting, result, no-data and error pages, the 300 s
// rule on the host's stepped clock, closing, and a screen change while open.
#include "weather/FISDataManager.h"

#include "WeatherTestSupport.h"
#include "gui/docs/CHyperTextElement.h"
#include "support/InputEvents.h"
#include "support/WeatherServer.h"
#include "weather/FISWebSource.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <irrlicht.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_WeatherDialog {

using namespace irr;

namespace {

const char* const kLOWI = "LOWI 120920Z 27005KT 240V300 CAVOK 08/M02 Q1021 NOSIG";
const char* const kEDDM = "EDDM 121850Z 24015G25KT 9999 FEW020 BKN045 12/08 Q1013 NOSIG";
const char* const kTafLOWI = "TAF LOWI 121100Z 1212/1312 27005KT CAVOK BECMG 1218/1220 VRB02KT";
constexpr int kStyleCancellation = 7;

// The recording host with a screen, the menu bar, the dialog flag and a flight plan corridor.
class DialogHost : public RecordingWeatherHost {
public:
    IrrlichtDevice* screen = nullptr;
    bool portrait = false;
    bool menuVisible = true;
    bool dialogFlag = false;
    std::list<int> corridorAirports;
    std::vector<double> corridorWidths;

    IrrlichtDevice* device() override { return screen; }
    bool isPortrait() override { return portrait; }
    std::string home = QUARVEN_SOURCE_DIR;
    std::string getPath(const std::string& relative) override { return home + "/" + relative; }
    int buttonStyle(const std::string& name) override { return name == "cancellation" ? kStyleCancellation : -1; }
    void setMenuVisible(bool visible) override { menuVisible = visible; }
    bool isDialogFlag() override { return dialogFlag; }
    void setDialogFlag(bool covered) override { dialogFlag = covered; }
    std::list<int> findAirportsInCorridor(double widthMetres) override {
        corridorWidths.push_back(widthMetres);
        return corridorAirports;
    }
};

// Hands the GUI's events to the manager, as the panel shell does.
class ToManager : public IEventReceiver {
public:
    FISDataManager* manager = nullptr;
    bool OnEvent(const SEvent& event) override { return manager && !manager->processEvent(event); }
};

struct Screen {
    u32 width, height;
};

class WeatherDialog : public ::testing::TestWithParam<Screen> {
protected:
    static constexpr int kLOWIId = 10, kEDDMId = 11, kLOWSId = 20, kGoneId = 99;

    void SetUp() override {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.WindowSize = core::dimension2d<u32>(GetParam().width, GetParam().height);
        p.LoggingLevel = ELL_ERROR;
        device = createDeviceEx(p);
        ASSERT_NE(device, nullptr) << "the engine could not create a null device";
        device->setEventReceiver(&receiver);
        chart.addAirport(kLOWIId, "LOWI");
        chart.addAirport(kEDDMId, "EDDM");
        chart.addAirport(kLOWSId, "LOWS");
    }

    void TearDown() override {
        manager.reset();
        waitForWorkersToEnd();
        if (device) {
            device->closeDevice();
            device->drop();
        }
    }

    // The manager with its dialog over the real web source asking the server.
    void start(const std::string& server, const std::string& home = QUARVEN_SOURCE_DIR) {
        auto ownedHost = std::make_unique<DialogHost>();
        host = ownedHost.get();
        host->home = home;
        host->chart = &chart;
        host->screen = device;
        host->portrait = GetParam().height > GetParam().width;
        URLRetriever::Settings settings;
        settings.caFile = testcerts::caFile();
        auto source = std::make_unique<FISWebSource>(server, settings, [this] { return host->now; });
        manager = std::make_unique<FISDataManager>(std::move(ownedHost), std::move(source));
        receiver.manager = manager.get();
    }

    gui::IGUIElement* element(const char* id) {
        gui::IGUIElement* e = manager->getDialogElement(id);
        EXPECT_NE(e, nullptr) << id;
        return e;
    }
    gui::IGUIEditBox* edit(const char* id) { return static_cast<gui::IGUIEditBox*>(element(id)); }

    // A press and release at the middle of the element, as the window system reports them.
    void click(gui::IGUIElement* e) {
        const core::position2d<s32> c = e->getAbsolutePosition().getCenter();
        device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, c.X, c.Y, 0));
        device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, c.X, c.Y, EMBSM_LEFT));
        device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, c.X, c.Y, 0));
    }
    // Clicks into the field, empties it and types the text key by key.
    void type(const char* id, const std::wstring& text) {
        gui::IGUIEditBox* box = edit(id);
        click(box);
        EXPECT_EQ(device->getGUIEnvironment()->getFocus(), box) << id;
        for (int i = 0; i < 40; ++i) key(KEY_BACK, 0);
        for (int i = 0; i < 40; ++i) key(KEY_DELETE, 0);
        for (const wchar_t c : text) {
            const EKEY_CODE code = c >= L'a' && c <= L'z'   ? static_cast<EKEY_CODE>(KEY_KEY_A + (c - L'a'))
                                   : c >= L'A' && c <= L'Z' ? static_cast<EKEY_CODE>(KEY_KEY_A + (c - L'A'))
                                   : c >= L'0' && c <= L'9' ? static_cast<EKEY_CODE>(KEY_KEY_0 + (c - L'0'))
                                                            : KEY_PERIOD;
            key(code, c);
        }
    }
    void key(EKEY_CODE code, wchar_t c) {
        SEvent e{};
        e.EventType = EET_KEY_INPUT_EVENT;
        e.KeyInput.Key = code;
        e.KeyInput.Char = c;
        e.KeyInput.PressedDown = true;
        device->postEventFromUser(e);
        e.KeyInput.PressedDown = false;
        device->postEventFromUser(e);
    }

    // The frame loop's per-frame update until the request is answered; the transfers' own limits end it.
    void updateUntilAnswered() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (manager->isReceiving() && std::chrono::steady_clock::now() < end) {
            manager->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(manager->isReceiving()) << "no answer within the transfer's limits";
    }
    bool pageHas(const std::string& text) const { return manager->getPage().find(text) != std::string::npos; }

    IrrlichtDevice* device = nullptr;
    ToManager receiver;
    NameChart chart;
    DialogHost* host = nullptr;
    std::unique_ptr<FISDataManager> manager;
};

TEST_P(WeatherDialog, IsBuiltHiddenFromItsLayoutAndOpensOverTheScreen) {
    start("https://127.0.0.1:1");
    gui::IGUIWindow* window = manager->getDialogWindow();
    ASSERT_NE(window, nullptr);
    const core::rect<s32> screen(0, 0, static_cast<s32>(GetParam().width), static_cast<s32>(GetParam().height));
    EXPECT_EQ(window->getAbsolutePosition(), screen);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isDraggable());
    EXPECT_FALSE(window->getCloseButton()->isVisible());

    const std::pair<const char*, gui::EGUI_ELEMENT_TYPE> ids[] = {
        {"airportEdit", gui::EGUIET_EDIT_BOX}, {"searchAirports", gui::EGUIET_BUTTON},
        {"corrEdit", gui::EGUIET_EDIT_BOX},    {"searchFlightplan", gui::EGUIET_BUTTON},
        {"metar", gui::EGUIET_CHECK_BOX},      {"taf", gui::EGUIET_CHECK_BOX},
        {"decode", gui::EGUIET_CHECK_BOX},     {"close", gui::EGUIET_BUTTON}};
    CHyperTextElement* view = manager->getPageView();
    ASSERT_NE(view, nullptr);
    const core::rect<s32> page = view->getAbsolutePosition();
    EXPECT_TRUE(screen.isRectCollided(page) && page.getArea() > screen.getArea() / 3) << "the page is large";
    for (const auto& id : ids) {
        gui::IGUIElement* e = element(id.first);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getType(), id.second) << id.first;
        // Every control is on the screen, shown with its window, and clear of the page.
        EXPECT_TRUE(e->isVisible()) << id.first;
        const core::rect<s32> r = e->getAbsolutePosition();
        EXPECT_TRUE(screen.isPointInside(r.UpperLeftCorner) && screen.isPointInside(r.LowerRightCorner)) << id.first;
        EXPECT_FALSE(r.isRectCollided(page)) << id.first;
        if (id.second == gui::EGUIET_CHECK_BOX)
            EXPECT_TRUE(static_cast<gui::IGUICheckBox*>(e)->isChecked()) << id.first << " starts ticked";
    }
    EXPECT_FALSE(element("show")->isVisible());
    EXPECT_EQ(element("close")->getID(), kStyleCancellation);
    EXPECT_EQ(manager->getPage(), FISDataManager::kIntroPage);

    host->dialogFlag = false;
    manager->OnShowWeatherDialog();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(host->menuVisible);
    EXPECT_TRUE(host->dialogFlag);
    EXPECT_EQ(*device->getGUIEnvironment()->getRootGUIElement()->getChildren().getLast(), window) << "in front";
}

TEST_P(WeatherDialog, WithoutItsLayoutThereIsNoDialogToHoldTheScreen) {
    start("https://127.0.0.1:1", "/nonexistent");
    EXPECT_EQ(manager->getDialogWindow(), nullptr);
    EXPECT_TRUE(device->getGUIEnvironment()->getRootGUIElement()->getChildren().empty());
    manager->OnShowWeatherDialog();
    EXPECT_FALSE(manager->isDialogOpen());
    EXPECT_TRUE(host->menuVisible);
    EXPECT_FALSE(host->dialogFlag);
    ASSERT_EQ(host->logLines.size(), 1u);
    EXPECT_NE(host->logLines[0].find("no weather dialog"), std::string::npos) << host->logLines[0];
    manager->OnScreenChanged();
    EXPECT_EQ(manager->getDialogWindow(), nullptr);
}

TEST_P(WeatherDialog, TypedAirportsAreAskedOnceIn300SecondsAndShownTranslated) {
    WeatherServer server(serviceReply("METAR", {kLOWI, kEDDM}), serviceReply("TAF", {kTafLOWI}));
    ASSERT_TRUE(server.ready()) << server.log();
    start(server.server());
    manager->OnShowWeatherDialog();

    // An identifier that names no element is dropped before the request.
    type("airportEdit", L"lowi XXXX eddm");
    click(element("searchAirports"));
    EXPECT_TRUE(manager->isReceiving());
    EXPECT_EQ(manager->getPage(), FISDataManager::kWaitingPage);
    // A second request while the first runs is refused; the page stays.
    click(element("searchAirports"));
    click(element("searchFlightplan"));
    EXPECT_EQ(host->boxes, (std::vector<std::wstring>(2, L"Weather receiving already in progress. Please wait...")));
    EXPECT_EQ(manager->getPage(), FISDataManager::kWaitingPage);
    EXPECT_TRUE(host->corridorWidths.empty());

    updateUntilAnswered();
    const std::vector<std::string> asked = server.requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("stationString=EDDM%20LOWI"), std::string::npos) << asked[0];
    EXPECT_EQ(asked[0].find("XXXX"), std::string::npos);
    EXPECT_TRUE(pageHas("LOWI - LOWI airport")) << manager->getPage();
    EXPECT_TRUE(pageHas("EDDM - EDDM airport"));
    EXPECT_TRUE(pageHas(calcHTITranslation(manager->getCachedFISData(kLOWIId), true, true, false)));
    const std::string result = manager->getPage();

    // Unticked "decode": the raw text only, on the next composition.
    static_cast<gui::IGUICheckBox*>(element("decode"))->setChecked(false);
    static_cast<gui::IGUICheckBox*>(element("taf"))->setChecked(false);
    host->now += 299.0;
    click(element("searchAirports"));
    EXPECT_EQ(server.requests().size(), 2u) << "fresh for 300 s: nothing is sent";
    EXPECT_FALSE(manager->isReceiving());
    EXPECT_TRUE(pageHas(calcHTITranslation(manager->getCachedFISData(kLOWIId), true, false, true)))
        << manager->getPage();
    EXPECT_FALSE(pageHas(calcHTITranslation(manager->getCachedFISData(kLOWIId), true, false, false)));
    EXPECT_FALSE(pageHas("TAF"));

    host->now += 2.0;
    click(element("searchAirports"));
    EXPECT_TRUE(manager->isReceiving()) << "stale after 300 s";
    updateUntilAnswered();
    EXPECT_EQ(server.requests().size(), 4u);
    static_cast<gui::IGUICheckBox*>(element("decode"))->setChecked(true);
    static_cast<gui::IGUICheckBox*>(element("taf"))->setChecked(true);
    manager->calcHTI();
    EXPECT_EQ(manager->getPage(), result);
}

TEST_P(WeatherDialog, NoDataAndErrorPages) {
    // The service knows nothing of LOWS; the second request meets a server error.
    WeatherServer server(serviceReply("METAR", {}), serviceReply("TAF", {}),
                         R"([{"body": "<response/>"}, {"body": "<response/>"}, {"status": 500, "body": "down"}])");
    ASSERT_TRUE(server.ready()) << server.log();
    start(server.server());
    manager->OnShowWeatherDialog();

    struct Case {
        const wchar_t* typed;
        int gets; // the METAR query, then the TAF query once the METARs came
        const char* pageStart;
        std::vector<std::wstring> boxes;
    };
    const Case cases[] = {
        {L"", 0, FISDataManager::kIntroPage, {L"Error: No airport identifier provided."}},
        {L"XXXX QQQQ", 0, "\\R\\T\"No data found.\"", {}},
        {L"LOWS", 2, "\\R\\T\"No data found.\"", {}},
        {L"LOWI", 1, "\\R\\T\"Connection error", {L"Connection error"}},
    };
    size_t requests = 0;
    for (const Case& c : cases) {
        host->boxes.clear();
        type("airportEdit", c.typed);
        click(element("searchAirports"));
        if (c.gets > 0) {
            EXPECT_EQ(manager->getPage(), FISDataManager::kWaitingPage);
            updateUntilAnswered();
            requests += static_cast<size_t>(c.gets);
        }
        EXPECT_EQ(server.requests().size(), requests) << convertWStringToUtf8String(c.typed);
        EXPECT_EQ(manager->getPage().rfind(c.pageStart, 0), 0u)
            << convertWStringToUtf8String(c.typed) << ": " << manager->getPage();
        ASSERT_EQ(host->boxes.size(), c.boxes.size()) << convertWStringToUtf8String(c.typed);
        for (size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(host->boxes[i].rfind(c.boxes[i], 0), 0u) << convertWStringToUtf8String(host->boxes[i]);
    }
    // The failed airport was not filed as answered: the next request asks again.
    EXPECT_EQ(manager->getCachedFISData(kLOWIId), nullptr);
}

TEST_P(WeatherDialog, TheCorridorTakesDigitsUpTo100NauticalMilesAndAsksInMetres) {
    WeatherServer server(serviceReply("METAR", {kLOWI}), serviceReply("TAF", {}));
    ASSERT_TRUE(server.ready()) << server.log();
    start(server.server());
    manager->OnShowWeatherDialog();
    EXPECT_EQ(std::wstring(edit("corrEdit")->getText()), L"10");

    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
        double metres;
    };
    const Case cases[] = {
        {L"250", L"100", 185200.0}, {L"100", L"100", 185200.0}, {L"-2.5x", L"25", 46300.0},
        {L"", L"", 0.0},           {L"7", L"7", 12964.0},
    };
    for (const Case& c : cases) {
        type("corrEdit", c.typed);
        click(element("searchFlightplan"));
        EXPECT_EQ(std::wstring(edit("corrEdit")->getText()), c.shown) << convertWStringToUtf8String(c.typed);
        ASSERT_FALSE(host->corridorWidths.empty());
        EXPECT_DOUBLE_EQ(host->corridorWidths.back(), c.metres) << convertWStringToUtf8String(c.typed);
        // Without a flight plan along airports the last request stays.
        EXPECT_EQ(host->boxes.back(), L"Error: No flightplan specified along airports.");
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(manager->getRequestedElements().empty());

    // The airports in route order; an id the store cannot load is skipped.
    host->corridorAirports = {kLOWIId, kGoneId, kEDDMId};
    click(element("searchFlightplan"));
    EXPECT_EQ(manager->getRequestedElements(),
              (std::list<std::pair<int, std::string>>{{kLOWIId, "LOWI"}, {kEDDMId, "EDDM"}}));
    updateUntilAnswered();
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_NE(server.requests()[0].find("stationString=EDDM%20LOWI"), std::string::npos);
    EXPECT_TRUE(pageHas("LOWI - LOWI airport"));
}

TEST_P(WeatherDialog, ClosingAndAScreenChangeGiveTheFlagBack) {
    WeatherServer server(serviceReply("METAR", {kLOWI}), serviceReply("TAF", {}));
    ASSERT_TRUE(server.ready()) << server.log();
    start(server.server());
    gui::IGUIElement* root = device->getGUIEnvironment()->getRootGUIElement();
    const size_t windows = root->getChildren().size();

    // A flag that another window had set stays set after the dialog.
    for (const bool before : {false, true}) {
        host->dialogFlag = before;
        manager->OnShowWeatherDialog();
        type("airportEdit", L"LOWI");
        click(element("close"));
        EXPECT_FALSE(manager->isDialogOpen());
        EXPECT_TRUE(host->menuVisible);
        EXPECT_EQ(host->dialogFlag, before);
        EXPECT_EQ(device->getGUIEnvironment()->getFocus(), nullptr) << "no typing into the hidden field";
    }

    host->dialogFlag = false;
    manager->OnShowWeatherDialog();
    click(element("searchAirports"));
    updateUntilAnswered();
    const std::string result = manager->getPage();
    click(element("close"));
    manager->OnShowWeatherDialog();
    EXPECT_EQ(manager->getPage(), result) << "reopened as it was left, no new request";
    EXPECT_EQ(server.requests().size(), 2u);

    // The screen turns while the dialog is open.
    gui::IGUIWindow* old = manager->getDialogWindow();
    const core::position2d<s32> oldClose = element("close")->getAbsolutePosition().getCenter();
    manager->OnScreenChanged();
    EXPECT_NE(manager->getDialogWindow(), nullptr);
    EXPECT_FALSE(manager->isDialogOpen());
    EXPECT_FALSE(host->dialogFlag);
    EXPECT_TRUE(host->menuVisible);
    EXPECT_EQ(manager->getPage(), FISDataManager::kIntroPage);
    EXPECT_NE(manager->getCachedFISData(kLOWIId), nullptr) << "the cache stays";
    EXPECT_EQ(root->getChildren().size(), windows) << "the old window is gone";
    for (gui::IGUIElement* child : root->getChildren()) EXPECT_NE(child, old);
    // A tap where the old dialog's Close was reaches nothing freed (the sanitizers watch).
    device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, oldClose.X, oldClose.Y, EMBSM_LEFT));
    device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, oldClose.X, oldClose.Y, 0));
    EXPECT_FALSE(host->dialogFlag);
    manager->OnFontDelete();
    manager->OnShowWeatherDialog();
    EXPECT_TRUE(host->dialogFlag);
    EXPECT_EQ(manager->getPage(), FISDataManager::kIntroPage);
}

INSTANTIATE_TEST_SUITE_P(Orientations, WeatherDialog, ::testing::Values(Screen{1280, 720}, Screen{720, 1280}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return info.param.width > info.param.height ? "Landscape" : "Portrait";
                         });

} // namespace

}  // namespace test_WeatherDialog
