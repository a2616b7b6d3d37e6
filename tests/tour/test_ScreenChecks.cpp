// The screen tour's checks on small fixtures: each kind of fault it must find,
// and the near misses it must let pass.
#include "ScreenChecks.h"

#include <gtest/gtest.h>

#include <cctype>

using screen::Finding;
using screen::Picture;
using screen::Rect;
using screen::Rgb;
using screen::Widget;

namespace {

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

Widget box(const std::string& name, Rect r) {
    Widget w;
    w.name = name;
    w.rect = w.drawn = r;
    return w;
}

Widget screenOf(std::vector<Widget> children) {
    Widget root = box("screen", Rect(0, 0, 200, 100));
    root.children = std::move(children);
    return root;
}

std::string names(const std::vector<Finding>& found) {
    std::string all;
    for (const Finding& f : found) all += "[" + f.check + ": " + f.element + ": " + f.detail + "]";
    return all;
}

// A label: a block of text colour on its background, as a glyph's solid core is.
Picture label(Rgb text, Rgb background) {
    Picture p(200, 100, background);
    p.fill(Rect(20, 20, 60, 28), text);
    p.fill(Rect(20, 32, 40, 36), text);
    return p;
}

// A case's description as its test name.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

}  // namespace

TEST(ContrastRatio, FollowsTheRelativeLuminanceOfSRGB) {
    EXPECT_NEAR(screen::contrastRatio(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(screen::contrastRatio(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(screen::contrastRatio(kWhite, kWhite), 1.0, 1e-9);
    // The two greys either side of 4.5 : 1 on white.
    EXPECT_GT(screen::contrastRatio(Rgb{0x76, 0x76, 0x76}, kWhite), 4.5);
    EXPECT_LT(screen::contrastRatio(Rgb{0x77, 0x77, 0x77}, kWhite), 4.5);
    EXPECT_NEAR(screen::relativeLuminance(Rgb{0, 255, 0}), 0.7152, 1e-4);
}

struct TextCase {
    const char* what;
    const wchar_t* text;
    int needW, needH, boxW, boxH;
    bool ellipsizes;
    bool found;
};

class TextFitCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFitCases, FindsATextLargerThanItsBox) {
    const TextCase& c = GetParam();
    Widget text = box("text", Rect(10, 10, 10 + c.boxW, 10 + c.boxH));
    text.text = c.text;
    text.textWidth = c.needW;
    text.textHeight = c.needH;
    text.textBox = text.rect;
    text.ellipsizes = c.ellipsizes;
    const std::vector<Finding> found = screen::checkTextFits(screenOf({text}));
    EXPECT_EQ(!found.empty(), c.found) << names(found);
    if (!found.empty()) {
        EXPECT_EQ(found[0].element, "text");
    }
}

const TextCase kTextCases[] = {
    {"fits", L"Help", 40, 14, 60, 20, false, false},
    {"exactly", L"Help", 60, 20, 60, 20, false, false},
    {"one pixel of rounding", L"Help", 61, 21, 60, 20, false, false},
    {"clipped at the sides", L"Tablet/Phone Sensors Int.", 180, 14, 120, 20, false, true},
    {"clipped top and bottom", L"Source of the selected data type:", 150, 24, 200, 16, false, true},
    {"shortened by itself", L"Innsbruck Kranebitten", 180, 14, 120, 20, true, false},
    {"blank", L"   ", 180, 14, 120, 20, false, false},
};
INSTANTIATE_TEST_SUITE_P(Texts, TextFitCases, ::testing::ValuesIn(kTextCases),
                         caseName<TextCase>);

struct OverlapCase {
    const char* what;
    Rect a, b;
    bool bIsOverlay;
    bool found;
    bool aKeepsClear = false;
};

class OverlapCases : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapCases, FindsSiblingsThatCoverEachOther) {
    const OverlapCase& c = GetParam();
    Widget a = box("a", c.a), b = box("b", c.b);
    b.overlay = c.bIsOverlay;
    a.keepClear = c.aKeepsClear;
    // Their parent shows only its upper half; below it they are scrolled away.
    Widget list = box("list", Rect(0, 0, 200, 100));
    list.drawn = Rect(0, 0, 200, 50);
    list.children = {a, b};
    const std::vector<Finding> found = screen::checkOverlaps(screenOf({list}));
    EXPECT_EQ(!found.empty(), c.found) << names(found);
    if (!found.empty()) {
        EXPECT_EQ(found[0].element, "a and b");
    }
}

const OverlapCase kOverlapCases[] = {
    {"apart", Rect(0, 0, 50, 20), Rect(60, 0, 100, 20), false, false},
    {"touching", Rect(0, 0, 50, 20), Rect(50, 0, 100, 20), false, false},
    {"one pixel deep", Rect(0, 0, 50, 20), Rect(49, 0, 100, 20), false, true},
    {"one inside the other", Rect(0, 0, 100, 40), Rect(20, 10, 40, 20), false, true},
    {"under an overlay", Rect(0, 0, 100, 40), Rect(20, 10, 40, 20), true, false},
    {"an instrument under an overlay", Rect(0, 0, 100, 40), Rect(20, 10, 40, 20), true, true, true},
    {"an instrument beside an overlay", Rect(0, 0, 50, 20), Rect(50, 0, 100, 20), true, false, true},
    {"only where scrolled away", Rect(0, 60, 100, 80), Rect(20, 70, 40, 90), false, false},
};
INSTANTIATE_TEST_SUITE_P(Siblings, OverlapCases, ::testing::ValuesIn(kOverlapCases),
                         caseName<OverlapCase>);

TEST(InsideParents, FindsAChildReachingOutOfItsParentsArea) {
    Widget dialog = box("dialog", Rect(20, 20, 120, 80));
    Widget inside = box("inside", Rect(30, 30, 60, 50));
    Widget out = box("icon", Rect(30, 70, 60, 95));  // drawn unclipped below the dialog
    dialog.children = {inside, out};
    const std::vector<Finding> found = screen::checkInsideParents(screenOf({dialog}));
    ASSERT_EQ(found.size(), 1u) << names(found);
    EXPECT_EQ(found[0].check, "inside parent");
    EXPECT_EQ(found[0].element, "icon");

    // A round face: the centre holds a caption, the corner does not.
    Widget face = box("face", Rect(0, 0, 100, 100));
    face.round = true;
    Widget caption = box("caption", Rect(30, 55, 70, 70));
    Widget wide = box("wide caption", Rect(5, 55, 95, 75));
    face.children = {caption, wide};
    const std::vector<Finding> round = screen::checkInsideParents(screenOf({face}));
    ASSERT_EQ(round.size(), 1u) << names(round);
    EXPECT_EQ(round[0].element, "wide caption");
}

struct ContrastCase {
    const char* what;
    Rgb text, background;
    bool found;
};

class ContrastCases : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(ContrastCases, MeasuresTextAgainstTheBackgroundUnderIt) {
    const ContrastCase& c = GetParam();
    Widget text = box("label", Rect(10, 10, 80, 40));
    text.text = L"Connection established.";
    text.textBox = text.rect;
    const std::vector<Finding> found = screen::checkContrast(screenOf({text}), label(c.text, c.background), 4.5);
    EXPECT_EQ(!found.empty(), c.found) << names(found);
    // A disabled control's dimmed text is meant to read faintly.
    text.inactive = true;
    EXPECT_TRUE(screen::checkContrast(screenOf({text}), label(c.text, c.background), 4.5).empty());
}

const ContrastCase kContrastCases[] = {
    {"white on black", kWhite, kBlack, false},
    {"black on a grey box", kBlack, Rgb{200, 200, 200}, false},
    {"dark green on green", Rgb{0, 64, 0}, Rgb{0, 128, 0}, true},
    {"just enough grey on white", Rgb{0x76, 0x76, 0x76}, kWhite, false},
    {"just too little grey on white", Rgb{0x77, 0x77, 0x77}, kWhite, true},
    {"no text drawn", kBlack, kBlack, true},
};
INSTANTIATE_TEST_SUITE_P(Colours, ContrastCases, ::testing::ValuesIn(kContrastCases),
                         caseName<ContrastCase>);

TEST(Contrast, TakesTheTextOverSoftEdgesAndAFaintFrame) {
    // White text with grey soft edges on a dark blue, a slightly lighter frame around it.
    Picture p(200, 100, Rgb{20, 30, 60});
    p.fill(Rect(10, 10, 90, 12), Rgb{40, 50, 80});
    for (int x = 20; x < 70; x += 6) {
        p.fill(Rect(x, 20, x + 3, 32), kWhite);
        p.fill(Rect(x + 3, 20, x + 4, 32), Rgb{128, 128, 140});
    }
    EXPECT_GT(screen::measuredContrast(p, Rect(10, 10, 90, 40)), 12.0);
}

TEST(DrawnOutsideParents, FindsPixelsThatTheHiddenWidgetLeavesAlone) {
    Widget list = box("scroll area", Rect(0, 0, 100, 50));
    Widget row = box("icon", Rect(10, 40, 60, 80));  // its lower part scrolled out of the area
    list.children = {row};
    const Widget root = screenOf({list});
    ASSERT_EQ(screen::widgetsReachingOut(root).size(), 1u);

    const Picture hidden(200, 100, kBlack);
    Picture clipped = hidden, unclipped = hidden;
    clipped.fill(Rect(10, 40, 60, 50), kWhite);
    unclipped.fill(Rect(10, 40, 60, 80), kWhite);
    EXPECT_TRUE(screen::checkDrawnOutsideParents(root, clipped, hidden).empty());
    const std::vector<Finding> found = screen::checkDrawnOutsideParents(root, unclipped, hidden);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].check, "drawn outside clip");
    EXPECT_EQ(found[0].element, "icon");
}

TEST(PanelsBehindDialog, FindsAPanelLeftBlank) {
    const Rect dialog(50, 20, 150, 80);
    const std::vector<screen::Panel> panels{{"altimeter", Rect(0, 0, 100, 100)}, {"map", Rect(100, 0, 200, 100)}};
    Picture blank(200, 100, Rgb{64, 64, 64});
    blank.fill(dialog, kWhite);
    EXPECT_EQ(screen::checkPanelsBehindDialog(blank, dialog, panels).size(), 2u);

    Picture drawn = blank;
    drawn.fill(Rect(10, 10, 30, 30), kWhite);    // a dial beside the dialog
    drawn.fill(Rect(160, 40, 190, 60), kBlack);  // the map's own ship
    EXPECT_TRUE(screen::checkPanelsBehindDialog(drawn, dialog, panels).empty());
    // Only the map drawn: the altimeter is named.
    Picture half = blank;
    half.fill(Rect(160, 40, 190, 60), kBlack);
    const std::vector<Finding> found = screen::checkPanelsBehindDialog(half, dialog, panels);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].element, "altimeter");
    // A dialog over all but a margin of the panels (the engine sensor
    // configurator) leaves too little of them to judge.
    const Rect nearlyAll(4, 3, 196, 97);
    Picture margins(200, 100, Rgb{64, 64, 64});
    margins.fill(nearlyAll, kWhite);
    EXPECT_TRUE(screen::checkPanelsBehindDialog(margins, nearlyAll, panels).empty());
}

TEST(Contrast, MeasuresOnlyWhatItCanTellTextBy) {
    Widget dash = box("button \"-\"", Rect(10, 10, 80, 40));
    dash.text = L"-";
    dash.textBox = dash.rect;
    // A short dash: eight core pixels, in a measured box of 10 x 28.
    Picture picture(200, 100, Rgb{90, 90, 90});
    picture.fill(Rect(40, 24, 48, 25), kWhite);
    dash.textWidth = 10;
    dash.textHeight = 28;
    EXPECT_TRUE(screen::checkContrast(screenOf({dash}), picture, 4.5).empty());
    // Without its measure it is held to a dozen core pixels, which the dash has not.
    dash.textWidth = dash.textHeight = 0;
    EXPECT_EQ(screen::checkContrast(screenOf({dash}), picture, 4.5).size(), 1u);

    // A row scrolled half out of its list shows only background in view: not measured.
    Widget row = box("row", Rect(10, 60, 80, 100));
    row.text = L"Mirdan Zedozudi Veltrin";
    row.textBox = row.rect;
    row.drawn = Rect(10, 60, 80, 70);
    EXPECT_TRUE(screen::checkContrast(screenOf({row}), picture, 4.5).empty());
}

TEST(Contrast, ATextUnderAWindowDrawnAfterItIsNotOnTheScreen) {
    // The map's buttons behind a form: grey on the form's grey, nothing of them shows.
    const Picture picture(200, 100, Rgb{40, 60, 78});
    Widget button = box("button \"+\"", Rect(150, 10, 190, 50));
    button.text = L"+";
    button.textBox = button.rect;
    Widget panel = box("panel", Rect(100, 0, 200, 100));
    panel.children.push_back(button);
    struct Case {
        const char* what;
        Rect window;
        bool opaque, before;  // the window paints its area; it comes before the panel
        bool found;
        bool onModalScreen = false;  // the window is the child of a modal screen that paints nothing
    } cases[] = {
        {"under a dialog on its modal screen", Rect(0, 0, 200, 100), true, false, false, true},
        {"under an opaque window drawn after it", Rect(0, 0, 200, 100), true, false, false},
        {"under one that ends a pixel short of the screen's edge", Rect(0, 0, 199, 99), true, false, false},
        // Its glyphs lie under the window: the part in sight shows only background.
        {"half under it", Rect(0, 0, 170, 100), true, false, false},
        {"under a window that paints nothing of its own", Rect(0, 0, 200, 100), false, false, true},
        {"over a window drawn before it", Rect(0, 0, 200, 100), true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Widget window = box("window", c.window);
        window.opaque = c.opaque;
        window.overlay = true;
        if (c.onModalScreen) {
            Widget modal = box("modal screen", Rect(0, 0, 200, 100));
            modal.overlay = true;
            modal.children.push_back(window);
            window = modal;
        }
        const Widget root = c.before ? screenOf({window, panel}) : screenOf({panel, window});
        EXPECT_EQ(screen::checkContrast(root, picture, 4.5).size(), c.found ? 1u : 0u);
    }
}

TEST(Contrast, ATextHalfUnderAWindowIsReadWhereItShows) {
    // A field's value whose left part a grey list window covers: the window's
    // grey outnumbers the field's ground, yet the part in sight reads white on blue.
    Picture picture(200, 100, Rgb{0, 0, 128});
    picture.fill(Rect(0, 0, 165, 100), Rgb{128, 128, 128});
    picture.fill(Rect(178, 20, 188, 40), kWhite);
    Widget value = box("field text \"n/A\"", Rect(150, 10, 190, 50));
    value.text = L"n/A";
    value.textBox = value.rect;
    Widget panel = box("panel", Rect(100, 0, 200, 100));
    panel.children.push_back(value);
    Widget window = box("list", Rect(0, 0, 165, 100));
    window.opaque = window.overlay = true;
    EXPECT_TRUE(screen::checkContrast(screenOf({panel, window}), picture, 4.5).empty());
    // The same value dim where it shows is named.
    picture.fill(Rect(178, 20, 188, 40), Rgb{0, 0, 200});
    EXPECT_EQ(screen::checkContrast(screenOf({panel, window}), picture, 4.5).size(), 1u);
    // Under a window that leaves only a strip of it narrower than half its line
    // (a glyph's edge, blended into the ground), there is nothing to read and nothing to judge.
    Widget wide = box("list", Rect(0, 0, 172, 100));
    wide.opaque = wide.overlay = true;
    picture.fill(Rect(172, 20, 190, 40), Rgb{100, 100, 180});
    EXPECT_TRUE(screen::checkContrast(screenOf({panel, wide}), picture, 4.5).empty());
}

TEST(CoveredControls, ALayerOverAControlOfTheTopWindowIsNamed) {
    // A dialog with its Ok button over the page, the map's zoom button under
    // the dialog's window, and a message box or the keyboard placed in turn.
    struct Case {
        const char* what;
        Rect layer;
        bool found;
        const char* hidden = "button \"Ok\"";
    } cases[] = {
        {"over the dialog's Ok", Rect(60, 60, 140, 90), true},
        {"over the dialog beside its buttons", Rect(60, 20, 140, 40), false},
        {"over the page's button below the dialog", Rect(160, 0, 200, 20), false},
        {"the keyboard's band over the dialog's lower half", Rect(50, 50, 200, 100), true},
        {"over the attitude indicator", Rect(0, 60, 40, 90), true, "panel Attitude Indicator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Widget zoom = box("button \"+\"", Rect(170, 5, 195, 15));
        zoom.control = true;
        Widget ok = box("button \"Ok\"", Rect(80, 70, 120, 85));
        ok.control = true;
        Widget dialog = box("window", Rect(50, 10, 150, 90));
        dialog.overlay = true;
        dialog.children.push_back(ok);
        Widget gui = box("GUI", Rect(0, 0, 200, 100));
        gui.overlay = true;
        gui.children = {zoom, dialog};
        Widget attitude = box("panel Attitude Indicator", Rect(0, 50, 45, 100));
        attitude.keepClear = true;
        Widget page = box("page", Rect(0, 0, 200, 100));
        page.children = {attitude};
        Widget layer = box("message box", c.layer);
        layer.overlay = layer.staysOffControls = true;
        const std::vector<Finding> found = screen::checkCoveredControls(screenOf({page, gui, layer}));
        ASSERT_EQ(found.size(), c.found ? 1u : 0u) << names(found);
        if (c.found) {
            EXPECT_EQ(found[0].check, "covers control");
            EXPECT_NE(found[0].detail.find(c.hidden), std::string::npos) << found[0].detail;
        }
    }
}
