// The 3D view's input on the null device, as tables of posted events: the
// zoom buttons over the three views to their limits, pinches spreading and
// closing from each view, tap against drag in the chase view, a press on a
// shown button starting no drag, the centre button, events passing while a
// dialog has the focus, the buttons hiding after their idle time, and the
// options window: its check boxes, OK writing the eleven keys with the
// "Custom" profile and its message, apply-all over two 3D sections, a failed
// save, cancel; the QNH and help buttons reaching the environment.
#include "Map3DFixture.h"

#include "gui/draw/EngineCompat.h"
#include "panels/MessageOverlay.h"
#include "panels/instruments/SideViewTestSupport.h"
#include "support/InputEvents.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kDegrees = 57.29577950560105;

// Counts what the panel asks of the shell and keeps its own message overlay.
class Map3DEnvironment : public RecordingEnvironment {
public:
    explicit Map3DEnvironment(PanelEnvironment& inner)
        : RecordingEnvironment(inner), overlay(inner.getIrrlichtDevice()) {
        overlay.setScreen({1280, 720, 60, false, 720});
        overlay.setMessageClock([this] { return millis; });
    }
    void showAltimeterSettings() override { ++altimeterWindows; }
    void showManualPageAndWait(const std::string& page) override { manualPages.push_back(page); }
    MessageOverlay* messageOverlay() const override { return &overlay; }

    mutable MessageOverlay overlay;
    irr::u32 millis = 50000;
    int altimeterWindows = 0;
    std::vector<std::string> manualPages;
};

irr::SEvent touch(int id, int x, int y, TouchInputEvent kind) {
    TouchInput t;
    t.id = id, t.X = x, t.Y = y, t.Event = kind;
    return makeTouchEvent(t);
}

} // namespace

class Map3DInputTest : public Map3DTest {
protected:
    void SetUp() override {
        Map3DTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        environment = std::make_unique<Map3DEnvironment>(context->panelEnvironment());
        auto owned = std::make_unique<FakeMap3DHost>();
        recordingHost = owned.get();
        recordingFactory = std::make_unique<Map3DFactory>(*environment, std::move(owned));
        IniFile config;
        config.setFromString("[P3]\nuseSkyBox = 0\nterrain = 1\nlowObstacles = 0\nprivateAirports = 0\nheliports = 0\n"
                             "glider = 0\nclosed = 0\nlowIFR = 0\nhighIFR = 0\nstandAlone = 0\n"
                             "renderTrueMagHeading = 0\nrenderTrueAirspeed = 0\n");
        recordingFactory->loadSetupFromIni(&config, "P3");
        panel.reset(static_cast<Map3D*>(recordingFactory->Create()));
        panel->clock = [this] { return environment->millis; };
        // The panel's rectangle as a frame leaves it: the lower right quarter of the screen.
        panel->panelRect[0] = 640, panel->panelRect[1] = 360, panel->panelRect[2] = 640, panel->panelRect[3] = 360;
    }
    void TearDown() override {
        panel.reset();
        recordingFactory.reset();
        environment.reset();
        Map3DTest::TearDown();
    }

    bool click(irr::gui::IGUIElement* button) { return panel->processEvent(buttonClickEvent(button)); }
    bool mouseAt(irr::EMOUSE_INPUT_EVENT kind, int x, int y, bool leftDown) {
        return panel->processEvent(mouseEvent(kind, x, y, leftDown ? irr::EMBSM_LEFT : 0));
    }
    // A press and release at panel-relative points, moving between them.
    void pressAndRelease(int x0, int y0, int x1, int y1) {
        const int ox = panel->panelRect[0], oy = panel->panelRect[1];
        mouseAt(irr::EMIE_LMOUSE_PRESSED_DOWN, ox + x0, oy + y0, true);
        mouseAt(irr::EMIE_MOUSE_MOVED, ox + x1, oy + y1, true);
        mouseAt(irr::EMIE_LMOUSE_LEFT_UP, ox + x1, oy + y1, false);
    }
    double degreesOfView() const { return panel->fieldOfView * kDegrees; }
    void toChaseView() {
        click(panel->minusButton);
        ASSERT_EQ(panel->viewMode, 0);
    }
    // The box text the overlay shows now.
    std::wstring shownMessage() {
        environment->overlay.render();
        return environment->overlay.getMessageBoxText();
    }

    std::unique_ptr<Map3DEnvironment> environment;
    FakeMap3DHost* recordingHost = nullptr;
    std::unique_ptr<Map3DFactory> recordingFactory;
    std::unique_ptr<Map3D> panel;
};

TEST_F(Map3DInputTest, TheZoomButtonsStepThroughTheViewsToTheirLimits) {
    // From the cockpit view (70 degrees), "+" six times zooms 60 to 10 degrees; a seventh stays.
    struct Step {
        const char* button;
        int viewMode;
        double cockpitZoom, degrees, chaseDistance;
    } steps[] = {
        {"+", 2, 1, 60, -39}, {"+", 2, 2, 50, -39}, {"+", 2, 3, 40, -39}, {"+", 2, 4, 30, -39},
        {"+", 2, 5, 20, -39}, {"+", 2, 6, 10, -39}, {"+", 2, 6, 10, -39},
        {"-", 2, 5, 20, -39}, {"-", 2, 4, 30, -39}, {"-", 2, 3, 40, -39}, {"-", 2, 2, 50, -39},
        {"-", 2, 1, 60, -39}, {"-", 1, 0, 70, -39},  // below step 1: back to the cockpit view
        {"-", 0, 0, 70, 0},                          // the cockpit view gives the chase view at distance 0
        {"-", 0, 0, 70, 20}, {"-", 0, 0, 70, 40},    // each further press moves back by the model size
        {"+", 0, 0, 70, 20}, {"+", 0, 0, 70, 0},
        {"+", 1, 0, 70, -20},                        // 20 >= -20 + 40: closer than the model, the cockpit view
    };
    int n = 0;
    for (const Step& s : steps) {
        EXPECT_FALSE(click(std::string(s.button) == "+" ? panel->plusButton : panel->minusButton))
            << "consumed, step " << n;
        EXPECT_EQ(panel->viewMode, s.viewMode) << "step " << n;
        EXPECT_DOUBLE_EQ(panel->cockpitZoom, s.cockpitZoom) << "step " << n;
        EXPECT_NEAR(degreesOfView(), s.degrees, 1e-3) << "step " << n;
        EXPECT_DOUBLE_EQ(panel->chaseDistance, s.chaseDistance) << "step " << n;
        ++n;
    }
}

TEST_F(Map3DInputTest, PinchesSpreadAndCloseFromEachView) {
    // Two fingers 100 px apart in the panel, the second then moved to the given distance.
    struct Case {
        int viewMode;
        double cockpitZoom, chaseDistance;
        int endDistance;
        int viewModeAfter;
        double zoomAfter, degreesAfter, chaseAfter;
        const char* what;
    } cases[] = {
        {1, 0, -39, 160, 2, 1, 60, -39, "cockpit, spread 60 %: zoomed at step 1"},
        {1, 0, -39, 140, 1, 0, 70, -39, "cockpit, spread 40 %: no change"},
        {1, 0, -39, 40, 0, 0, 70, 0, "cockpit, closed 60 %: the chase view"},
        {2, 3, -39, 200, 2, 4, 30, -39, "zoomed, doubled: one step more"},
        {2, 3, -39, 700, 2, 6, 10, -39, "zoomed, far apart: capped at step 6"},
        {2, 3, -39, 50, 2, 2, 50, -39, "zoomed, halved: closing counts twice"},
        {2, 1, -39, 80, 1, 0.6, 70, -39, "zoomed, below step 0.75: the cockpit view"},
        {2, 1, -39, 40, 1, 0, 70, -39, "zoomed, closed past step 0: the cockpit view"},
        {0, 0, 40, 150, 0, 0, 70, 30, "chase, spread 50 %: closer by half the model"},
        {0, 0, 40, 50, 0, 0, 70, 60, "chase, closed 50 %: back twice as fast"},
        {0, 0, 0, 300, 1, 0, 70, -40, "chase, spread until closer than the model: the cockpit view"},
    };
    const int x = 700, y = 500;
    for (const Case& c : cases) {
        panel->viewMode = c.viewMode;
        panel->cockpitZoom = c.cockpitZoom;
        panel->chaseDistance = c.chaseDistance;
        panel->fieldOfView = c.viewMode == 2 ? float((70 - 10 * c.cockpitZoom) / kDegrees) : 1.22173f;
        EXPECT_TRUE(panel->processEvent(touch(0, x, y, ETIE_PRESSED_DOWN)));
        EXPECT_TRUE(panel->processEvent(touch(1, x + 100, y, ETIE_PRESSED_DOWN)));
        EXPECT_FALSE(panel->singleTouch) << c.what;
        EXPECT_TRUE(panel->processEvent(touch(1, x + c.endDistance, y, ETIE_MOVED)));
        EXPECT_EQ(panel->viewMode, c.viewModeAfter) << c.what;
        EXPECT_NEAR(panel->cockpitZoom, c.zoomAfter, 1e-9) << c.what;
        EXPECT_NEAR(degreesOfView(), c.degreesAfter, 1e-3) << c.what;
        EXPECT_NEAR(panel->chaseDistance, c.chaseAfter, 1e-9) << c.what;
        panel->processEvent(touch(1, x + c.endDistance, y, ETIE_LEFT_UP));
        EXPECT_FALSE(panel->singleTouch) << "finger 0 still down: " << c.what;
        panel->processEvent(touch(0, x, y, ETIE_LEFT_UP));
        EXPECT_TRUE(panel->singleTouch) << "both up: " << c.what;
    }
}

TEST_F(Map3DInputTest, PinchesThatCannotBeMeasuredChangeNothing) {
    // Fingers put down on one spot: no scale, no NaN in the camera values.
    panel->viewMode = 0;
    panel->chaseDistance = 40;
    panel->processEvent(touch(0, 700, 500, ETIE_PRESSED_DOWN));
    panel->processEvent(touch(1, 700, 500, ETIE_PRESSED_DOWN));
    panel->processEvent(touch(1, 900, 500, ETIE_MOVED));
    EXPECT_EQ(panel->chaseDistance, 40.0);
    EXPECT_EQ(panel->viewMode, 0);
    panel->processEvent(touch(1, 900, 500, ETIE_LEFT_UP));
    panel->processEvent(touch(0, 700, 500, ETIE_LEFT_UP));

    // A third finger, a press outside the panel and a lone finger's move change nothing.
    panel->viewMode = 1;
    panel->processEvent(touch(0, 700, 500, ETIE_PRESSED_DOWN));
    panel->processEvent(touch(2, 800, 500, ETIE_PRESSED_DOWN));
    panel->processEvent(touch(2, 1200, 500, ETIE_MOVED));
    panel->processEvent(touch(1, 10, 10, ETIE_PRESSED_DOWN));
    panel->processEvent(touch(0, 1200, 500, ETIE_MOVED));
    EXPECT_TRUE(panel->singleTouch);
    EXPECT_EQ(panel->viewMode, 1);
    EXPECT_FALSE(panel->touchDown[1]);
}

TEST_F(Map3DInputTest, ATapShowsTheButtonsAndTurnsTheChaseCameraOnlyOnceTheyAreShown) {
    toChaseView();
    const int h = panel->panelRect[3], w = panel->panelRect[2];
    // 1 % of the panel height apart: a tap. The first only shows the buttons.
    pressAndRelease(100, 100, 100, 100 + h / 100);
    EXPECT_TRUE(panel->guiShown);
    EXPECT_TRUE(panel->qnhButton->isVisible() && panel->helpButton->isVisible());
    EXPECT_FLOAT_EQ(panel->chaseYaw, 0.0f);
    EXPECT_FLOAT_EQ(panel->chasePitch, 0.0f);
    // The second turns the camera towards the tapped point: 45 degrees per panel width.
    const int ty = 100 + h / 100;
    pressAndRelease(100, 100, 100, ty);
    EXPECT_NEAR(panel->chaseYaw, (w * 0.5 - 100) / w * 45, 1e-4);
    EXPECT_NEAR(panel->chasePitch, (h * 0.5 - ty) / w * 45, 1e-4);
}

TEST_F(Map3DInputTest, ADragShowsItsTurnWhileItLastsAndKeepsItOnRelease) {
    toChaseView();
    const int w = panel->panelRect[2], ox = panel->panelRect[0], oy = panel->panelRect[1];
    pressAndRelease(300, 200, 300, 200); // shows the buttons
    mouseAt(irr::EMIE_LMOUSE_PRESSED_DOWN, ox + 100, oy + 100, true);
    EXPECT_TRUE(panel->dragging);
    mouseAt(irr::EMIE_MOUSE_MOVED, ox + 164, oy + 136, true); // 10 % of the height and more
    EXPECT_NEAR(panel->yawOffset, 64.0 / w * 45, 1e-4);
    EXPECT_NEAR(panel->pitchOffset, 36.0 / w * 45, 1e-4);
    EXPECT_FLOAT_EQ(panel->chaseYaw, 0.0f) << "committed only on release";
    mouseAt(irr::EMIE_LMOUSE_LEFT_UP, ox + 164, oy + 136, false);
    EXPECT_NEAR(panel->chaseYaw, 64.0 / w * 45, 1e-4);
    EXPECT_NEAR(panel->chasePitch, 36.0 / w * 45, 1e-4);
    EXPECT_FALSE(panel->dragging);
    EXPECT_EQ(panel->lastPointer[0], -1);
    // Centre returns both angles and offsets to nought and consumes the click.
    EXPECT_FALSE(click(panel->centerButton));
    EXPECT_EQ(panel->chaseYaw, 0.0f);
    EXPECT_EQ(panel->chasePitch, 0.0f);
    EXPECT_EQ(panel->yawOffset, 0.0f);
    EXPECT_EQ(panel->pitchOffset, 0.0f);
}

TEST_F(Map3DInputTest, NoDragStartsOnAButtonNorInTheCockpitView) {
    toChaseView();
    pressAndRelease(300, 200, 300, 200); // shows the buttons
    const irr::core::rect<irr::s32> plus = panel->plusButton->getAbsolutePosition();
    EXPECT_EQ(plus.LowerRightCorner.X, 1280) << "the buttons stand at the panel's right edge";
    mouseAt(irr::EMIE_LMOUSE_PRESSED_DOWN, plus.getCenter().X, plus.getCenter().Y, true);
    EXPECT_FALSE(panel->dragging);

    click(panel->plusButton); // closer than the model: the cockpit view
    ASSERT_EQ(panel->viewMode, 1);
    mouseAt(irr::EMIE_LMOUSE_PRESSED_DOWN, 700, 400, true);
    EXPECT_TRUE(panel->guiShown);
    EXPECT_FALSE(panel->dragging);
}

TEST_F(Map3DInputTest, EventsPassWhileADialogHasTheFocus) {
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    irr::gui::IGUIWindow* dialog = gui->addWindow(irr::core::rect<irr::s32>(0, 0, 100, 100));
    gui->setFocus(dialog);
    EXPECT_TRUE(mouseAt(irr::EMIE_LMOUSE_PRESSED_DOWN, 700, 400, true));
    EXPECT_FALSE(panel->guiShown);
    panel->processEvent(touch(0, 700, 400, ETIE_PRESSED_DOWN));
    EXPECT_FALSE(panel->touchDown[0]);
    dialog->remove();
}

TEST_F(Map3DInputTest, TheButtonsHideThreeSecondsAfterTheLastInteraction) {
    irr::video::IVideoDriver* nullDriver = device->getVideoDriver();
    const irr::core::rect<irr::s32> area(640, 360, 1280, 720);
    mouseAt(irr::EMIE_LMOUSE_PRESSED_DOWN, 700, 400, true);
    ASSERT_TRUE(panel->guiShown);
    environment->millis += 2000;
    click(panel->plusButton); // renews the time
    environment->millis += 3000;
    nullDriver->beginScene(true, true);
    panel->render(area);
    EXPECT_TRUE(panel->guiShown) << "exactly 3000 ms after the last press";
    environment->millis += 1;
    panel->yawOffset = 5.0f;
    panel->render(area);
    nullDriver->endScene();
    EXPECT_FALSE(panel->guiShown);
    EXPECT_FALSE(panel->plusButton->isVisible());
    EXPECT_EQ(panel->yawOffset, 0.0f);
}

TEST_F(Map3DInputTest, TheQnhAndHelpButtonsReachTheShellAndHideTheButtons) {
    mouseAt(irr::EMIE_LMOUSE_PRESSED_DOWN, 700, 400, true);
    EXPECT_TRUE(click(panel->qnhButton));
    EXPECT_EQ(environment->altimeterWindows, 1);
    EXPECT_FALSE(panel->guiShown);
    EXPECT_TRUE(click(panel->helpButton));
    click(panel->optionsButton);
    EXPECT_TRUE(click(panel->optionsHelpButton));
    EXPECT_EQ(environment->manualPages, (std::vector<std::string>{"Map3D.hti", "Map3DOptions.hti"}));
}

TEST_F(Map3DInputTest, OkSavesTheChoiceAsTheCustomProfile) {
    ASSERT_NE(panel->optionsOkButton, nullptr);
    click(panel->optionsButton);
    EXPECT_TRUE(panel->optionsWindow->isVisible());
    EXPECT_EQ(device->getGUIEnvironment()->getFocus(), panel->optionsWindow);
    EXPECT_TRUE(panel->terrainCheck->isChecked());
    EXPECT_FALSE(panel->heliportsCheck->isChecked());
    panel->terrainCheck->setChecked(false);
    panel->heliportsCheck->setChecked(true);
    panel->trueAirspeedCheck->setChecked(true);
    recordingHost->layout.setFromString("[P3]\nFactoryName = 3D-Map\n");
    // The panel's own settings as the layout editor collects them from every loaded panel.
    recordingHost->onApply = [&] {
        std::string section = "P3";
        panel->applyCurrentConfiguration(&recordingHost->layout, section);
    };
    EXPECT_FALSE(click(panel->optionsOkButton));

    EXPECT_FALSE(panel->optionsWindow->isVisible());
    EXPECT_EQ(device->getGUIEnvironment()->getFocus(), nullptr) << "the hidden window keeps no focus";
    EXPECT_EQ(recordingHost->profiles, std::vector<int>{0}) << "the Custom profile";
    ASSERT_EQ(recordingHost->applied.size(), 1u);
    EXPECT_TRUE(recordingHost->applied[0].selectors.empty());
    EXPECT_FALSE(recordingHost->applied[0].reload);
    EXPECT_FALSE(panel->view.shownCategories.terrain);
    EXPECT_TRUE(panel->configuredCategories.heliports);
    EXPECT_TRUE(panel->renderTrueAirspeed);
    const std::pair<const char*, const char*> keys[] = {
        {"terrain", "0"}, {"lowObstacles", "0"}, {"privateAirports", "0"}, {"heliports", "1"},
        {"glider", "0"},  {"closed", "0"},       {"lowIFR", "0"},          {"highIFR", "0"},
        {"standAlone", "0"}, {"renderTrueMagHeading", "0"}, {"renderTrueAirspeed", "1"}};
    for (const auto& k : keys) EXPECT_EQ(recordingHost->layout.get("P3", k.first), k.second) << k.first;

    // The message: its text, the information class (grey) and its 10 s.
    const std::wstring text = L"Changes successfully saved in \"Custom\" profile.";
    EXPECT_NE(shownMessage().find(text), std::wstring::npos);
    MessageOverlay reference(device);
    reference.setScreen({1280, 720, 60, false, 720});
    reference.setMessage(this, std::wstring(L"x"), 1, 10000);
    reference.render();
    EXPECT_EQ(environment->overlay.getMessageBoxBackground(), reference.getMessageBoxBackground());
    environment->millis += 10000;
    EXPECT_NE(shownMessage().find(text), std::wstring::npos) << "still there after 10 s";
    environment->millis += 1;
    environment->overlay.setMessage(&reference, std::wstring(L"later"), 1, 1000);
    EXPECT_EQ(shownMessage().find(text), std::wstring::npos) << "gone after them";
}

TEST_F(Map3DInputTest, ApplyAllWritesTheChoiceIntoEvery3DSectionAndReloads) {
    recordingHost->layout.setFromString(
        "[P1]\nFactoryName = 2D-Map\nterrain = 1\n[P3]\nFactoryName = 3D-Map\nterrain = 1\n"
        "[P7]\nFactoryName = 3D-Map\nterrain = 1\nglider = 0\n");
    click(panel->optionsButton);
    panel->terrainCheck->setChecked(false);
    panel->gliderCheck->setChecked(true);
    // Where the real editor rebuilds the layout the panel is deleted: nothing of it may be used afterwards.
    recordingHost->onApply = [&] { panel.reset(); };
    Map3DEnvironment& shell = *environment;
    irr::SEvent event = buttonClickEvent(nullptr);
    event.GUIEvent.Caller = panel->applyAllButton;
    EXPECT_FALSE(panel->processEvent(event));
    EXPECT_EQ(panel, nullptr);
    ASSERT_EQ(recordingHost->applied.size(), 1u);
    EXPECT_TRUE(recordingHost->applied[0].reload);
    EXPECT_EQ(recordingHost->applied[0].selectors,
              (Map3DHost::LayoutSelectors{{"FactoryName", "3D-Map"}}));
    for (const char* section : {"P3", "P7"}) {
        EXPECT_EQ(recordingHost->layout.get(section, "terrain"), "0") << section;
        EXPECT_EQ(recordingHost->layout.get(section, "glider"), "1") << section;
    }
    EXPECT_EQ(recordingHost->layout.get("P1", "terrain"), "1") << "the 2D map keeps its own";
    EXPECT_FALSE(recordingHost->layout.isAvailable("P1", "glider"));
    EXPECT_NE(shownMessage().find(L"Changes successfully saved"), std::wstring::npos);
    (void)shell;
}

TEST_F(Map3DInputTest, AFailedSaveTellsThePilotAndCancelKeepsTheChoice) {
    click(panel->optionsButton);
    panel->lowIFRCheck->setChecked(true);
    EXPECT_TRUE(click(panel->optionsCancelButton));
    EXPECT_FALSE(panel->optionsWindow->isVisible());
    EXPECT_FALSE(panel->view.shownCategories.lowIFR) << "cancel changes nothing";
    EXPECT_TRUE(recordingHost->applied.empty());
    // Opening again shows the flags as they are, not the cancelled ticks.
    click(panel->optionsButton);
    EXPECT_FALSE(panel->lowIFRCheck->isChecked());

    recordingHost->saves = false;
    panel->lowIFRCheck->setChecked(true);
    click(panel->optionsOkButton);
    const std::wstring shown = shownMessage();
    EXPECT_EQ(shown.find(L"successfully"), std::wstring::npos);
    EXPECT_NE(shown.find(L"could not be saved"), std::wstring::npos);
    MessageOverlay reference(device);
    reference.setScreen({1280, 720, 60, false, 720});
    reference.setMessage(this, std::wstring(L"x"), 3, 10000);
    reference.render();
    EXPECT_EQ(environment->overlay.getMessageBoxBackground(), reference.getMessageBoxBackground()) << "an alert";
}
