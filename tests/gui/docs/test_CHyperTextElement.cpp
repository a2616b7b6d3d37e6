// The hypertext view: its button row, which mouse events it takes, the five
// buttons, and link clicks over several frames with a posted cursor.
#include "DocsTestSupport.h"

#include "gui/docs/CHyperTextElement.h"

#include <IGUIButton.h>

using namespace irr;
using Rect = core::rect<s32>;

namespace {

class HyperTextViewTest : public DocsTest {
protected:
    void TearDown() override {
        for (CHyperTextElement* v : views) v->drop();
        views.clear();
        DocsTest::TearDown();
    }
    CHyperTextElement* fileView(const Rect& r, const std::string& page, int maxButton = 0, int row = 0,
                                gui::IGUIElement* parent = nullptr) {
        auto* v = new CHyperTextElement(device, r, page, maxButton, row, folder().c_str(), parent, nullptr, -1);
        views.push_back(v);
        return v;
    }
    CHyperTextElement* textView(const Rect& r, const std::string& hti, int maxButton = 0, int row = 0) {
        auto* v = new CHyperTextElement(device, r, hti.c_str(), static_cast<int>(hti.size()), maxButton, row, "./",
                                        nullptr, nullptr, -1);
        views.push_back(v);
        return v;
    }
    static bool click(CHyperTextElement* v, gui::IGUIButton* b) {
        SEvent e{};
        e.EventType = EET_GUI_EVENT;
        e.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
        e.GUIEvent.Caller = b;
        return v->OnEvent(e);
    }

    std::vector<CHyperTextElement*> views;
};

struct ButtonRowCase {
    const char* name;
    int width, maxButton, row;
    std::vector<int> edges;  // left and right of the five buttons
};

const ButtonRowCase kButtonRows[] = {
    {"NarrowerThanMaximum", 400, 120, 40, {0, 64, 84, 148, 168, 232, 252, 316, 336, 400}},
    {"MaximumWidth", 1000, 100, 30, {0, 100, 150, 250, 300, 400, 450, 550, 600, 1000}},
    {"Small", 200, 1000, 10, {0, 32, 42, 74, 84, 116, 126, 158, 168, 200}},
    {"OddWidth", 255, 50, 1, {0, 41, 53, 94, 106, 147, 159, 200, 212, 255}},
};

class ButtonRowTest : public HyperTextViewTest, public testing::WithParamInterface<ButtonRowCase> {};

TEST_P(ButtonRowTest, FiveButtonsWithGapsAndTheLastToTheRightEdge) {
    const ButtonRowCase& c = GetParam();
    CHyperTextElement* v = textView(Rect(20, 30, 20 + c.width, 330), "", c.maxButton, c.row);
    gui::IGUIButton* buttons[] = {v->getBackButton(), v->getForwardButton(), v->getZoomInButton(),
                                  v->getZoomOutButton(), v->getZoomResetButton()};
    const wchar_t* labels[] = {L"<", L">", L"+", L"-", L"1"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(buttons[i], nullptr);
        EXPECT_EQ(buttons[i]->getRelativePosition(), Rect(c.edges[2 * i], 0, c.edges[2 * i + 1], c.row)) << i;
        EXPECT_STREQ(buttons[i]->getText(), labels[i]);
        EXPECT_EQ(buttons[i]->getParent(), v);
    }
    EXPECT_EQ(v->getContentRect(), Rect(20, 30 + c.row, 20 + c.width, 330));
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonRowTest, testing::ValuesIn(kButtonRows),
                         [](const testing::TestParamInfo<ButtonRowCase>& info) { return std::string(info.param.name); });

TEST_F(HyperTextViewTest, RowHeightZeroMeansNoButtons) {
    CHyperTextElement* v = textView(Rect(5, 6, 300, 200), "", 100, 0);
    EXPECT_EQ(v->getBackButton(), nullptr);
    EXPECT_EQ(v->getZoomResetButton(), nullptr);
    EXPECT_EQ(v->getContentRect(), Rect(5, 6, 300, 200));
    EXPECT_TRUE(v->getChildren().empty());
}

TEST_F(HyperTextViewTest, DefaultStyleAndItsSetters) {
    CHyperTextElement* v = textView(Rect(0, 0, 100, 100), "");
    const Style& s = v->getStyle();
    EXPECT_EQ(s.font, nullptr);
    EXPECT_EQ(s.textColor, device->getGUIEnvironment()->getSkin()->getColor(gui::EGDC_BUTTON_TEXT));
    EXPECT_EQ(s.backgroundColor, video::SColor(255, 255, 255, 255));
    EXPECT_FALSE(s.drawBackground || s.drawFrame || s.centered);
    font->setDefaultScale(core::vector2d<f32>(1.5f, 1.5f));
    v->setFlexibleFont(font);
    EXPECT_EQ(s.font, font);
    EXPECT_EQ(s.scale, 1.5f);
    v->setFlexibleFont(nullptr);
    EXPECT_EQ(s.font, nullptr);
    EXPECT_EQ(s.scale, 1.5f);
    v->setStyleTextColor(video::SColor(255, 1, 2, 3));
    EXPECT_EQ(s.textColor, video::SColor(255, 1, 2, 3));
    // A given style is taken as it is.
    Style given(font);
    given.centered = true;
    auto* w = new CHyperTextElement(device, Rect(0, 0, 10, 10), "", 0, 0, 0, "./", nullptr, &given, 7);
    views.push_back(w);
    EXPECT_TRUE(w->getStyle().centered);
    EXPECT_EQ(w->getID(), 7);
}

// Answers every event it gets with a fixed result.
class AnsweringParent : public gui::IGUIElement {
public:
    AnsweringParent(gui::IGUIEnvironment* env, bool answer)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, nullptr, -1, Rect(0, 0, 1280, 720)), answer(answer) {}
    bool OnEvent(const SEvent&) override {
        ++events;
        return answer;
    }
    bool answer;
    int events = 0;
};

TEST_F(HyperTextViewTest, MouseEventsInsideTheContentAreTakenOthersGetTheParentsAnswer) {
    CHyperTextElement* alone = textView(Rect(100, 100, 500, 400), "", 100, 40);
    // Content from y 140 to 400, edges included.
    EXPECT_TRUE(alone->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 100, 140, 0)));
    EXPECT_TRUE(alone->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 500, 400, EMBSM_LEFT)));
    EXPECT_FALSE(alone->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 300, 120, 0)));  // over the button row
    EXPECT_FALSE(alone->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 501, 200, 0)));
    EXPECT_FALSE(alone->OnEvent(keyDownEvent(KEY_KEY_A)));

    auto* parent = new AnsweringParent(device->getGUIEnvironment(), true);
    CHyperTextElement* child = fileView(Rect(100, 100, 500, 400), "none.hti", 100, 40, parent);
    EXPECT_TRUE(child->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 300, 120, 0)));
    EXPECT_TRUE(child->OnEvent(keyDownEvent(KEY_KEY_A)));
    parent->answer = false;
    EXPECT_TRUE(child->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 300, 200, 0)));
    EXPECT_FALSE(child->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 300, 120, 0)));
    EXPECT_EQ(parent->events, 4);
    parent->drop();
}

TEST_F(HyperTextViewTest, TheFiveButtonsStepHistoryAndZoom) {
    writePage("a.hti", R"(\T"a"\n)");
    writePage("b.hti", R"(\T"b"\n)");
    CHyperTextElement* v = fileView(Rect(0, 0, 400, 300), "a.hti", 100, 40);
    Document& d = v->getDocument();
    v->gotoFile("b.hti", nullptr);
    EXPECT_FALSE(click(v, v->getBackButton()));
    EXPECT_EQ(d.getCurrentFile(), "a.hti");
    click(v, v->getForwardButton());
    EXPECT_EQ(d.getCurrentFile(), "b.hti");
    for (int i = 0; i < 3; ++i) click(v, v->getZoomInButton());
    EXPECT_EQ(d.getZoom(), 3);
    click(v, v->getZoomResetButton());
    EXPECT_EQ(d.getZoom(), 0);
    click(v, v->getZoomOutButton());
    click(v, v->getZoomOutButton());
    EXPECT_EQ(d.getZoom(), -2);
    // Zoom changes the text size: the layout of "a" grows by 1.1 per step.
    v->setFlexibleFont(font);
    click(v, v->getZoomResetButton());
    v->draw();
    const int plain = d.getLayoutRect().getHeight();
    click(v, v->getZoomInButton());
    v->draw();
    EXPECT_EQ(d.getLayoutRect().getHeight(), 55);
    EXPECT_EQ(plain, 50);
}

TEST_F(HyperTextViewTest, DrawingRendersTheDocumentInsideThePaneOnlyWhenVisible) {
    CHyperTextElement* v = textView(Rect(10, 20, 410, 320), R"(\T"AB"\n)", 100, 40);
    v->setFlexibleFont(font);
    v->setVisible(false);
    v->draw();
    EXPECT_EQ(v->getDocument().getLayoutCount(), 0u);
    v->setVisible(true);
    v->draw();
    EXPECT_EQ(v->getDocument().getLayoutWidth(), 394);  // the pane less 3 on each side
}

class LinkClickTest : public HyperTextViewTest {
protected:
    // "AB" (47 wide) centred in a link in a 600 wide view without buttons: the
    // page is 594 wide from x 3, the button spans x 259 to 323, y 3 to 71.
    void SetUp() override {
        HyperTextViewTest::SetUp();
        if (HasFatalFailure()) return;
        writePage("index.hti", R"(\Lb.hti\\T"AB"\n\n)");
        writePage("b.hti", R"(\H\T"B"\n\n)");
        writePage("away.hti", R"(\L../secret.hti\\T"AB"\n\n)");
        pages.write("secret.hti", R"(\T"secret"\n)");
        view = fileView(Rect(0, 0, 600, 400), "index.hti");
        view->setFlexibleFont(font);
        view->draw();
    }
    void event(EMOUSE_INPUT_EVENT kind, int x, int y, u32 buttons) {
        setCursor(x, y);
        view->OnEvent(mouseEvent(kind, x, y, buttons));
    }
    const Document& doc() const { return view->getDocument(); }

    CHyperTextElement* view = nullptr;
};

TEST_F(LinkClickTest, AReleaseOverTheLinkOpensThePageAtTheNextFrame) {
    event(EMIE_LMOUSE_PRESSED_DOWN, 290, 30, EMBSM_LEFT);
    view->draw();
    EXPECT_EQ(doc().getClickState(), 1);
    view->draw();
    event(EMIE_LMOUSE_LEFT_UP, 290, 30, 0);
    view->draw();  // shows "Loading..." and records the page
    EXPECT_TRUE(doc().hasPendingTarget());
    EXPECT_EQ(doc().getCurrentFile(), "index.hti");
    view->draw();
    EXPECT_EQ(doc().getCurrentFile(), "b.hti");
    EXPECT_EQ(doc().getBackHistory(), std::vector<std::string>{"index.hti"});
    EXPECT_EQ(doc().toHTML("x").find("<h1>\nB</h1>") != std::string::npos, true);
}

TEST_F(LinkClickTest, AReleaseBesideTheLinkOrAfterADragOpensNothing) {
    event(EMIE_LMOUSE_PRESSED_DOWN, 290, 30, EMBSM_LEFT);
    view->draw();
    event(EMIE_MOUSE_MOVED, 500, 35, EMBSM_LEFT);  // sideways, no drag
    event(EMIE_LMOUSE_LEFT_UP, 500, 35, 0);
    for (int i = 0; i < 3; ++i) view->draw();
    EXPECT_EQ(doc().getCurrentFile(), "index.hti");

    event(EMIE_LMOUSE_PRESSED_DOWN, 290, 30, EMBSM_LEFT);
    view->draw();
    event(EMIE_MOUSE_MOVED, 290, 60, EMBSM_LEFT);  // 30 px of a 394 px view: a drag
    view->draw();
    event(EMIE_MOUSE_MOVED, 290, 30, EMBSM_LEFT);
    event(EMIE_LMOUSE_LEFT_UP, 290, 30, 0);
    for (int i = 0; i < 3; ++i) view->draw();
    EXPECT_FALSE(doc().hasPendingTarget());
    EXPECT_EQ(doc().getCurrentFile(), "index.hti");
}

TEST_F(LinkClickTest, ATargetOutsideTheFolderOpensNothing) {
    view->gotoFile("away.hti", nullptr);
    view->draw();
    event(EMIE_LMOUSE_PRESSED_DOWN, 290, 30, EMBSM_LEFT);
    view->draw();
    event(EMIE_LMOUSE_LEFT_UP, 290, 30, 0);
    view->draw();
    EXPECT_TRUE(doc().hasPendingTarget());
    view->draw();
    EXPECT_FALSE(doc().hasPendingTarget());
    // Not the file outside: the page that says the asked one is missing.
    EXPECT_EQ(doc().getCurrentFile(), "../secret.hti");
    const std::string print = printed(doc());
    EXPECT_NE(print.find("TEXT: Page not found"), std::string::npos) << print;
    EXPECT_EQ(print.find("TEXT: secret"), std::string::npos) << print;
}

}  // namespace
