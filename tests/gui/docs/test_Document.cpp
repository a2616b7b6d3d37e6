// Document state: pages and their history, drag scrolling, the click states
// handed to the elements, and when the cached layout is reused.
#include "DocsTestSupport.h"

#include <cstdio>

using namespace irr;

namespace {

const core::rect<s32> kView(0, 0, 500, 400);

class DocumentTest : public DocsTest {
protected:
    void SetUp() override {
        DocsTest::SetUp();
        if (HasFatalFailure()) return;
        writePage("a.hti", R"(\T"page a"\n)");
        writePage("b.hti", R"(\T"page b"\n)");
        writePage("c.hti", R"(\T"page c"\n)");
        writePage("sub/d.hti", R"(\T"page d"\n)");
        pages.write("outside.hti", R"(\T"outside"\n)");
    }

    void expectState(const Document& d, const std::string& current, std::vector<std::string> back,
                     std::vector<std::string> forward, const std::string& text) {
        EXPECT_EQ(d.getCurrentFile(), current);
        EXPECT_EQ(d.getBackHistory(), back);
        EXPECT_EQ(d.getForwardHistory(), forward);
        EXPECT_EQ(printed(d), text.empty() ? "" : "TEXT: " + text + "\n");
    }
};

TEST_F(DocumentTest, OpensAPageFileRelativeToTheWorkingDirectory) {
    Document d(device, "a.hti", folder().c_str());
    expectState(d, "a.hti", {}, {}, "page a");
    EXPECT_EQ(d.getWorkingDir(), folder());
    // A working directory without a trailing slash gets one.
    Document e(device, "b.hti", pages.path().c_str());
    EXPECT_EQ(e.getWorkingDir(), folder());
    expectState(e, "b.hti", {}, {}, "page b");
    d.gotoFile("sub/d.hti", nullptr, true);
    expectState(d, "sub/d.hti", {"a.hti"}, {}, "page d");
}

TEST_F(DocumentTest, GoingToTheShownPageChangesNothingEvenWithANewFolder) {
    Document d(device, "a.hti", folder().c_str());
    d.setZoom(2);
    d.gotoFile("a.hti", "/elsewhere/", true);
    EXPECT_EQ(d.getWorkingDir(), folder());
    expectState(d, "a.hti", {}, {}, "page a");
}

TEST_F(DocumentTest, BackAndForwardWalkTheHistoryAndANewPageEmptiesForward) {
    Document d(device, "a.hti", folder().c_str());
    d.gotoFile("b.hti", nullptr, true);
    expectState(d, "b.hti", {"a.hti"}, {}, "page b");
    d.Backwards();
    expectState(d, "a.hti", {}, {"b.hti"}, "page a");
    d.Backwards();  // empty back history: nothing
    expectState(d, "a.hti", {}, {"b.hti"}, "page a");
    d.Forwards();
    expectState(d, "b.hti", {"a.hti"}, {}, "page b");
    d.Forwards();
    expectState(d, "b.hti", {"a.hti"}, {}, "page b");
    d.Backwards();
    d.gotoFile("c.hti", nullptr, true);
    expectState(d, "c.hti", {"a.hti"}, {}, "page c");
}

TEST_F(DocumentTest, AFailedHistoryStepLeavesPageNameAndHistoriesAsTheyWere) {
    Document d(device, "a.hti", folder().c_str());
    d.gotoFile("b.hti", nullptr, true);
    d.gotoFile("c.hti", nullptr, true);
    std::remove((folder() + "b.hti").c_str());
    d.Backwards();
    expectState(d, "c.hti", {"a.hti", "b.hti"}, {}, "page c");
    // Forward likewise: back to b is impossible, so go to a by hand and come back.
    writePage("b.hti", R"(\T"page b"\n)");
    d.Backwards();
    expectState(d, "b.hti", {"a.hti"}, {"c.hti"}, "page b");
    std::remove((folder() + "c.hti").c_str());
    d.Forwards();
    expectState(d, "b.hti", {"a.hti"}, {"c.hti"}, "page b");
}

// The print of the page shown for a name that opens no file.
std::string missingPagePrint(const std::string& shown) {
    return "Divide: Row?:1\n-HEAD:\n--TEXT: Page not found\n-TEXT: This manual has no page " + shown +
           ". The window that opened it asked for a page that is missing from this installation.\n"
           "-Link: index.hti\n--TEXT: Go to the index\n";
}

// A missing page must not leave the page shown before standing in for it: the
// pilot would read the last page as the help of the window that asked.
TEST_F(DocumentTest, AMissingPageShowsPageNotFoundUnderItsNameAndBackReturns) {
    Document d(device, "a.hti", folder().c_str());
    d.gotoFile("missing.hti", nullptr, true);
    EXPECT_EQ(d.getCurrentFile(), "missing.hti");
    EXPECT_EQ(d.getBackHistory(), std::vector<std::string>{"a.hti"});
    EXPECT_EQ(printed(d), missingPagePrint("missing.hti"));
    d.gotoFile("missing.hti", nullptr, true);  // the page shown: nothing changes
    EXPECT_EQ(d.getBackHistory(), std::vector<std::string>{"a.hti"});
    d.Backwards();
    expectState(d, "a.hti", {}, {"missing.hti"}, "page a");
    // Created from a missing file: the same page.
    Document e(device, "missing.hti", folder().c_str());
    EXPECT_EQ(e.getCurrentFile(), "missing.hti");
    EXPECT_EQ(printed(e), missingPagePrint("missing.hti"));
}

TEST_F(DocumentTest, TheMissingPageSaysWhichPageInPlainCharactersOnly) {
    const struct {
        std::string name, shown;
    } cases[] = {
        {"Map2D.hti", "Map2D.hti"},
        {"", "without a name"},
        {"a\"\\n\\Tb.hti", "a??n?Tb.hti"},  // quotation marks and backslashes add no markup
        {std::string(100, 'x'), std::string(80, 'x') + "..."},
    };
    for (const auto& c : cases) {
        const std::string hti = Document::missingPageHTI(c.name);
        const std::string print = printed(hti);
        EXPECT_NE(print.find("TEXT: This manual has no page " + c.shown + ". "), std::string::npos) << c.name << print;
        EXPECT_NE(print.find("Link: index.hti\n"), std::string::npos) << c.name << print;
    }
}

TEST_F(DocumentTest, NamesThatLeaveTheFolderOpenNothing) {
    Document d(device, "d.hti", (folder() + "sub/").c_str());
    ASSERT_EQ(d.getCurrentFile(), "d.hti");
    for (const std::string& name : std::vector<std::string>{"../a.hti", "../outside.hti", "./../a.hti", "x/../../a.hti", "..", "",
                                   folder() + "a.hti", std::string("d.hti\0/..", 9)}) {
        Document e(device, "d.hti", (folder() + "sub/").c_str());
        e.gotoFile(name, nullptr, true);
        const std::string print = printed(e);
        EXPECT_NE(print.find("TEXT: Page not found"), std::string::npos) << name << print;
        EXPECT_EQ(print.find("page a"), std::string::npos) << name << print;
        EXPECT_EQ(print.find("TEXT: outside"), std::string::npos) << name << print;
    }
    // Dots inside a name are no escape.
    writePage("sub/..d.hti", R"(\T"dots"\n)");
    d.gotoFile("..d.hti", nullptr, true);
    EXPECT_EQ(d.getCurrentFile(), "..d.hti");
    EXPECT_EQ(printed(d), "TEXT: dots\n");
}

TEST_F(DocumentTest, TextKeepsPageNameHistoriesAndZoomButStartsAtTheTop) {
    Document d(device, "a.hti", folder().c_str());
    d.gotoFile("b.hti", nullptr, true);
    d.setZoom(3);
    d.setHTI(R"(\T"generated"\n)", 15);
    expectState(d, "b.hti", {"a.hti"}, {}, "generated");
    EXPECT_EQ(d.getZoom(), 3);
    EXPECT_EQ(d.getScroll(), 0.0f);
    d.setHTI("\\Tbroken", 8);
    expectState(d, "b.hti", {"a.hti"}, {}, "");
}

TEST_F(DocumentTest, DragScrollsByTheContentHeightUpToItsLimit) {
    font->setDefaultScale(core::vector2d<f32>(2.0f, 2.0f));  // rows of 100
    const std::string hti = rowsOfA(10);
    Document d(device, hti.data(), static_cast<int>(hti.size()), "./");
    const Style style = fontStyle();
    d.render(&style, kView);
    ASSERT_EQ(d.getLayoutRect().getHeight(), 1000);
    press(d, 100, 300);
    move(d, 100, 100);  // 200 up
    EXPECT_FLOAT_EQ(d.getScroll(), 0.2f);
    move(d, 100, -2000);
    EXPECT_FLOAT_EQ(d.getScroll(), 0.6f);  // (1000 - 400) / 1000
    move(d, 100, 900);
    EXPECT_FLOAT_EQ(d.getScroll(), 0.0f);
    release(d, 100, 900);
    // A new press starts from the scroll position reached.
    press(d, 100, 300);
    move(d, 100, 200);
    release(d, 100, 200);
    press(d, 100, 300);
    move(d, 100, 200);
    EXPECT_FLOAT_EQ(d.getScroll(), 0.2f);
    // Moves without a press do nothing.
    release(d, 100, 200);
    move(d, 100, 0, false);
    EXPECT_FLOAT_EQ(d.getScroll(), 0.2f);
}

TEST_F(DocumentTest, ContentShorterThanTheViewDoesNotScroll) {
    const std::string hti = rowsOfA(2);  // 100 high
    Document d(device, hti.data(), static_cast<int>(hti.size()), "./");
    const Style style = fontStyle();
    d.render(&style, kView);
    press(d, 100, 300);
    move(d, 100, 0);
    EXPECT_EQ(d.getScroll(), 0.0f);
    EXPECT_EQ(d.getDragState(), 2);
}

TEST_F(DocumentTest, ClickStatesStepOncePerFrame) {
    const std::string hti = rowsOfA(2);
    Document d(device, hti.data(), static_cast<int>(hti.size()), "./");
    const Style style = fontStyle();
    const auto frame = [&] {
        d.render(&style, kView);
        return d.getClickState();
    };
    EXPECT_EQ(frame(), 0);
    press(d, 10, 10);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(frame(), 2);
    move(d, 12, 12);  // a small move is no drag
    EXPECT_EQ(frame(), 2);
    release(d, 12, 12);
    EXPECT_EQ(frame(), 3);
    EXPECT_EQ(frame(), 0);
    // Pressed again at once in the released frame.
    press(d, 10, 10);
    EXPECT_EQ(frame(), 1);
    release(d, 10, 10);
    EXPECT_EQ(frame(), 3);
    press(d, 10, 10);
    EXPECT_EQ(frame(), 1);
    release(d, 10, 10);
    EXPECT_EQ(frame(), 3);
    EXPECT_EQ(frame(), 0);
}

TEST_F(DocumentTest, APressAndReleaseBetweenTwoFramesStillClick) {
    const std::string hti = rowsOfA(2);
    const Style style = fontStyle();
    struct Case {
        const char* what;
        int dragTo;               // y of a move between press and release; 0: none
        std::vector<int> states;  // in the frames after the release
    } cases[] = {
        {"a quick tap", 0, {1, 3, 0}},
        {"a small move on the way", 12, {1, 3, 0}},
        {"a quick drag", 125, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d(device, hti.data(), static_cast<int>(hti.size()), "./");
        d.render(&style, kView);
        press(d, 10, 10);
        if (c.dragTo) move(d, 10, c.dragTo);
        release(d, 10, c.dragTo ? c.dragTo : 10);
        std::vector<int> states;
        for (size_t i = 0; i < c.states.size(); ++i) {
            d.render(&style, kView);
            states.push_back(d.getClickState());
        }
        EXPECT_EQ(states, c.states);
    }
}

TEST_F(DocumentTest, ADragNeverEndsInAClick) {
    const std::string hti = rowsOfA(2);
    Document d(device, hti.data(), static_cast<int>(hti.size()), "./");
    const Style style = fontStyle();
    d.render(&style, kView);
    press(d, 10, 100);
    d.render(&style, kView);
    EXPECT_EQ(d.getClickState(), 1);
    move(d, 10, 125);  // 25 px in a 400 px view: more than 20
    EXPECT_EQ(d.getDragState(), 2);
    for (int i = 0; i < 2; ++i) {
        d.render(&style, kView);
        EXPECT_EQ(d.getClickState(), 0);
    }
    release(d, 10, 125);
    d.render(&style, kView);
    EXPECT_EQ(d.getClickState(), 0);
    d.render(&style, kView);
    EXPECT_EQ(d.getClickState(), 0);
}

TEST_F(DocumentTest, LayoutIsReusedUntilStyleWidthOrZoomChange) {
    const std::string hti = rowsOfA(3);
    Document d(device, hti.data(), static_cast<int>(hti.size()), "./");
    Style style = fontStyle();
    d.render(&style, kView);
    ASSERT_EQ(d.getLayoutCount(), 1u);
    EXPECT_EQ(d.getLayoutRect().getHeight(), 150);
    d.render(&style, kView);
    d.render(&style, core::rect<s32>(30, 40, 530, 300));  // moved and shorter, same width
    EXPECT_EQ(d.getLayoutCount(), 1u);
    d.render(&style, core::rect<s32>(0, 0, 400, 400));
    EXPECT_EQ(d.getLayoutCount(), 2u);
    EXPECT_EQ(d.getLayoutWidth(), 400);
    style.textColor = video::SColor(255, 1, 2, 3);
    d.render(&style, core::rect<s32>(0, 0, 400, 400));
    EXPECT_EQ(d.getLayoutCount(), 3u);
    // The style's own scale does not count with a font: the font's default scale does.
    style.scale = 7.0f;
    d.render(&style, core::rect<s32>(0, 0, 400, 400));
    EXPECT_EQ(d.getLayoutCount(), 3u);
    font->setDefaultScale(core::vector2d<f32>(1.005f, 1.005f));  // within 0.01
    d.render(&style, core::rect<s32>(0, 0, 400, 400));
    EXPECT_EQ(d.getLayoutCount(), 3u);
    font->setDefaultScale(core::vector2d<f32>(1.0f, 1.0f));
    d.setZoom(1);
    d.render(&style, core::rect<s32>(0, 0, 400, 400));
    EXPECT_EQ(d.getLayoutCount(), 4u);
    EXPECT_EQ(d.getLayoutRect().getHeight(), 3 * 55);  // 50 x 1.1 per row
    // A new text invalidates the layout.
    d.setHTI(hti.data(), static_cast<int>(hti.size()));
    d.render(&style, core::rect<s32>(0, 0, 400, 400));
    EXPECT_EQ(d.getLayoutCount(), 5u);
}

TEST_F(DocumentTest, WithoutAFontZoomHasNoEffect) {
    auto d = std::make_unique<Document>(device, "\\T\"x\"\\n", 7, "./");
    Style style(nullptr);
    style.scale = 1.5f;
    d->render(&style, kView);
    ASSERT_EQ(d->getLayoutCount(), 1u);
    d->setZoom(4);
    d->render(&style, kView);
    EXPECT_EQ(d->getLayoutCount(), 1u);
}

TEST_F(DocumentTest, ALinkClickOpensItsPageAtTheNextRender) {
    writePage("index.hti", R"(\Lb.hti\\T"to b"\n\n)");
    Document d(device, "index.hti", folder().c_str());
    const Style style = fontStyle();
    d.render(&style, kView);
    press(d, 1, 1);
    d.render(&style, kView);
    d.gotoOnNextRender("b.hti");
    EXPECT_EQ(d.getClickState(), 0);
    EXPECT_TRUE(d.hasPendingTarget());
    EXPECT_EQ(d.getCurrentFile(), "index.hti");
    release(d, 1, 1);
    d.render(&style, kView);
    expectState(d, "b.hti", {"index.hti"}, {}, "page b");
    EXPECT_FALSE(d.hasPendingTarget());
    // So is one to the page shown.
    d.gotoOnNextRender("b.hti");
    d.render(&style, kView);
    EXPECT_FALSE(d.hasPendingTarget());
    expectState(d, "b.hti", {"index.hti"}, {}, "page b");
    // A pending page that cannot be opened shows that it is missing.
    d.gotoOnNextRender("missing.hti");
    d.render(&style, kView);
    EXPECT_FALSE(d.hasPendingTarget());
    EXPECT_EQ(d.getCurrentFile(), "missing.hti");
    EXPECT_NE(printed(d).find("TEXT: Page not found"), std::string::npos);
}

}  // namespace
