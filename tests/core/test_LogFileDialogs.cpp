// The flight log recorder's dialogs as the pilot meets them, on an EDT_NULL
// device with the events queued frame by frame: the name dialog (Enter, Ok,
// Cancel, a screen change, a stopped device), the question before a log is
// overwritten, and a log that cannot be created.
#include "panels/PanelTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/LogFileDialogs.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/InputSystem.h"
#include "sensors/ISensorDataReceiver.h"
#include "sensors/links/LogFileForwarder.h"
#include "sensors/links/LogFileForwarderFactory.h"
#include "sensors/manager/SensorManager.h"
#include "support/FormRobot.h"

namespace {

struct UpdateCounter : ISensorDataReceiver {
    void OnSensorUpdate(SensorManager*) override { ++updates; }
    int updates = 0;
};

class LogFileDialogsTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        addKinds(1);
        load(layoutText({{0, 0, false, 0, 0, 1, 1}}));
        take();
        context->sensorManager()->registerSensorDataReceiver(&counter);
        robot = new FormRobot(device);
    }
    void TearDown() override {
        context->sensorManager()->unregisterSensorDataReceiver(&counter);
        PanelShellTest::TearDown();
    }

    static irr::gui::IGUIElement* button(FormRobot& r, const wchar_t* text) {
        for (irr::gui::IGUIElement* b : r.visible(irr::gui::EGUIET_BUTTON))
            if (std::wstring(b->getText()) == text) return b;
        return nullptr;
    }
    static irr::gui::IGUIEditBox* nameBox(FormRobot& r) {
        const auto boxes = r.visible(irr::gui::EGUIET_EDIT_BOX);
        return boxes.empty() ? nullptr : static_cast<irr::gui::IGUIEditBox*>(boxes.front());
    }
    size_t windowsLeft() {
        FormRobot& r = *robot;
        return r.visible(irr::gui::EGUIET_WINDOW).size();
    }
    std::optional<std::wstring> ask() { return runLogNameDialog(context, L"Name it:", L"Logfile"); }

    FormRobot* robot = nullptr;
    UpdateCounter counter;
};

}  // namespace

TEST_F(LogFileDialogsTest, TheNameDialogOffersThePresetAndKeepsTheCockpitRunning) {
    irr::gui::IGUIEditBox* box = nullptr;
    std::wstring explanation;
    bool focused = false;
    robot->then([&](FormRobot& r) {
        box = nameBox(r);
        focused = box && device->getGUIEnvironment()->hasFocus(box);
        for (irr::gui::IGUIElement* text : r.visible(irr::gui::EGUIET_STATIC_TEXT)) explanation = text->getText();
    }).then([](FormRobot&) {}).then([](FormRobot& r) { r.type(L"\r"); });
    const int updatesBefore = counter.updates;
    EXPECT_EQ(ask(), std::optional<std::wstring>(L"Logfile"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getID(), -6);  // the keyboard of a name
    EXPECT_TRUE(focused);
    EXPECT_EQ(explanation, L"Name it:");
    EXPECT_EQ(windowsLeft(), 0u);
    // Behind the dialog the sensors were read and the panels drawn, frame by frame.
    EXPECT_GE(counter.updates - updatesBefore, 3);
    const CallLog calls = take();
    EXPECT_GE(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("A@P0 render", 0) == 0; }), 3);
}

TEST_F(LogFileDialogsTest, TheNameDialogEndsWithEnterOkCancelAScreenChangeOrAStoppedDevice) {
    const struct {
        const char* name;
        std::function<void(FormRobot&, irr::IrrlichtDevice*)> step;
        std::optional<std::wstring> answer;
    } cases[] = {
        // The preset is selected: typing replaces it.
        {"Enter", [](FormRobot& r, irr::IrrlichtDevice*) { r.type(L"My Flight\r"); }, std::wstring(L"My Flight")},
        // Before the on-screen keyboard covers the buttons.
        {"Ok", [](FormRobot& r, irr::IrrlichtDevice*) { r.type(L"x"); r.click(button(r, L"Ok")); }, std::wstring(L"x")},
        {"Cancel", [](FormRobot& r, irr::IrrlichtDevice*) { r.type(L"x"); r.click(button(r, L"Cancel")); }, std::nullopt},
        {"a screen change",
         [](FormRobot&, irr::IrrlichtDevice* d) { d->getVideoDriver()->OnResize(irr::core::dimension2d<irr::u32>(1000, 700)); },
         std::nullopt},
        {"a stopped device", [](FormRobot&, irr::IrrlichtDevice* d) { d->closeDevice(); }, std::nullopt},
    };
    for (const auto& c : cases) {
        stop();
        start(1280, 720);
        robot = new FormRobot(device);
        robot->then([&](FormRobot& r) { c.step(r, device); });
        EXPECT_EQ(ask(), c.answer) << c.name;
        EXPECT_EQ(windowsLeft(), 0u) << c.name;
        // Ended by the pilot's step, not given up by the robot.
        EXPECT_EQ(device->run(), std::string(c.name) != "a stopped device") << c.name;
    }
    context->sensorManager()->registerSensorDataReceiver(&counter);  // as SetUp left it, for TearDown
}

// The name box tapped, the on-screen keyboard comes up over the lower half of
// the screen: the dialog stands above it, so its Ok stays in sight and takes
// the pilot's tap (a tap on the keyboard's rows would go to the keyboard).
TEST_F(LogFileDialogsTest, WhileTheKeyboardShowsTheNameDialogStandsAboveItAndItsOkTakesATap) {
    InputSystem* input = context->inputSystem();
    ASSERT_NE(input, nullptr);
    irr::gui::IGUIElement* ok = nullptr;
    bool shown = false;
    int freeBottom = 0;
    irr::core::recti okPlace;
    robot->then([&](FormRobot& r) { r.click(nameBox(r)); })
        .then([](FormRobot&) {})
        .then([](FormRobot&) {})
        .then([&](FormRobot& r) {
            shown = input->isInputShown();
            freeBottom = input->getFreeBottom();
            ok = button(r, L"Ok");
            if (ok) okPlace = ok->getAbsolutePosition();
            r.type(L"x");
            r.click(ok);
        });
    const std::optional<std::wstring> answer = ask();
    ASSERT_TRUE(answer.has_value()) << "the tap on Ok did not reach it";
    EXPECT_EQ(answer->back(), L'x');
    ASSERT_TRUE(shown) << "no on-screen keyboard came up";
    EXPECT_LT(freeBottom, 720) << "the keyboard leaves the whole screen free";
    // The window went up as far as the screen lets it: Ok shows above the keyboard's band.
    EXPECT_LT(okPlace.UpperLeftCorner.Y + okPlace.getHeight() / 3, freeBottom) << "Ok lies under the keyboard";
}

TEST_F(LogFileDialogsTest, TheQuestionIsYesOnlyWhenThePilotSaysSo) {
    const struct {
        const char* name;
        std::function<void(FormRobot&, irr::IrrlichtDevice*)> step;
        bool answer;
    } cases[] = {
        {"Yes", [](FormRobot& r, irr::IrrlichtDevice*) { r.click(button(r, L"Yes")); }, true},
        {"No", [](FormRobot& r, irr::IrrlichtDevice*) { r.click(button(r, L"No")); }, false},
        {"a screen change",
         [](FormRobot&, irr::IrrlichtDevice* d) { d->getVideoDriver()->OnResize(irr::core::dimension2d<irr::u32>(1000, 700)); },
         false},
        {"a stopped device", [](FormRobot&, irr::IrrlichtDevice* d) { d->closeDevice(); }, false},
    };
    for (const auto& c : cases) {
        stop();
        start(1280, 720);
        robot = new FormRobot(device);
        std::wstring asked;
        robot->then([](FormRobot&) {}).then([&](FormRobot& r) {
            for (irr::gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
                if (auto* box = dynamic_cast<CMBox*>(child)) asked = box->getTextElement()->getText();
            c.step(r, device);
        });
        const std::wstring question = L"The log file flight.dat exists already.\nDo you want to overwrite it?";
        EXPECT_EQ(runLogQuestion(context, question), c.answer) << c.name;
        EXPECT_EQ(asked, question) << c.name;
        bool boxLeft = false;
        for (irr::gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            boxLeft = boxLeft || dynamic_cast<CMBox*>(child);
        EXPECT_FALSE(boxLeft) << c.name;
        EXPECT_EQ(device->run(), std::string(c.name) != "a stopped device") << c.name;
    }
    context->sensorManager()->registerSensorDataReceiver(&counter);
}

TEST_F(LogFileDialogsTest, TheRecorderIsNamedCleanedAndAskedBeforeOverwriting) {
    LogFileForwarderFactory factory(context->sensorManager(), logFileEnvironmentOf(context));
    const std::string folder = context->getPath("Logs/");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "Flug___ber.dat") << "old";
    // A name with blanks and a non-ASCII letter; it exists: "No", then another name.
    robot->then([](FormRobot& r) { r.type(L"Flug \u00fcber\r"); })
        .then([](FormRobot&) {})
        .then([](FormRobot& r) { r.click(button(r, L"No")); })
        .then([](FormRobot&) {})
        .then([](FormRobot& r) {
            // Asked again with what was typed, selected.
            EXPECT_EQ(std::wstring(nameBox(r)->getText()), L"Flug \u00fcber");
            r.type(L"Second flight\r");
        });
    ASSERT_TRUE(factory.setup());
    EXPECT_EQ(factory.getPath(), folder + "Second_flight.dat");
    std::unique_ptr<ISensorForwarder> recorder(factory.Create());
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(TempDir::read(folder + "Flug___ber.dat"), "old");
    EXPECT_EQ(TempDir::read(folder + "Second_flight.dat").size(), 104u);
    recorder.reset();
}

TEST_F(LogFileDialogsTest, ALogThatCannotBeCreatedIsSaidOnTheOverlay) {
    LogFileForwarderFactory factory(context->sensorManager(), logFileEnvironmentOf(context));
    const std::string folder = context->getPath("Logs/");
    robot->then([](FormRobot& r) { r.type(L"\r"); });
    ASSERT_TRUE(factory.setup());
    std::filesystem::remove_all(folder);
    EXPECT_EQ(factory.Create(), nullptr);
    context->messageOverlay()->render();
    const std::wstring text = context->messageOverlay()->getMessageBoxText();
    const std::string path = folder + "Logfile.dat";
    EXPECT_NE(text.find(L"cannot be created"), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(std::wstring(path.begin(), path.end())), std::wstring::npos);
}
