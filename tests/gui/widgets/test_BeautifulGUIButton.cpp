// The push button: which pointer paths click it, what its parent receives, and
// the panes and highlights it asks the skin to draw.
#include "gui/widgets/BeautifulGUIButton.h"

#include "ToolkitTestSupport.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/PaddedButtonFont.h"

#include <gtest/gtest.h>

using namespace irr;

class ButtonTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        if (HasFatalFailure()) return;
        parent = adopt(new RecordingWidget(env, R(0, 0, 400, 400)));
        button = makeButton(parent, R(100, 100, 200, 150));
        button->setOnClickCallback([this](IAggregatableGUIElement* e) {
            EXPECT_EQ(e, button);
            ++callbacks;
        });
    }

    BeautifulGUIButton* makeButton(gui::IGUIElement* p, const core::rect<s32>& r, s32 id = kStyleItem) {
        return adopt(new BeautifulGUIButton(env, 1.0f, 1.0f, false, true, false, {}, {}, id, nullptr, p, r));
    }
    int clicks() const { return parent->countGui(gui::EGET_BUTTON_CLICKED); }
    bool direct(EMOUSE_INPUT_EVENT kind, s32 x, s32 y) { return button->OnEvent(widgetMouseEvent(kind, x, y)); }

    RecordingWidget* parent = nullptr;
    BeautifulGUIButton* button = nullptr;
    int callbacks = 0;
};

TEST_F(ButtonTest, OnlyATapThatStartsAndEndsOnTheButtonClicksIt) {
    const TapPath paths[] = {
        {"inside", {{EMIE_LMOUSE_PRESSED_DOWN, 150, 125}, {EMIE_LMOUSE_LEFT_UP, 150, 125}}, true},
        {"released on the right and bottom edges",
         {{EMIE_LMOUSE_PRESSED_DOWN, 150, 125}, {EMIE_LMOUSE_LEFT_UP, 200, 150}}, true},
        {"pressed on the top-left corner", {{EMIE_LMOUSE_PRESSED_DOWN, 100, 100}, {EMIE_LMOUSE_LEFT_UP, 120, 110}},
         true},
        {"moving within the button", {{EMIE_LMOUSE_PRESSED_DOWN, 150, 125}, {EMIE_MOUSE_MOVED, 190, 140},
                                      {EMIE_LMOUSE_LEFT_UP, 190, 140}}, true},
        {"released one pixel right of it", {{EMIE_LMOUSE_PRESSED_DOWN, 150, 125}, {EMIE_LMOUSE_LEFT_UP, 201, 125}},
         false},
        {"leaving and coming back", {{EMIE_LMOUSE_PRESSED_DOWN, 150, 125}, {EMIE_MOUSE_MOVED, 250, 125},
                                     {EMIE_MOUSE_MOVED, 150, 125}, {EMIE_LMOUSE_LEFT_UP, 150, 125}}, false},
        {"starting outside", {{EMIE_LMOUSE_PRESSED_DOWN, 50, 50}, {EMIE_LMOUSE_LEFT_UP, 150, 125}}, false},
    };
    for (const TapPath& path : paths) {
        SCOPED_TRACE(path.name);
        parent->events.clear();
        callbacks = 0;
        for (const PointerStep& s : path.steps) post(s.kind, s.x, s.y);
        EXPECT_EQ(clicks(), path.tapped ? 1 : 0);
        EXPECT_EQ(callbacks, path.tapped ? 1 : 0);
    }
}

TEST_F(ButtonTest, TheParentGetsTheReleaseThenOneClickWithTheButtonAsCaller) {
    EXPECT_FALSE(direct(EMIE_LMOUSE_PRESSED_DOWN, 150, 125));  // the parent does not consume it
    EXPECT_TRUE(direct(EMIE_LMOUSE_LEFT_UP, 150, 125));
    ASSERT_GE(parent->events.size(), 2u);
    const SEvent& release = parent->events[parent->events.size() - 2];
    const SEvent& click = parent->events.back();
    EXPECT_TRUE(isMouse(release, EMIE_LMOUSE_LEFT_UP));
    ASSERT_TRUE(isGui(click, gui::EGET_BUTTON_CLICKED));
    EXPECT_EQ(click.GUIEvent.Caller, button);
    EXPECT_EQ(click.GUIEvent.Element, nullptr);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(callbacks, 1);

    // A release that completes nothing is the parent's to answer.
    parent->consume = true;
    EXPECT_TRUE(direct(EMIE_LMOUSE_LEFT_UP, 150, 125));
    parent->consume = false;
    EXPECT_FALSE(direct(EMIE_LMOUSE_LEFT_UP, 150, 125));
    EXPECT_EQ(clicks(), 1);
}

TEST_F(ButtonTest, APressOutsideHandedToTheButtonDoesNotArmIt) {
    direct(EMIE_LMOUSE_PRESSED_DOWN, 50, 50);
    EXPECT_FALSE(direct(EMIE_LMOUSE_LEFT_UP, 150, 125));
    EXPECT_EQ(clicks(), 0);
}

TEST_F(ButtonTest, HiddenOrOrphanedButtonsSendNoClick) {
    parent->setVisible(false);
    direct(EMIE_LMOUSE_PRESSED_DOWN, 150, 125);
    EXPECT_FALSE(direct(EMIE_LMOUSE_LEFT_UP, 150, 125));
    EXPECT_EQ(clicks(), 0);
    parent->setVisible(true);

    button->grab();
    button->remove();
    EXPECT_EQ(button->getParent(), nullptr);
    button->OnEvent(widgetMouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 150, 125));
    EXPECT_FALSE(button->OnEvent(widgetMouseEvent(EMIE_LMOUSE_LEFT_UP, 150, 125)));
    button->drop();
    EXPECT_EQ(clicks(), 0);
}

TEST_F(ButtonTest, AListThatScrollsTheButtonAwayDuringThePressCancelsIt) {
    auto* list = adopt(new AggregateGUIElement(env, 1, 1, 1, 1, false, false, true, {}, {}, false, kStyleNeither,
                                               nullptr, parent, R(0, 0, 101, 201)));
    std::vector<BeautifulGUIButton*> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(adopt(new BeautifulGUIButton(env, 0.5f, 1, false, true, false, {}, {}, kStyleItem, nullptr,
                                                    nullptr, R(0, 0, 1, 1))));
        list->addSubElement(rows.back());
    }
    frame();
    ASSERT_EQ(rows[1]->getAbsolutePosition(), R(0, 100, 100, 200));
    // The finger drags the list up by 60 pixels; the row moves with it.
    press(50, 150);
    moveTo(50, 90);
    frame();
    EXPECT_EQ(rows[1]->getAbsolutePosition().UpperLeftCorner.Y, 40);
    release(50, 90);
    for (BeautifulGUIButton* row : rows) {
        for (const SEvent& e : parent->events) {
            EXPECT_FALSE(isGui(e, gui::EGET_BUTTON_CLICKED) && e.GUIEvent.Caller == row);
        }
    }
    // An untouched list still clicks.
    tap(50, 100);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(ButtonTest, ThePaneShowsStandardPressedAndTheHighlightWhileActive) {
    drawFrame();
    ASSERT_EQ(recorder->panesOf(button).size(), 1u);
    EXPECT_EQ(recorder->panesOf(button)[0].kind, PaneCall::Standard);
    EXPECT_EQ(recorder->panesOf(button)[0].rect, R(100, 100, 200, 150));
    EXPECT_TRUE(recorder->panesOf(button)[0].clipped);
    EXPECT_TRUE(skin->callsFor(DrawCall::Rectangle, button).empty());

    press(150, 125);
    drawFrame();
    EXPECT_EQ(recorder->panesOf(button)[0].kind, PaneCall::Pressed);
    moveTo(250, 125);  // leaving shows the standard pane again, for good
    drawFrame();
    EXPECT_EQ(recorder->panesOf(button)[0].kind, PaneCall::Standard);
    moveTo(150, 125);
    drawFrame();
    EXPECT_EQ(recorder->panesOf(button)[0].kind, PaneCall::Standard);
    release(150, 125);

    button->setActive(true, false);
    drawFrame();
    EXPECT_EQ(recorder->panesOf(button)[0].kind, PaneCall::Standard);
    const auto highlights = skin->callsFor(DrawCall::Rectangle, button);
    ASSERT_EQ(highlights.size(), 1u);  // over the pane
    EXPECT_EQ(highlights[0].color, skin->getColor(gui::EGDC_HIGH_LIGHT));
    EXPECT_EQ(highlights[0].rect, R(100, 100, 200, 150));

    button->setVisible(false);
    drawFrame();
    EXPECT_TRUE(recorder->panesOf(button).empty());
}

TEST_F(ButtonTest, AnActivatedButtonShowsItsActiveChildren) {
    auto* normal = adopt(new EmptyGUIElement(env, 1, 1, 1, 1, false, false, kStyleItem, nullptr, nullptr,
                                             R(0, 0, 1, 1)));
    auto* activeChild = adopt(new EmptyGUIElement(env, 1, 1, 1, 1, false, false, kStyleItem, nullptr, nullptr,
                                                  R(0, 0, 1, 1)));
    normal->setActive(true, false);  // each draws a highlight when drawn
    activeChild->setActive(true, false);
    auto* b = adopt(new BeautifulGUIButton(env, 1, 1, false, true, false, {normal}, {activeChild}, kStyleNeither,
                                           nullptr, parent, R(10, 10, 60, 40)));
    b->setActivableFlag(true);
    drawFrame();
    EXPECT_EQ(skin->callsFor(DrawCall::Rectangle, normal).size(), 1u);
    EXPECT_TRUE(skin->callsFor(DrawCall::Rectangle, activeChild).empty());
    EXPECT_EQ(normal->getAbsolutePosition(), R(10, 10, 59, 39));  // laid out before the first draw

    tap(30, 20);  // activable: the tap activates it
    EXPECT_TRUE(b->isActive());
    drawFrame();
    EXPECT_TRUE(skin->callsFor(DrawCall::Rectangle, normal).empty());
    EXPECT_EQ(skin->callsFor(DrawCall::Rectangle, activeChild).size(), 1u);
}

// A button's label keeps its margin from the button's left and right edges:
// one that fits is drawn at the font's size, a longer one smaller, and the
// font's size is the same afterwards for every other text.
TEST_F(ToolkitTest, APaddedButtonFontKeepsLongLabelsOffTheEdges) {
    auto* font = dynamic_cast<FlexibleFont*>(recorder->getFont(irr::gui::EGDF_BUTTON));
    ASSERT_NE(font, nullptr);
    const irr::core::vector2d<irr::f32> kept = font->getDefaultScale();
    const irr::u32 wide = font->getDimension(L"Create Folder").Width;
    ASSERT_GT(wide, 20u);
    const struct {
        irr::s32 width;
        bool smaller;
    } cases[] = {{static_cast<irr::s32>(wide) + 40, false}, {static_cast<irr::s32>(wide) + 12, false},
                 {static_cast<irr::s32>(wide) + 4, true}, {static_cast<irr::s32>(wide) / 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const float s = PaddedButtonFont::share(wide, c.width, 6);
        EXPECT_EQ(s < 1.0f, c.smaller);
        EXPECT_LE(static_cast<double>(wide) * s, c.width - 12 + 0.5);
    }
    irr::gui::IGUIButton* button = env->addButton(R(10, 10, 10 + static_cast<irr::s32>(wide), 50), nullptr, -1,
                                                  L"Create Folder");
    PaddedButtonFont* padded = new PaddedButtonFont(env, 6);
    button->setOverrideFont(padded);
    padded->drop();
    EXPECT_EQ(padded->getDimension(L"Create Folder").Width, wide) << "measures as the skin's button font";
    drawFrame();
    EXPECT_EQ(font->getDefaultScale(), kept);
}
