// Which element counts as focused and which may hold the input device's
// focus, and the walk over them in reading order, on the null device.
#include "gui/widgets/FocusRules.h"
#include "gui/widgets/FocusWalk.h"
#include "support/EngineFixtures.h"

#include <functional>
#include <memory>
#include <string>

using namespace irr;

namespace {

class FocusRulesTest : public NullDeviceTest {
public:
    void SetUp() override {
        NullDeviceTest::SetUp();
        env = device->getGUIEnvironment();
        root = env->getRootGUIElement();
    }

    static core::rect<s32> at(s32 x, s32 y, s32 w = 80, s32 h = 30) { return core::rect<s32>(x, y, x + w, y + h); }
    gui::IGUIButton* button(gui::IGUIElement* parent, s32 x, s32 y, const wchar_t* text = L"") {
        return env->addButton(at(x, y), parent, -1, text);
    }
    gui::IGUIWindow* window(const core::rect<s32>& r, gui::IGUIElement* parent = nullptr) {
        gui::IGUIWindow* w = env->addWindow(r, false, L"w", parent);
        // The engine's own close, restore and minimise buttons would join the walk.
        for (gui::IGUIButton* b : {w->getCloseButton(), w->getMinimizeButton(), w->getMaximizeButton()}) b->remove();
        return w;
    }

    gui::IGUIEnvironment* env = nullptr;
    gui::IGUIElement* root = nullptr;
};

} // namespace

TEST_F(FocusRulesTest, AcceptableFocusConditions) {
    struct Case {
        const char* name;
        std::function<gui::IGUIElement*(FocusRulesTest&)> make;
        bool acceptable;
    };
    const Case cases[] = {
        {"a button under the root", [](FocusRulesTest& t) { return t.button(t.root, 10, 10); }, true},
        {"a check box", [](FocusRulesTest& t) { return t.env->addCheckBox(false, at(10, 10), t.root); }, true},
        {"a combo box", [](FocusRulesTest& t) { return t.env->addComboBox(at(10, 10), t.root); }, true},
        {"an edit box", [](FocusRulesTest& t) { return t.env->addEditBox(L"", at(10, 10), true, t.root); }, true},
        {"a list box", [](FocusRulesTest& t) { return t.env->addListBox(at(10, 10, 100, 100), t.root); }, true},
        {"a static text", [](FocusRulesTest& t) { return t.env->addStaticText(L"x", at(10, 10), false, true, t.root); },
         false},
        {"an image", [](FocusRulesTest& t) { return t.env->addImage(at(10, 10), t.root); }, false},
        {"a window", [](FocusRulesTest& t) { return t.window(at(10, 10, 300, 300)); }, false},
        {"the scroll bar's button inside a list box",
         [](FocusRulesTest& t) {
             gui::IGUIListBox* list = t.env->addListBox(at(10, 10, 100, 60), t.root);
             for (int i = 0; i < 20; ++i) list->addItem(L"item");
             // The list box's scroll bar holds the up and down buttons.
             gui::IGUIElement* bar = *list->getChildren().begin();
             return *bar->getChildren().begin();
         },
         false},
        {"a hidden button", [](FocusRulesTest& t) {
             gui::IGUIButton* b = t.button(t.root, 10, 10);
             b->setVisible(false);
             return b;
         }, false},
        {"a button in a hidden window", [](FocusRulesTest& t) {
             gui::IGUIWindow* w = t.window(at(10, 10, 300, 300));
             w->setVisible(false);
             return t.button(w, 10, 40);
         }, false},
        {"a disabled button", [](FocusRulesTest& t) {
             gui::IGUIButton* b = t.button(t.root, 10, 10);
             b->setEnabled(false);
             return b;
         }, false},
        {"a sub-element of a disabled parent", [](FocusRulesTest& t) {
             gui::IGUIWindow* w = t.window(at(10, 10, 300, 300));
             gui::IGUIButton* b = t.button(w, 10, 40);
             b->setSubElement(true);
             w->setEnabled(false);
             return b;
         }, false},
        // The engine's rule: only sub-elements follow their parent's state.
        {"a plain child of a disabled parent", [](FocusRulesTest& t) {
             gui::IGUIWindow* w = t.window(at(10, 10, 300, 300));
             gui::IGUIButton* b = t.button(w, 10, 40);
             w->setEnabled(false);
             return b;
         }, true},
        {"a button outside its window", [](FocusRulesTest& t) { return t.button(t.window(at(10, 10, 300, 300)), 400, 40); },
         false},
        {"a button touching its window's right edge from outside",
         [](FocusRulesTest& t) { return t.button(t.window(at(10, 10, 300, 300)), 300, 40); }, false},
        {"a button overlapping its window's edge by a pixel",
         [](FocusRulesTest& t) { return t.button(t.window(at(10, 10, 300, 300)), 299, 40); }, true},
        {"a button outside the screen", [](FocusRulesTest& t) { return t.button(t.root, 2000, 10); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::IGUIElement* e = c.make(*this);
        EXPECT_EQ(isAcceptableFocus(e, root), c.acceptable);
        env->clear();
    }
}

TEST_F(FocusRulesTest, AcceptableOnlyUnderTheGivenRoot) {
    gui::IGUIWindow* w = window(at(10, 10, 300, 300));
    gui::IGUIButton* inside = button(w, 10, 40);
    EXPECT_TRUE(isAcceptableFocus(inside, w));
    EXPECT_TRUE(isAcceptableFocus(inside, root));
    EXPECT_FALSE(isAcceptableFocus(inside, inside)) << "the root must be a proper ancestor";
    gui::IGUIButton* outside = button(root, 400, 10);
    EXPECT_FALSE(isAcceptableFocus(outside, w));
    // An element the GUI does not hold.
    gui::IGUIButton* detached = button(root, 10, 10);
    detached->grab();
    detached->remove();
    EXPECT_FALSE(isAcceptableFocus(detached, root));
    detached->drop();
    EXPECT_FALSE(isAcceptableFocus(nullptr, root));
}

TEST_F(FocusRulesTest, TrueFocus) {
    EXPECT_EQ(getTrueFocus(env), nullptr) << "nothing focused";
    gui::IGUIWindow* w = window(at(10, 10, 300, 300));
    gui::IGUIButton* b = button(w, 10, 40);
    env->setFocus(b);
    EXPECT_EQ(getTrueFocus(env), b);
    // A static text counts as focused: which kinds may hold the device's focus is the other rule.
    gui::IGUIStaticText* text = env->addStaticText(L"x", at(10, 80), false, true, w);
    env->setFocus(text);
    EXPECT_EQ(getTrueFocus(env), text);
    env->setFocus(b);
    w->setVisible(false);
    EXPECT_EQ(getTrueFocus(env), nullptr) << "in a hidden window";
    w->setVisible(true);
    b->setVisible(false);
    EXPECT_EQ(getTrueFocus(env), nullptr) << "hidden itself";
    b->setVisible(true);
    EXPECT_EQ(getTrueFocus(env), b);
    // The root holds no focus of its own.
    env->setFocus(root);
    EXPECT_EQ(getTrueFocus(env), nullptr);
    // A focused element taken out of the GUI.
    gui::IGUIButton* loose = button(root, 10, 10);
    env->setFocus(loose);
    loose->grab();
    loose->remove();
    EXPECT_EQ(getTrueFocus(env), nullptr) << "no parent";
    auto* holder = new gui::IGUIElement(gui::EGUIET_ELEMENT, env, nullptr, -1, at(0, 0));
    holder->addChild(loose);
    EXPECT_EQ(getTrueFocus(env), nullptr) << "a parent, but not under the root";
    env->removeFocus(loose);
    holder->drop();
    loose->drop();
}

namespace {

class FocusWalkTest : public FocusRulesTest {
protected:
    void SetUp() override {
        FocusRulesTest::SetUp();
        walk = std::make_unique<FocusWalk>(env);
    }
    void TearDown() override {
        walk.reset();
        FocusRulesTest::TearDown();
    }

    // The texts of the elements the walk reaches from `from`, `steps` times.
    std::string steps(gui::IGUIElement* from, int count, bool forward = true) {
        std::string out;
        for (int i = 0; i < count && from; ++i) {
            from = forward ? walk->findNextAcceptableElement(from) : walk->findPreviousAcceptableElement(from);
            out += from ? core::stringc(from->getText()).c_str() : std::string("-");
        }
        return out;
    }
    static std::string order(const gui::IGUIElement* p) {
        std::string out;
        for (const gui::IGUIElement* c : p->getChildren()) out += core::stringc(c->getText()).c_str();
        return out;
    }

    std::unique_ptr<FocusWalk> walk;
};

} // namespace

TEST_F(FocusWalkTest, RowsWithinTwoPixelsReadLeftToRight) {
    struct Case {
        s32 ay, ax, by, bx;
        bool aFirst;
    };
    const Case cases[] = {
        {50, 300, 100, 10, true},   // higher first, however far right
        {100, 10, 102, 200, true},  // 2 pixels: one row, left first
        {102, 10, 100, 200, true},
        {100, 200, 102, 10, false},
        {100, 10, 103, 5, true},    // 3 pixels: by height, though further right
        {103, 5, 100, 10, false},
        {100, 10, 98, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " vs " << c.bx << "," << c.by);
        gui::IGUIButton* a = button(root, c.ax, c.ay);
        gui::IGUIButton* b = button(root, c.bx, c.by);
        EXPECT_EQ(FocusWalk::readsBefore(a, b), c.aFirst);
        EXPECT_EQ(FocusWalk::readsBefore(b, a), !c.aFirst);
        env->clear();
    }
}

TEST_F(FocusWalkTest, CyclesInsideAWindowBothWays) {
    gui::IGUIWindow* w = window(at(100, 100, 500, 400));
    gui::IGUIButton* b = button(w, 10, 100, L"b");
    button(w, 200, 101, L"c");
    button(w, 10, 50, L"a");
    env->addStaticText(L"t", at(100, 50), false, true, w);
    EXPECT_EQ(steps(b, 6), "cabcab");
    EXPECT_EQ(order(w), "atbc") << "the window's children now read in order";
    EXPECT_EQ(steps(b, 6, false), "acbacb");
}

TEST_F(FocusWalkTest, LeavesTheRootIntoLaterWindowsButNeverAWindow) {
    gui::IGUIButton* top = button(root, 10, 10, L"r");
    gui::IGUIWindow* w = window(at(100, 100, 500, 400));
    button(w, 10, 40, L"w");
    button(w, 10, 80, L"x");
    // From the root's button the walk passes into the window below it and then cycles there.
    EXPECT_EQ(steps(top, 4), "wxwx");
}

TEST_F(FocusWalkTest, DeepestElementWhenNothingHasTheFocus) {
    button(root, 10, 10, L"r");
    gui::IGUIWindow* w = window(at(100, 100, 500, 400));
    gui::IGUIElement* group = env->addTab(at(10, 30, 300, 200), w);
    button(group, 10, 10, L"d");
    button(group, 100, 10, L"e");
    const std::pair<gui::IGUIElement*, unsigned> deepest = walk->findDeepestAcceptableElement(root);
    ASSERT_NE(deepest.first, nullptr);
    EXPECT_EQ(std::wstring(deepest.first->getText()), L"d") << "the first of the equally deep ones";
    EXPECT_EQ(deepest.second, 3u);
    EXPECT_EQ(walk->findFirstAcceptableElement(root)->getText(), std::wstring(L"r"));
    env->clear();
    EXPECT_EQ(walk->findDeepestAcceptableElement(root).first, nullptr);
    EXPECT_EQ(walk->findNextAcceptableElement(root), nullptr) << "nothing focusable: no step";
}

TEST_F(FocusWalkTest, ElementScrolledOutsideItsContainerIsSkipped) {
    gui::IGUIWindow* w = window(at(100, 100, 500, 400));
    gui::IGUIElement* pane = env->addTab(at(10, 30, 300, 100), w);
    gui::IGUIButton* a = button(pane, 10, 10, L"a");
    button(pane, 10, 120, L"h");  // below the pane's bottom: scrolled away
    button(w, 10, 200, L"b");
    EXPECT_EQ(steps(a, 3), "bab");
}

TEST_F(FocusWalkTest, SortsAgainOnlyWhenTheChildListChanged) {
    gui::IGUIWindow* w = window(at(100, 100, 500, 400));
    button(w, 10, 100, L"b");
    gui::IGUIButton* a = button(w, 10, 50, L"a");
    EXPECT_FALSE(walk->hasReadingOrderMark(w));
    walk->sortChildren(w);
    EXPECT_TRUE(walk->hasReadingOrderMark(w));
    EXPECT_EQ(order(w), "ab");
    // Moving an element does not touch the list: while the mark holds, no new sort.
    a->setRelativePosition(at(10, 300));
    walk->sortChildren(w);
    EXPECT_EQ(order(w), "ab");
    // A removal keeps the mark.
    gui::IGUIButton* c = button(w, 10, 350, L"c");
    EXPECT_FALSE(walk->hasReadingOrderMark(w)) << "an added child clears it";
    walk->sortChildren(w);
    EXPECT_EQ(order(w), "bac");
    c->remove();
    EXPECT_TRUE(walk->hasReadingOrderMark(w));
    w->sendToBack(a);
    EXPECT_FALSE(walk->hasReadingOrderMark(w)) << "sent to the back";
    walk->sortChildren(w);
    EXPECT_EQ(order(w), "ba");
    w->bringToFront(w->getChildren().begin().operator*());
    EXPECT_FALSE(walk->hasReadingOrderMark(w)) << "brought to the front";
    // Other containers keep the order they were built in.
    gui::IGUIElement* pane = env->addTab(at(10, 30, 300, 130), w);
    button(pane, 10, 60, L"y");
    button(pane, 10, 10, L"x");
    walk->sortChildren(pane);
    EXPECT_EQ(order(pane), "yx");
}

TEST_F(FocusWalkTest, RootSortedAgainAfterAnElementCameToTheFront) {
    gui::IGUIButton* low = button(root, 10, 300, L"l");
    gui::IGUIButton* high = button(root, 10, 10, L"h");
    // An element of no size at the origin, as the focus frame is.
    auto* marker = new gui::IGUIElement(gui::EGUIET_ELEMENT, env, root, -1, core::rect<s32>(0, 0, 0, 0));
    marker->drop();
    marker->setText(L"m");
    EXPECT_EQ(steps(low, 1), "h");
    EXPECT_EQ(order(root), "mhl") << "sorted in among the first";
    root->bringToFront(marker);
    EXPECT_EQ(order(root), "hlm");
    EXPECT_FALSE(walk->hasReadingOrderMark(root));
    EXPECT_EQ(steps(high, 1), "l");
    EXPECT_EQ(order(root), "mhl");
}

TEST_F(FocusWalkTest, AModalScreenKeepsItsPlaceInFrontOfWhatLayBehindIt) {
    gui::IGUIButton* behind = button(root, 10, 300, L"b");
    button(root, 400, 10, L"c");
    gui::IGUIElement* modal = env->addModalScreen(root);
    modal->setText(L"M");
    gui::IGUIWindow* dialog = window(at(300, 200, 600, 400), modal);
    dialog->setText(L"D");
    button(dialog, 10, 40, L"o");
    // A notice laid over the modal dialog stays over it.
    env->addStaticText(L"n", at(0, 0, 50, 20), false, true, root);
    // With nothing focused, as the hotspot dialog meets it when the rotary turns.
    ASSERT_NE(walk->findDeepestAcceptableElement(root).first, nullptr);
    EXPECT_EQ(order(root), "cbMn") << "sorted before the modal screen, which stays in front of them";
    // A tap beside the dialog, on the button behind the modal screen, does not reach that button.
    const core::position2d<s32> onBehind = behind->getAbsolutePosition().getCenter();
    gui::IGUIElement* hit = root->getElementFromPoint(onBehind);
    EXPECT_NE(hit, behind);
    EXPECT_EQ(hit, modal);
}

TEST_F(FocusWalkTest, BackwardWalkOffTheCycleEnds) {
    // From the root's first button the walk goes to the second and then into
    // the window, where it cycles without coming back: the backward search
    // must give up instead of hanging the frame.
    gui::IGUIButton* first = button(root, 10, 10, L"r");
    button(root, 200, 10, L"s");
    gui::IGUIWindow* w = window(at(100, 100, 500, 400));
    button(w, 10, 40, L"w");
    button(w, 10, 80, L"x");
    EXPECT_EQ(steps(first, 3), "swx");
    gui::IGUIElement* previous = walk->findPreviousAcceptableElement(first);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->getParent(), w) << "the last one reached inside the window";
}
