// The form's window, buttons and rows, and how it reacts to events.
#include "FormTestSupport.h"

#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/ScrollBar.h"

#include <cmath>

using FormLayoutTest = FormTest;
using irr::core::rect;
using irr::s32;

namespace {

// Row share and row limit for the fixture's 1280 x 720 screen and 50-pixel buttons.
constexpr float kFormHeight = 720 - 30 - 50;
constexpr float kRowShare = 50.0f / kFormHeight;
const float kRowLimit = (1.0f - 0.5f * kRowShare) / (1.5f * kRowShare);

std::wstring intRows(int n) {
    std::wstring d;
    for (int i = 0; i < n; ++i) d += L"k" + std::to_wstring(i) + L",Row " + std::to_wstring(i) + L",0,INT;";
    return d;
}

IAggregatableGUIElement* part(AggregateGUIElement* e, irr::u32 i) { return e->getSubElement(i); }

}  // namespace

TEST_F(FormLayoutTest, WindowAndButtonsWithAndWithoutHelp) {
    for (const char* help : {static_cast<const char*>(nullptr), "GDL90.hti"}) {
        auto editor = form(L"a,A,1,INT;", help);
        irr::gui::IGUIElement* window = editor->getWindow();
        EXPECT_EQ(window->getRelativePosition(), rect<s32>(0, 0, 1280, 720));
        EXPECT_FALSE(window->isVisible());  // until edit
        EXPECT_EQ(editor->getCancelButton()->getRelativePosition(), rect<s32>(274 - 75, 660, 274 + 75, 710));
        EXPECT_EQ(editor->getOkButton()->getRelativePosition(), rect<s32>(1005 - 75, 660, 1005 + 75, 710));
        EXPECT_EQ(editor->getCancelButton()->getID(), 71);
        EXPECT_EQ(editor->getOkButton()->getID(), 72);
        EXPECT_EQ(std::wstring(editor->getOkButton()->getText()), L"Ok");
        EXPECT_EQ(std::wstring(editor->getCancelButton()->getText()), L"Cancel");
        if (help) {
            ASSERT_NE(editor->getHelpButton(), nullptr);
            EXPECT_EQ(editor->getHelpButton()->getRelativePosition(), rect<s32>(640 - 75, 660, 640 + 75, 710));
            EXPECT_EQ(editor->getHelpButton()->getID(), -1);
            EXPECT_EQ(std::wstring(editor->getHelpButton()->getText()), L"Help");
        } else {
            EXPECT_EQ(editor->getHelpButton(), nullptr);
        }
        EXPECT_EQ(editor->getFormRect(), rect<s32>(10, 10, 1255, 650));
        editor->edit(&file);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(env->getFocus(), window);
        EXPECT_EQ(editor->getForm()->getRelativePosition(), rect<s32>(10, 10, 1255, 650));
    }
}

TEST_F(FormLayoutTest, RowSharesAndTheScrollBarExactlyWhenTheRowsExceedTheLimit) {
    ASSERT_GT(kRowLimit, 8.0f);
    const int limit = static_cast<int>(0.5f * kRowLimit);  // rows that fit without scrolling
    for (int rows : {0, 1, limit, limit + 1, 20}) {
        auto editor = form(intRows(rows));
        editor->edit(&file);
        AggregateGUIElement* f = editor->getForm();
        ASSERT_EQ(f->getSubElementCount(), 3u);
        EXPECT_EQ(f->getID(), 4);
        EXPECT_FLOAT_EQ(part(f, 0)->getRecommendedSpace(), 0.025f);
        EXPECT_EQ(part(f, 0)->getID(), 6);
        auto* body = static_cast<AggregateGUIElement*>(part(f, 1));
        EXPECT_FLOAT_EQ(body->getRecommendedSpace(), 0.95f);
        EXPECT_EQ(body->getID(), 4);
        const bool scrolls = rows > 0.5f * kRowLimit;
        EXPECT_EQ(dynamic_cast<ScrollBar*>(part(f, 2)) != nullptr, scrolls) << rows;
        EXPECT_EQ(part(f, 2)->getID(), scrolls ? 10 : 6) << rows;
        ASSERT_EQ(body->getSubElementCount(), static_cast<irr::u32>(2 * rows + 1));
        for (int i = 0; i < rows; ++i) {
            EXPECT_NEAR(part(body, 2 * i)->getRecommendedSpace(), 0.5f * kRowShare, 1e-6);
            EXPECT_NEAR(part(body, 2 * i + 1)->getRecommendedSpace(), kRowShare, 1e-6);
            EXPECT_EQ(part(body, 2 * i + 1)->getID(), 5);
        }
        EXPECT_NEAR(part(body, 2 * rows)->getRecommendedSpace(), 0.5f * kRowShare, 1e-6) << rows;
    }
    EXPECT_EQ(limit, 4);
}

TEST_F(FormLayoutTest, ARowIsAsHighAsItsWrappedLabelNeeds) {
    // A label of many lines beside a number and in front of a check box, and a short one.
    std::wstring long_;
    for (int i = 0; i < 300; ++i) long_ += L"word ";
    auto editor = form(L"a," + long_ + L",1,INT;b," + long_ + L",0,BOOLEAN;c,Short,1,INT;");
    editor->edit(&file);
    env->drawAll();
    irr::gui::IGUIFont* font = env->getSkin()->getFont();
    auto* body = static_cast<AggregateGUIElement*>(part(editor->getForm(), 1));
    IAggregatableGUIElement* labels[] = {part(static_cast<AggregateGUIElement*>(part(body, 1)), 0),
                                         part(body, 3)};
    for (IAggregatableGUIElement* label : labels) {
        const s32 need = static_cast<s32>(font->getDimension(label->getText()).Height);
        ASSERT_GT(need, kButtonHeight) << "several lines";
        EXPECT_GE(label->getAbsolutePosition().getHeight(), need) << "no line cut";
        EXPECT_NEAR(label->getAbsolutePosition().getHeight(), need + kButtonHeight / 4, 2) << "and a little air";
    }
    EXPECT_NEAR(part(body, 5)->getRecommendedSpace(), kRowShare, 1e-6) << "a short label keeps a button's height";
    EXPECT_NE(dynamic_cast<ScrollBar*>(part(editor->getForm(), 2)), nullptr) << "three rows, but tall enough to scroll";
}

TEST_F(FormLayoutTest, RowWidgetsByType) {
    auto editor = form(L"i,I,1,INT;d,D,1,DOUBLE;s,S,x,STRING;b,Tick,0,BOOLEAN;n,N: ,v,NOT_EDITABLE;o,O,a\\;b\\;,ONE_OF;");
    editor->edit(&file);
    const s32 ids[] = {-1, -2, -3};
    for (int i = 0; i < 3; ++i) {
        irr::gui::IGUIElement* box = editor->getRowElement(i);
        EXPECT_EQ(box->getType(), irr::gui::EGUIET_EDIT_BOX);
        EXPECT_EQ(box->getID(), ids[i]);
    }
    EXPECT_NE(dynamic_cast<BeautifulCheckBox*>(editor->getRowElement(3)), nullptr);
    EXPECT_EQ(std::wstring(editor->getRowElement(3)->getText()), L"Tick");
    auto* combo = static_cast<irr::gui::IGUIComboBox*>(editor->getRowElement(5));
    ASSERT_EQ(combo->getType(), irr::gui::EGUIET_COMBO_BOX);
    ASSERT_EQ(combo->getItemCount(), 3u);  // the empty piece after the last ';' is a choice
    EXPECT_EQ(std::wstring(combo->getItem(2)), L"");
    auto* emptyDefault = form(L"o,O,,ONE_OF;").release();
    emptyDefault->edit(&file);
    EXPECT_EQ(static_cast<irr::gui::IGUIComboBox*>(emptyDefault->getRowElement(0))->getItemCount(), 1u);
    delete emptyDefault;
}

TEST_F(FormLayoutTest, ColourButtonsAreCentredOrSpanTheRow) {
    const std::wstring wide(300, L'W');
    auto editor = form(L"c,Colour,1\\,2\\,3,COLOR_RGB;w," + wide + L",1\\,2\\,3,COLOR_RGBA;");
    editor->edit(&file);
    irr::gui::IGUIFont* font = env->getSkin()->getFont();
    const float A = static_cast<float>(static_cast<s32>(0.95 * (1280 - 35)));
    const float s = static_cast<float>(font->getDimension(L"Colour").Width) / A + 0.1f;
    auto* row = static_cast<AggregateGUIElement*>(part(static_cast<AggregateGUIElement*>(part(editor->getForm(), 1)), 1));
    ASSERT_EQ(row->getSubElementCount(), 3u);
    EXPECT_FLOAT_EQ(part(row, 0)->getRecommendedSpace(), (1 - s) / 2);
    EXPECT_FLOAT_EQ(part(row, 1)->getRecommendedSpace(), s);
    EXPECT_FLOAT_EQ(part(row, 2)->getRecommendedSpace(), (1 - s) / 2);
    EXPECT_EQ(part(row, 1), editor->getRowElement(0));
    EXPECT_NE(dynamic_cast<BeautifulGUIButton*>(editor->getRowElement(0)), nullptr);
    auto* wideRow =
        static_cast<AggregateGUIElement*>(part(static_cast<AggregateGUIElement*>(part(editor->getForm(), 1)), 3));
    EXPECT_FLOAT_EQ(part(wideRow, 1)->getRecommendedSpace(), 1.0f);
    EXPECT_FLOAT_EQ(part(wideRow, 0)->getRecommendedSpace(), 0.0f);
}

TEST_F(FormLayoutTest, WhileTheSelectorIsOpenOnlyItGetsEventsAndTheRowsAreDisabled) {
    file.set("S", "i", "1");
    auto editor = form(L"i,I,1,INT;c,C,1\\,2\\,3,COLOR_RGB;b,B,0,BOOLEAN;");
    editor->edit(&file);
    click(*editor, editor->getRowElement(1));
    ColorSelector& selector = editor->getColorSelector();
    ASSERT_TRUE(selector.isVisible());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(editor->getRowElement(i)->isEnabled()) << i;

    click(*editor, editor->getOkButton());  // nothing: the event went to the selector
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->lastSuccess());
    type(*editor, 0, L"1x");  // no check while the selector is open
    EXPECT_EQ(textOf(*editor, 0), L"1x");

    editor->processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, selector.getCancelButton()));
    EXPECT_FALSE(selector.isVisible());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(editor->getRowElement(i)->isEnabled()) << i;
    click(*editor, editor->getOkButton());
    EXPECT_TRUE(editor->lastSuccess());
    EXPECT_FALSE(file.isAvailable("S", "c.A"));  // cancelled selector: only the default's three keys
    EXPECT_EQ(file.get("S", "c.R"), "1");
}

TEST_F(FormLayoutTest, HelpCallsTheCustomizationAndTheFormStaysOpen) {
    auto editor = form(L"a,A,1,INT;", "Setup.hti");
    editor->edit(&file);
    click(*editor, editor->getHelpButton());
    EXPECT_EQ(customization.helpPages, std::vector<std::string>{"Setup.hti"});
    EXPECT_TRUE(editor->isVisible());
    click(*editor, editor->getCancelButton());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(file.isSectionAvailable("S"));
}

TEST_F(FormLayoutTest, EveryEditBuildsANewFormAndTheWindowStaysInPlace) {
    auto editor = form(L"a,A,1,INT;");
    editor->edit(&file);
    click(*editor, editor->getOkButton());
    EXPECT_EQ(file.get("S", "a"), "1");
    editor->setSection("T");
    editor->edit(&file);
    editor->getWindow()->setRelativePosition(rect<s32>(50, 50, 200, 200));  // a drag
    type(*editor, 0, L"2");
    EXPECT_EQ(editor->getWindow()->getRelativePosition(), rect<s32>(0, 0, 1280, 720));
    click(*editor, editor->getOkButton());
    EXPECT_EQ(file.get("T", "a"), "2");
    EXPECT_EQ(file.get("S", "a"), "1");
}

// Scrolled to its end the form showed a whole form's height of nothing below
// its last row: the rows stop with the last one at the bottom of the body.
TEST_F(FormLayoutTest, ScrolledToTheEndTheLastRowStandsAtTheBottom) {
    for (int rows : {21, 40}) {
        SCOPED_TRACE(rows);
        auto editor = form(intRows(rows));
        editor->edit(&file);
        env->drawAll();
        auto* body = static_cast<AggregateGUIElement*>(part(editor->getForm(), 1));
        body->setScrollPosition(1.0f, true);
        env->drawAll();
        const rect<s32> shown = body->getAbsolutePosition();
        const rect<s32> last = editor->getRowElement(rows - 1)->getAbsolutePosition();
        ASSERT_LT(editor->getRowElement(0)->getAbsolutePosition().UpperLeftCorner.Y, shown.UpperLeftCorner.Y)
            << "the rows scrolled";
        EXPECT_LE(last.LowerRightCorner.Y, shown.LowerRightCorner.Y) << "the last row is cut";
        EXPECT_LE(shown.LowerRightCorner.Y - last.LowerRightCorner.Y, 50) << "empty rows below the last one";
    }
}

TEST_F(FormLayoutTest, TheWheelOverTheRowsScrollsThemOneStepWhereverTheFocusIs) {
    auto editor = form(intRows(20));
    editor->edit(&file);
    env->drawAll();  // lays the rows out
    AggregateGUIElement* f = editor->getForm();
    auto* body = static_cast<AggregateGUIElement*>(part(f, 1));
    const irr::f32 step = body->getScrollStepSize();
    ASSERT_GT(step, 0.0f);
    struct Case {
        const char* what;
        irr::gui::IGUIElement* focus;
        irr::core::position2d<s32> at;
        irr::f32 moved;  // in steps
    } cases[] = {
        {"the window, as the form opens", editor->getWindow(), {400, 300}, 1.0f},
        {"a row's box", editor->getRowElement(0), {400, 300}, 1.0f},
        {"the scroll bar", part(f, 2), {400, 300}, 1.0f},
        {"a button", editor->getCancelButton(), {400, 300}, 1.0f},
        {"the window, the pointer over the buttons", editor->getWindow(), {400, 690}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body->setScrollPosition(0.0f, true);
        env->setFocus(c.focus);
        // One notch down as the program meets it: the GUI first, then the host hands the queued event on.
        irr::SEvent wheel{};
        wheel.EventType = irr::EET_MOUSE_INPUT_EVENT;
        wheel.MouseInput.Event = irr::EMIE_MOUSE_WHEEL;
        wheel.MouseInput.X = c.at.X;
        wheel.MouseInput.Y = c.at.Y;
        wheel.MouseInput.Wheel = -1.0f;
        env->postEventFromUser(wheel);
        editor->processEvent(wheel);
        EXPECT_NEAR(body->getScrollPosition(), c.moved * step, 0.25f * step);  // offsets are whole pixels
    }
}
