// The check box: which pointer paths toggle it, what the click callback sees,
// and where and in which colour the skin draws its box, icon and text.
#include "gui/widgets/BeautifulCheckBox.h"

#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

using namespace irr;

namespace {

const video::SColor kEditable(255, 10, 20, 30);
const video::SColor kFocused(255, 40, 50, 60);
const video::SColor kGray(255, 70, 80, 90);

}  // namespace

class CheckBoxTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        if (HasFatalFailure()) return;
        recorder->setSize(gui::EGDS_CHECK_BOX_WIDTH, 20);
        recorder->setColor(gui::EGDC_EDITABLE, kEditable);
        recorder->setColor(gui::EGDC_FOCUSED_EDITABLE, kFocused);
        recorder->setColor(gui::EGDC_GRAY_EDITABLE, kGray);
        parent = adopt(new RecordingWidget(env, R(0, 0, 400, 400)));
        box = makeBox(parent, R(100, 100, 300, 140));
        box->setOnClickCallback([this](IAggregatableGUIElement*) { seen.push_back(box->isChecked()); });
    }

    BeautifulCheckBox* makeBox(gui::IGUIElement* p, const core::rect<s32>& r) {
        return adopt(new BeautifulCheckBox(L"Option", 0.0f, nullptr, false, false, env, 1.0f, kStyleItem, 1.0f,
                                           nullptr, p, r));
    }
    PaneCall boxPane() {
        for (const PaneCall& p : recorder->panesOf(box)) {
            if (p.kind == PaneCall::Sunken) return p;
        }
        ADD_FAILURE() << "no box drawn";
        return {};
    }
    int icons() {
        int n = 0;
        for (const PaneCall& p : recorder->panesOf(box)) n += p.kind == PaneCall::Icon;
        return n;
    }

    RecordingWidget* parent = nullptr;
    BeautifulCheckBox* box = nullptr;
    std::vector<bool> seen;
};

TEST_F(CheckBoxTest, OnlyATapThatStartsAndEndsOnTheWidgetTogglesIt) {
    const TapPath paths[] = {
        {"on the box", {{EMIE_LMOUSE_PRESSED_DOWN, 110, 120}, {EMIE_LMOUSE_LEFT_UP, 110, 120}}, true},
        {"on the text far right of the box", {{EMIE_LMOUSE_PRESSED_DOWN, 280, 105}, {EMIE_LMOUSE_LEFT_UP, 285, 110}},
         true},
        {"released on the right and bottom edges",
         {{EMIE_LMOUSE_PRESSED_DOWN, 200, 120}, {EMIE_LMOUSE_LEFT_UP, 300, 140}}, true},
        {"released just below", {{EMIE_LMOUSE_PRESSED_DOWN, 200, 120}, {EMIE_LMOUSE_LEFT_UP, 200, 141}}, false},
        {"leaving and coming back", {{EMIE_LMOUSE_PRESSED_DOWN, 200, 120}, {EMIE_MOUSE_MOVED, 200, 200},
                                     {EMIE_MOUSE_MOVED, 200, 120}, {EMIE_LMOUSE_LEFT_UP, 200, 120}}, false},
        {"starting outside", {{EMIE_LMOUSE_PRESSED_DOWN, 50, 50}, {EMIE_LMOUSE_LEFT_UP, 200, 120}}, false},
    };
    for (const TapPath& path : paths) {
        SCOPED_TRACE(path.name);
        box->setChecked(false);
        seen.clear();
        for (const PointerStep& s : path.steps) post(s.kind, s.x, s.y);
        EXPECT_EQ(box->isChecked(), path.tapped);
        // The callback runs only for a toggle and sees the new state.
        EXPECT_EQ(seen, path.tapped ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

TEST_F(CheckBoxTest, SetCheckedThenATapUnchecksAndTheCallbackSeesIt) {
    box->setChecked(true);
    EXPECT_TRUE(seen.empty());  // setting calls nobody
    EXPECT_EQ(parent->countGui(gui::EGET_CHECKBOX_CHANGED), 0);
    EXPECT_FALSE(box->OnEvent(widgetMouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 200, 120)));
    EXPECT_TRUE(box->OnEvent(widgetMouseEvent(EMIE_LMOUSE_LEFT_UP, 200, 120)));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_TRUE(isMouse(parent->events.back(), EMIE_LMOUSE_LEFT_UP));  // the release still goes up
    EXPECT_EQ(parent->countGui(gui::EGET_CHECKBOX_CHANGED), 0);
}

TEST_F(CheckBoxTest, HiddenOrOrphanedCheckBoxesCannotBeToggled) {
    parent->setVisible(false);
    box->OnEvent(widgetMouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 200, 120));
    box->OnEvent(widgetMouseEvent(EMIE_LMOUSE_LEFT_UP, 200, 120));
    EXPECT_FALSE(box->isChecked());
    parent->setVisible(true);

    box->grab();
    box->remove();
    box->OnEvent(widgetMouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 200, 120));
    EXPECT_FALSE(box->OnEvent(widgetMouseEvent(EMIE_LMOUSE_LEFT_UP, 200, 120)));
    EXPECT_FALSE(box->isChecked());
    box->drop();
}

TEST_F(CheckBoxTest, TheBoxIsASquareAtTheLeftCentredVertically) {
    drawFrame();
    // 40 high, side 20: 10 to 30 below the top.
    EXPECT_EQ(boxPane().rect, R(100, 110, 120, 130));
    EXPECT_TRUE(boxPane().clipped);

    box->setRelativePosition(R(100, 100, 300, 125));  // (25 - 20) / 2 truncates to 2
    drawFrame();
    EXPECT_EQ(boxPane().rect, R(100, 102, 120, 122));
    box->setRelativePosition(R(100, 100, 300, 110));  // lower than the box: (10 - 20) / 2 = -5
    drawFrame();
    EXPECT_EQ(boxPane().rect, R(100, 95, 120, 115));
}

TEST_F(CheckBoxTest, TheTextAndItsHighlightStartRightOfTheBox) {
    box->setActive(true, false);  // the highlight shows the text's rectangle
    drawFrame();
    auto highlights = skin->callsFor(DrawCall::Rectangle, box);
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_EQ(highlights[0].rect, R(125, 100, 300, 140));
    EXPECT_EQ(box->getAbsolutePosition(), R(100, 100, 300, 140));  // restored after drawing

    // Narrower than box and gap: the text shrinks to nothing at the right edge; the box stays.
    box->setRelativePosition(R(100, 100, 118, 140));
    drawFrame();
    highlights = skin->callsFor(DrawCall::Rectangle, box);
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_EQ(highlights[0].rect, R(118, 100, 118, 140));
    EXPECT_EQ(boxPane().rect, R(100, 110, 120, 130));
}

TEST_F(CheckBoxTest, TheIconShowsOnlyWhileChecked) {
    drawFrame();
    EXPECT_EQ(icons(), 0);
    box->setChecked(true);
    drawFrame();
    ASSERT_EQ(icons(), 1);
    for (const PaneCall& p : recorder->panesOf(box)) {
        if (p.kind == PaneCall::Icon) {
            EXPECT_EQ(p.rect.UpperLeftCorner, core::position2di(110, 120));  // the box's centre
            EXPECT_TRUE(p.clipped);
        }
    }
    // The box comes first, the icon over it.
    EXPECT_EQ(recorder->panesOf(box)[0].kind, PaneCall::Sunken);
}

TEST_F(CheckBoxTest, TheBoxColourFollowsTheEnabledAndPressedState) {
    struct Case {
        const char* name;
        bool enabled, pressed, subElementOfDisabled;
        video::SColor expected;
    };
    const Case cases[] = {
        {"enabled", true, false, false, kEditable},
        {"enabled and pressed", true, true, false, kFocused},
        {"disabled", false, false, false, kGray},
        {"disabled and pressed", false, true, false, kGray},
        {"sub-element of a disabled parent", true, false, true, kGray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setEnabled(c.enabled);
        box->setSubElement(c.subElementOfDisabled);
        parent->setEnabled(!c.subElementOfDisabled);
        if (c.pressed) box->OnEvent(widgetMouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 200, 120));
        drawFrame();
        EXPECT_EQ(boxPane().color, c.expected);
        box->OnEvent(widgetMouseEvent(EMIE_MOUSE_MOVED, 0, 0));  // cancels a press
    }
}
