// The AML view: file history, zoom with linked scroll bars, link clicks (web
// addresses, relative and absolute files, actions), the navigation bar, and
// what clear keeps.
#include "AMLTestSupport.h"

#include "support/InputEvents.h"

#include <IGUIButton.h>

using namespace irr;

namespace {

class RecordingAction : public IAMLActionCallback {
public:
    void OnAction(const std::string& action) override { actions.push_back(action); }
    std::vector<std::string> actions;
};

class AMLViewTest : public AMLTest {
protected:
    void SetUp() override {
        AMLTest::SetUp();
        if (HasFatalFailure()) return;
        pages.write("a.aml", "<text>A</text><link id=\"toB\" space=\"0.2\" href=\"b.aml\"><text>B</text></link>");
        pages.write("b.aml", "<text>B</text>");
        pages.write("sub/c.aml", "<text>V</text><link id=\"up\" space=\"0.2\" href=\"" + folder() + "a.aml\"></link>");
    }
    // What a click on the link sends its parent.
    static void clickLink(gui::IGUIElement* link) {
        SEvent e{};
        e.EventType = EET_GUI_EVENT;
        e.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
        e.GUIEvent.Caller = link;
        e.GUIEvent.Element = nullptr;
        link->getParent()->OnEvent(e);
    }
    std::string shown(AMLGUIElement* view) {
        const std::string file = view->getCurrentFile();
        return file.substr(file.find_last_of('/') + 1) + ":" + texts(view);
    }
};

TEST_F(AMLViewTest, HistoryBackAndForward) {
    AMLGUIElement* view = makeView();
    EXPECT_FALSE(view->hasContent());
    EXPECT_EQ(view->getCode(), "<empty />");
    view->goBack();  // nothing to go back to
    EXPECT_EQ(view->getCurrentFile(), "");

    struct Step {
        const char* action;  // "goto name", "back", "forward"
        const char* shown;
        size_t back, forward;
    } steps[] = {
        {"goto a.aml", "a.aml:A", 0, 0},
        {"goto b.aml", "b.aml:B", 1, 0},
        {"back", "a.aml:A", 0, 1},
        {"forward", "b.aml:B", 1, 0},
        {"back", "a.aml:A", 0, 1},
        {"goto sub/c.aml", "c.aml:V", 1, 0},  // a new page empties the forward history
        {"goto missing.aml", "missing.aml:", 2, 0},  // a failing file still becomes the current one
        {"back", "c.aml:V", 1, 1},
        {"back", "a.aml:A", 0, 2},
        {"back", "a.aml:A", 0, 2},
    };
    for (const Step& s : steps) {
        const std::string action = s.action;
        if (action.rfind("goto ", 0) == 0)
            view->gotoFile(folder() + action.substr(5));
        else if (action == "back")
            view->goBack();
        else
            view->goForward();
        EXPECT_EQ(shown(view), s.shown) << action;
        EXPECT_EQ(view->getBackHistory().size(), s.back) << action;
        EXPECT_EQ(view->getForwardHistory().size(), s.forward) << action;
    }
    EXPECT_TRUE(view->hasContent());
}

TEST_F(AMLViewTest, MissingFileShowsItsPath) {
    AMLGUIElement* view = makeView();
    const std::string path = folder() + "none.aml";
    EXPECT_FALSE(view->setCodeFromFile(path, true, true));
    auto* text = dynamic_cast<BeautifulGUIText*>(view->getContent());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(convertWStringToUtf8String(text->getText()), "File could not be opened: " + path);
    EXPECT_FALSE(view->hasContent());
    EXPECT_EQ(view->getWorkingFolder(), folder()) << "the folder stays";
}

TEST_F(AMLViewTest, LinksFollowFilesAndWebAddressesAndReportActions) {
    pages.write("links.aml",
                "<link id=\"web\" space=\"0.1\" href=\"https://example.org/x\" action=\"w\"></link>"
                "<link id=\"rel\" space=\"0.1\" href=\"sub/c.aml\"></link>"
                "<link id=\"act\" space=\"0.1\" action=\"only\"></link>");
    AMLGUIElement* view = makeView();
    view->gotoFile(folder() + "links.aml");
    // Without a callback an action does nothing visible.
    clickLink(view->getElementById("act"));
    EXPECT_EQ(shown(view), "links.aml:");

    RecordingAction actions;
    view->setActionCallback(&actions);
    clickLink(view->getElementById("act"));
    clickLink(view->getElementById("web"));
    EXPECT_EQ(actions.actions, (std::vector<std::string>{"only", "w"}));
    EXPECT_EQ(context->urls, (std::vector<std::string>{"https://example.org/x"}));
    EXPECT_EQ(shown(view), "links.aml:") << "a web address leaves the page";

    clickLink(view->getElementById("rel"));
    EXPECT_EQ(view->getCurrentFile(), folder() + "sub/c.aml") << "relative to the page's folder";
    EXPECT_EQ(view->getBackHistory(), (std::vector<std::string>{folder() + "links.aml"}));
    EXPECT_EQ(view->getWorkingFolder(), folder() + "sub/");
    clickLink(view->getElementById("up"));
    EXPECT_EQ(view->getCurrentFile(), folder() + "a.aml") << "an absolute path as it stands";
    view->setActionCallback(nullptr);
}

// A link that loads a page from its own click: a real press and release on it.
// The old page must outlive the click's handling (AddressSanitizer checks).
TEST_F(AMLViewTest, LinkLoadingAPageFromItsOwnClick) {
    AMLGUIElement* view = makeView();
    view->gotoFile(folder() + "a.aml");
    gui::IGUIElement* link = view->getElementById("toB");
    ASSERT_NE(link, nullptr);
    const core::position2di c = link->getAbsolutePosition().getCenter();
    dialog_test::clickOn(device, link);
    EXPECT_EQ(shown(view), "b.aml:B");
    env->drawAll();  // the old page goes now
    device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, c.X + 1, c.Y, 0));
    EXPECT_EQ(shown(view), "b.aml:B");
}

TEST_F(AMLViewTest, ZoomKeepsTheScrollPosition) {
    std::string rows;
    for (int i = 0; i < 30; ++i) rows += "<text>A</text>";
    AMLGUIElement* view = makeView();
    ASSERT_TRUE(build(view, "<aggregate align=\"horizontal\"><aggregate space=\"0.9\" scrollId=\"s\">" + rows +
                                "</aggregate><scrollbar scrollId=\"s\" /></aggregate>"));
    ASSERT_EQ(view->getScrollLinks().size(), 1u);
    ScrollBar* bar = view->getScrollLinks().at("s").bar;
    auto* scrolled = dynamic_cast<AggregateGUIElement*>(view->getScrollLinks().at("s").scrollable);
    ASSERT_TRUE(bar && scrolled);
    bar->setPos(0.4f, true);
    EXPECT_NEAR(scrolled->getScrollPosition(), 0.4f, 0.01f) << "linked (whole pixels)";
    view->changeZoom(2.0f);
    ScrollBar* newBar = view->getScrollLinks().at("s").bar;
    auto* newScrolled = dynamic_cast<AggregateGUIElement*>(view->getScrollLinks().at("s").scrollable);
    ASSERT_TRUE(newBar && newScrolled);
    EXPECT_NE(newBar, bar) << "a new page";
    EXPECT_FLOAT_EQ(newBar->getPos(), 0.4f);
    EXPECT_NEAR(newScrolled->getScrollPosition(), 0.4f, 0.01f);
}

TEST_F(AMLViewTest, NavigationBarFromNavButtons) {
    AMLGUIElement::NavButtons nav = AMLGUIElement::defaultNavButtons;
    EXPECT_EQ(nav.backLabel, L"<");
    EXPECT_EQ(nav.zoomInLabel, L"+");
    EXPECT_FLOAT_EQ(nav.barSpace, 0.05f);
    nav.forwardLabel.clear();  // no forward button
    nav.zoomInId = 33;
    AMLGUIElement* view = makeView("", &nav);
    AggregateGUIElement* bar = view->getNavigationBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible()) << "hidden until the first page";
    EXPECT_EQ(bar->getID(), 7) << "the view's id";
    EXPECT_EQ(bar->getSubElementCount(), 7u) << "four buttons with spacers between them";
    EXPECT_EQ(view->getNavButton(1), nullptr);
    ASSERT_NE(view->getNavButton(4), nullptr);
    EXPECT_EQ(view->getNavButton(4)->getID(), 33);
    EXPECT_STREQ(view->getNavButton(2)->getText(), L"1");

    view->gotoFile(folder() + "a.aml");
    view->gotoFile(folder() + "b.aml");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(view->getContent()->getRecommendedSpace(), 0.95f);

    struct Step {
        int button;
        float zoom;
        const char* shown;
    } steps[] = {{4, 1.1f, "b.aml:B"}, {4, 1.21f, "b.aml:B"}, {2, 1.0f, "b.aml:B"},
                 {3, 1.0f / 1.1f, "b.aml:B"}, {0, 1.0f / 1.1f, "a.aml:A"}};
    for (const Step& s : steps) {
        dialog_test::clickOn(device, view->getNavButton(s.button));
        EXPECT_NEAR(view->getZoom(), s.zoom, 1e-5) << s.button;
        EXPECT_EQ(shown(view), s.shown) << s.button;
    }
}

TEST_F(AMLViewTest, ClearKeepsVariablesAndFunctions) {
    AMLGUIElement* view = makeView();
    view->addFunction("f", [](AMLGUIElement*, XMLTag*) { return false; });
    ASSERT_TRUE(build(view, "<set v=\"1\" /><empty id=\"e\" /><link id=\"l\"></link>"));
    gui::IGUIElement* link = view->getElementById("l");
    ASSERT_NE(view->getLinkParams(link), nullptr);
    view->clear();
    EXPECT_EQ(view->getElementById("e"), nullptr);
    EXPECT_EQ(view->getLinkParams(link), nullptr);
    EXPECT_EQ(view->getContent(), nullptr);
    EXPECT_EQ(view->getVariable("v"), "1");
    std::string errors;
    ASSERT_TRUE(build(view, "<text enable-if=\"f\">A</text>", &errors));
    EXPECT_EQ(errors, "") << "the function is still registered";
    EXPECT_EQ(texts(view), "");
}

TEST_F(AMLViewTest, DefaultTextColour) {
    const video::SColor red(255, 255, 0, 0);
    AMLGUIElement* given = makeView("", nullptr, &red);
    EXPECT_EQ(given->getDefaultTextColor(), red);
    AMLGUIElement* skinColour = makeView();
    EXPECT_EQ(skinColour->getDefaultTextColor(), env->getSkin()->getColor(gui::EGDC_BUTTON_TEXT));
}

}  // namespace
