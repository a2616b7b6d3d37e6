#include "gui/widgets/GUI.h"

#include "DialogTestSupport.h"
#include "support/EngineFixtures.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <memory>

using namespace irr;
using Rect = core::rect<s32>;

TEST(CalcRatioRect, PlacesTheLargestCentredRectangleOfTheRatio) {
    struct Case {
        Rect area;
        double ratio;
        Rect expected;
    };
    const Case cases[] = {
        {{0, 0, 1000, 1000}, 1.77778, {0, 219, 1000, 781}},
        {{0, 0, 1000, 500}, 1.77778, {56, 0, 944, 500}},
        {{0, 0, 1000, 500}, 2.0, {0, 0, 1000, 500}},        // exactly the ratio: fills the area
        {{0, 0, 1000, 500}, 1000.0 / 500.4, {0, 0, 1000, 500}},  // 0.4 px too high: the width still limits
        {{0, 0, 1000, 500}, 1000.0 / 500.6, {1, 0, 999, 500}},   // 0.6 px: the height limits
        {{100, 50, 500, 450}, 0.5, {200, 50, 400, 450}},    // offset area, portrait ratio
        {{0, 0, 1000, 500}, 0.0, {500, 0, 500, 500}},       // no Ratio: width 0
        {{0, 0, 0, 0}, 0.0, {0, 0, 0, 0}},                  // degenerate: no crash, empty
    };
    for (const Case& c : cases) {
        const Rect r = calcRatioRect(c.area, c.ratio);
        EXPECT_EQ(r, c.expected) << rectText(c.area) << " ratio " << c.ratio << " gave " << rectText(r);
    }
}

TEST(ReadGuiElement, ReadsRectAlignmentAndTexts) {
    IniFile ini;
    ini.setFromString(
        "[E0]\nRect = 0.03125,0.125,0.96875,0.1875\nHAlign = Left\nVAlign = Center\nText = Hello\\ you\n"
        "Id = name\nDefault = 5\nVisibilityDomain = 3\n"
        "[E1]\nRect = 0.1, 0.2\nHAlign = Right\nVAlign = Top\n"
        "[E2]\nRect = 0.1;0.2;0.3;0.4;0.5\nHAlign = Center\nVAlign = Bottom\n"
        "[E3]\nRect = 0.1,0.2,0.3,0.4,\nVAlign = Middle\n"
        "[E4]\nRect = \t0.5 ,x, .25,1e-1\n");
    struct Case {
        const char* section;
        core::rect<f32> rect;
        gui::EGUI_ALIGNMENT h, v;
    };
    const Case cases[] = {
        {"E0", {0.03125f, 0.125f, 0.96875f, 0.1875f}, gui::EGUIA_UPPERLEFT, gui::EGUIA_CENTER},
        {"E1", {0.1f, 0.2f, 0.0f, 0.0f}, gui::EGUIA_LOWERRIGHT, gui::EGUIA_UPPERLEFT},  // inverted rectangle
        {"E2", {0.1f, 0.2f, 0.3f, 0.5f}, gui::EGUIA_CENTER, gui::EGUIA_LOWERRIGHT},      // fifth overwrites bottom
        {"E3", {0.1f, 0.2f, 0.3f, 0.0f}, gui::EGUIA_LOWERRIGHT, gui::EGUIA_LOWERRIGHT},  // trailing separator
        {"E4", {0.5f, 0.0f, 0.25f, 0.1f}, gui::EGUIA_LOWERRIGHT, gui::EGUIA_LOWERRIGHT},
        {"E9", {0.0f, 0.0f, 0.0f, 0.0f}, gui::EGUIA_LOWERRIGHT, gui::EGUIA_LOWERRIGHT},  // missing section
    };
    for (const Case& c : cases) {
        int domain = -1;
        core::rect<f32> rect(0, 0, 0, 0);
        gui::EGUI_ALIGNMENT h = gui::EGUIA_SCALE, v = gui::EGUIA_SCALE;
        std::string text, id, def;
        readGuiElement(&ini, c.section, domain, rect, h, v, text, id, def);
        EXPECT_EQ(rect, c.rect) << c.section;
        EXPECT_EQ(h, c.h) << c.section;
        EXPECT_EQ(v, c.v) << c.section;
        if (std::string(c.section) == "E0") {
            EXPECT_EQ(text, "Hello you");
            EXPECT_EQ(id, "name");
            EXPECT_EQ(def, "5");
            EXPECT_EQ(domain, 3);
        } else {
            EXPECT_EQ(domain, 0) << c.section;
        }
    }
}

class GUITest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        env = device->getGUIEnvironment();
        device->setEventReceiver(&receiver);
        // A dialog passes every GUI event to its layout.
        receiver.handles = [this](const SEvent& e) {
            if (e.EventType == EET_GUI_EVENT && gui) gui->Update(e.GUIEvent);
            return false;
        };
    }
    void TearDown() override {
        gui.reset();
        device->setEventReceiver(nullptr);
        NullDeviceTest::TearDown();
    }

    // Window over the screen and a layout in it, as a dialog builds them.
    gui::IGUIWindow* build(const char* text, bool keepAspect = true, Rect area = Rect(0, 0, kWidth, kHeight)) {
        layout = IniFile();
        layout.setFromString(text);
        window = addWindowForRatio(env, &layout, area, false, nullptr, -1);
        windowOwnChildren = window->getChildren().size();  // its title bar buttons
        const Rect w = window->getRelativePosition();
        gui = std::make_unique<GUI>(env, &layout, Rect(0, 0, w.getWidth(), w.getHeight()), window, keepAspect);
        return window;
    }

    gui::IGUICheckBox* box(const std::string& id) { return static_cast<gui::IGUICheckBox*>(gui->getElement(id)); }
    bool visible(const std::string& id) { return gui->getElement(id)->isVisible(); }
    bool enabled(const std::string& id) { return gui->getElement(id)->isEnabled(); }

    gui::IGUIEnvironment* env = nullptr;
    RecordingReceiver receiver;
    IniFile layout;
    gui::IGUIWindow* window = nullptr;
    size_t windowOwnChildren = 0;
    std::unique_ptr<GUI> gui;
};

TEST_F(GUITest, WindowForRatioIsCentredWithoutTitleAndCloseButton) {
    IniFile ini;
    ini.setFromString("Ratio = 1.77778\n");
    gui::IGUIWindow* w = addWindowForRatio(env, &ini, Rect(0, 0, 1000, 1000), false, nullptr, 42);
    EXPECT_EQ(w->getRelativePosition(), Rect(0, 219, 1000, 781));
    EXPECT_EQ(w->getID(), 42);
    EXPECT_FALSE(w->getDrawTitlebar());
    EXPECT_FALSE(w->getCloseButton()->isVisible());
    EXPECT_EQ(w->getParent(), env->getRootGUIElement());

    gui::IGUIWindow* modal = addWindowForRatio(env, &ini, Rect(0, 0, 1000, 500), true, nullptr, -1);
    EXPECT_EQ(modal->getRelativePosition(), Rect(56, 0, 944, 500));
    EXPECT_EQ(modal->getParent()->getType(), gui::EGUIET_MODAL_SCREEN);
}

// One layout text, and its portrait variant, for a dialog with every element kind.
const char* const kLandscape =
    "EleCount = 6\nRatio = 2\n"
    "[E0]\nType = Text\nId = title\nText = Approach\\ setup\nRect = 0.05,0.05,0.95,0.2\nHAlign = Center\n"
    "[E1]\nType = Button\nId = ok\nText = OK\nRect = 0.6,0.8,0.95,0.95\n"
    "[E2]\nType = EditBox\nId = altitude\nEditType = INT_EDIT\nDefault = 1500\nRect = 0.05,0.3,0.45,0.45\n"
    "[E3]\nType = CheckBox\nId = metric\nText = Metric\nDefault = 1\nHides = -1\nSwitches = -1\n"
    "Rect = 0.05,0.5,0.45,0.6\n"
    "[E4]\nType = SpecialRectangle\nId = preview\nRect = 0.5,0.3,0.95,0.7\n"
    "[E5]\nType = ListBox\nId = list\nRect = 0.05,0.65,0.45,0.95\n";
const char* const kPortrait =
    "EleCount = 6\nRatio = 0.5\n"
    "[E0]\nType = Text\nId = title\nText = Approach\\ setup\nRect = 0.05,0.02,0.95,0.1\nHAlign = Center\n"
    "[E1]\nType = Button\nId = ok\nText = OK\nRect = 0.1,0.9,0.9,0.98\n"
    "[E2]\nType = EditBox\nId = altitude\nEditType = INT_EDIT\nDefault = 1500\nRect = 0.05,0.15,0.95,0.22\n"
    "[E3]\nType = CheckBox\nId = metric\nText = Metric\nDefault = 1\nHides = -1\nSwitches = -1\n"
    "Rect = 0.05,0.25,0.95,0.3\n"
    "[E4]\nType = SpecialRectangle\nId = preview\nRect = 0.05,0.35,0.95,0.6\n"
    "[E5]\nType = ListBox\nId = list\nRect = 0.05,0.62,0.95,0.85\n";

TEST_F(GUITest, ElementsSitAtTheirRelativeRectanglesInLandscapeAndPortrait) {
    struct Variant {
        const char* text;
        Rect screen;
    };
    for (const Variant& v : {Variant{kLandscape, Rect(0, 0, 1280, 720)}, Variant{kPortrait, Rect(0, 0, 720, 1280)}}) {
        build(v.text, true, v.screen);
        const Rect w = window->getAbsolutePosition();
        const double ratio = convertStringTo<double>(layout.get("", "Ratio"));
        EXPECT_NEAR(static_cast<double>(w.getWidth()) / w.getHeight(), ratio, 0.01);
        for (const char* section : {"E0", "E1", "E2", "E3", "E4", "E5"}) {
            int domain = 0;
            core::rect<f32> rel(0, 0, 0, 0);
            gui::EGUI_ALIGNMENT h, va;
            std::string text, id, def;
            readGuiElement(&layout, section, domain, rel, h, va, text, id, def);
            const Rect expected(std::lround(rel.UpperLeftCorner.X * w.getWidth()),
                                std::lround(rel.UpperLeftCorner.Y * w.getHeight()),
                                std::lround(rel.LowerRightCorner.X * w.getWidth()),
                                std::lround(rel.LowerRightCorner.Y * w.getHeight()));
            const Rect got = id == "preview" ? gui->getSpecialRectangle(id)
                                             : gui->getElement(id)->getAbsolutePosition() - w.UpperLeftCorner;
            for (int k = 0; k < 4; ++k) {
                const s32 a[4] = {got.UpperLeftCorner.X, got.UpperLeftCorner.Y, got.LowerRightCorner.X,
                                  got.LowerRightCorner.Y};
                const s32 b[4] = {expected.UpperLeftCorner.X, expected.UpperLeftCorner.Y,
                                  expected.LowerRightCorner.X, expected.LowerRightCorner.Y};
                EXPECT_NEAR(a[k], b[k], 1) << id << " in " << rectText(v.screen) << ": " << rectText(got)
                                           << " expected " << rectText(expected);
            }
        }
        EXPECT_EQ(gui->getElement("title")->getType(), gui::EGUIET_STATIC_TEXT);
        EXPECT_EQ(std::wstring(gui->getElement("title")->getText()), L"Approach setup");
        EXPECT_EQ(gui->getElement("ok")->getType(), gui::EGUIET_BUTTON);
        EXPECT_EQ(gui->getElement("altitude")->getType(), gui::EGUIET_EDIT_BOX);
        EXPECT_EQ(gui->getElement("altitude")->getID(), INT_EDIT);
        EXPECT_EQ(std::wstring(gui->getElement("altitude")->getText()), L"1500");
        EXPECT_TRUE(box("metric")->isChecked());
        EXPECT_EQ(gui->getElement("list")->getType(), gui::EGUIET_LIST_BOX);
        EXPECT_EQ(gui->getElement("preview"), nullptr);  // a reserved rectangle is no element
        EXPECT_EQ(gui->getAllSpecialRectangles().size(), 1u);
        for (const char* id : {"title", "ok", "altitude", "metric", "list"}) {
            EXPECT_EQ(gui->getElement(id)->getParent(), window) << id;
        }
        gui.reset();
        window->remove();
    }
}

TEST_F(GUITest, KeepAspectKeepsTheDesignedShapeInAnAreaOfAnotherRatio) {
    IniFile ini;
    ini.setFromString("EleCount = 1\nRatio = 1\n[E0]\nType = Button\nId = sq\nRect = 0,0,0.5,0.5\n");
    gui::IGUIElement* parent = env->getRootGUIElement();
    {
        GUI kept(env, &ini, Rect(0, 0, 400, 200), parent, true);
        EXPECT_EQ(kept.getElement("sq")->getRelativePosition(), Rect(50, 0, 150, 100));
    }
    {
        GUI plain(env, &ini, Rect(10, 20, 410, 220), parent, false);
        EXPECT_EQ(plain.getElement("sq")->getRelativePosition(), Rect(10, 20, 210, 120));
    }
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(GUITest, ElementKindsAndEditTypes) {
    build("EleCount = 15\nRatio = 1\n"
          "[E0]\nType = EditBox\nId = i\nEditType = INT_EDIT\n"
          "[E1]\nType = EditBox\nId = d\nEditType = DOUBLE_EDIT\n"
          "[E2]\nType = EditBox\nId = s\nEditType = STRING_EDIT\n"
          "[E3]\nType = EditBox\nId = none\n"
          "[E4]\nType = EditBox\nId = odd\nEditType = int_edit\n"
          "[E5]\nType = EditBox\nId = ro\nEditType = NO_EDIT\n"
          "[E6]\nType = EditBox\nId = ml\nEditType = MULTILINE_STRING_EDIT\n"
          "[E7]\nType = EditBox\nId = dest\nEditType = DESTINATION_EDIT\n"
          "[E8]\nType = EditBox\nId = term\nEditType = TERMINAL_EDIT\nDefault = H\xc3\xb6he\nHAlign = Center\n"
          "[E9]\nType = VerticalScrollBar\nId = vs\nRect = 0,0,0.1,1\n"
          "[E10]\nType = HorizontalScrollBar\nId = hs\nRect = 0,0.9,1,1\n"
          "[E11]\nType = ComboBox\nId = cb\n"
          "[E12]\nType = checkbox\nId = wrongcase\n"
          "[E13]\nId = notype\n"
          "[E14]\nType = Button\nId = later\n"
          "[E15]\nType = Button\nId = beyond\n"
          "[E01]\nType = Button\nId = leadingzero\n");
    const std::pair<const char*, int> codes[] = {{"i", -1}, {"d", -2}, {"s", -3},  {"none", -3}, {"odd", -3},
                                                 {"ro", -4}, {"ml", -5}, {"dest", -6}, {"term", -7}};
    for (const auto& c : codes) {
        ASSERT_NE(gui->getElement(c.first), nullptr) << c.first;
        EXPECT_EQ(gui->getElement(c.first)->getID(), c.second) << c.first;
    }
    EXPECT_EQ(std::wstring(gui->getElement("term")->getText()), L"H\u00f6he");
    io::IAttributes* attr = device->getFileSystem()->createEmptyAttributes(driver);
    gui->getElement("term")->serializeAttributes(attr);
    EXPECT_STREQ(attr->getAttributeAsEnumeration("HTextAlign"), gui::GUIAlignmentNames[gui::EGUIA_CENTER]);
    EXPECT_STREQ(attr->getAttributeAsEnumeration("VTextAlign"), gui::GUIAlignmentNames[gui::EGUIA_LOWERRIGHT]);
    attr->drop();
    for (const auto& bar : {std::make_pair("vs", false), std::make_pair("hs", true)}) {
        EXPECT_EQ(gui->getElement(bar.first)->getType(), gui::EGUIET_SCROLL_BAR);
        io::IAttributes* a = device->getFileSystem()->createEmptyAttributes(driver);
        gui->getElement(bar.first)->serializeAttributes(a);
        EXPECT_EQ(a->getAttributeAsBool("Horizontal"), bar.second) << bar.first;
        a->drop();
    }
    EXPECT_EQ(gui->getElement("cb")->getType(), gui::EGUIET_COMBO_BOX);
    EXPECT_NE(gui->getElement("later"), nullptr);
    for (const char* missing : {"wrongcase", "notype", "beyond", "leadingzero", "nothing"}) {
        EXPECT_EQ(gui->getElement(missing), nullptr) << missing;
    }
    EXPECT_EQ(gui->getSpecialRectangle("nothing"), Rect(0, 0, 0, 0));
    EXPECT_EQ(window->getChildren().size(), windowOwnChildren + 13u);
}

TEST_F(GUITest, LayoutsWithoutElements) {
    for (const char* text : {"Ratio = 1\n[E0]\nType = Button\n", "EleCount = 0\nRatio = 1\n[E0]\nType = Button\n",
                             "EleCount = -3\nRatio = 1\n[E0]\nType = Button\n",
                             "EleCount = 2\nRatio = 1\n[E0]\nType = SpecialRectangle\nId = r\n"}) {
        build(text);
        EXPECT_FALSE(gui->isVisible()) << text;
        EXPECT_EQ(gui->getElement(""), nullptr) << text;
        gui.reset();
        window->remove();
    }
    // Nor does a huge count take long: only the sections present are visited.
    build("EleCount = 2000000000\nRatio = 1\n[E7]\nType = Button\nId = seven\n");
    EXPECT_NE(gui->getElement("seven"), nullptr);
}

TEST_F(GUITest, CheckBoxShowsAndEnablesItsDomains) {
    build("EleCount = 4\nRatio = 1\n"
          "[E0]\nType = CheckBox\nId = show\nDefault = 0\nHides = 1\nSwitches = -1\nRect = 0,0,0.5,0.1\n"
          "[E1]\nType = CheckBox\nId = enable\nDefault = 1\nHides = -1\nSwitches = 2\nRect = 0.5,0,1,0.1\n"
          "[E2]\nType = Text\nId = shown\nVisibilityDomain = 1\nRect = 0,0.2,1,0.3\n"
          "[E3]\nType = EditBox\nId = edit\nVisibilityDomain = 2\nRect = 0,0.4,1,0.5\n");
    EXPECT_FALSE(visible("shown"));
    EXPECT_TRUE(enabled("edit"));
    clickOn(device, box("show"));
    EXPECT_TRUE(box("show")->isChecked());
    EXPECT_TRUE(visible("shown"));
    clickOn(device, box("enable"));
    EXPECT_FALSE(box("enable")->isChecked());
    EXPECT_FALSE(enabled("edit"));
    EXPECT_TRUE(visible("edit"));  // switching leaves visibility alone
    clickOn(device, box("show"));
    EXPECT_FALSE(visible("shown"));

    // Defaults come back, the groups stay as they are.
    gui->setDefaults();
    EXPECT_FALSE(box("show")->isChecked());
    EXPECT_TRUE(box("enable")->isChecked());
    EXPECT_FALSE(enabled("edit"));

    gui->setVisible(false);
    EXPECT_FALSE(gui->isVisible());
    EXPECT_FALSE(visible("show"));
    gui->setVisible(true);
    EXPECT_TRUE(gui->isVisible());
}

TEST_F(GUITest, ExclusiveCheckBoxesBehaveLikeRadioButtons) {
    build("EleCount = 4\nRatio = 1\n"
          "[E0]\nType = CheckBox\nId = a\nDefault = 1\nHides = 1\nSwitches = -1\nExclusiveCounterParts = b\n"
          "Rect = 0,0,0.5,0.1\n"
          "[E1]\nType = CheckBox\nId = b\nDefault = 0\nHides = 2\nSwitches = -1\nExclusiveCounterParts = a\n"
          "Rect = 0.5,0,1,0.1\n"
          "[E2]\nType = Text\nId = ta\nVisibilityDomain = 1\nRect = 0,0.2,1,0.3\n"
          "[E3]\nType = Text\nId = tb\nVisibilityDomain = 2\nRect = 0,0.4,1,0.5\n");
    EXPECT_TRUE(box("a")->isChecked());
    EXPECT_FALSE(box("b")->isChecked());
    EXPECT_TRUE(visible("ta"));
    EXPECT_FALSE(visible("tb"));

    clickOn(device, box("a"));  // the checked box stays checked
    EXPECT_TRUE(box("a")->isChecked());
    EXPECT_FALSE(box("b")->isChecked());
    EXPECT_TRUE(visible("ta"));

    clickOn(device, box("b"));
    EXPECT_TRUE(box("b")->isChecked());
    EXPECT_FALSE(box("a")->isChecked());
    EXPECT_TRUE(visible("tb"));
    EXPECT_FALSE(visible("ta"));
}

TEST_F(GUITest, DefaultDomainCheckBoxControlsItself) {
    build("EleCount = 3\nRatio = 1\n"
          "[E0]\nType = CheckBox\nId = all\nDefault = 1\nRect = 0,0,1,0.1\n"
          "[E1]\nType = Text\nId = zero\nRect = 0,0.2,1,0.3\n"
          "[E2]\nType = Text\nId = one\nVisibilityDomain = 1\nRect = 0,0.4,1,0.5\n");
    EXPECT_TRUE(visible("zero"));
    EXPECT_TRUE(enabled("zero"));
    clickOn(device, box("all"));
    EXPECT_FALSE(box("all")->isChecked());
    EXPECT_FALSE(visible("all"));
    EXPECT_FALSE(enabled("all"));
    EXPECT_FALSE(visible("zero"));
    EXPECT_FALSE(enabled("zero"));
    EXPECT_TRUE(visible("one"));
}

TEST_F(GUITest, CounterpartsThatAreNoCheckBoxesAreIgnored) {
    build("EleCount = 3\nRatio = 1\n"
          "[E0]\nType = CheckBox\nId = a\nDefault = 1\nHides = -1\nSwitches = -1\n"
          "ExclusiveCounterParts = btn,c,missing\nRect = 0,0,0.5,0.1\n"
          "[E1]\nType = Button\nId = btn\nRect = 0,0.5,1,0.6\n"
          "[E2]\nType = CheckBox\nId = c\nDefault = 1\nHides = -1\nSwitches = -1\nExclusiveCounterParts = a\n"
          "Rect = 0.5,0,1,0.1\n");
    EXPECT_TRUE(box("a")->isChecked());
    EXPECT_FALSE(box("c")->isChecked());
    clickOn(device, box("c"));
    EXPECT_FALSE(box("a")->isChecked());
    clickOn(device, box("a"));
    EXPECT_TRUE(box("a")->isChecked());
    EXPECT_FALSE(box("c")->isChecked());
    EXPECT_TRUE(visible("btn"));
    EXPECT_TRUE(enabled("btn"));
}

TEST_F(GUITest, ABlankAfterACommaIsPartOfTheNextName) {
    build("EleCount = 3\nRatio = 1\n"
          "[E0]\nType = CheckBox\nId = a\nDefault = 1\nHides = -1\nSwitches = -1\nExclusiveCounterParts = b,\\ c\n"
          "[E1]\nType = CheckBox\nId = b\nDefault = 1\nHides = -1\nSwitches = -1\n"
          "[E2]\nType = CheckBox\nId = c\nDefault = 1\nHides = -1\nSwitches = -1\n");
    EXPECT_FALSE(box("b")->isChecked());
    EXPECT_TRUE(box("c")->isChecked());
}

TEST_F(GUITest, RepeatedIdsAndDestruction) {
    build("EleCount = 6\nRatio = 1\n"
          "[E0]\nType = Button\nId = x\nText = first\n"
          "[E1]\nType = Button\nId = x\nText = second\n"
          "[E2]\nType = CheckBox\nId = y\nDefault = 1\n"
          "[E3]\nType = CheckBox\nId = y\nDefault = 0\nHides = -1\nSwitches = -1\n"
          "[E4]\nType = SpecialRectangle\nId = r\nRect = 0,0,0.5,0.5\n"
          "[E5]\nType = SpecialRectangle\nId = r\nRect = 0.5,0.5,1,1\n");
    EXPECT_EQ(std::wstring(gui->getElement("x")->getText()), L"second");
    EXPECT_FALSE(box("y")->isChecked());
    const Rect w = window->getRelativePosition();
    EXPECT_EQ(gui->getSpecialRectangle("r"), Rect(w.getWidth() / 2, w.getHeight() / 2, w.getWidth(), w.getHeight()));
    EXPECT_EQ(window->getChildren().size(), windowOwnChildren + 4u);  // the replaced elements stay in the window
    gui.reset();  // and go with the layout: nothing leaks
    EXPECT_EQ(window->getChildren().size(), windowOwnChildren);
}

TEST_F(GUITest, RemovingTheWindowFirstIsSafe) {
    build(kLandscape);
    window->remove();
    gui.reset();
    EXPECT_EQ(env->getRootGUIElement()->getChildren().size(), 0u);
}
