// The menu's commands on a null device with a recording host: what every bar
// button, setup icon, setup list entry and help list entry calls and counts,
// whether it consumes the click, the boxes asked first with each answer, the
// exit or shutdown choice at its three moments, the no-radios box, the
// calibration box, and a screen change inside the commands that draw frames
// of their own. Restore Default also over the real files of a home.
#include "panels/RecordingMenuHost.h"
#include "panels/instruments/InstrumentTestSupport.h"
#include "support/InputEvents.h"

#include "core/ContextMenuHost.h"
#include "core/EventReceiver.h"
#include "gui/widgets/CMBox.h"
#include "online/sync/SyncManager.h"
#include "panels/MessageOverlay.h"
#include "panels/Skin.h"
#include "sensors/manager/IRadioManager.h"
#include "sensors/manager/InternalSensorPresets.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace irr;
using Log = std::vector<std::string>;

namespace {

// A sensor that answers the calibration command as told.
class CalibratingSensor : public FakeSensor {
public:
    explicit CalibratingSensor(bool calibrates) : FakeSensor("calibrating", {}), calibrates(calibrates) {}
    bool OnCalibrate() override {
        ++calibrations;
        return calibrates;
    }
    bool calibrates;
    int calibrations = 0;
};

class CalibratingFactory : public FakeSensorFactory {
public:
    CalibratingFactory(bool calibrates, Journal* journal) : FakeSensorFactory("calibrating", {}, journal), calibrates(calibrates) {}
    ISensor* Create() override {
        last = new CalibratingSensor(calibrates);
        return last;
    }
    bool calibrates;
    CalibratingSensor* last = nullptr;
};

// A receiver box with as many radios as told, all off.
class CountedRadios : public IRadioManager {
public:
    explicit CountedRadios(unsigned count) : count(count) {}
    unsigned int getRadioCount() override { return count; }
    uint64_t getReceiverCapabilities(unsigned int) override { return 0; }
    void setUsedReceiverCapability(unsigned int, ReceiverCapability, unsigned long) override {}
    ReceiverCapability getUsedCapability(unsigned int) override { return OFF; }
    uint64_t getUsedFrequency(unsigned int) override { return 0; }
    unsigned int getReceiverDataTypeCount(unsigned int) override { return 0; }
    ISensorData* getReceiverData(unsigned int, unsigned int) override { return nullptr; }
    void Update() override {}
    unsigned count;
};

std::vector<std::wstring> textsOf(const std::vector<gui::IGUIButton*>& buttons) {
    std::vector<std::wstring> texts;
    for (gui::IGUIButton* b : buttons) texts.push_back(b->getText());
    return texts;
}

void findBoxes(gui::IGUIElement* element, std::vector<CMBox*>& out) {
    if (auto* box = dynamic_cast<CMBox*>(element)) {
        if (box->isVisible()) out.push_back(box);
    }
    for (gui::IGUIElement* child : element->getChildren()) findBoxes(child, out);
}

}  // namespace

class MenuCommandsTest : public NullInstrumentTest {
protected:
    void SetUp() override {
        NullInstrumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sensors = context->sensorManager();
        gui = device->getGUIEnvironment();
        rebuild();
    }
    void TearDown() override {
        menu.reset();
        NullInstrumentTest::TearDown();
    }
    void rebuild() {
        menu.reset();
        menu = std::make_unique<Menu>(context->panelEnvironment(), host, true);
    }

    bool click(gui::IGUIElement* e) { return menu->processEvent(buttonClickEvent(e)); }
    // Opens the list with its icon and clicks the entry; the answer of the entry's click.
    bool setupEntry(size_t entry) {
        click(menu->setupIcon("bsetup"));
        EXPECT_GT(menu->setupListButtons().size(), entry);
        if (menu->setupListButtons().size() <= entry) return true;
        host.log.clear();
        return click(menu->setupListButtons()[entry]);
    }
    bool helpEntry(size_t entry) {
        click(menu->setupIcon("bmanual"));
        EXPECT_GT(menu->helpListButtons().size(), entry);
        if (menu->helpListButtons().size() <= entry) return true;
        host.log.clear();
        return click(menu->helpListButtons()[entry]);
    }
    // The queued GUI events (a box's answer among them) routed to the menu;
    // the answers of those the menu consumed are false.
    std::vector<bool> drain() {
        std::vector<bool> answers;
        EventReceiver* receiver = context->getEventReceiver();
        while (receiver->isEventAvailable()) {
            const SEvent e = receiver->popEvent();
            if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType != gui::EGET_ELEMENT_FOCUSED &&
                e.GUIEvent.EventType != gui::EGET_ELEMENT_FOCUS_LOST)
                answers.push_back(menu->processEvent(e));
        }
        return answers;
    }
    std::vector<std::wstring> boxTexts() {
        std::vector<CMBox*> boxes;
        findBoxes(gui->getRootGUIElement(), boxes);
        std::vector<std::wstring> texts;
        for (CMBox* b : boxes) texts.push_back(b->getTextElement()->getText());
        return texts;
    }
    void closeBoxes() {
        std::vector<CMBox*> boxes;
        findBoxes(gui->getRootGUIElement(), boxes);
        for (CMBox* b : boxes) b->remove();
        drain();
    }
    // Makes the sensor manager's one sensor a calibrating one (or one that declines).
    CalibratingSensor* useCalibratingSensor(bool calibrates) {
        auto* factory = new CalibratingFactory(calibrates, &journal);
        sensors->addSensorFactory(factory);
        const int index = static_cast<int>(sensors->getSensorFactories().size()) - 1;
        IniFile config;
        config.setFromString(("SensorCount = 2\n[S1]\nFactoryIndex = " + std::to_string(index) + "\n").c_str());
        sensors->unload();
        sensors->loadSensorSettingsFromIni(&config, false);
        return factory->last;
    }

    RecordingMenuHost host;
    std::unique_ptr<Menu> menu;
    SensorManager* sensors = nullptr;
    gui::IGUIEnvironment* gui = nullptr;
};

TEST_F(MenuCommandsTest, EveryCommandCallsAndCountsAsItsRowSays) {
    struct Case {
        const char* what;
        std::function<bool()> trigger;
        Log calls;      // the host's log after the trigger (the list's own count cleared)
        bool passedOn;  // the command's answer
        std::function<void()> check;
    };
    const auto icon = [this](const char* id) { return [this, id] { return click(menu->setupIcon(id)); }; };
    const auto bar = [this](Menu::BarButton b) { return [this, b] { return click(menu->barButton(b)); }; };
    const std::vector<Case> cases = {
        {"flight plan opens", bar(Menu::kFlightPlan), {"count 4"}, true,
         [this] { EXPECT_TRUE(menu->flightPlanWindow()->isVisible()); }},
        {"bchange", icon("bchange"), {"count 10", "reselect sensors"}, true,
         [this] {
             EXPECT_TRUE(menu->barButton(Menu::kMenu)->isVisible()) << "the bar comes back";
             EXPECT_FALSE(menu->setupWindow()->isVisible());
         }},
        {"bsetup", icon("bsetup"), {"count 11"}, true,
         [this] {
             ASSERT_NE(menu->setupListWindow(), nullptr);
             EXPECT_EQ(textsOf(menu->setupListButtons()),
                       (std::vector<std::wstring>{L"Preferences", L"Aircraft Setup", L"Panel Setup", L"General Setup",
                                                  L"Built In Settings", L"Edit Charts", L"Forwarding",
                                                  L"Restore Default Config", L"Exit"}));
             EXPECT_EQ(menu->setupListButtons()[8]->getID(), context->skin()->getButtonStyle("cancellation"));
             EXPECT_EQ(menu->setupListButtons()[0]->getID(), -1);
             EXPECT_TRUE(context->messageOverlay()->isSuppressed()) << "the message box takes no taps";
         }},
        {"bqnh", icon("bqnh"), {"count 12"}, true, [this] { EXPECT_TRUE(menu->altimeterWindow()->isVisible()); }},
        {"bweather", icon("bweather"), {"count 13", "weather dialog"}, true, [] {}},
        {"bupdatechart", icon("bupdatechart"), {"count 14", "package manager"}, true, [] {}},
        // The recording host builds no sync window: the icon counts and opens nothing.
        {"bsync without a window", icon("bsync"), {"count 15"}, true,
         [this] { EXPECT_EQ(menu->syncWindow(), nullptr); }},
        {"blogbook", icon("blogbook"), {"count 16", "logbook"}, true, [] {}},
        {"bmanual", icon("bmanual"), {"count 17"}, true,
         [this] {
             ASSERT_NE(menu->helpListWindow(), nullptr);
             EXPECT_EQ(textsOf(menu->helpListButtons()),
                       (std::vector<std::wstring>{L"Manual (offline)", L"Video tutorials (YouTube)",
                                                  L"Frequently asked questions (open in web browser)",
                                                  L"Homepage (open in web browser)",
                                                  L"Contact support (open in web browser)",
                                                  L"Send feedback to developers"}));
             EXPECT_FALSE(context->messageOverlay()->isSuppressed());
         }},
        {"Preferences", [this] { return setupEntry(0); }, {"count 18", "preferences"}, true,
         [this] { EXPECT_EQ(host.preferenceDialogs.back(), std::make_pair(false, false)); }},
        {"Aircraft Setup", [this] { return setupEntry(1); }, {"count 19", "aircraft setup"}, true, [] {}},
        {"Panel Setup cancelled", [this] { return setupEntry(2); }, {"count 20", "panel setup"}, true,
         [this] { EXPECT_TRUE(menu->barButton(Menu::kMenu)->isEnabled()) << "enabled again"; }},
        {"Built In Settings", [this] { return setupEntry(4); }, {"count 22", "built in settings"}, true, [] {}},
        {"Edit Charts", [this] { return setupEntry(5); }, {"count 23"}, true, [] {}},
        {"Forwarding", [this] { return setupEntry(6); }, {"count 24"}, true,
         [this] { EXPECT_TRUE(menu->forwardingWindow()->isVisible()); }},
        {"Restore Default Config asks", [this] { return setupEntry(7); }, {"count 25"}, true,
         [this] { EXPECT_NE(menu->restoreConfirmation(), nullptr); }},
        {"Exit asks", [this] { return setupEntry(8); }, {"count 27"}, true,
         [this] { EXPECT_EQ(boxTexts(), std::vector<std::wstring>{L"Do you wish to exit Quarven?"}); }},
        {"Video tutorials", [this] { return helpEntry(1); }, {"browser " + std::string(Menu::kVideoTutorials.address)},
         true, [] {}},
        {"Questions", [this] { return helpEntry(2); }, {"browser " + std::string(Menu::kQuestions.address)}, true,
         [] {}},
        {"Homepage", [this] { return helpEntry(3); }, {"browser " + std::string(Menu::kHomepage.address)}, true,
         [] {}},
        {"Support", [this] { return helpEntry(4); }, {"browser " + std::string(Menu::kSupport.address)}, true,
         [] {}},
        {"Feedback", [this] { return helpEntry(5); }, {"feedback"}, true, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        closeBoxes();
        host.log.clear();
        EXPECT_EQ(c.trigger(), c.passedOn);
        EXPECT_EQ(host.log, c.calls);
        c.check();
        EXPECT_TRUE(host.callbacks.empty()) << "every guard removed its callback";
        // A chosen entry has closed its list and given the message box its taps back.
        if (std::string(c.what) != "bsetup") EXPECT_FALSE(context->messageOverlay()->isSuppressed());
    }
    closeBoxes();
}

TEST_F(MenuCommandsTest, TogglesAndTheListsClosedByATapOutside) {
    // The flight plan button closes what it opened (the sync icon's toggle is tested with the real window).
    click(menu->barButton(Menu::kFlightPlan));
    click(menu->barButton(Menu::kFlightPlan));
    EXPECT_FALSE(menu->flightPlanWindow()->isVisible());
    // A tap outside a list removes it: the menu forgets it, and the message box takes taps again.
    for (const char* id : {"bsetup", "bmanual"}) {
        SCOPED_TRACE(id);
        click(menu->setupIcon(id));
        gui::IGUIWindow* list = std::string(id) == "bsetup" ? menu->setupListWindow() : menu->helpListWindow();
        ASSERT_NE(list, nullptr);
        list->OnEvent(mouse(EMIE_LMOUSE_LEFT_UP, 2, 2));
        EXPECT_EQ(drain(), std::vector<bool>{true});
        EXPECT_EQ(menu->setupListWindow(), nullptr);
        EXPECT_EQ(menu->helpListWindow(), nullptr);
        EXPECT_TRUE(menu->setupListButtons().empty());
        EXPECT_FALSE(context->messageOverlay()->isSuppressed());
    }
    // A list open when the menu goes (a screen change) goes with it.
    click(menu->setupIcon("bsetup"));
    const size_t children = gui->getRootGUIElement()->getChildren().size();
    menu.reset();
    EXPECT_LT(gui->getRootGUIElement()->getChildren().size(), children);
    EXPECT_FALSE(context->messageOverlay()->isSuppressed());
}

TEST_F(MenuCommandsTest, ConfirmationsWithYesNoAndClosed) {
    enum Answer { kYes, kNo, kClosed };
    struct Case {
        size_t entry;
        Answer answer;
        Log calls;
        bool consumed;
    } cases[] = {
        {7, kYes, {"restore default config"}, true}, {7, kNo, {}, false}, {7, kClosed, {}, false},
        {8, kYes, {"exit"}, false},                  {8, kNo, {}, false}, {8, kClosed, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " answer " + std::to_string(c.answer));
        rebuild();
        setupEntry(c.entry);
        CMBox* box = c.entry == 7 ? menu->restoreConfirmation() : menu->exitConfirmation();
        ASSERT_NE(box, nullptr);
        host.log.clear();
        std::vector<bool> answers;
        if (c.answer == kClosed) {
            answers.push_back(menu->processEvent(guiEvent(box, gui::EGET_ELEMENT_CLOSED)));
            box->remove();
        } else {
            c.answer == kYes ? box->OnPositive() : box->OnNegative();
            answers = drain();
        }
        EXPECT_EQ(answers, std::vector<bool>{!c.consumed});
        EXPECT_EQ(host.log, c.calls);
        EXPECT_EQ(menu->restoreConfirmation(), nullptr) << "forgotten";
        EXPECT_EQ(menu->exitConfirmation(), nullptr);
        // A later answer of a box the menu does not know goes by.
        CMBox* other = new CMBox(device, L"other", 0.75f, 0.75f, L"Yes", L"No", -1, -1, true, gui::EGUIA_UPPERLEFT,
                                 gui::EGUIA_UPPERLEFT);
        host.log.clear();
        other->OnPositive();
        drain();
        EXPECT_TRUE(host.log.empty());
    }
}

TEST_F(MenuCommandsTest, ShutdownOrExitIsDecidedWhenTheListTheBoxAndTheAnswerAreMade) {
    struct Case {
        bool atList, atBox, atYes;
        const wchar_t* entry;
        const wchar_t* question;
        const char* call;
    } cases[] = {
        {false, false, false, L"Exit", L"Do you wish to exit Quarven?", "exit"},
        {true, true, true, L"Shutdown", L"Do you wish to shut down?", "shutdown"},
        {true, false, false, L"Shutdown", L"Do you wish to exit Quarven?", "exit"},
        {false, true, false, L"Exit", L"Do you wish to shut down?", "exit"},
        {false, false, true, L"Exit", L"Do you wish to exit Quarven?", "shutdown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<bool>{c.atList, c.atBox, c.atYes}));
        rebuild();
        closeBoxes();
        host.shutdownReplacesExit = c.atList;
        click(menu->setupIcon("bsetup"));
        ASSERT_EQ(menu->setupListButtons().size(), 9u);
        EXPECT_EQ(std::wstring(menu->setupListButtons()[8]->getText()), c.entry);
        host.shutdownReplacesExit = c.atBox;
        click(menu->setupListButtons()[8]);
        EXPECT_EQ(boxTexts(), std::vector<std::wstring>{c.question});
        host.shutdownReplacesExit = c.atYes;
        host.log.clear();
        menu->exitConfirmation()->OnPositive();
        drain();
        EXPECT_EQ(host.log, Log{c.call});
    }
}

TEST_F(MenuCommandsTest, RadioButtonWithoutRadiosShowsTheBoxThatOffersTheShop) {
    CountedRadios none(0), two(2);
    struct Case {
        const char* what;
        IRadioManager* radios;
        bool box;
    } cases[] = {{"no manager", nullptr, true}, {"an empty one", &none, true}, {"two radios", &two, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        closeBoxes();
        sensors->setActiveRadioManager(c.radios);
        menu->hideGUIWindowsExcept(menu->forwardingWindow(), menu->rightColumnRect());
        host.log.clear();
        EXPECT_TRUE(click(menu->barButton(Menu::kRadio)));
        EXPECT_EQ(host.log, Log{"count 5"});
        EXPECT_FALSE(menu->forwardingWindow()->isVisible()) << "the other windows close";
        EXPECT_EQ(menu->radioWindow()->isVisible(), !c.box);
        EXPECT_EQ(menu->noRadiosConfirmation() != nullptr, c.box);
        if (!c.box) {
            // Again: the window applies the choice and closes.
            click(menu->barButton(Menu::kRadio));
            EXPECT_FALSE(menu->radioWindow()->isVisible());
            continue;
        }
        EXPECT_EQ(boxTexts(), std::vector<std::wstring>{L"Error: No radios connected (Veltrin required)."});
        CMBox* box = menu->noRadiosConfirmation();
        EXPECT_EQ(std::wstring(box->getPositiveButton()->getText()), L"Ok");
        std::wstring shop = box->getNegativeButton()->getText();
        std::replace(shop.begin(), shop.end(), L'\n', L' ');  // the box wraps a long caption
        EXPECT_EQ(shop, L"Get the Veltrin online");
        EXPECT_EQ(box->getNegativeButton()->getID(), context->skin()->getButtonStyle("confirmation"));
        // A second press while it is open makes no second box.
        click(menu->barButton(Menu::kRadio));
        EXPECT_EQ(boxTexts().size(), 1u);
    }
    sensors->setActiveRadioManager(nullptr);
    // "Ok" forgets it; "Get the Veltrin online" and closing open the shop page with the overlay's word.
    for (int answer = 0; answer < 3; ++answer) {
        SCOPED_TRACE(answer);
        rebuild();
        closeBoxes();
        click(menu->barButton(Menu::kRadio));
        CMBox* box = menu->noRadiosConfirmation();
        ASSERT_NE(box, nullptr);
        host.log.clear();
        context->messageOverlay()->clear();
        if (answer == 0) box->OnPositive();
        if (answer == 1) box->OnNegative();
        if (answer == 2) menu->processEvent(guiEvent(box, gui::EGET_ELEMENT_CLOSED));
        drain();
        EXPECT_EQ(menu->noRadiosConfirmation(), nullptr);
        EXPECT_EQ(host.log, answer == 0 ? Log{} : Log{"browser " + MirdanZedozudiVeltrinConfig::productPageURL});
        context->messageOverlay()->render();
        EXPECT_EQ(context->messageOverlay()->getMessageBoxText(), answer == 0 ? L"" : L"Browser starting...");
    }
    closeBoxes();
}

TEST_F(MenuCommandsTest, CalibrationButtonRunsTheSensorsCalibrationOrSaysItHasNone) {
    for (bool calibrates : {true, false}) {
        SCOPED_TRACE(calibrates ? "calibrates" : "declines");
        CalibratingSensor* sensor = useCalibratingSensor(calibrates);
        ASSERT_NE(sensor, nullptr);
        rebuild();
        closeBoxes();
        host.log.clear();
        EXPECT_TRUE(click(menu->barButton(Menu::kCalibration)));
        EXPECT_EQ(host.log, Log{"count 8"});
        EXPECT_EQ(sensor->calibrations, 1);
        EXPECT_TRUE(host.callbacks.empty());
        EXPECT_EQ(boxTexts(), calibrates ? std::vector<std::wstring>{}
                                         : std::vector<std::wstring>{
                                               L"The sensor currently in use does not support calibration."});
        // The box is the pilot's alone: answering it calls nothing.
        host.log.clear();
        closeBoxes();
        EXPECT_TRUE(host.log.empty());
    }
}

TEST_F(MenuCommandsTest, AScreenChangeInsideAFramedCommandEndsItConsumedWithoutTouchingTheMenu) {
    struct Case {
        const char* call;
        std::function<bool()> trigger;
    };
    const std::vector<Case> cases = {
        {"reselect sensors", [this] { return click(menu->setupIcon("bchange")); }},
        {"package manager", [this] { return click(menu->setupIcon("bupdatechart")); }},
        {"logbook", [this] { return click(menu->setupIcon("blogbook")); }},
        {"preferences", [this] { return setupEntry(0); }},
        {"panel setup", [this] { return setupEntry(2); }},
        {"built in settings", [this] { return setupEntry(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        rebuild();
        // The shell deletes the menu in the change; the sanitizers see any later touch of it.
        host.during = [this, &c](const std::string& what) {
            if (what != c.call) return;
            host.fireResizeCallbacks();
            menu.reset();
        };
        EXPECT_FALSE(c.trigger()) << "consumed";
        EXPECT_EQ(menu, nullptr);
        EXPECT_TRUE(host.callbacks.empty());
        host.during = nullptr;
    }
    // Panel setup that stored and reloaded the layout also ends consumed.
    rebuild();
    host.panelSetupStored = true;
    host.during = [this](const std::string& what) {
        if (what == "panel setup") menu.reset();
    };
    EXPECT_FALSE(setupEntry(2));
    EXPECT_TRUE(host.callbacks.empty());
}

TEST_F(MenuCommandsTest, HelpPagesFollowTheirSettingsAndOnlyWebAddressesReachTheBrowser) {
    struct Case {
        const char* configured;
        bool browserStarts;
        Log calls;
    } cases[] = {
        {"https://example.org/videos", true, {"browser https://example.org/videos"}},
        {"http://example.org/videos", true, {"browser http://example.org/videos"}},
        {"https://example.org/videos", false,
         {"browser https://example.org/videos", "box The web browser could not be started. 0.750000x0.750000"}},
        // A setting that names a file or a program is never handed to the desktop's opener.
        {"file:///etc/passwd", true, {"box The web browser could not be started. 0.750000x0.750000"}},
        {"/usr/bin/xterm", true, {"box The web browser could not be started. 0.750000x0.750000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        rebuild();
        host.settings[Menu::kVideoTutorials.key] = c.configured;
        host.browserStarts = c.browserStarts;
        EXPECT_TRUE(helpEntry(1));
        EXPECT_EQ(host.log, c.calls);
    }
}

TEST_F(MenuCommandsTest, TheOfflineManualOpensAtItsIndexAndCountsNothing) {
    // The manual's own frames end at once when the program is to exit.
    context->setShallExit(true);
    const bool passed = helpEntry(0);
    context->setShallExit(false);
    EXPECT_TRUE(passed);
    EXPECT_TRUE(host.log.empty()) << "no usage counter for help entries";
    EXPECT_TRUE(host.callbacks.empty());
    EXPECT_TRUE(context->panelManager()->getManual().isVisible());
}

// Restore Default over the real files of the home: "No" keeps every byte,
// "Yes" writes the standard settings and the logbook's, and the reload
// builds the menu anew. The reload here offers no preset chooser, which
// would wait for a tap.
class RestoringMenuHost : public RecordingMenuHost {
public:
    explicit RestoringMenuHost(Context& context) : context(context) {}
    void restoreDefaultConfig() override {
        RecordingMenuHost::restoreDefaultConfig();
        const std::unique_ptr<IniFile> config = restoreStandardFiles(context);
        context.reloadAllSettings(config.get(), false);
    }
    Context& context;
};

TEST_F(MenuCommandsTest, RestoreDefaultRewritesTheSettingsOnYesAndKeepsEveryByteOnNo) {
    const std::string config = "version = 3.2\nuseColoredButtons = 0\nPanelCount = 0\nmyOwnKey = kept\n";
    const std::string logbook = "takeoffSpeed = 77\n";
    home.write("data/config.ini", config);
    home.write("data/logbookConfig.ini", logbook);
    RestoringMenuHost restoring(*context);
    context->panelManager()->setMenu(std::make_unique<Menu>(context->panelEnvironment(), restoring, false));
    const auto answer = [&](bool yes) {
        Menu* shown = context->panelManager()->getMenu();
        shown->processEvent(buttonClickEvent(shown->setupIcon("bsetup")));
        ASSERT_EQ(shown->setupListButtons().size(), 9u);
        shown->processEvent(buttonClickEvent(shown->setupListButtons()[7]));
        ASSERT_NE(shown->restoreConfirmation(), nullptr);
        yes ? shown->restoreConfirmation()->OnPositive() : shown->restoreConfirmation()->OnNegative();
        EventReceiver* receiver = context->getEventReceiver();
        while (receiver->isEventAvailable()) {
            const SEvent e = receiver->popEvent();
            if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == (yes ? gui::EGET_MESSAGEBOX_YES : gui::EGET_MESSAGEBOX_NO)) {
                EXPECT_EQ(context->panelManager()->processEvent(e), !yes);
                break;
            }
        }
    };
    // Every file of the home's data folder, with its bytes.
    const auto dataFiles = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path("data")))
            if (entry.is_regular_file()) files[entry.path().string()] = TempDir::read(entry.path().string());
        return files;
    };
    const std::map<std::string, std::string> before = dataFiles();
    answer(false);
    EXPECT_EQ(restoring.log, (Log{"count 11", "count 25"}));
    EXPECT_EQ(TempDir::read(home.path("data/config.ini")), config);
    EXPECT_EQ(TempDir::read(home.path("data/logbookConfig.ini")), logbook);
    EXPECT_EQ(dataFiles(), before) << "No keeps every file as it was";
    // The old menu's mark: a menu built anew has none.
    context->panelManager()->getMenu()->barButton(Menu::kMenu)->setText(L"old");

    answer(true);
    const std::string restored = TempDir::read(home.path("data/config.ini"));
    EXPECT_EQ(restored.find("myOwnKey"), std::string::npos);
    EXPECT_NE(restored.find("PanelCount"), std::string::npos) << "the standard layout";
    EXPECT_EQ(TempDir::read(home.path("data/logbookConfig.ini")).find("77"), std::string::npos);
    ASSERT_NE(context->panelManager()->getMenu(), nullptr);
    EXPECT_EQ(std::wstring(context->panelManager()->getMenu()->barButton(Menu::kMenu)->getText()), L"")
        << "the menu is built anew";
}
