// A dialog whose box is tapped stands above the on-screen keyboard that comes
// up: the box and the dialog's buttons stay in sight, and a real tap on Ok
// (press, frames, release) reaches Ok although the keyboard goes at the press.
#include "InputSystemFixture.h"
#include "core/InputDialog.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/TouchKey.h"
#include "gui/docs/CHyperTextElement.h"
#include "weather/FISDataManager.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <functional>
#include <map>

using namespace irr;

class KeyboardLiftTest : public InputSystemTest {
protected:
    // A tap on the button held over two frames (`step` draws one), its press carrying `states`:
    // whether the button stayed under the finger while it was down, and whether the click reached it.
    struct HeldTap {
        bool stayed = false, clicked = false;
    };
    HeldTap heldTap(gui::IGUIElement* button, const std::function<void()>& step, u32 states = EMBSM_LEFT) {
        drainQueue();
        const core::position2di p = button->getAbsolutePosition().getCenter();
        dialog_test::postMouse(device, EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y, states);
        step();
        step();
        HeldTap tap;
        tap.stayed = button->getAbsolutePosition().isPointInside(p);
        text_input_test::releaseAt(device, p);
        step();
        for (const SEvent& e : drainQueue())
            tap.clicked |= e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
                           e.GUIEvent.Caller == button;
        return tap;
    }
};

TEST_F(KeyboardLiftTest, TheDialogStandsAboveTheKeyboardAndItsOkTakesARealTap) {
    const struct {
        const char* what;
        int editType;
    } cases[] = {{"the glide ratio (keypad)", INT_EDIT}, {"a log file name (text keyboard)", STRING_EDIT}};
    constexpr int kBox = 9100, kOk = 9101, kCancel = 9102;
    for (const auto& c : cases) {
        gui::IGUIWindow* window = addInputDialog(env, L"", L"Please enter your inverse glide ratio:", L"0", true,
                                                 true, kBox, kOk, kCancel);
        gui::IGUIElement* box = window->getElementFromId(kBox, true);
        box->setID(c.editType);  // as the glide panel does: the type chooses the keyboard
        gui::IGUIElement* ok = window->getElementFromId(kOk, true);
        ASSERT_TRUE(box && ok) << c.what;
        const core::recti place = window->getAbsolutePosition();
        frame();
        EXPECT_EQ(router()->getFreeBottom(), 720) << c.what;

        tapOn(box);
        clock.advance(0.3);
        frame();
        ASSERT_TRUE(router()->isInputShown()) << c.what;
        const int free = router()->getFreeBottom();
        ASSERT_LT(free, 720) << c.what;
        EXPECT_LE(ok->getAbsolutePosition().LowerRightCorner.Y, free) << c.what << ": Ok under the keyboard";
        EXPECT_LE(box->getAbsolutePosition().LowerRightCorner.Y, free) << c.what << ": the box under the keyboard";
        EXPECT_GE(box->getAbsolutePosition().UpperLeftCorner.Y, 0) << c.what << ": the box above the screen";
        drainQueue();

        // The press takes the focus off the box and the keyboard goes; Ok stays under the finger.
        const core::position2di p = ok->getAbsolutePosition().getCenter();
        text_input_test::pressAt(device, p);
        frame();
        frame();
        EXPECT_FALSE(router()->isInputShown()) << c.what;
        EXPECT_EQ(router()->getFreeBottom(), free) << c.what << ": the row moved while the finger is down";
        EXPECT_TRUE(ok->getAbsolutePosition().isPointInside(p)) << c.what << ": Ok moved from under the finger";
        text_input_test::releaseAt(device, p);
        frame();
        bool clicked = false;
        for (const SEvent& e : drainQueue())
            clicked |= e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
                       e.GUIEvent.Caller == ok;
        EXPECT_TRUE(clicked) << c.what << ": the tap did not reach Ok";
        // Finger up, keyboard gone: the dialog is back where it was, the whole screen free.
        EXPECT_EQ(window->getAbsolutePosition(), place) << c.what;
        EXPECT_EQ(router()->getFreeBottom(), 720) << c.what;
        window->getParent()->remove();  // the modal screen with its window
        frame();
    }
}

// A device may report a press with the buttons held before it (no left
// button in its states): the finger is down all the same, the lifted dialog
// stays under it until the release, and the tap reaches Ok.
TEST_F(KeyboardLiftTest, APressReportedWithoutItsButtonStillHoldsTheLiftedDialog) {
    constexpr int kBox = 9100, kOk = 9101, kCancel = 9102;
    for (const irr::u32 states : {irr::u32(EMBSM_LEFT), irr::u32(0)}) {
        gui::IGUIWindow* window = addInputDialog(env, L"", L"Name:", L"", true, true, kBox, kOk, kCancel);
        gui::IGUIElement* box = window->getElementFromId(kBox, true);
        box->setID(STRING_EDIT);
        gui::IGUIElement* ok = window->getElementFromId(kOk, true);
        const core::recti place = window->getAbsolutePosition();
        tapOn(box);
        clock.advance(0.3);
        frame();
        ASSERT_TRUE(router()->isInputShown()) << states;
        ASSERT_NE(window->getAbsolutePosition(), place) << states << ": not lifted";
        const HeldTap tap = heldTap(ok, [&] { frame(); }, states);
        EXPECT_TRUE(tap.stayed) << states << ": Ok moved from under the finger";
        EXPECT_TRUE(tap.clicked) << states << ": the tap did not reach Ok";
        EXPECT_FALSE(router()->isInputShown()) << states;
        EXPECT_EQ(window->getAbsolutePosition(), place) << states << ": not back down after the release";
        window->getParent()->remove();
        frame();
    }
}

// A dialog that places itself is not moved back over its own placing, and a
// closed dialog is let go.
TEST_F(KeyboardLiftTest, ADialogClosedOrPlacedAnewWhileLiftedStaysAsItsOwnerLeftIt) {
    gui::IGUIWindow* window = addInputDialog(env, L"", L"Name:", L"", true, true, 9100, 9101, 9102);
    gui::IGUIElement* box = window->getElementFromId(9100, true);
    box->setID(STRING_EDIT);
    tapOn(box);
    clock.advance(0.3);
    frame();
    ASSERT_TRUE(router()->isInputShown());
    window->setRelativePosition(core::recti(10, 10, 400, 300));
    unfocus();
    frame();
    EXPECT_EQ(window->getRelativePosition(), core::recti(10, 10, 400, 300));

    tapOn(box);
    clock.advance(0.3);
    frame();
    window->getParent()->remove();
    frame();
    frame();  // the lifted window is gone: nothing to move back (the sanitizer sees a use after free)
}

// A dialog as high as the screen with its text box at the top (the procedures
// dialog's search): Next and Cancel lay under the keys, since the box kept it
// from going up. Marked, it goes up past the top until its buttons stand
// above the keys, a real tap on Next lands, and it comes back down after.
TEST_F(KeyboardLiftTest, AWholeScreenDialogGoesUpPastTheTopSoThatATapOnNextLands) {
    const core::recti screen(0, 0, 1280, 720);
    for (bool marked : {false, true}) {
        gui::IGUIWindow* window = env->addWindow(screen, false, L"", nullptr, -1);
        if (marked) letLiftPastTheTop(window);
        gui::IGUIElement* box = env->addEditBox(L"", core::recti(13, 14, 461, 79), true, window, STRING_EDIT);
        gui::IGUIElement* next = env->addButton(core::recti(960, 626, 1267, 705), window, -1, L"Next");
        gui::IGUIElement* cancel = env->addButton(core::recti(13, 626, 320, 705), window, -1, L"Cancel");
        frame();
        tapOn(box);
        clock.advance(0.3);
        frame();
        ASSERT_TRUE(router()->isInputShown()) << marked;
        const int free = router()->getFreeBottom();
        if (!marked) {
            // Beside a page, a window that is not modal stays where it is.
            EXPECT_EQ(window->getAbsolutePosition(), screen);
            unfocus();
            frame();
            window->remove();
            frame();
            continue;
        }
        EXPECT_LE(next->getAbsolutePosition().LowerRightCorner.Y, free) << "Next under the keyboard";
        EXPECT_LE(cancel->getAbsolutePosition().LowerRightCorner.Y, free) << "Cancel under the keyboard";
        EXPECT_GE(next->getAbsolutePosition().UpperLeftCorner.Y, 0);
        drainQueue();

        const core::position2di p = next->getAbsolutePosition().getCenter();
        text_input_test::pressAt(device, p);
        frame();
        frame();
        EXPECT_TRUE(next->getAbsolutePosition().isPointInside(p)) << "Next moved from under the finger";
        text_input_test::releaseAt(device, p);
        frame();
        bool clicked = false;
        for (const SEvent& e : drainQueue())
            clicked |= e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
                       e.GUIEvent.Caller == next;
        EXPECT_TRUE(clicked) << "the tap did not reach Next";
        EXPECT_EQ(window->getAbsolutePosition(), screen) << "back down once the keyboard is gone";
        window->remove();
        frame();
    }
}

// The weather dialog fills the screen with its controls from top to bottom.
// Lifted above the keyboard, it left its airport box above the screen and
// went 159 px right, showing a strip of the cockpit. While the keyboard
// stands for either of its fields, every control stands whole on the screen,
// none under the keys or the layout key, the field being typed among them; a
// tap on Close reaches it; and once the keyboard has gone every control is
// back at its place.
TEST_F(KeyboardLiftTest, TheWeatherDialogKeepsItsControlsClearOfTheKeyboard) {
    FISDataManager* weather = context->fisDataManager();
    ASSERT_NE(weather, nullptr);
    // The test's home holds no media: the dialog's layout comes from the sources.
    home.write("media/GUI/weather.gui", TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/weather.gui"));
    weather->initScreenRelated();
    ASSERT_NE(weather->getDialogWindow(), nullptr);
    gui::IGUIWindow* window = weather->getDialogWindow();
    // The dialog places its controls in the program's frames, before the GUI is drawn.
    const auto programFrame = [&] {
        weather->update();
        frame();
    };
    weather->OnShowWeatherDialog();
    programFrame();
    ASSERT_TRUE(window->isVisible());
    const char* const controls[] = {"airportEdit", "searchAirports", "corrEdit", "searchFlightplan",
                                    "metar",       "taf",            "decode",   "close"};
    std::map<std::string, core::recti> places;
    for (const char* id : controls) places[id] = weather->getDialogElement(id)->getAbsolutePosition();
    const core::recti screen(0, 0, 1280, 720);
    for (const char* field : {"airportEdit", "corrEdit"}) {
        tapOn(weather->getDialogElement(field));
        clock.advance(0.3);
        programFrame();
        programFrame();
        ASSERT_TRUE(router()->isInputShown()) << field;
        const int free = router()->getFreeBottom();
        ASSERT_LT(free, 720) << field;
        const core::recti layoutKey = router()->getChangeButton()->getRectangle();
        for (const char* id : controls) {
            const core::recti r = weather->getDialogElement(id)->getAbsolutePosition();
            EXPECT_TRUE(screen.isRectCollided(r) && r.UpperLeftCorner.Y >= 0 && r.UpperLeftCorner.X >= 0 &&
                        r.LowerRightCorner.X <= 1280)
                << field << ": " << id << " off the screen";
            EXPECT_LE(r.LowerRightCorner.Y, free) << field << ": " << id << " under the keyboard";
            EXPECT_FALSE(r.isRectCollided(layoutKey)) << field << ": " << id << " under the layout key";
        }
        EXPECT_EQ(env->getFocus(), weather->getDialogElement(field)) << field;

        // A tap on Close where it stands: the keyboard goes at the press, Close stays under the finger.
        const HeldTap tap = heldTap(weather->getDialogElement("close"), programFrame);
        EXPECT_TRUE(tap.stayed) << field << ": Close moved from under the finger";
        EXPECT_TRUE(tap.clicked) << field << ": the tap did not reach Close";
        programFrame();
        EXPECT_FALSE(router()->isInputShown()) << field;
        for (const char* id : controls)
            EXPECT_EQ(weather->getDialogElement(id)->getAbsolutePosition(), places[id]) << field << ": " << id << " not back";
        EXPECT_TRUE(weather->getPageView()->isVisible()) << field;
    }
}
