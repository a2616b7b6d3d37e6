// Real clicks under Xvfb: xdotool clicks an edit box of a real window, then
// keys of the on-screen keyboard, while the window runs its frame loop; the
// boxes read back what was typed.
#include "TextEntryDrawingFixture.h"
#include "core/Context.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/InputSystem.h"
#include "gui/widgets/TouchKeyboard.h"
#include "support/ClickTools.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace irr;
using Rect = core::rect<s32>;

class TextEntryClicksTest : public TextEntryDrawingTest {
protected:
    void SetUp() override {
        TextEntryDrawingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        keyBoardDefs[1].sideMargin = 2.0;  // landscape
        router = std::make_unique<InputSystem>(context.get(), keyBoardDefs, "media/change.png",
                                               std::vector<IInput*>{}, false);
    }
    void TearDown() override {
        router.reset();
        TextEntryDrawingTest::TearDown();
    }

    const TouchKey& key(int input, size_t row, size_t index) const {
        const auto* keyboard = dynamic_cast<const TouchKeyboard*>(router->getInputs()[input]);
        return *std::next(keyboard->getRows()[row].begin(), static_cast<long>(index));
    }
    // A click at a point of the window, and what shows that the frames took it: the clicks are played one
    // by one, each when the one before has shown its effect, so that no click comes before the keyboard it
    // is meant for or the box's own selection after its tap, however slowly the frames follow.
    // The button goes to this window even when another test's window covers it.
    void click(core::position2d<s32> p, std::string what, std::function<bool()> done = nullptr) {
        steps.push_back({{"mousemove", "--window", window, std::to_string(p.X), std::to_string(p.Y), "click",
                          "--window", window, "1"},
                         std::move(what), std::move(done)});
    }
    void click(const TouchKey& k, std::string what, std::function<bool()> done = nullptr) {
        click(k.getRectangle().getCenter(), std::move(what), std::move(done));
    }
    std::function<bool()> texts(gui::IGUIEditBox* box, const wchar_t* text) const {
        return [box, text] { return std::wstring(box->getText()) == text; };
    }
    // The keyboard shown, and the tap's own marking of the focused box done.
    std::function<bool()> readyOn(int input) const {
        return [this, input] {
            return router->isInputShown() && router->getCurrentInputIndex() == input && !router->isTapMarkingPending();
        };
    }

    // Plays the clicks while the window draws its frames; false when xdotool cannot be started.
    bool play() {
        for (Step& step : steps) {
            if (!run(step.arguments)) return false;
            // A click without a sign of its own (a refused key, Shift) is shown by the next one's.
            for (int i = 0; i < 3; ++i) frame();
            if (!step.done) continue;
            const auto start = std::chrono::steady_clock::now();
            while (!step.done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) frame();
            EXPECT_TRUE(step.done()) << "the click on " << step.what << " showed no effect";
        }
        for (int i = 0; i < 10; ++i) frame();
        return true;
    }
    // One xdotool run, the window drawing its frames meanwhile.
    bool run(std::vector<std::string> arguments) {
        std::vector<char*> argv;
        std::string program = "xdotool";
        argv.push_back(program.data());
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawnp(&child, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        bool done = false;
        while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            done = waitpid(child, &status, WNOHANG) == child;
            frame();
        }
        if (!done) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "xdotool did not finish";
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
        return true;
    }
    void frame() {
        device->run();
        beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
        env->drawAll();
        router->render();
        driver->endScene();
    }

    struct Step {
        std::vector<std::string> arguments;
        std::string what;
        std::function<bool()> done;
    };
    std::unique_ptr<InputSystem> router;
    std::string window;
    std::vector<Step> steps;
};

TEST_F(TextEntryClicksTest, ClickedKeysTypeIntoTheClickedBoxes) {
    gui::IGUIEditBox* text = env->addEditBox(L"", Rect(60, 10, 300, 40), true, nullptr, STRING_EDIT);
    gui::IGUIEditBox* number = env->addEditBox(L"", Rect(60, 50, 300, 80), true, nullptr, INT_EDIT);
    window = std::to_string(static_cast<unsigned long>(driver->getExposedVideoData().OpenGLLinux.X11Window));
    frame();

    enum { kTextKeyboard = 1, kKeypad = 2 };
    click(text->getAbsolutePosition().getCenter(), "the text box", readyOn(kTextKeyboard));
    click(key(kTextKeyboard, 2, 5), "h", texts(text, L"h"));
    click(key(kTextKeyboard, 1, 7), "i", texts(text, L"hi"));
    click(key(kTextKeyboard, 4, 0), "Shift");
    click(key(kTextKeyboard, 0, 0), "!", texts(text, L"hi!"));
    click(key(kTextKeyboard, 4, 4), "Enter", [this] { return !router->isInputShown(); });  // the keyboard goes
    click(number->getAbsolutePosition().getCenter(), "the number box", readyOn(kKeypad));
    click(key(kKeypad, 1, 0), "4", texts(number, L"4"));
    click(key(kKeypad, 3, 0), ". (refused)");
    click(key(kKeypad, 2, 1), "2", texts(number, L"42"));
    click(key(kKeypad, 1, 3), "- (refused after the first character)");
    ASSERT_EQ(missingClickTools(), "");
    ASSERT_TRUE(play()) << "xdotool could not be started";

    EXPECT_STREQ(text->getText(), L"hi!");
    EXPECT_STREQ(number->getText(), L"42");
    EXPECT_EQ(router->getCurrentInputIndex(), kKeypad);
    EXPECT_TRUE(router->isInputShown());
}
