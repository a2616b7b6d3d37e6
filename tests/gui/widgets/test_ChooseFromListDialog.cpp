#include "gui/widgets/ChooseFromListDialog.h"

#include "DialogTestSupport.h"
#include "gui/widgets/AggregatableGUIElementAdapter.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/OutsideCancelWindow.h"
#include "support/EngineFixtures.h"
#include "support/FrameHook.h"
#include "util/timing.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_ChooseFromListDialog {

using namespace irr;
using Rect = core::rect<s32>;

namespace {

class ChooseFromListTest : public NullDeviceTest {
protected:
    gui::IGUIEnvironment* env() { return device->getGUIEnvironment(); }
    gui::IGUIFont* font() { return env()->getSkin()->getFont(); }
    s32 textWidth(const std::wstring& t) { return static_cast<s32>(font()->getDimension(t.c_str()).Width); }

    // The dialog window currently in the tree (under a modal screen or not).
    gui::IGUIWindow* findWindow(gui::IGUIElement* from = nullptr) {
        if (!from) from = env()->getRootGUIElement();
        for (gui::IGUIElement* child : from->getChildren()) {
            if (child->getType() == gui::EGUIET_WINDOW && !dynamic_cast<OutsideCancelWindow*>(child))
                return static_cast<gui::IGUIWindow*>(child);
            if (gui::IGUIWindow* w = findWindow(child)) return w;
        }
        return nullptr;
    }

    gui::IGUIButton* findButton(const wchar_t* text, gui::IGUIElement* from = nullptr) {
        if (!from) from = env()->getRootGUIElement();
        for (gui::IGUIElement* child : from->getChildren()) {
            if (child->getType() == gui::EGUIET_BUTTON && std::wstring(child->getText()) == text)
                return static_cast<gui::IGUIButton*>(child);
            if (gui::IGUIButton* b = findButton(text, child)) return b;
        }
        return nullptr;
    }

    const std::vector<int> ids{7, 3, 9};
    const std::vector<std::wstring> texts{L"Alpha", L"Bravo", L"Charlie"};
    std::vector<gui::IGUIButton*> buttons;
};

}  // namespace

TEST_F(ChooseFromListTest, GeometryFromTheScreenAndTheWidestText) {
    struct Case {
        std::wstring title;
        std::vector<std::wstring> entries;
    } cases[] = {
        {L"Pick", {L"Alpha", L"Bravo", L"Charlie"}},
        {L"A much longer title than any of the entries", {L"A", L"B", L"C"}},
    };
    for (const Case& c : cases) {
        gui::IGUIWindow* window = createChooseFromListDialog(device, buttons, ids, c.entries, c.title, 4, 0, false, false);
        // 1280 x 720: d = 960, unit = 47, pad = 10; height = 3 x 1.2 x 47 + 30 + 1.2 x 47 = 255.6.
        s32 widest = textWidth(c.title) + 40;
        for (const std::wstring& e : c.entries) widest = std::max(widest, textWidth(e) + 40);
        EXPECT_EQ(window->getAbsolutePosition(), Rect(640 - widest / 2, 360 - 127, 640 + widest / 2, 360 + 127))
            << rectText(window->getAbsolutePosition());
        EXPECT_FALSE(window->isDraggable());
        EXPECT_FALSE(window->getDrawTitlebar());
        EXPECT_FALSE(window->getCloseButton()->isVisible());

        gui::IGUIElement* title = nullptr;
        AggregateGUIElement* list = nullptr;
        for (gui::IGUIElement* child : window->getChildren()) {
            if (child->getType() == gui::EGUIET_STATIC_TEXT) title = child;
            if (auto* l = dynamic_cast<AggregateGUIElement*>(child)) list = l;
        }
        ASSERT_NE(title, nullptr);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(title->getRelativePosition(), Rect(10, 10, widest - 10, 57));
        EXPECT_STREQ(title->getText(), c.title.c_str());
        EXPECT_EQ(list->getRelativePosition(), Rect(10, 67, widest - 10, 245)) << "a list from y = 67 to 245";
        EXPECT_EQ(list->getID(), 4);

        // Spacer, then per entry its row and a spacer.
        ASSERT_EQ(list->getSubElementCount(), 7u);
        ASSERT_EQ(buttons.size(), 3u);
        const f32 share = 47.0f / 178.0f;
        for (u32 i = 0; i < 7; ++i) EXPECT_EQ(list->getSubElement(i)->getID(), 0) << "item id on every row";
        for (size_t i = 0; i < 3; ++i) {
            IAggregatableGUIElement* row = list->getSubElement(static_cast<u32>(2 * i + 1));
            EXPECT_NE(dynamic_cast<AggregatableGUIElementAdapter*>(row), nullptr);
            EXPECT_FLOAT_EQ(row->getRecommendedSpace(), share);
            EXPECT_FLOAT_EQ(list->getSubElement(static_cast<u32>(2 * i))->getRecommendedSpace(), 0.2f * share);
            EXPECT_EQ(buttons[i]->getParent(), row);
            EXPECT_EQ(buttons[i]->getID(), ids[i]);
            EXPECT_EQ(std::wstring(buttons[i]->getText()), c.entries[i]);
        }
        env()->drawAll();
        EXPECT_NEAR(buttons[0]->getAbsolutePosition().getHeight(), 47, 1) << "one unit per row";
        window->remove();
    }
}

TEST_F(ChooseFromListTest, WithoutATitleTheEntriesBeginAtTheTopAndNoEmptyBandIsLeft) {
    gui::IGUIWindow* window = createChooseFromListDialog(device, buttons, ids, texts, L"", 4, 0, false, false);
    // 1280 x 720: unit 47, pad 10; 3 x 1.2 x 47 + 2 x 10 + 0.2 x 47 = 198.6, the titled 255 less unit + pad.
    EXPECT_EQ(window->getAbsolutePosition().getHeight(), 198) << rectText(window->getAbsolutePosition());
    for (gui::IGUIElement* child : window->getChildren())
        EXPECT_NE(child->getType(), gui::EGUIET_STATIC_TEXT) << "no title text";
    env()->drawAll();
    const Rect first = buttons[0]->getAbsolutePosition(), box = window->getAbsolutePosition();
    EXPECT_NEAR(first.UpperLeftCorner.Y - box.UpperLeftCorner.Y, 10 + 9, 2) << "pad and one spacer above the first entry";
    EXPECT_NEAR(box.LowerRightCorner.Y - buttons[2]->getAbsolutePosition().LowerRightCorner.Y, 10 + 9, 2)
        << "and as much below the last";
    window->remove();
}

TEST_F(ChooseFromListTest, AnEntryOfSeveralLinesGetsTheRowItsLinesNeed) {
    const std::vector<std::wstring> entries{L"Alpha", L"LOWI Innsbruck Airport\n126.025 ATIS",
                                            L"One\nTwo\nThree\nFour\nFive\nSix"};
    gui::IGUIWindow* window = createChooseFromListDialog(device, buttons, ids, entries, L"Pick", 4, 0, false, false);
    // 1280 x 720: unit 47, pad 10; a row of n lines needs n lines of the font and a pad.
    const s32 line = static_cast<s32>(font()->getDimension(L"A").Height);
    const s32 rows[] = {std::max(47, line + 10), std::max(47, 2 * line + 10), std::max(47, 6 * line + 10)};
    ASSERT_GT(rows[2], 47) << "six lines need more than a unit";
    const s32 extra = rows[0] + rows[1] + rows[2] - 3 * 47;
    EXPECT_EQ(window->getAbsolutePosition().getHeight(), 255 + extra - (255 + extra) % 2)
        << "the usual height and what the taller rows add";
    env()->drawAll();
    for (size_t i = 0; i < 3; ++i) {
        const s32 need = static_cast<s32>(font()->getDimension(entries[i].c_str()).Height);
        EXPECT_GE(buttons[i]->getAbsolutePosition().getHeight() + 1, need) << "entry " << i << " fits its button";
        EXPECT_NEAR(buttons[i]->getAbsolutePosition().getHeight(), rows[i], 1) << "entry " << i;
    }
    window->remove();
}

TEST_F(ChooseFromListTest, APlacedDialogLiesInItsAreaWithACornerAtThePoint) {
    const Rect area(640, 0, 1280, 720);
    // The dialog's own size, as centred: the widest text and the padding, 255 high.
    s32 w = textWidth(L"Pick") + 40;
    for (const std::wstring& t : texts) w = std::max(w, textWidth(t) + 40);
    const s32 h = 255;
    struct Case {
        const char* what;
        Rect area;
        core::position2d<s32> near;
        Rect expected;
    } cases[] = {
        {"right and below the point", area, {700, 100}, Rect(700, 100, 700 + w, 100 + h)},
        {"left of a point near the right edge", area, {1270, 100}, Rect(1270 - w, 100, 1270, 100 + h)},
        {"above a point near the bottom", area, {700, 700}, Rect(700, 700 - h, 700 + w, 700)},
        {"pushed in where neither side has room", Rect(640, 0, 640 + w + 20, 720), {650 + w / 2, 100},
         Rect(640, 100, 640 + w, 100 + h)},
        {"cut to an area lower than the list: it scrolls", Rect(640, 100, 1280, 100 + h - 40), {700, 120},
         Rect(700, 100, 700 + w, 100 + h - 40)},
        {"in the middle of the screen when the area is too narrow", Rect(640, 0, 640 + w - 1, 720), {660, 100},
         Rect(640 - w / 2, 360 - 127, 640 + w / 2, 360 + 127)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChooseFromListPlacement placement{c.area, c.near};
        gui::IGUIWindow* window =
            createChooseFromListDialog(device, buttons, ids, texts, L"Pick", 4, 0, false, false, &placement);
        EXPECT_EQ(window->getAbsolutePosition(), c.expected) << rectText(window->getAbsolutePosition());
        window->remove();
    }
}

TEST_F(ChooseFromListTest, ADialogTallerThanTheScreenIsCutToIt) {
    const std::vector<std::wstring> many(20, L"Entry");
    const std::vector<int> styles(20, -1);
    gui::IGUIWindow* window = createChooseFromListDialog(device, buttons, styles, many, L"Pick", 4, 0, false, false);
    EXPECT_EQ(window->getAbsolutePosition().UpperLeftCorner.Y, 0);
    EXPECT_EQ(window->getAbsolutePosition().LowerRightCorner.Y, 720) << "its list scrolls";
    window->remove();
}

TEST_F(ChooseFromListTest, OutsideTapCancelsOnlyOutsideTheEdges) {
    gui::IGUIWindow* returned = createChooseFromListDialog(device, buttons, ids, texts, L"Pick", 5, 0, false, true);
    OutsideCancelWindow* wrapper = dynamic_cast<OutsideCancelWindow*>(returned);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->getType(), gui::EGUIET_WINDOW);
    EXPECT_EQ(wrapper->getAbsolutePosition(), Rect(0, 0, 1280, 720));
    EXPECT_EQ(wrapper->getParent(), env()->getRootGUIElement());
    gui::IGUIWindow* window = wrapper->getWrappedWindow();
    EXPECT_EQ(window->getParent(), wrapper);
    EXPECT_EQ(wrapper->isDraggable(), window->isDraggable());
    EXPECT_EQ(wrapper->getClientRect(), window->getClientRect());

    const Rect r = window->getAbsolutePosition();
    const s32 cx = r.getCenter().X, cy = r.getCenter().Y;
    const struct {
        s32 x, y;
        bool cancels;
    } releases[] = {
        {r.UpperLeftCorner.X, cy, false},       {r.UpperLeftCorner.X - 1, cy, true},
        {r.LowerRightCorner.X, cy, false},      {r.LowerRightCorner.X + 1, cy, true},
        {cx, r.UpperLeftCorner.Y, false},       {cx, r.UpperLeftCorner.Y - 1, true},
        {cx, r.LowerRightCorner.Y, false},      {cx, r.LowerRightCorner.Y + 1, true},
    };
    RecordingReceiver caller;
    device->setEventReceiver(&caller);
    for (const auto& release : releases) {
        OutsideCancelWindow* w = dynamic_cast<OutsideCancelWindow*>(
            createChooseFromListDialog(device, buttons, ids, texts, L"Pick", 5, 0, false, true));
        caller.events.clear();
        const bool answer = w->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, release.x, release.y, 0));
        const auto cancels = caller.guiEvents(gui::EGET_MESSAGEBOX_NO);
        if (release.cancels) {
            EXPECT_TRUE(answer);
            ASSERT_EQ(cancels.size(), 1u) << release.x << "," << release.y;
            EXPECT_EQ(cancels[0].Caller, w) << "the caller learns it from the returned window";
            EXPECT_EQ(cancels[0].Element, nullptr);
        } else {
            EXPECT_TRUE(cancels.empty()) << release.x << "," << release.y;
            w->remove();
        }
    }
    device->setEventReceiver(nullptr);
    wrapper->remove();
}

TEST_F(ChooseFromListTest, ARealTapOutsideClosesTheDialogAndAClickInsideChooses) {
    RecordingReceiver caller;
    device->setEventReceiver(&caller);
    gui::IGUIWindow* w = createChooseFromListDialog(device, buttons, ids, texts, L"Pick", 5, 0, false, true);
    env()->drawAll();
    clickOn(device, buttons[2]);
    const auto clicks = caller.guiEvents(gui::EGET_BUTTON_CLICKED);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].Caller, buttons[2]);
    EXPECT_TRUE(caller.guiEvents(gui::EGET_MESSAGEBOX_NO).empty());

    clickAt(device, core::position2d<s32>(5, 5));
    const auto cancels = caller.guiEvents(gui::EGET_MESSAGEBOX_NO);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].Caller, w);
    EXPECT_EQ(findWindow(), nullptr) << "the dialog is already gone";
    device->setEventReceiver(nullptr);
}

TEST_F(ChooseFromListTest, BlockingChoiceReturnsThePositionNotTheId) {
    RecordingReceiver own;
    device->setEventReceiver(&own);
    new FrameHook(env(), [&](int frame) {
        if (frame == 3) clickOn(device, findButton(L"Bravo"));
    });
    EXPECT_EQ(startChooseFromListDialog(device, ids, texts, L"Pick", 4, 0, video::SColor(255, 0, 0, 0), true), 1);
    EXPECT_EQ(device->getEventReceiver(), &own) << "the previous receiver is back";
    EXPECT_TRUE(own.events.empty()) << "no event reached the application's receiver meanwhile";
    EXPECT_EQ(findWindow(), nullptr) << "the dialog is removed";
    device->setEventReceiver(nullptr);
}

TEST_F(ChooseFromListTest, BlockingChoiceEndsWithMinusOneWhenTheDeviceStops) {
    new FrameHook(env(), [&](int frame) {
        if (frame == 3) device->closeDevice();
    });
    EXPECT_EQ(startChooseFromListDialog(device, ids, texts, L"Pick", 4, 0, video::SColor(255, 0, 0, 0), false), -1)
        << "not the first entry, which nobody chose";
}

TEST_F(ChooseFromListTest, BlockingChoiceRebuildsAThirdOfASecondAfterAScreenChange) {
    double resizedAt = 0.0, rebuiltAt = 0.0;
    Rect rebuilt;
    new FrameHook(env(), [&](int frame) {
        if (frame == 2) {
            driver->OnResize(core::dimension2d<u32>(800, 1000));
            resizedAt = getSecs();
            return;
        }
        gui::IGUIWindow* w = findWindow();
        if (resizedAt > 0.0 && rebuiltAt == 0.0 && w && w->getAbsolutePosition().getCenter().Y == 500) {
            rebuiltAt = getSecs();
            rebuilt = w->getAbsolutePosition();
            clickOn(device, findButton(L"Charlie"));
        }
    });
    EXPECT_EQ(startChooseFromListDialog(device, ids, texts, L"Pick", 4, 0, video::SColor(255, 0, 0, 0), false), 2);
    ASSERT_GT(rebuiltAt, 0.0) << "rebuilt for the new screen";
    EXPECT_GT(rebuiltAt - resizedAt, 0.33) << "not before the size has been steady for a third of a second";
    EXPECT_LT(rebuiltAt - resizedAt, 2.0);
    // 800 x 1000: d = 894.4, unit = 44, pad = 9; height = 3 x 52.8 + 27 + 52.8 = 238.2.
    EXPECT_EQ(rebuilt.getHeight(), 238);
}

}  // namespace test_ChooseFromListDialog
