#include "PanelTestSupport.h"

#include "core/EventReceiver.h"
#include "panels/menu/Menu.h"
#include "gui/draw/EngineCompat.h"

#include <IGUIEnvironment.h>
#include <cmath>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>

using irr::core::rect;
using irr::video::SColor;

class MessageOverlayTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        addKinds(1);
        load(layoutText({{0, 0, false, 0, 0, 1, 1}}));
        take();
    }

    void frame(std::uint32_t advanceMs = 0) {
        now += advanceMs;
        messages->render();
    }

    irr::core::dimension2d<irr::u32> textSize(const wchar_t* text) {
        return device->getGUIEnvironment()->getSkin()->getFont()->getDimension(text);
    }

    int a = 0, b = 0;  // two owners
};

TEST_F(MessageOverlayTest, MessagesOfAllOwnersShareOneBoxColouredByTheMostUrgent) {
    messages->setMessage(&a, L"GPS lost", 3, 5000);
    messages->setMessage(&b, std::string("Connected \xC3\xA0 Bern"), 1, 5000);
    frame();
    ASSERT_TRUE(messages->isMessageBoxShown());
    const std::wstring text = messages->getMessageBoxText();
    // One line per owner, in a fixed order.
    const bool aFirst = &a < &b;
    EXPECT_EQ(text, aFirst ? L"GPS lost\nConnected \u00e0 Bern" : L"Connected \u00e0 Bern\nGPS lost");
    EXPECT_EQ(messages->getMessageBoxBackground(), SColor(0xFFFF0000));
}

TEST_F(MessageOverlayTest, ColourClasses) {
    const struct {
        std::vector<int> classes;
        irr::u32 background;
    } cases[] = {
        {{0}, 0xC800FF00u}, {{1}, 0xC8C8C8C8u}, {{2}, 0xC8FFFF00u},    {{3}, 0xFFFF0000u},
        {{7}, 0xC800FF00u}, {{1, 2}, 0xC8FFFF00u}, {{0, 1}, 0xC8C8C8C8u}, {{3, 7}, 0xFFFF0000u},
    };
    std::vector<int> owners(2);
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.classes.size(); ++i) messages->setMessage(&owners[i], L"m", c.classes[i], 1000);
        frame();
        EXPECT_EQ(messages->getMessageBoxBackground().color, c.background) << c.classes[0];
        for (int& owner : owners) messages->removeMessage(&owner);
    }
}

TEST_F(MessageOverlayTest, AnOwnersNewMessageReplacesItsOldOne) {
    messages->setMessage(&a, L"one", 1, 5000);
    messages->setMessage(&a, L"two", 2, 5000);
    frame();
    EXPECT_EQ(messages->getMessageBoxText(), L"two");
    EXPECT_EQ(messages->getMessageBoxBackground(), SColor(0xC8FFFF00));
}

TEST_F(MessageOverlayTest, AnExpiredMessageLeavesTheBoxForOneSecondOfFading) {
    messages->setMessage(&a, L"Traffic", 2, 500);  // a warning: alpha 200
    frame();
    frame(500);  // not older than its duration yet
    ASSERT_TRUE(messages->isMessageBoxShown());
    EXPECT_FALSE(messages->isMessageBoxFading());
    frame(1);  // gone: the box lives on from the last layout, 1 ms ago
    EXPECT_TRUE(messages->isMessageBoxShown());
    EXPECT_TRUE(messages->isMessageBoxFading());
    frame(499);  // 500 ms into the box's second: alpha 200 -> 100 for the next frame
    EXPECT_EQ(messages->getMessageBoxBackground().getAlpha(), 100u);
    frame(250);  // 250 ms left: 100 -> 25
    EXPECT_EQ(messages->getMessageBoxBackground().getAlpha(), 25u);
    frame(250);  // exactly at the end: still shown, alpha 0
    EXPECT_TRUE(messages->isMessageBoxShown());
    frame(1);
    EXPECT_FALSE(messages->isMessageBoxShown());
    EXPECT_FALSE(messages->isMessageBoxFading());
}

TEST_F(MessageOverlayTest, AMessageWithoutDurationStaysUntilRemoved) {
    messages->setMessage(&a, L"Sensor box", 2, -1);
    frame();
    frame(3600000);
    EXPECT_EQ(messages->getMessageBoxText(), L"Sensor box");
    messages->removeMessage(&a);
    frame(1001);
    EXPECT_FALSE(messages->isMessageBoxShown());
    messages->setMessage(&a, L"Sensor box", 2, -1);
    frame();
    EXPECT_TRUE(messages->isMessageBoxShown());
}

TEST_F(MessageOverlayTest, MessagesPostedWhileNotAcceptedAreNeverShown) {
    messages->setAcceptMessagesEnabled(false);
    EXPECT_FALSE(messages->isAcceptMessagesEnabled());
    messages->setMessage(&a, L"lost", 1, -1);
    messages->setAcceptMessagesEnabled(true);
    frame();
    EXPECT_FALSE(messages->isMessageBoxShown());
}

TEST_F(MessageOverlayTest, TheBoxIsCentredBelowThePanelsAndClearOfReservedRows) {
    // The rows of the Part's placement, without the menu bar, whose buttons the box keeps off.
    pm->getMenu()->setVisible(false);
    messages->setMessage(&a, L"Hello", 1, -1);
    frame();
    const irr::core::dimension2d<irr::u32> size = textSize(L"Hello");
    const int tw = static_cast<int>(size.Width), th = static_cast<int>(size.Height);
    const int g = static_cast<int>(0.5 * 1280 - 0.5 * tw + 0.5);
    // In the row below the panel band (673 to 720), which the hidden bar leaves free: it hides no panel.
    ASSERT_LE(th + 10, 720 - 673);
    EXPECT_EQ(messages->getMessageBoxRect(), rect<irr::s32>(g - 5, 714 - th - 5, g + tw + 10, 719));
    // A band elsewhere does not move it.
    messages->updateNonMessageYArea(100, 200);
    frame();
    EXPECT_EQ(messages->getMessageBoxRect().LowerRightCorner.Y, 719);

    // Once that row is reserved (a menu bar there), the box sits above the band's bottom,
    // clear of the menu row: the band bottom (673) less one button row (47) less 5.
    messages->clearNonMessageYArea();
    messages->updateNonMessageYArea(673, 720);
    frame();
    const int A = 673 - 47 - 5;
    EXPECT_EQ(messages->getMessageBoxRect(), rect<irr::s32>(g - 5, A - th - 5, g + tw + 10, A + 5));
    // A band reserved by a panel that meets the box there pushes it above the band.
    messages->updateNonMessageYArea(600, 650);
    frame();
    EXPECT_EQ(messages->getMessageBoxRect(), rect<irr::s32>(g - 5, 595 - th - 5, g + tw + 10, 600));
}

TEST_F(MessageOverlayTest, ABoxTooHighForTheRowBelowThePanelsSitsAboveTheMenuRow) {
    messages->setMessage(&a, L"Connection lost.\nGPS lost\nAHRS lost", 3, -1);
    messages->setMessage(&b, L"Traffic lost\nWeather lost", 3, -1);
    frame();
    const int th = static_cast<int>(textSize(messages->getMessageBoxText().c_str()).Height);
    ASSERT_GT(th + 10, 720 - 673);
    EXPECT_EQ(messages->getMessageBoxRect().LowerRightCorner.Y, 673 - 47 - 5 + 5);
}

TEST_F(MessageOverlayTest, TheBoxKeepsClearOfTheDownloadProgressBox) {
    // The rows of the Part's placement, without the menu bar, whose buttons the box keeps off.
    pm->getMenu()->setVisible(false);
    // The progress box ends at the bottom button row (673 here) and reaches up to its top edge.
    int progressTop = 720;
    messages->setDownloadIndication([&] { return progressTop; });
    messages->setMessage(&a, L"Connection lost.\nGPS lost\nAHRS lost", 3, -1);
    messages->setMessage(&b, L"Traffic lost\nWeather lost", 3, -1);
    frame();
    EXPECT_EQ(messages->getMessageBoxRect().LowerRightCorner.Y, 673 - 47 - 5 + 5);
    // A box too high for the bottom row ends at the progress box's top edge, its text 5 pixels above.
    progressTop = 580;
    frame();
    EXPECT_EQ(messages->getMessageBoxRect().LowerRightCorner.Y, 580);
    // A short one still fits the bottom row, below the progress box.
    messages->setMessage(&a, L"Hello", 1, -1);
    messages->removeMessage(&b);
    frame();
    EXPECT_GE(messages->getMessageBoxRect().UpperLeftCorner.Y, 673);
}

TEST_F(MessageOverlayTest, LongTextsAreWrappedToNineTenthsOfTheScreen) {
    std::wstring text;
    for (int i = 0; i < 60; ++i) text += L"word ";
    messages->setMessage(&a, text, 1, -1);
    frame();
    EXPECT_NE(messages->getMessageBoxText().find(L'\n'), std::wstring::npos);
    EXPECT_LE(messages->getMessageBoxRect().getWidth(), static_cast<int>(0.9 * 1280) + 15);
}

TEST_F(MessageOverlayTest, ATapInsideTheBoxDismissesAllMessages) {
    messages->setMessage(&a, L"one", 1, -1);
    messages->setMessage(&b, L"two", 1, -1);
    frame();
    const irr::core::vector2d<irr::s32> c = messages->getMessageBoxRect().getCenter();
    EXPECT_FALSE(pm->processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, c.X, c.Y)));
    EXPECT_FALSE(pm->processEvent(mouse(irr::EMIE_MOUSE_MOVED, c.X + 1, c.Y)));
    EXPECT_FALSE(pm->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, c.X + 1, c.Y)));
    EXPECT_TRUE(take().empty()) << "the panels saw none of it";
    EXPECT_FALSE(messages->isMessageBoxShown());
    frame();
    EXPECT_FALSE(messages->isMessageBoxShown()) << "the messages are gone";
}

TEST_F(MessageOverlayTest, APressInsideReleasedOutsideKeepsTheBox) {
    messages->setMessage(&a, L"one", 1, -1);
    frame();
    const rect<irr::s32> box = messages->getMessageBoxRect();
    // The edge counts as inside.
    EXPECT_FALSE(pm->processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, box.LowerRightCorner.X, box.LowerRightCorner.Y)));
    EXPECT_FALSE(pm->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 5, 5)));
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(messages->isMessageBoxShown());
    // Presses elsewhere are not the box's.
    EXPECT_TRUE(pm->processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, 5, 5)));
    EXPECT_TRUE(pm->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, 5, 5)));
    EXPECT_EQ(take().size(), 2u);
}

TEST_F(MessageOverlayTest, DisabledMessagesExpireButAreNeitherDrawnNorTappable) {
    messages->setDisabled(true);
    messages->setMessage(&a, L"one", 1, 100);
    frame();
    const irr::core::vector2d<irr::s32> c = messages->getMessageBoxRect().getCenter();
    // The box lies over the menu bar; without the bar the taps reach the panels.
    pm->getMenu()->setVisible(false);
    EXPECT_TRUE(pm->processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, c.X, c.Y)));
    EXPECT_TRUE(pm->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, c.X, c.Y)));
    frame(101);
    messages->setDisabled(false);
    frame(2000);  // the message expired while disabled: nothing comes back
    EXPECT_FALSE(messages->isMessageBoxShown());
}

TEST_F(MessageOverlayTest, TheEventReceiverKeepsGUIClicksOffTheShownBox) {
    EventReceiver* receiver = context->getEventReceiver();
    messages->setMessage(&a, L"one", 1, -1);
    frame();
    const irr::core::vector2d<irr::s32> c = messages->getMessageBoxRect().getCenter();
    const irr::SEvent press = mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, c.X, c.Y);
    EXPECT_TRUE(receiver->OnEvent(press));
    while (receiver->isEventAvailable()) receiver->popEvent();
    pm->processEvent(press);
    pm->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, c.X, c.Y));  // dismissed: no box reported
    EXPECT_FALSE(receiver->OnEvent(press));
    while (receiver->isEventAvailable()) receiver->popEvent();
    // Suppressed by a full-screen dialog: neither drawn nor reported visible.
    messages->setMessage(&a, L"one", 1, -1);
    messages->setSuppressed(true);
    frame();
    EXPECT_FALSE(receiver->OnEvent(press));
    while (receiver->isEventAvailable()) receiver->popEvent();
}

// A form's own loop that draws no overlay leaves the box off the screen: the
// box of the last cockpit frame must not keep the form's taps (a port field at
// that place took none, and the receiver listened on 0).
TEST_F(MessageOverlayTest, ATapMeetsTheBoxOnlyInAFrameThatDrewIt) {
    EventReceiver* receiver = context->getEventReceiver();
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    auto drawFrame = [&](bool withOverlay) {
        beginSceneClearColorAndDepth(driver, SColor(255, 0, 0, 0));
        if (withOverlay) frame();
        driver->endScene();
    };
    messages->setMessage(&a, L"Connection established.", 0, -1);
    drawFrame(true);
    const irr::core::vector2d<irr::s32> c = messages->getMessageBoxRect().getCenter();
    const irr::SEvent press = mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, c.X, c.Y);
    const irr::SEvent release = mouse(irr::EMIE_LMOUSE_LEFT_UP, c.X, c.Y);
    EXPECT_TRUE(receiver->OnEvent(press)) << "the drawn box keeps the tap off the GUI";
    EXPECT_TRUE(messages->isDrawnInThisFrame());
    while (receiver->isEventAvailable()) receiver->popEvent();
    messages->processEvent(release);  // ends the press, dismissing the box
    messages->setMessage(&a, L"Connection established.", 0, -1);
    drawFrame(true);
    drawFrame(false);  // the form's frame
    EXPECT_FALSE(receiver->OnEvent(press)) << "the GUI lost a tap to a box not on the screen";
    EXPECT_FALSE(messages->processEvent(press));
    EXPECT_FALSE(messages->processEvent(release));
    while (receiver->isEventAvailable()) receiver->popEvent();
    EXPECT_TRUE(messages->isMessageBoxShown()) << "the message stays for the next cockpit frame";
    drawFrame(true);
    EXPECT_TRUE(receiver->OnEvent(press));
    while (receiver->isEventAvailable()) receiver->popEvent();
    messages->processEvent(release);
}

// The manual takes the whole screen and deletes the messages; a standing one
// (the approach's accuracy warning, posted once for the plan) was lost with
// them though the plan stayed the same. It comes back after the manual,
// unless its owner removed or replaced it meanwhile.
TEST_F(MessageOverlayTest, AStandingMessageComesBackAfterTheManualUnlessItsOwnerDroppedIt) {
    const struct {
        const char* what;
        std::function<void(MessageOverlay*, void*)> duringTheManual;
        std::function<void(MessageOverlay*, void*)> after;
        const wchar_t* shown;  // null: no box
    } cases[] = {
        {"untouched", [](MessageOverlay*, void*) {}, [](MessageOverlay*, void*) {},
         L"WARNING: Approach procedure\nwith medium accuracy"},
        {"removed by its owner", [](MessageOverlay* m, void* o) { m->removeMessage(o); },
         [](MessageOverlay*, void*) {}, nullptr},
        {"posted anew after the manual", [](MessageOverlay*, void*) {},
         [](MessageOverlay* m, void* o) { m->setMessage(o, L"WARNING: Approach procedure\nwith low accuracy", 2, -1); },
         L"WARNING: Approach procedure\nwith low accuracy"},
    };
    for (const auto& c : cases) {
        messages->setMessage(&a, L"WARNING: Approach procedure\nwith medium accuracy", 2, -1);
        messages->setMessage(&b, L"Going to maps...", 1, 5000);  // timed: gone for good
        frame();
        messages->setAcceptMessagesEnabled(false);
        messages->clearHoldingStanding();
        frame();
        EXPECT_FALSE(messages->isMessageBoxShown()) << c.what << ": a box over the manual";
        c.duringTheManual(messages, &a);
        messages->setAcceptMessagesEnabled(true);
        messages->releaseHeld();
        c.after(messages, &a);
        frame(2000);
        if (c.shown) {
            EXPECT_TRUE(messages->isMessageBoxShown()) << c.what;
            EXPECT_EQ(messages->getMessageBoxText(), c.shown) << c.what;
        } else {
            EXPECT_FALSE(messages->isMessageBoxShown()) << c.what;
        }
        messages->clear();
    }
}

namespace {
double luminance(double r, double g, double b) {
    auto lin = [](double c) { c /= 255.0; return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
}  // namespace

// Every class's black text reads at 4.5 : 1 or better over its box, the box
// blended over a black screen, the dark cockpit background or white ("Connection
// lost." read 3.5 : 1 on the half-transparent red over black).
TEST_F(MessageOverlayTest, TheTextOfEveryClassIsLegibleOverAnyBackground) {
    const SColor behind[] = {SColor(255, 0, 0, 0), SColor(255, 60, 63, 82), SColor(255, 255, 255, 255)};
    for (int colour : {0, 1, 2, 3}) {
        messages->setMessage(&a, L"Connection lost.", colour, -1);
        frame();
        const SColor box = messages->getMessageBoxBackground();
        const double alpha = box.getAlpha() / 255.0;
        for (const SColor& under : behind) {
            auto mix = [&](irr::u32 top, irr::u32 bottom) { return alpha * top + (1.0 - alpha) * bottom; };
            const double l = luminance(mix(box.getRed(), under.getRed()), mix(box.getGreen(), under.getGreen()),
                                       mix(box.getBlue(), under.getBlue()));
            EXPECT_GE((l + 0.05) / 0.05, 4.5) << "class " << colour << " over " << under.getRed();
        }
    }
}

// Where a control of the window on top lies, the box lies elsewhere whole.
TEST_F(MessageOverlayTest, TheBoxNeverCoversAShownControl) {
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    messages->setMessage(&a, L"Connection established.", 0, -1);
    frame();
    const rect<irr::s32> usual = messages->getMessageBoxRect();
    const struct {
        const char* what;
        rect<irr::s32> button;
        bool inWindow;
    } cases[] = {
        {"an Ok button in the row below the panels", rect<irr::s32>(560, 675, 720, 718), false},
        {"a menu entry of a window over the box's middle", rect<irr::s32>(600, 690, 700, 700), true},
        {"a wide button taking the box's rows", rect<irr::s32>(0, usual.UpperLeftCorner.Y, 1280, 720), false},
    };
    for (const auto& c : cases) {
        irr::gui::IGUIElement* parent = nullptr;
        if (c.inWindow) parent = gui->addWindow(rect<irr::s32>(400, 300, 900, 720));
        const rect<irr::s32> inParent =
            parent ? rect<irr::s32>(c.button.UpperLeftCorner - parent->getAbsolutePosition().UpperLeftCorner,
                                    c.button.LowerRightCorner - parent->getAbsolutePosition().UpperLeftCorner)
                   : c.button;
        irr::gui::IGUIButton* button = gui->addButton(inParent, parent, -1, L"Ok");
        frame();
        const rect<irr::s32> box = messages->getMessageBoxRect();
        EXPECT_FALSE(box.isRectCollided(button->getAbsolutePosition())) << c.what;
        EXPECT_EQ(messages->getMessageBoxText(), L"Connection established.") << c.what << ": shortened though it fits";
        EXPECT_GE(box.UpperLeftCorner.Y, 0) << c.what;
        (parent ? parent : button)->remove();
        // A hidden control takes no room.
        frame();
        EXPECT_EQ(messages->getMessageBoxRect(), usual) << c.what;
    }
}

// A new message may lie over the instruments for a glance; then it keeps off
// them, and what the free rows do not hold is shortened, the most urgent first.
TEST_F(MessageOverlayTest, AfterAGlanceTheBoxKeepsOffTheInstrumentsShortenedToTheFreeRows) {
    messages->updateNonMessageYArea(673, 720);  // a menu bar below the panels
    // Instruments over the whole panel band but for three lines' worth of rows above the menu bar.
    const int line = static_cast<int>(textSize(L"A").Height);
    const int freeTop = 673 - 3 * line - 10;
    messages->setInstrumentAreas({rect<irr::s32>(0, 0, 640, freeTop), rect<irr::s32>(640, 0, 1280, freeTop)});
    messages->setMessage(&a, L"Hint one\nHint two\nHint three", 1, -1);
    messages->setMessage(&b, L"TRAFFIC 2 o'clock 300 ft above", 3, -1);
    frame();
    // At first, where it always is: over the instruments, all of it.
    const std::wstring all = messages->getMessageBoxText();
    EXPECT_NE(all.find(L"Hint three"), std::wstring::npos);
    EXPECT_LT(messages->getMessageBoxRect().UpperLeftCorner.Y, freeTop);

    frame(MessageOverlay::kGlanceMs);
    const rect<irr::s32> box = messages->getMessageBoxRect();
    EXPECT_GE(box.UpperLeftCorner.Y, freeTop) << "over the instruments after the glance";
    EXPECT_LE(box.LowerRightCorner.Y, 673);
    const std::wstring shown = messages->getMessageBoxText();
    EXPECT_EQ(shown.rfind(L"TRAFFIC 2 o'clock 300 ft above\n", 0), 0u) << "the alert first";
    EXPECT_EQ(shown.substr(shown.size() - 3), L"...") << "what is left out is marked";
    EXPECT_EQ(shown.find(L"Hint three"), std::wstring::npos);

    // The glance is the new owner's: a third poster shows in full again.
    int c = 0;
    messages->setMessage(&c, L"Connection lost.", 3, -1);
    frame(1);
    EXPECT_NE(messages->getMessageBoxText().find(L"Hint three"), std::wstring::npos);
    // A box that fits the free rows is not shortened.
    messages->removeMessage(&a);
    messages->removeMessage(&c);
    frame(MessageOverlay::kGlanceMs);
    EXPECT_EQ(messages->getMessageBoxText(), L"TRAFFIC 2 o'clock 300 ft above");
    EXPECT_GE(messages->getMessageBoxRect().UpperLeftCorner.Y, freeTop);
}

// The map's "Options" button (right column of the map, rows 477 to 573 in the
// demo layout) did nothing for a few taps, then worked: a wide box of several
// lines above the menu row lay over its left part, and the overlay takes a tap
// inside its box (dismissing the box, which the next traffic report brought
// back). With the box off the controls the first tap reaches the button.
TEST_F(MessageOverlayTest, AWideBoxOfSeveralLinesLeavesTheMapsOptionsButtonToTheTap) {
    messages->updateNonMessageYArea(673, 720);  // the menu bar below the panels
    irr::gui::IGUIButton* options =
        device->getGUIEnvironment()->addButton(rect<irr::s32>(1184, 477, 1280, 573), nullptr, -1, L"Options");
    std::wstring wide = L"TRAFFIC";
    for (int i = 0; i < 30; ++i) wide += L" 2 o'clock";
    // Eight lines, as the Veltrin box's traffic warning with its hints.
    messages->setMessage(&a, wide + L"\nHint one\nHint two\nHint three\nHint four\nHint five\nHint six", 3, -1);
    frame();
    // The button's lower left, next to the box's usual place.
    const irr::core::vector2d<irr::s32> c(1190, 568);
    EXPECT_FALSE(messages->getMessageBoxRect().isRectCollided(options->getAbsolutePosition())) << "the box lies over Options";
    EXPECT_FALSE(messages->processEvent(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, c.X, c.Y))) << "the overlay took the tap";
    EXPECT_FALSE(messages->processEvent(mouse(irr::EMIE_LMOUSE_LEFT_UP, c.X, c.Y)));
    options->remove();
}
