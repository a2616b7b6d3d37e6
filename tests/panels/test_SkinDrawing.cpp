// What the skin's drawing primitives hand to the 2D drawer: the rectangles,
// borders, tints and textures of panes, buttons, windows and the check mark,
// read back from the drawer's mesh buffers (null device, 1280 x 800 screen).
#include "SkinTestSupport.h"

#include "gui/draw/FontTestSupport.h"

using namespace irr;
using video::SColor;

namespace {

const SColor kWhite(0xffffffff);

// The nine-patch of a pane drawn with its border inside r.
void expectNinePatch(const DrawnMesh& m, const core::rect<s32>& r, s32 border, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_FALSE(m.empty());
    const std::set<float> xs = {float(r.UpperLeftCorner.X), float(r.UpperLeftCorner.X + border),
                                float(r.LowerRightCorner.X - border), float(r.LowerRightCorner.X)};
    const std::set<float> ys = {float(r.UpperLeftCorner.Y), float(r.UpperLeftCorner.Y + border),
                                float(r.LowerRightCorner.Y - border), float(r.LowerRightCorner.Y)};
    EXPECT_EQ(m.xs, xs);
    EXPECT_EQ(m.ys, ys);
}

}  // namespace

class SkinDrawingTest : public SkinNullTest {
protected:
    void SetUp() override {
        SkinNullTest::SetUp();
        makeSkin(1280, 800);
    }
    gui::IGUIButton* button(const char* style, const core::rect<s32>& r = core::rect<s32>(100, 100, 200, 140)) {
        gui::IGUIButton* b = holder->env->addButton(r, nullptr, -1, L"");
        if (style) b->setID(skin->getButtonStyle(style));
        return b;
    }
    const Drawer2D::MeshBuffer& quads() { return Drawer2DTestPeer::quadBuffer(*drawer); }
    video::E_TEXTURE_CLAMP wrapU() {
        return static_cast<video::E_TEXTURE_CLAMP>(Drawer2DTestPeer::material(*drawer).TextureLayer[0].TextureWrapU);
    }
};

TEST_F(SkinDrawingTest, ButtonBorderTakesTheSmallerOfScreenAndButtonShare) {
    // 1280 x 800, bNormal (0.164, 0.164): screen share 131, button share of
    // 40 pixels 7: a border of 7 inside the rectangle.
    const core::rect<s32> r(100, 100, 200, 140);
    skin->draw3DButtonPaneStandard(nullptr, r, nullptr);
    const DrawnMesh m = lastPolygon(*drawer);
    expectNinePatch(m, r, 7, "resting");
    EXPECT_EQ(m.texture, media("media/button_normal_bright.png"));
    EXPECT_EQ(m.colors, std::set<u32>{0xff606060});

    skin->draw3DButtonPanePressed(nullptr, r, nullptr);
    const DrawnMesh p = lastPolygon(*drawer);
    expectNinePatch(p, r, 7, "pressed");
    EXPECT_EQ(p.texture, media("media/button_normal_pressed_bright.png"));
    EXPECT_EQ(p.colors, std::set<u32>{0xff606060});

    // A large button: the screen share (0.164 of 800 = 131) limits the border.
    const core::rect<s32> big(0, 0, 1200, 1000);
    skin->draw3DButtonPaneStandard(nullptr, big, nullptr);
    expectNinePatch(lastPolygon(*drawer), big, 131, "large");
}

TEST_F(SkinDrawingTest, ButtonTextureBorderRoundsHalvesAwayFromZero) {
    ButtonTexture* t = skin->getButtonTexture("guiRectangle");  // 0.4, 0.015: screen share 12
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getBorder(core::rect<s32>(0, 0, 100, 25)), 10);  // 10.0
    EXPECT_EQ(t->getBorder(core::rect<s32>(0, 0, 100, 26)), 10);  // 10.4
    EXPECT_EQ(t->getBorder(core::rect<s32>(0, 0, 100, 27)), 11);  // 10.8
    EXPECT_EQ(t->getBorder(core::rect<s32>(0, 0, 100, 500)), 12);
    EXPECT_EQ(t->getBorder(core::rect<s32>(0, 0, 0, 0)), 0);

    // With the border outside, the nine-patch grows around the rectangle.
    const core::rect<s32> r(100, 100, 200, 125);
    const SColor tint(0xff123456);
    t->drawButton(r, nullptr, &tint, true);
    const DrawnMesh m = lastPolygon(*drawer);
    EXPECT_EQ(m.xs, (std::set<float>{90, 100, 200, 210}));
    EXPECT_EQ(m.colors, std::set<u32>{tint.color});
    t->drawButton(r, nullptr, nullptr, false);
    EXPECT_EQ(lastPolygon(*drawer).colors, std::set<u32>{0xffffffff});
}

TEST_F(SkinDrawingTest, TheElementIdChoosesTheLookOfTheCurrentMode) {
    struct Case {
        s32 id;
        Skin::Mode mode;
        u32 tint;
    };
    const s32 confirmation = skin->getButtonStyle("confirmation");
    const Case cases[] = {
        {confirmation, Skin::Dark, 0xff2c72cc}, {confirmation, Skin::Light, 0xff7ab4ff},
        {-1, Skin::Dark, 0xff606060},           {-1, Skin::Light, 0xffffffff},  // no id: the standard style
        {57, Skin::Dark, 0xff606060},           {1000, Skin::Light, 0xffffffff},
        {9, Skin::Dark, 0xffe3e336},  // the first yellow, reached only by index
    };
    for (const Case& c : cases) {
        skin->setMode(c.mode);
        gui::IGUIButton* b = button(nullptr);
        b->setID(c.id);
        skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr);
        EXPECT_EQ(lastPolygon(*drawer).colors, std::set<u32>{c.tint}) << "id " << c.id << " mode " << c.mode;
        b->remove();
    }
}

TEST_F(SkinDrawingTest, DisabledButtonsAreDrawnAtHalfBrightness) {
    gui::IGUIButton* b = button("confirmation");
    b->setEnabled(false);
    skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr);
    EXPECT_EQ(lastPolygon(*drawer).colors, std::set<u32>{0xff163966});

    // Half of each channel, truncated; the alpha stays.
    b->setID(skin->getButtonStyle("binTransparent"));  // 0x80808080
    skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr);
    EXPECT_EQ(lastPolygon(*drawer).colors, std::set<u32>{0x80404040});

    // A style without colours: grey when disabled, white when enabled.
    const u32 plain = skin->addButtonStyle("plain", ButtonStyle());
    b->setID(static_cast<s32>(plain));
    skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr);
    EXPECT_EQ(lastPolygon(*drawer).colors, std::set<u32>{0xff808080});
    b->setEnabled(true);
    skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr);
    EXPECT_EQ(lastPolygon(*drawer).colors, std::set<u32>{0xffffffff});
    skin->draw3DButtonPanePressed(b, b->getAbsolutePosition(), nullptr);
    EXPECT_EQ(lastPolygon(*drawer).colors, std::set<u32>{0xffffffff});

    // The pressed pane does not look at the enabled state.
    b->setID(skin->getButtonStyle("confirmation"));
    b->setEnabled(false);
    skin->draw3DButtonPanePressed(b, b->getAbsolutePosition(), nullptr);
    EXPECT_EQ(lastPolygon(*drawer).colors, std::set<u32>{0xff2c72cc});
}

TEST_F(SkinDrawingTest, ASubElementIsDisabledWithItsParent) {
    gui::IGUIElement* box = holder->env->addTab(core::rect<s32>(0, 0, 400, 400));
    gui::IGUIButton* b = holder->env->addButton(core::rect<s32>(10, 10, 110, 50), box, -1, L"");
    b->setID(skin->getButtonStyle("stdNormal"));
    b->setSubElement(true);
    box->setEnabled(false);
    skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr);
    EXPECT_EQ(lastPolygon(*drawer).colors, std::set<u32>{0xff303030});
}

TEST_F(SkinDrawingTest, GradientButtonsStretchTheButtonImageWithTheirColours) {
    gui::IGUIButton* b = button("blueRow");
    skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr);
    const Drawer2D::MeshBuffer& mb = quads();
    ASSERT_EQ(mb.Vertices.size(), 4u);
    EXPECT_EQ(mb.Material.getTexture(0), media("media/button.png"));
    const u32 order[4] = {0xffffffff, 0xff6464ff, 0xff6464ff, 0xffffffff};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mb.Vertices[i].Color.color, order[i]) << "corner " << i;
    const DrawnMesh m = lastQuad(*drawer);
    EXPECT_EQ(m.xs, (std::set<float>{100, 200}));
    EXPECT_EQ(m.ys, (std::set<float>{100, 140}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(drawer->getColor(i), kWhite) << "the drawer's colours are white again";

    skin->draw3DButtonPanePressed(b, b->getAbsolutePosition(), nullptr);
    EXPECT_EQ(quads().Material.getTexture(0), media("media/button_pressed.png"));
    EXPECT_EQ(quads().Vertices[1].Color.color, 0xff6464ffu);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(drawer->getColor(i), kWhite);
}

TEST_F(SkinDrawingTest, UnknownStyleKindsDrawNoPane) {
    ButtonStyle odd;
    odd.style = static_cast<ButtonStyle::Style>(7);
    gui::IGUIButton* b = button(nullptr);
    b->setID(static_cast<s32>(skin->addButtonStyle("odd", odd)));
    forgetDrawn(*drawer);
    skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr);
    skin->draw3DButtonPanePressed(b, b->getAbsolutePosition(), nullptr);
    EXPECT_TRUE(lastPolygon(*drawer).empty());
    EXPECT_TRUE(lastQuad(*drawer).empty());
}

TEST_F(SkinDrawingTest, IconsFitTheirShapeInsideTheButtonAndMoveWhenPressed) {
    SizedTexture icon(64, 32);
    icon.grab();  // never released by the skin
    gui::IGUIButton* b = button(nullptr, core::rect<s32>(0, 0, 100, 50));
    b->setID(static_cast<s32>(skin->addButtonStyle("wide", ButtonStyle(ButtonStyle::Textured, nullptr, &icon, nullptr))));

    skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr);
    // Inside (4, 4, 96, 46): 42 high, so 84 wide around x = 50.
    DrawnMesh m = lastQuad(*drawer);
    EXPECT_EQ(m.texture, &icon);
    EXPECT_EQ(m.xs, (std::set<float>{8, 92}));
    EXPECT_EQ(m.ys, (std::set<float>{4, 46}));
    EXPECT_EQ(wrapU(), video::ETC_REPEAT);

    skin->draw3DButtonPanePressed(b, b->getAbsolutePosition(), nullptr);
    // Inside (5, 5, 97, 47): one pixel right and down.
    m = lastQuad(*drawer);
    EXPECT_EQ(m.xs, (std::set<float>{9, 93}));
    EXPECT_EQ(m.ys, (std::set<float>{5, 47}));
    EXPECT_EQ(wrapU(), video::ETC_REPEAT);

    // A texture without pixels has no shape: no icon.
    SizedTexture empty(0, 0);
    empty.grab();
    b->setID(static_cast<s32>(skin->addButtonStyle("empty", ButtonStyle(ButtonStyle::Textured, nullptr, &empty, nullptr))));
    forgetDrawn(*drawer);
    skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), nullptr);
    EXPECT_TRUE(lastQuad(*drawer).empty());
    EXPECT_FALSE(lastPolygon(*drawer).empty());
}

TEST_F(SkinDrawingTest, ClippedPanesKeepTheirGeometry) {
    // The clip cuts what is shown, never where the pane lies.
    const core::rect<s32> r(100, 100, 200, 140);
    const core::rect<s32> clip(0, 0, 50, 50);
    skin->draw3DButtonPaneStandard(nullptr, r, &clip);
    expectNinePatch(lastPolygon(*drawer), r, 7, "clipped");
}

TEST_F(SkinDrawingTest, SunkenPanesAreFlatExceptForListBoxes) {
    gui::IGUIListBox* list = holder->env->addListBox(core::rect<s32>(0, 0, 100, 100));
    gui::IGUIEditBox* edit = holder->env->addEditBox(L"", core::rect<s32>(0, 0, 100, 30));
    struct Case {
        gui::IGUIElement* element;
        bool flat;
        const char* image;
    };
    const Case cases[] = {
        {list, true, "media/sunkenPaneBg.png"},    {list, false, "media/sunkenPaneBg.png"},
        {edit, true, "media/sunkenPaneFlat.png"},  {edit, false, "media/sunkenPaneBg.png"},
        {nullptr, true, "media/sunkenPaneFlat.png"}, {nullptr, false, "media/sunkenPaneBg.png"},
    };
    const core::rect<s32> r(10, 10, 210, 60);  // 0.33 x 50 = 17 and 0.01 x 800 = 8: border 8
    for (const Case& c : cases) {
        for (bool fill : {true, false}) {
            const SColor bg(0xff102030);
            skin->draw3DSunkenPane(c.element, bg, c.flat, fill, r, nullptr);
            const DrawnMesh m = lastPolygon(*drawer);
            EXPECT_EQ(m.texture, media(c.image)) << c.image << " flat " << c.flat;
            EXPECT_EQ(m.colors, std::set<u32>{bg.color});
            expectNinePatch(m, r, 8, c.image);
        }
    }
}

TEST_F(SkinDrawingTest, WindowWithTitleBarGetsAShadowAndTheClassicWindow) {
    // 400 x 300 on 1280 x 800: a = 80, b = 120, c = 80, offset 12.
    gui::IGUIWindow* window = holder->env->addWindow(core::rect<s32>(100, 100, 500, 400));
    const core::rect<s32> r = window->getAbsolutePosition();
    const core::rect<s32> got = skin->draw3DWindowBackground(window, true, SColor(0xff0000ff), r, nullptr, nullptr);
    const DrawnMesh shadow = lastPolygon(*drawer);
    EXPECT_EQ(shadow.texture, media("media/windowShadow.png"));
    EXPECT_EQ(shadow.left(), 100);
    EXPECT_EQ(shadow.top(), 100);
    EXPECT_EQ(shadow.right(), 512);
    EXPECT_EQ(shadow.bottom(), 412);
    EXPECT_EQ(shadow.colors, std::set<u32>{0xffffffff});
    EXPECT_EQ(got, parent->draw3DWindowBackground(window, true, SColor(0xff0000ff), r, nullptr, nullptr));

    // Asked for the client area only (as the engine's window asks every frame
    // before it draws): the classic answer, and nothing drawn.
    forgetDrawn(*drawer);
    core::rect<s32> client(1, 2, 3, 4);
    const core::rect<s32> asked = skin->draw3DWindowBackground(window, true, SColor(0xff0000ff), r, nullptr, &client);
    EXPECT_TRUE(lastPolygon(*drawer).empty());
    EXPECT_TRUE(lastQuad(*drawer).empty());
    core::rect<s32> classicClient(1, 2, 3, 4);
    const core::rect<s32> classic =
        parent->draw3DWindowBackground(window, true, SColor(0xff0000ff), r, nullptr, &classicClient);
    EXPECT_EQ(asked, classic);
    EXPECT_EQ(client, classicClient);
}

TEST_F(SkinDrawingTest, WindowWithoutTitleBarIsANinePatchOfTheMode) {
    const core::rect<s32> r(100, 100, 500, 400);
    for (Skin::Mode mode : {Skin::Dark, Skin::Light}) {
        skin->setMode(mode);
        const core::rect<s32> got = skin->draw3DWindowBackground(nullptr, false, SColor(0), r, nullptr, nullptr);
        EXPECT_EQ(got, core::rect<s32>(0, 0, 0, 0));
        const DrawnMesh m = lastPolygon(*drawer);  // the window, drawn after its shadow
        EXPECT_EQ(m.texture, media(mode == Skin::Light ? "media/windowBgBright.png" : "media/windowBg.png"));
        EXPECT_EQ(m.colors, std::set<u32>{mode == Skin::Light ? 0xffffffffu : 0xff283c4eu});
        expectNinePatch(m, r, 80, "window");

        // Asked for the client area only: the whole rectangle, and nothing drawn.
        forgetDrawn(*drawer);
        core::rect<s32> client(1, 2, 3, 4);
        EXPECT_EQ(skin->draw3DWindowBackground(nullptr, false, SColor(0), r, nullptr, &client),
                  core::rect<s32>(0, 0, 0, 0));
        EXPECT_EQ(client, r);
        EXPECT_TRUE(lastPolygon(*drawer).empty());
        EXPECT_TRUE(lastQuad(*drawer).empty());
    }
}

TEST_F(SkinDrawingTest, ShadowOffsetFollowsTheSmallerLimit) {
    struct Case {
        core::rect<s32> window;
        s32 offset;
    };
    // Small windows: b = 0.4 x the smaller side; offset = trunc(c / 0.4 x 0.063477).
    const Case cases[] = {
        {core::rect<s32>(0, 0, 400, 300), 12},
        {core::rect<s32>(0, 0, 100, 50), 3},   // b = 20: 3.17
        {core::rect<s32>(0, 0, 100, 100), 6},  // b = 40: 6.35
        {core::rect<s32>(0, 0, 10, 10), 0},    // b = 4: 0.63
    };
    for (const Case& c : cases) {
        skin->draw3DWindowBackground(nullptr, true, SColor(0), c.window, nullptr, nullptr);
        const DrawnMesh m = lastPolygon(*drawer);
        EXPECT_EQ(m.right(), c.window.LowerRightCorner.X + c.offset) << c.window.getWidth();
        EXPECT_EQ(m.bottom(), c.window.LowerRightCorner.Y + c.offset) << c.window.getWidth();
    }
}

TEST_F(SkinDrawingTest, CheckMarkIsASquareOfItsSizeCentredOnThePosition) {
    // 1280 x 800: check mark 39 pixels.
    skin->drawIcon(nullptr, gui::EGDI_CHECK_BOX_CHECKED, core::position2di(100, 60));
    DrawnMesh m = lastQuad(*drawer);
    EXPECT_EQ(m.texture, media("media/tick.png"));
    EXPECT_EQ(m.xs, (std::set<float>{80.5f, 119.5f}));
    EXPECT_EQ(m.ys, (std::set<float>{40.5f, 79.5f}));
    EXPECT_EQ(wrapU(), video::ETC_REPEAT);

    const core::rect<s32> clip(0, 0, 100, 60);
    struct Case {
        s32 x, y;
        bool drawn;
    };
    const Case cases[] = {{100, 60, true}, {0, 0, true},    {50, 30, true},  {101, 60, false},
                          {100, 61, false}, {-1, 30, false}, {50, -1, false}};
    for (const Case& c : cases) {
        forgetDrawn(*drawer);
        skin->drawIcon(nullptr, gui::EGDI_CHECK_BOX_CHECKED, core::position2di(c.x, c.y), 0, 0, false, &clip);
        EXPECT_EQ(!lastQuad(*drawer).empty(), c.drawn) << c.x << ", " << c.y;
    }
}

TEST_F(SkinDrawingTest, OtherIconsAreTheClassicSkins) {
    forgetDrawn(*drawer);
    skin->drawIcon(nullptr, gui::EGDI_WINDOW_CLOSE, core::position2di(10, 10));
    skin->drawIcon(nullptr, gui::EGDI_CHECK_BOX_CHECKED, core::position2di(10, 10), 0, 0, false, nullptr);
    EXPECT_FALSE(lastQuad(*drawer).empty());
    forgetDrawn(*drawer);
    skin->drawIcon(nullptr, gui::EGDI_RADIO_BUTTON_CHECKED, core::position2di(10, 10));
    EXPECT_TRUE(lastQuad(*drawer).empty());
}

TEST_F(SkinDrawingTest, FilledRectanglesAreTintedHighlightPanes) {
    const core::rect<s32> r(10, 10, 110, 40);  // 0.4 x 30 = 12, 0.015 x 800 = 12
    const SColor blue(0xff0092d1);
    skin->draw2DRectangle(nullptr, blue, r, nullptr);
    const DrawnMesh m = lastPolygon(*drawer);
    EXPECT_EQ(m.texture, media("media/guiRectangle.png"));
    EXPECT_EQ(m.colors, std::set<u32>{blue.color});
    expectNinePatch(m, r, 12, "rectangle");
}

TEST_F(SkinDrawingTest, StandardButtonsOfPanels) {
    const core::rect<s32> r(100, 100, 200, 140);
    SColor tint(0xff00ff00);
    skin->drawStandardButton(r, nullptr, false, &tint);
    DrawnMesh m = lastPolygon(*drawer);
    EXPECT_EQ(m.texture, media("media/button_normal_bright.png"));
    EXPECT_EQ(m.colors, std::set<u32>{tint.color});
    expectNinePatch(m, r, 7, "normal");
    skin->drawStandardButton(r, nullptr, true, nullptr);
    m = lastPolygon(*drawer);
    EXPECT_EQ(m.texture, media("media/button_normal_pressed_bright.png"));
    EXPECT_EQ(m.colors, std::set<u32>{0xffffffff});
}

TEST_F(SkinDrawingTest, EngineElementsDrawThroughTheSkin) {
    // The engine's own elements, each drawn alone as the frame loop draws
    // them: what reaches the drawer last is the skin's look for that element.
    gui::IGUIEnvironment* env = holder->env;
    gui::IGUIWindow* window = env->addWindow(core::rect<s32>(50, 50, 600, 500), false, L"Title");
    window->setDrawTitlebar(false);
    window->getCloseButton()->setVisible(false);  // the window alone, without its buttons
    gui::IGUIButton* ok = env->addButton(core::rect<s32>(10, 10, 200, 60), nullptr, -1, L"OK");
    ok->setID(skin->getButtonStyle("confirmation"));
    gui::IGUICheckBox* check = env->addCheckBox(true, core::rect<s32>(10, 70, 200, 110), nullptr, -1, L"Check");
    gui::IGUIEditBox* edit = env->addEditBox(L"text", core::rect<s32>(10, 120, 200, 160), true);
    gui::IGUIListBox* list = env->addListBox(core::rect<s32>(10, 170, 200, 300), nullptr, -1, true);
    list->addItem(L"one");
    list->addItem(L"two");
    list->setSelected(1);
    struct Case {
        const char* what;
        gui::IGUIElement* element;
        const char* texture;  // of the last polygon drawn
        u32 colour;
    };
    const Case cases[] = {
        {"window without title bar", window, "media/windowBg.png", 0xff283c4e},
        {"confirmation button", ok, "media/button_normal_bright.png", 0xff2c72cc},
        {"edit box", edit, "media/sunkenPaneBg.png", 0},
        {"list box, its selected row", list, "media/guiRectangle.png", 0},
    };
    for (const Case& c : cases) {
        forgetDrawn(*drawer);
        c.element->draw();
        const DrawnMesh m = lastPolygon(*drawer);
        EXPECT_EQ(m.texture, media(c.texture)) << c.what;
        if (c.colour) {
            EXPECT_EQ(m.colors, std::set<u32>{c.colour}) << c.what;
        }
    }
    // The check box's mark is the skin's tick.
    forgetDrawn(*drawer);
    check->draw();
    EXPECT_EQ(lastQuad(*drawer).texture, media("media/tick.png"));

    // The whole GUI at once draws through the same skin without trouble.
    forgetDrawn(*drawer);
    env->addScrollBar(true, core::rect<s32>(10, 310, 200, 340), window);
    env->drawAll();
    EXPECT_FALSE(lastPolygon(*drawer).empty());
}
