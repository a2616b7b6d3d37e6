// The AML builder: what each tag builds, how containers and texts are sized in
// pixels of a 1000 x 500 view, numbers and colours, the errors that stop a
// build, language groups, conditions and variables, and the mended faults.
#include "AMLTestSupport.h"

#include "gui/docs/AMLParseCallback.h"

#include <IVideoDriver.h>

#include <algorithm>

using namespace irr;

namespace {

using AMLBuilderTest = AMLTest;

TEST(AMLValues, Numbers) {
    struct Case {
        const char* text;
        float expected;
    } cases[] = {{"", 7.0f},      {"auto", 7.0f},   {"0.25", 0.25f}, {"  0.5", 0.5f}, {"-2", -2.0f},
                 {"1.5px", 1.5f}, {"1e2", 100.0f}, {"abc", 0.0f},    {".5", 0.5f},   {"Auto", 0.0f},
                 {"1e9", 1000.0f}, {"-1e39", -1000.0f}};  // bounded, so that layout lengths stay finite
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AMLParseCallback::getF32Value(c.text, 7.0f), c.expected) << '"' << c.text << '"';
    EXPECT_FLOAT_EQ(AMLParseCallback::getRatioValue(""), 1.0f);
    EXPECT_FLOAT_EQ(AMLParseCallback::getRatioValue("0"), 0.001f) << "no infinite length across";
    EXPECT_FLOAT_EQ(AMLParseCallback::getRatioValue("-1e-9"), -0.001f);
    EXPECT_FLOAT_EQ(AMLParseCallback::getRatioValue("2"), 2.0f);
}

TEST(AMLValues, Colours) {
    const video::SColor white(255, 255, 255, 255);
    struct Case {
        const char* text;
        video::SColor expected;  // a, r, g, b
    } cases[] = {{"", white},
                 {"255,0,0", video::SColor(255, 255, 0, 0)},
                 {"0,0,0,128", video::SColor(128, 0, 0, 0)},
                 {"200", video::SColor(255, 200, 255, 255)},
                 {"255,0,0,", video::SColor(0, 255, 0, 0)},  // a trailing comma reads 0 into alpha
                 {"1,2,3,4,5", video::SColor(5, 1, 2, 3)},    // extra components replace alpha again
                 {"256,-1", video::SColor(255, 0, 255, 255)}, // the lowest 8 bits
                 {" 1 ,\t2 ", video::SColor(255, 1, 2, 255)},
                 {"x,,7", video::SColor(255, 0, 0, 7)}};
    for (const Case& c : cases)
        EXPECT_EQ(AMLParseCallback::getColorValue(c.text, white).color, c.expected.color) << '"' << c.text << '"';
}

TEST_F(AMLBuilderTest, EveryTagBuildsItsWidgetWithItsDefaults) {
    writePicture("pic.png", 4, 2);
    struct Case {
        const char* code;
        const char* tree;
    } cases[] = {
        {"<aggregate></aggregate>", "agg#4(1)[]"},
        {"<aggregate space=\"0.3\" align=\"horizontal\"><empty /><empty space=\"0.2\" /></aggregate>",
         "agg#4(0.3)[empty#-1(1) empty#-1(0.2)]"},
        {"<link space=\"0.1\" href=\"x.aml\"><empty /></link>", "link#-1(0.1)[empty#-1(1)]"},
        {"<scrollbar /><scrollbar space=\"0.2\" />", "bar#10(0.1) bar#10(0.2)"},
        {"<img src=\"pic.png\" space=\"0.4\" />", "img#-1(0.4)"},
        {"<img src=\"pic.png\" />", "img#-1(1)"},
        {"<span>AB<empty /></span>", "empty#-1(1)"},  // a span shows nothing of its own
        {"<set a=\"1\" /><empty space=\"auto\" />", "empty#-1(1)"},
        {"<text>A<empty space=\"0.1\" />B</text>", "empty#-1(0.1) text'AB'#-1(0.1)"},  // the widget comes first
        {"<empty/>", "empty#-1(1)"},  // the parser ends the name at the slash
    };
    AMLGUIElement* view = makeView();
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_TRUE(build(view, c.code, &errors)) << c.code;
        EXPECT_EQ(page(view), c.tree) << c.code;
        EXPECT_EQ(errors, "") << c.code;
    }
}

TEST_F(AMLBuilderTest, ContainersSizedByChildrenAndTextsMeasured) {
    writePicture("wide.png", 4, 2);
    struct Case {
        const char* code;
        const char* tree;
    } cases[] = {
        // A text in the 1000 px column: one line of 50 px in 500 px.
        {"<text>AB</text>", "text'AB'#-1(0.1)"},
        // In a row without space: not wrapped, its width (47) over the row's 1000.
        {"<aggregate align=\"horizontal\" space=\"0.2\"><text>AB AB AB</text></aggregate>",
         "agg#4(0.2)[text'AB AB AB'#-1(0.161)]"},
        // In a row with space: wrapped at 0.06 x 1000 = 60 px.
        {"<aggregate align=\"horizontal\"><text space=\"0.06\">AB AB</text></aggregate>",
         "agg#4(1)[text'AB\nAB'#-1(0.06)]"},
        // In a column of 60 px: wrapped, two lines 89 px of 500.
        {"<aggregate align=\"horizontal\"><aggregate space=\"0.06\"><text>AB AB</text></aggregate></aggregate>",
         "agg#4(1)[agg#4(0.06)[text'AB\nAB'#-1(0.178)]]"},
        // A row sized by its children takes the tallest: a spacer 0.5 x 1000 wide at ratio 2 is 250 high.
        {"<aggregate space=\"child\" align=\"horizontal\"><empty space=\"0.5\" aspectRatio=\"2\" /><empty "
         "space=\"0.1\" aspectRatio=\"1\" /></aggregate>",
         "agg#4(0.5)[empty#-1(0.5) empty#-1(0.1)]"},
        // ... a text (50 of 500) ...
        {"<aggregate space=\"child\" align=\"horizontal\"><text>A</text></aggregate>", "agg#4(0.1)[text'A'#-1(0.025)]"},
        // ... or a nested column, which passes up the length its children use (two texts, 100 px).
        {"<aggregate space=\"child\" align=\"horizontal\"><aggregate space=\"0.5\"><text>A</text><text>B</text>"
         "</aggregate></aggregate>",
         "agg#4(0.2)[agg#4(0.5)[text'A'#-1(0.1) text'B'#-1(0.1)]]"},
        // A spacer without a ratio adds no height.
        {"<aggregate space=\"child\" align=\"horizontal\"><empty /></aggregate>", "agg#4(0)[empty#-1(1)]"},
    };
    AMLGUIElement* view = makeView();
    for (const Case& c : cases) {
        EXPECT_TRUE(build(view, c.code)) << c.code;
        EXPECT_EQ(page(view), c.tree) << c.code;
    }
}

TEST_F(AMLBuilderTest, TextAttributesAndZoom) {
    AMLGUIElement* view = makeView();
    ASSERT_TRUE(build(view, "<text id=\"a\" scale=\"2\">A</text><text id=\"b\" scale=\"x\">A</text>"));
    EXPECT_EQ(page(view), "text'A'#-1(0.2) text'A'#-1(0)") << "a scale that is no number gives 0";
    view->changeZoom(2.0f);
    EXPECT_EQ(page(view), "text'A'#-1(0.4) text'A'#-1(0)");
    EXPECT_EQ(font->getDefaultScale(), core::vector2d<f32>(1.0f, 1.0f)) << "the shared font's scale comes back";
}

TEST_F(AMLBuilderTest, AnotherSkinFontIsMeasuredAtItsOwnSize) {
    gui::IGUIFont* builtIn = env->getBuiltInFont();
    env->getSkin()->setFont(builtIn);
    const f32 height = static_cast<f32>(builtIn->getDimension(L"AB").Height);
    AMLGUIElement* view = makeView();
    ASSERT_TRUE(build(view, "<text id=\"t\" scale=\"3\">AB</text>"));
    auto* text = dynamic_cast<IAggregatableGUIElement*>(view->getElementById("t"));
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->getRecommendedSpace(), height / 500.0f);
}

TEST_F(AMLBuilderTest, TextColours) {
    const video::SColor ink(255, 10, 20, 30);
    AMLGUIElement* view = makeView("", nullptr, &ink);
    ASSERT_TRUE(build(view, "<text id=\"plain\">A</text><text id=\"red\" color=\"255,0,0\">A</text>"
                            "<text id=\"blue\" color=\" , ,200\">A</text>"));
    struct Case {
        const char* id;
        video::SColor colour;
    } cases[] = {{"plain", ink}, {"red", video::SColor(255, 255, 0, 0)}, {"blue", video::SColor(255, 0, 0, 200)}};
    for (const Case& c : cases) {
        auto* text = dynamic_cast<BeautifulGUIText*>(view->getElementById(c.id));
        ASSERT_NE(text, nullptr);
        text->recalculateMeshBuffer();
        ASSERT_GT(text->getMeshBuffer()->getVertexCount(), 0u);
        EXPECT_EQ(text->getMeshBuffer()->Vertices[0].Color.color, c.colour.color) << c.id;
    }
}

TEST_F(AMLBuilderTest, BuildErrorsStopWithTheirLine) {
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"<foo>", "Unknown opening tag: foo\nIn line: 1"},
        {"<aggregate>\n\n  <img src=\"missing.png\" />", "Image could not be loaded, please check the src attribute.\nIn line: 3"},
        {"<aggregate space=\"child\"></aggregate>",
         "Previous aggregation has same alignment as current aggregation.\nThis is not possible in combination with "
         "automatically using the children's size for the current aggregation size.\nIn line: 1"},
        {"<empty />\n</aggregate>", "Unknown/invalid closing tag: aggregate\nIn line: 2"},
        {"<text>A</text><b>", "Unknown opening tag: b\nIn line: 1"},
    };
    AMLGUIElement* view = makeView();
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_FALSE(build(view, c.code, &errors)) << c.code;
        EXPECT_EQ(errors, std::string("Error: ") + c.message + "\n");
        auto* text = dynamic_cast<BeautifulGUIText*>(view->getContent());
        ASSERT_NE(text, nullptr) << "the error text takes the content slot";
        EXPECT_EQ(view->getElementById("x"), nullptr);
        // Wrapped at the page's 1000 px.
        std::string shown = convertWStringToUtf8String(text->getText()), message = c.message;
        for (std::string* s : {&shown, &message}) std::replace(s->begin(), s->end(), '\n', ' ');
        EXPECT_EQ(shown, message);
    }
    // Nothing after the first error is built, and the registries are empty.
    EXPECT_FALSE(build(view, "<empty id=\"x\" /><foo><empty id=\"y\" />"));
    EXPECT_EQ(view->getElementById("x"), nullptr);
}

TEST_F(AMLBuilderTest, NestingBeyondTheLimitIsAnErrorNotACrash) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<aggregate>";
    AMLGUIElement* view = makeView();
    std::string errors;
    EXPECT_FALSE(build(view, deep, &errors));
    EXPECT_NE(errors.find("Too deeply nested"), std::string::npos) << errors;
    std::string fine;
    for (size_t i = 0; i < AMLParseCallback::kMaxNesting; ++i) fine += "<aggregate>";
    EXPECT_TRUE(build(view, fine));
}

TEST_F(AMLBuilderTest, NotesThatDoNotStopTheBuild) {
    AMLGUIElement* view = makeView();
    std::string errors;
    ASSERT_TRUE(build(view, "<empty id=\"a\" space=\"0.1\" /><empty id=\"a\" space=\"0.2\" />"
                            "<empty enable-if=\"nope\" space=\"0.3\" /><execute function=\"gone\" />", &errors));
    EXPECT_EQ(errors, "Error: Duplicate id: a\nError: Function nope not found.\nError: Function gone not found.\n");
    EXPECT_EQ(page(view), "empty#-1(0.1) empty#-1(0.2) empty#-1(0.3)");
    auto* first = dynamic_cast<IAggregatableGUIElement*>(view->getElementById("a"));
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getRecommendedSpace(), 0.1f) << "the first widget keeps the id";
}

TEST_F(AMLBuilderTest, LanguageGroups) {
    const std::string group =
        "<translation><lang label=\"de\"><text>A</text></lang><lang label=\"fr\"><text>B</text></lang>"
        "<defaultLang><text>V</text></defaultLang></translation>";
    const std::string defaultFirst =
        "<translation><defaultLang><text>V</text></defaultLang><lang label=\"de\"><text>A</text></lang></translation>";
    struct Case {
        std::string label, code, shown;
    } cases[] = {
        {"de", group, "A"},
        {"fr", group, "B"},
        {"xx", group, "V"},
        {"", group, "V"},
        {"de", defaultFirst, "V|A"},  // a default block before the others is always shown
        {"xx", defaultFirst, "V"},
        {"de", "<text>B</text>" + group + "<text>A</text>", "B|A|A"},  // outside any group: always
        {"", "<lang><text>A</text></lang><lang label=\"de\"><text>B</text></lang>", "A"},  // no label: only an empty one
        {"de", group + group, "A|A"},  // every group decides anew
    };
    for (const Case& c : cases) {
        AMLGUIElement* view = makeView(c.label);
        ASSERT_TRUE(build(view, c.code)) << c.code;
        EXPECT_EQ(texts(view), c.shown) << "label " << c.label << ": " << c.code;
        view->remove();
    }
    AMLGUIElement* view = makeView("de");
    ASSERT_TRUE(build(view, group));
    EXPECT_TRUE(view->setLanguage("fr"));
    EXPECT_EQ(texts(view), "B") << "a new label rebuilds the page";
}

TEST_F(AMLBuilderTest, ConditionsFunctionsAndVariables) {
    AMLGUIElement* view = makeView();
    std::vector<std::string> calls;
    view->addFunction("yes", [&calls](AMLGUIElement*, XMLTag* tag) {
        calls.push_back("yes:" + tag->name);
        return true;
    });
    view->addFunction("no", [&calls](AMLGUIElement*, XMLTag* tag) {
        calls.push_back("no:" + tag->name);
        return false;
    });
    std::string errors;
    ASSERT_TRUE(build(view,
                      "<text enable-if=\"yes\">A</text>"
                      "<aggregate enable-if=\"no\"><text>B</text><aggregate><foo></foo></aggregate></aggregate>"
                      "<text>V</text><execute function=\"no\" /><set b=\"2\" a=\"1\" /><set a=\"3\" />",
                      &errors));
    EXPECT_EQ(errors, "");
    EXPECT_EQ(texts(view), "A|V") << "a false condition leaves out the element and all inside it, unknown tags too";
    EXPECT_EQ(calls, (std::vector<std::string>{"yes:text", "no:aggregate", "no:execute"}));
    EXPECT_EQ(view->getVariable("a"), "3");
    EXPECT_EQ(view->getVariable("b"), "2");
    EXPECT_EQ(view->getVariable("c"), "");
}

// The mended faults of the format's rules.
TEST_F(AMLBuilderTest, LanguageBlockEndingInsideAnIgnoredContainerKeepsTheStack) {
    AMLGUIElement* view = makeView();
    ASSERT_TRUE(build(view, "<lang label=\"zz\"><aggregate><lang></lang></aggregate></lang><text>A</text>"
                            "<aggregate space=\"0.5\"><text>B</text></aggregate>"));
    EXPECT_EQ(page(view), "text'A'#-1(0.1) agg#4(0.5)[text'B'#-1(0.2)]");
}

TEST_F(AMLBuilderTest, PictureHeldThroughTheEngineCacheSurvivesAPageChange) {
    writePicture("pic.png", 4, 2);
    pages.write("a.aml", "<img src=\"pic.png\" />");
    pages.write("b.aml", "<text>A</text>");
    video::ITexture* cached = driver->getTexture((folder() + "pic.png").c_str());
    ASSERT_NE(cached, nullptr);
    const u32 before = driver->getTextureCount();
    AMLGUIElement* view = makeView();
    view->gotoFile(folder() + "a.aml");
    ASSERT_EQ(view->getPageTextures().size(), 1u);
    EXPECT_NE(*view->getPageTextures().begin(), cached) << "the page has a picture of its own";
    EXPECT_EQ(driver->getTextureCount(), before + 1);
    view->changeZoom(1.5f);
    EXPECT_EQ(driver->getTextureCount(), before + 1) << "a rebuild frees the pictures of the page before";
    view->gotoFile(folder() + "b.aml");
    EXPECT_EQ(driver->getTextureCount(), before);
    EXPECT_EQ(driver->findTexture((folder() + "pic.png").c_str()), cached) << "the cached one stays";
    view->goBack();
    view->remove();
    EXPECT_EQ(driver->getTextureCount(), before) << "the view frees its pictures when it goes";
}

}  // namespace
