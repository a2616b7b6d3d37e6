// The manual view drawn on OpenGL over a cockpit-coloured screen, probed pixel
// by pixel: the sunken pane, the heading's underline, a figure at its place, a
// link button in the standard and the pressed look, taller rows after "+", and
// the content moved by a drag. Needs an X display (Xvfb).
// Set QUARVEN_MANUAL_SAMPLE to a PNG path to keep a picture of the frame.
#include "gui/docs/CHyperTextElement.h"
#include "gui/docs/FigureElement.h"
#include "gui/draw/Contrast.h"
#include "gui/draw/FontTestSupport.h"
#include "support/EngineFixtures.h"
#include "support/InputEvents.h"
#include "support/PointerLock.h"
#include "support/TempDir.h"

#include <IGUIButton.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <optional>

using namespace irr;

namespace {

const video::SColor kCockpit(255, 30, 35, 45);
const video::SColor kPane(255, 250, 240, 200);     // the skin's 3D highlight: the pane's fill
const video::SColor kDarkShadow(255, 0, 90, 0);    // the pressed button's upper left edge
// Text and underline: a red that reads on the pane (a brighter one would be darkened to read).
const video::SColor kRed(255, 160, 0, 0);
const video::SColor kBlue(255, 0, 0, 255);         // the picture

// Geometry with the fixture font in a 320 x 240 frame: the view (10, 10)-(310, 230)
// with a 30 px button row, so the page is (13, 43)-(307, 227), 294 wide.
// Heading "A" at 1.3: 33 x 65, centred at x 144-176, underline at y 108.
// Figure 100 x 20 at hspace and vspace 0.1: 235 x 47 with 5 px above and below, the image
// (42, 113)-(277, 160) drawn inset to (65, 117)-(253, 155). Link "B" with margin 3
// (240 x 0.0125): button (143, 165)-(171, 221). Then five rows of "A".
const char kPage[] = "\\R\\H\\T\"A\"\\n\\n\\ \\F\"pic.png\"\\0.1\\0.1\\n\\ \\L\"next.hti\"\\\\T\"B\"\\n\\n\\ "
                     "\\T\"A\nA\nA\nA\nA\"\\n\\n";

class ManualDrawingTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Camera2DParameterCalculator::initStaticVars();
        fonts = new FontManagerHolder(device);
        font = fonts->manager->getFont(fontFixturePath("test.fnt").c_str());
        ASSERT_NE(font, nullptr);
        gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
        skin->setColor(gui::EGDC_3D_HIGH_LIGHT, kPane);
        skin->setColor(gui::EGDC_3D_DARK_SHADOW, kDarkShadow);
        video::IImage* picture = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(100, 20));
        picture->fill(kBlue);
        ASSERT_TRUE(driver->writeImageToFile(picture, folder.path("pic.png").c_str()));
        picture->drop();
        folder.write("index.hti", kPage);
        folder.write("next.hti", "\\T\"next\"\\n");
        view = new CHyperTextElement(device, core::rect<s32>(10, 10, 310, 230), "index.hti", 200, 30,
                                     folder.path().c_str(), device->getGUIEnvironment()->getRootGUIElement(),
                                     nullptr, -1);
        view->drop();  // the root keeps it
        view->setFlexibleFont(font);
        view->setStyleTextColor(kRed);
    }
    void TearDown() override {
        if (const char* sample = std::getenv("QUARVEN_MANUAL_SAMPLE")) saveFrame(sample);
        if (view) view->remove();
        delete fonts;
        GLDeviceTest::TearDown();
    }
    void frame() {
        renderFrame([this] { device->getGUIEnvironment()->drawAll(); }, kCockpit);
    }
    int redInRow(int y, int x0 = 144, int x1 = 177) const {
        return countPixels(x0, y, x1, y + 1, [](video::SColor c) { return colorNear(c, kRed, 40); });
    }
    // Moves the X pointer, which the view reads back at every frame to see
    // whether it is over the link.
    void post(EMOUSE_INPUT_EVENT kind, int x, int y, u32 buttons) {
        if (!pointer) pointer.emplace();
        ASSERT_TRUE(pointer->held()) << "no lock on the X pointer";
        device->getCursorControl()->setPosition(x, y);
        view->OnEvent(mouseEvent(kind, x, y, buttons));
    }

    std::optional<PointerLock> pointer;  // taken by the first move, held to the end of the test
    TempDir folder;
    FontManagerHolder* fonts = nullptr;
    FlexibleFont* font = nullptr;
    CHyperTextElement* view = nullptr;
};

TEST_F(ManualDrawingTest, PaneHeadingFigureAndLinkAtTheirPlaces) {
    post(EMIE_MOUSE_MOVED, 5, 5, 0);  // the cursor away from the link
    frame();
    EXPECT_TRUE(colorNear(pixel(5, 5), kCockpit)) << "the cockpit around the manual";
    EXPECT_TRUE(colorNear(pixel(20, 100), kPane)) << "the sunken pane";
    EXPECT_TRUE(colorNear(pixel(300, 60), kPane));
    EXPECT_GE(redInRow(108), 25) << "the heading's underline spans the heading";
    EXPECT_EQ(redInRow(108, 20, 130), 0) << "and only the heading";
    EXPECT_GT(redInRow(70), 10) << "the heading's glyph";
    EXPECT_TRUE(colorNear(pixel(160, 135), kBlue)) << "the figure";
    EXPECT_TRUE(colorNear(pixel(67, 135), kBlue));
    EXPECT_FALSE(colorNear(pixel(60, 135), kBlue)) << "drawn inset by hspace";
    EXPECT_FALSE(colorNear(pixel(160, 112), kBlue)) << "the margin above the figure";
    EXPECT_FALSE(colorNear(pixel(160, 158), kBlue)) << "the figure ends above the link";
    EXPECT_FALSE(colorNear(pixel(143, 165), kDarkShadow)) << "the link in the standard look";
    EXPECT_TRUE(colorNear(pixel(143, 165), kPane));
}

TEST_F(ManualDrawingTest, ALinkPressedLooksPressedAndItsReleaseOpensThePageNextFrame) {
    post(EMIE_LMOUSE_PRESSED_DOWN, 157, 190, EMBSM_LEFT);
    frame();
    EXPECT_TRUE(colorNear(pixel(143, 165), kDarkShadow)) << "the pressed look";
    frame();
    EXPECT_TRUE(colorNear(pixel(143, 165), kDarkShadow)) << "still held";
    post(EMIE_LMOUSE_LEFT_UP, 157, 190, 0);
    frame();
    EXPECT_EQ(view->getDocument().getCurrentFile(), "index.hti");
    frame();
    EXPECT_EQ(view->getDocument().getCurrentFile(), "next.hti");
    EXPECT_EQ(redInRow(108), 0) << "the index is gone";
}

TEST_F(ManualDrawingTest, ZoomMakesRowsTallerAndADragMovesTheContent) {
    frame();
    ASSERT_GE(redInRow(108), 25);
    SEvent click{};
    click.EventType = EET_GUI_EVENT;
    click.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
    click.GUIEvent.Caller = view->getZoomInButton();
    view->OnEvent(click);
    frame();
    EXPECT_EQ(redInRow(108), 0);
    EXPECT_GE(redInRow(115, 140, 181), 25) << "the heading is 72 high at one zoom step";
    click.GUIEvent.Caller = view->getZoomResetButton();
    view->OnEvent(click);
    frame();
    ASSERT_GE(redInRow(108), 25);
    // Dragging 50 px up moves the content 50 px up, and presses no link.
    post(EMIE_LMOUSE_PRESSED_DOWN, 100, 200, EMBSM_LEFT);
    frame();
    post(EMIE_MOUSE_MOVED, 100, 150, EMBSM_LEFT);
    frame();
    post(EMIE_LMOUSE_LEFT_UP, 100, 150, 0);
    frame();
    EXPECT_EQ(redInRow(108), 0);
    EXPECT_GE(redInRow(57) + redInRow(58) + redInRow(59), 25) << "the underline 50 px higher";
    EXPECT_EQ(view->getDocument().getCurrentFile(), "index.hti");
}

TEST_F(ManualDrawingTest, AHeadingCutByThePaneIsUnderlinedAlongThePanesBottom) {
    // "A A" at 1.3 centred at x 160, with the gap between the letters' quads at x 158 to 163;
    // the pane ends at y 90, the page at y 87, above the heading's bottom (108).
    view->setVisible(false);
    const std::string page = "\\H\\T\"A A\"\\n\\n";
    auto* cut = new CHyperTextElement(device, core::rect<s32>(10, 10, 310, 90), page.c_str(),
                                      static_cast<int>(page.size()), 200, 30, "./",
                                      device->getGUIEnvironment()->getRootGUIElement(), nullptr, -1);
    cut->drop();
    cut->setFlexibleFont(font);
    cut->setStyleTextColor(kRed);
    frame();
    cut->remove();
    EXPECT_TRUE(colorNear(pixel(160, 87), kRed, 40)) << "the underline on the page's bottom edge";
    EXPECT_FALSE(colorNear(pixel(160, 80), kRed, 40)) << "between the letters";
    EXPECT_FALSE(colorNear(pixel(160, 89), kRed, 40)) << "nothing below the page";
    EXPECT_GT(redInRow(80, 130, 150), 5) << "the letters";
}

// A page's own colours on the pane the skin gives it: the heading blue of the
// information texts on a dark skin's pane, and on a light one; white on dark
// already reads and keeps its colour exactly.
TEST_F(ManualDrawingTest, PageColoursReadOnThePaneTheyAreDrawnOn) {
    struct Case {
        const char* what;
        video::SColor pane;
        const char* colour;  // red, green, blue of the style element
        video::SColor given;
        bool kept;
    };
    const Case cases[] = {
        {"heading blue on the dark pane", video::SColor(255, 84, 92, 120), "0\\135\\255", video::SColor(255, 0, 135, 255), false},
        {"heading blue on a light pane", video::SColor(255, 250, 240, 200), "0\\135\\255", video::SColor(255, 0, 135, 255), false},
        {"white on the dark pane", video::SColor(255, 84, 92, 120), "255\\255\\255", video::SColor(255, 255, 255, 255), true},
    };
    view->setVisible(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->getGUIEnvironment()->getSkin()->setColor(gui::EGDC_3D_HIGH_LIGHT, c.pane);
        const std::string page = std::string("\\S1\\") + c.colour + "\\0\\\\T\"AB\"\\n\\n";
        auto* info = new CHyperTextElement(device, core::rect<s32>(10, 10, 310, 230), page.c_str(),
                                           static_cast<int>(page.size()), 0, 0, "./",
                                           device->getGUIEnvironment()->getRootGUIElement(), nullptr, -1);
        info->drop();
        info->setFlexibleFont(font);
        frame();
        info->remove();
        // The text's core: its twelfth most contrasting pixel (the edges blend into the pane).
        std::vector<double> ratios;
        int exact = 0;
        for (int y = 13; y < 100; ++y)
            for (int x = 13; x < 307; ++x) {
                ratios.push_back(contrastRatio(pixel(x, y), c.pane));
                exact += pixel(x, y) == c.given ? 1 : 0;
            }
        std::sort(ratios.rbegin(), ratios.rend());
        EXPECT_GE(ratios[11], 4.5) << "the text reads on its pane";
        if (c.kept) EXPECT_GT(exact, 10) << "a colour that reads stays as the page gives it";
        else EXPECT_EQ(exact, 0) << "the prescribed colour did not read there";
    }
}

// Figure layout needs real texture sizes, which the null driver does not keep.
TEST_F(ManualDrawingTest, FigureRectanglesKeepTheAspectWithTheirMargins) {
    video::IImage* picture = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(200, 100));
    picture->fill(kBlue);
    ASSERT_TRUE(driver->writeImageToFile(picture, folder.path("wide.png").c_str()));
    picture->drop();
    Document& doc = view->getDocument();  // its folder is the test's
    const Style style(font);
    FigureElement sides(&doc, "wide.png", 0.1f, 0.0f);
    ASSERT_NE(sides.getTexture(), nullptr);
    EXPECT_EQ(sides.calcRelativeViewPort(&style, 500), core::rect<s32>(0, 0, 500, 200));
    EXPECT_EQ(sides.getImageRect(), core::rect<s32>(50, 0, 450, 200));
    FigureElement above(&doc, "wide.png", 0.0f, 0.25f);  // 100 high on 200: 50 above and below
    EXPECT_EQ(above.calcRelativeViewPort(&style, 200), core::rect<s32>(0, 0, 200, 200));
    EXPECT_EQ(above.getImageRect(), core::rect<s32>(0, 50, 200, 150));
    // Drawn inset once more by the same fractions: (90, 0)-(410, 200) at the origin.
    renderFrame([&] { sides.render(core::rect<s32>(-80, 0, 420, 200), core::rect<s32>(0, 0, 320, 240), 0,
                                   core::position2di(-1, -1)); },
                kCockpit);
    EXPECT_FALSE(colorNear(pixel(8, 100), kBlue));
    EXPECT_TRUE(colorNear(pixel(11, 100), kBlue));
    EXPECT_TRUE(colorNear(pixel(200, 198), kBlue));
    EXPECT_FALSE(colorNear(pixel(200, 202), kBlue));
}

}  // namespace
