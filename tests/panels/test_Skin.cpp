// The skin's modes and colours, sizes, pane textures, registered extensions,
// missing media, and the texts and buttons that follow its colours.
#include "ExtensionPeer.h"
#include "SkinTestSupport.h"

#include "gui/draw/FontTestSupport.h"
#include "gui/forms/IItemSelectIconSource.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "panels/ButtonTextColorFont.h"
#include "panels/RectangularAggregation.h"
#include "support/TempDir.h"

using namespace irr;
using video::SColor;

namespace {

struct ModeColors {
    Skin::Mode mode;
    u32 bg, buttonText, listBox, editBox, editBoxFocused, scrollBar;
};

const ModeColors kModes[] = {
    {Skin::Dark, 0xff40465b, 0xffffffff, 0xff545c78, 0xff545c78, 0xff757e9f, 0xff40465b},
    {Skin::Light, 0xffd5d6dd, 0xff000000, 0xfff5f5ff, 0xffa8ae94, 0xffdfe7ff, 0xff9a9ba8},
};

}  // namespace

class SkinTest : public SkinNullTest {
protected:
    ISkinExtension* extension(u32 id) { return skin->getExtension(aggregatableSkinExtensionName, id); }
    template <class T>
    T* extensionAs(u32 id) {
        return dynamic_cast<T*>(extension(id));
    }
};

TEST_F(SkinTest, StartsInTheGivenModeAsAnUnknownSkinType) {
    makeSkin(1280, 800, Skin::Light);
    EXPECT_EQ(skin->getMode(), Skin::Light);
    EXPECT_EQ(skin->getType(), gui::EGST_UNKNOWN);
    EXPECT_EQ(holder->env->getSkin(), skin);
    EXPECT_EQ(skin->getParentSkin(), parent);
    EXPECT_EQ(skin->getBackgroundColor().color, 0xffd5d6ddu);
}

TEST_F(SkinTest, EachModeSetsItsGuiColoursAndBackground) {
    makeSkin();
    for (const ModeColors& m : kModes) {
        SCOPED_TRACE(m.mode == Skin::Dark ? "Dark" : "Light");
        skin->setMode(m.mode);
        EXPECT_EQ(skin->getMode(), m.mode);
        EXPECT_EQ(skin->getBackgroundColor().color, m.bg);
        EXPECT_EQ(Skin::bgColor[m.mode].color, m.bg);
        EXPECT_EQ(skin->getColor("bg").color, m.bg);
        EXPECT_EQ(parent->getColor(gui::EGDC_BUTTON_TEXT).color, m.buttonText);
        EXPECT_EQ(parent->getColor(gui::EGDC_3D_HIGH_LIGHT).color, m.listBox);
        EXPECT_EQ(parent->getColor(gui::EGDC_EDITABLE).color, m.editBox);
        EXPECT_EQ(parent->getColor(gui::EGDC_FOCUSED_EDITABLE).color, m.editBoxFocused);
        EXPECT_EQ(parent->getColor(gui::EGDC_SCROLLBAR).color, m.scrollBar);
        // Set once for both modes.
        EXPECT_EQ(parent->getColor(gui::EGDC_GRAY_TEXT).color, 0xff808080u);
        EXPECT_EQ(parent->getColor(gui::EGDC_HIGH_LIGHT).color, 0xff0092d1u);
        // The skin answers what its parent holds.
        EXPECT_EQ(skin->getColor(gui::EGDC_BUTTON_TEXT).color, m.buttonText);
        // Other names fall back to the list box colour of the mode.
        EXPECT_EQ(skin->getColor("fg").color, m.listBox);
        EXPECT_EQ(skin->getColor("").color, m.listBox);
    }
}

TEST_F(SkinTest, OtherEngineColoursKeepTheClassicSkinsValues) {
    makeSkin();
    gui::IGUISkin* classic = holder->env->createSkin(gui::EGST_WINDOWS_CLASSIC);
    for (Skin::Mode mode : {Skin::Light, Skin::Dark}) {
        skin->setMode(mode);
        for (auto which : {gui::EGDC_3D_DARK_SHADOW, gui::EGDC_3D_SHADOW, gui::EGDC_3D_FACE, gui::EGDC_ACTIVE_BORDER,
                           gui::EGDC_WINDOW, gui::EGDC_HIGH_LIGHT_TEXT, gui::EGDC_TOOLTIP}) {
            EXPECT_EQ(parent->getColor(which), classic->getColor(which)) << "colour " << which;
        }
    }
    classic->drop();
}

TEST_F(SkinTest, ModeNamesMustMatchExactly) {
    makeSkin();
    struct Case {
        const char* name;
        Skin::Mode expected;
    };
    const Case cases[] = {{"Light", Skin::Light}, {"Dark", Skin::Dark}, {"light", Skin::Dark},
                          {"LIGHT", Skin::Dark},  {" Light", Skin::Dark}, {"Light ", Skin::Dark},
                          {"", Skin::Dark},       {"Night", Skin::Dark}};
    for (const Case& c : cases) {
        skin->setMode(Skin::Light);  // a wrong name must really switch back to Dark
        skin->setMode(std::string(c.name));
        EXPECT_EQ(skin->getMode(), c.expected) << '"' << c.name << '"';
        EXPECT_EQ(skin->getBackgroundColor(), Skin::bgColor[c.expected]) << '"' << c.name << '"';
        EXPECT_EQ(skin->getColor("bg"), Skin::bgColor[c.expected]) << '"' << c.name << '"';
    }
    EXPECT_STREQ(Skin::getModeName(Skin::Dark), L"Dark");
    EXPECT_STREQ(Skin::getModeName(Skin::Light), L"Light");
}

TEST_F(SkinTest, NamedColoursCanBeReplaced) {
    makeSkin();
    skin->setColor(std::string("bg"), SColor(0xff112233));
    skin->setColor(std::string("accent"), SColor(0xff445566));
    EXPECT_EQ(skin->getColor("bg").color, 0xff112233u);
    EXPECT_EQ(skin->getColor("accent").color, 0xff445566u);
    skin->setMode(Skin::Light);  // the mode writes "bg" again
    EXPECT_EQ(skin->getColor("bg").color, 0xffd5d6ddu);
    EXPECT_EQ(skin->getColor("accent").color, 0xff445566u);
}

// ---------------------------------------------------------------------------
// Sizes

struct SizeCase {
    u32 width, height;
    s32 buttonHeight, buttonWidth, checkBox, checkMark;
};

TEST_F(SkinTest, SizesFollowTheScreen) {
    const SizeCase cases[] = {
        {1280, 800, 50, 128, 30, 39},
        {1920, 1080, 71, 182, 42, 53},
        {800, 480, 30, 78, 18, 23},
        {1280, 720, 47, 121, 28, 35},
        {320, 240, 13, 35, 7, 9},
    };
    makeSkin(1280, 800);
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        driver->OnResize(core::dimension2d<u32>(c.width, c.height));
        skin->OnScreenChanged();
        EXPECT_EQ(skin->getButtonHeight(), c.buttonHeight);
        EXPECT_EQ(skin->getButtonWidth(), c.buttonWidth);
        EXPECT_EQ(skin->getCheckBoxWidth(), c.checkBox);
        EXPECT_EQ(skin->getCheckMarkSize(), c.checkMark);
        // Through the engine's size table, as engine elements read them.
        EXPECT_EQ(skin->getSize(gui::EGDS_BUTTON_HEIGHT), c.buttonHeight);
        EXPECT_EQ(parent->getSize(gui::EGDS_BUTTON_WIDTH), c.buttonWidth);
        EXPECT_EQ(parent->getSize(gui::EGDS_CHECK_BOX_WIDTH), c.checkBox);
        EXPECT_EQ(parent->getSize(gui::EGDS_MESSAGE_BOX_GAP_SPACE), 10);
        EXPECT_EQ(parent->getSize(gui::EGDS_MESSAGE_BOX_MIN_TEXT_WIDTH), static_cast<s32>(c.width / 8));
        EXPECT_EQ(parent->getSize(gui::EGDS_MESSAGE_BOX_MAX_TEXT_WIDTH), static_cast<s32>(c.width / 2));
        EXPECT_EQ(parent->getSize(gui::EGDS_MESSAGE_BOX_MIN_TEXT_HEIGHT), static_cast<s32>(c.height / 8));
        EXPECT_EQ(parent->getSize(gui::EGDS_MESSAGE_BOX_MAX_TEXT_HEIGHT), static_cast<s32>(c.height / 2));
    }
}

TEST_F(SkinTest, SizesAreTakenAtConstruction) {
    makeSkin(1920, 1080);
    EXPECT_EQ(skin->getButtonHeight(), 71);
    EXPECT_EQ(parent->getSize(gui::EGDS_MESSAGE_BOX_MAX_TEXT_HEIGHT), 540);
}

TEST_F(SkinTest, CheckMarkSizeIsOddOnEveryScreen) {
    makeSkin();
    for (u32 w = 200; w <= 4000; w += 37) {
        for (u32 h : {240u, 480u, 601u, 768u, 1080u, 2160u}) {
            driver->OnResize(core::dimension2d<u32>(w, h));
            skin->OnScreenChanged();
            ASSERT_EQ(skin->getCheckMarkSize() % 2, 1) << w << " x " << h;
        }
    }
}

// ---------------------------------------------------------------------------
// Extensions

TEST_F(SkinTest, ConstructorRegistersTheModeIndependentExtensions) {
    makeSkin(1280, 800);
    const f32 s = std::sqrt(1280.0f * 800.0f);

    auto* item = extension(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(dynamic_cast<AggregateSkinExtension*>(item), nullptr);  // the plain highlight extension
    auto* plain = dynamic_cast<IAggregatableSkinExtension*>(item);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(AggregatePeer::highlight(*plain));
    EXPECT_FALSE(AggregatePeer::pressedHighlight(*plain));

    auto* bar = extensionAs<ScrollBarSkinExtension>(1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(dynamic_cast<ScrollBarImageSkinExtension*>(bar), nullptr);
    EXPECT_EQ(ScrollBarPeer::color(*bar, 0).color, 0xffffffffu);
    EXPECT_EQ(ScrollBarPeer::color(*bar, 1).color, 0xffc4c6c9u);
    EXPECT_FLOAT_EQ(ScrollBarPeer::screenFactor(*bar), 0.1f);
    EXPECT_FLOAT_EQ(ScrollBarPeer::lengthFactor(*bar), 0.3f);

    auto* outline = extensionAs<RectangularAggregation>(8);
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(AggregatePeer::highlight(*outline));
    EXPECT_TRUE(AggregatePeer::sunken(*outline));
    EXPECT_EQ(AggregatePeer::paneTexture(*outline), nullptr);
    EXPECT_FALSE(AggregatePeer::hasFill(*outline));

    auto* pane = extensionAs<AggregateSkinExtension>(9);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(dynamic_cast<RectangularAggregation*>(pane), nullptr);
    EXPECT_FALSE(AggregatePeer::highlight(*pane));
    EXPECT_TRUE(AggregatePeer::sunken(*pane));
    EXPECT_EQ(AggregatePeer::paneTexture(*pane), media("media/sunkenPaneBg.png"));

    auto* images = extensionAs<ScrollBarImageSkinExtension>(11);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ScrollBarPeer::color(*images, 0).color, 0xffffffffu);
    EXPECT_EQ(ScrollBarPeer::color(*images, 1).color, 0xffffffffu);
    EXPECT_FLOAT_EQ(ScrollBarPeer::screenFactor(*images), 0.09f);
    EXPECT_FLOAT_EQ(ScrollBarPeer::lengthFactor(*images), 0.3f);
    EXPECT_EQ(ScrollBarPeer::barDrawer(*images), drawer);
    EXPECT_FLOAT_EQ(ScrollBarPeer::corner(*images), 0.33f);
    EXPECT_FLOAT_EQ(ScrollBarPeer::barInset(*images), s * 0.01f);
    EXPECT_FLOAT_EQ(ScrollBarPeer::growth(*images), 0.0f);
    EXPECT_EQ(ScrollBarPeer::thumb(*images), media("media/button_normal_bright.png"));
    EXPECT_EQ(ScrollBarPeer::track(*images), media("media/button_normal_pressed_bright.png"));
    EXPECT_NE(ScrollBarPeer::thumb(*images), nullptr);
}

TEST_F(SkinTest, ModeExtensionsAreRegisteredAgainOnEveryModeChange) {
    makeSkin(1280, 800);
    struct Pane {
        u32 id;
        bool highlight, sunken;
        int fill;  // 0 none, 1 light list item, 2 dark list item
    };
    const Pane panes[] = {{2, true, true, 0},   {3, false, true, 0}, {4, false, false, 0},
                          {5, true, false, 0},  {6, true, false, 1}, {7, true, false, 2}};
    const u32 lightItem[2] = {0xff2b4055, 0xff9db5cd};
    const u32 darkItem[2] = {0xff1d2c39, 0xff789bba};
    const u32 handle[2] = {0xff7ab4ff, 0xff7ab4ff};
    const u32 track[2] = {0xff606060, 0xffffffff};
    const char* paneImage[2] = {"media/sunkenPaneBgAlpha.png", "media/sunkenPaneBgAlphaLight.png"};

    const std::vector<u32> fixed = {0, 1, 8, 9, 11};
    std::map<u32, ISkinExtension*> fixedBefore;
    for (u32 id : fixed) fixedBefore[id] = extension(id);

    ISkinExtension* previous[12] = {};
    for (Skin::Mode mode : {Skin::Dark, Skin::Light, Skin::Light, Skin::Dark}) {
        // Before the switch the old extension may be deleted: only addresses are kept.
        skin->setMode(mode);
        SCOPED_TRACE(mode == Skin::Dark ? "Dark" : "Light");
        for (const Pane& p : panes) {
            auto* e = extensionAs<AggregateSkinExtension>(p.id);
            ASSERT_NE(e, nullptr) << "id " << p.id;
            EXPECT_EQ(dynamic_cast<RectangularAggregation*>(e), nullptr);
            EXPECT_EQ(AggregatePeer::highlight(*e), p.highlight) << "id " << p.id;
            EXPECT_FALSE(AggregatePeer::pressedHighlight(*e)) << "id " << p.id;
            EXPECT_EQ(AggregatePeer::sunken(*e), p.sunken) << "id " << p.id;
            EXPECT_EQ(AggregatePeer::paneTexture(*e), media(paneImage[mode])) << "id " << p.id;
            EXPECT_NE(AggregatePeer::paneTexture(*e), nullptr);
            EXPECT_EQ(AggregatePeer::hasFill(*e), p.fill != 0) << "id " << p.id;
            if (p.fill != 0) {
                EXPECT_EQ(AggregatePeer::fill(*e).color, (p.fill == 1 ? lightItem : darkItem)[mode]) << "id " << p.id;
            }
            EXPECT_NE(e, previous[p.id]) << "id " << p.id << " was not registered again";
            previous[p.id] = e;
        }
        auto* bar = extensionAs<ScrollBarImageSkinExtension>(10);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(ScrollBarPeer::color(*bar, 0).color, handle[mode]);
        EXPECT_EQ(ScrollBarPeer::color(*bar, 1).color, track[mode]);
        EXPECT_FLOAT_EQ(ScrollBarPeer::screenFactor(*bar), 0.09f);
        EXPECT_FLOAT_EQ(ScrollBarPeer::corner(*bar), 0.33f);
        EXPECT_EQ(ScrollBarPeer::thumb(*bar), media("media/button_normal_bright.png"));
        EXPECT_EQ(ScrollBarPeer::track(*bar), media("media/button_normal_pressed_bright.png"));
        EXPECT_NE(bar, previous[10]);
        previous[10] = bar;
        for (u32 id : fixed) EXPECT_EQ(extension(id), fixedBefore[id]) << "id " << id;
    }
    EXPECT_EQ(extension(12), nullptr);
}

TEST_F(SkinTest, ScrollBarOfTheModeTakesTheScreenOfTheModeChange) {
    makeSkin(1280, 800);
    driver->OnResize(core::dimension2d<u32>(1920, 1080));
    skin->OnScreenChanged();
    auto* fixedBar = extensionAs<ScrollBarImageSkinExtension>(11);
    EXPECT_FLOAT_EQ(ScrollBarPeer::barInset(*fixedBar), std::sqrt(1280.0f * 800.0f) * 0.01f);
    skin->setMode(Skin::Light);
    auto* modeBar = extensionAs<ScrollBarImageSkinExtension>(10);
    EXPECT_FLOAT_EQ(ScrollBarPeer::barInset(*modeBar), 14.4f);
}

// ---------------------------------------------------------------------------
// Textures and icons

TEST_F(SkinTest, PaneTexturesAreFoundByKey) {
    makeSkin();
    const std::pair<const char*, const char*> keys[] = {
        {"bNormal", "media/button_normal_bright.png"},
        {"bPressed", "media/button_normal_pressed_bright.png"},
        {"sunkenPane", "media/sunkenPaneBg.png"},
        {"guiRectangle", "media/guiRectangle.png"},
        {"sunkenPaneFlat", "media/sunkenPaneFlat.png"},
        {"windowBg", "media/windowBg.png"},
        {"windowBgBright", "media/windowBgBright.png"},
        {"windowShadow", "media/windowShadow.png"},
        {"pfdRect", "media/pfdRect.png"},
        {"pfdLabel", "media/pfdLabel.png"},
        {"pfdLabel2", "media/pfdLabel2.png"},
        {"labelBg", "media/labelBg.png"},
        {"label3DBg", "media/label3DBg.png"},
        {"drawing", "media/drawing.png"},
    };
    for (const auto& k : keys) {
        ButtonTexture* t = skin->getButtonTexture(k.first);
        ASSERT_NE(t, nullptr) << k.first;
        EXPECT_NE(t->getTexture(), nullptr) << k.first;
        EXPECT_EQ(t->getTexture(), media(k.second)) << k.first;
    }
    EXPECT_EQ(skin->getButtonTexture("bnormal"), nullptr);
    EXPECT_EQ(skin->getButtonTexture(""), nullptr);
}

TEST_F(SkinTest, FileBrowserIconsComeInTheirOrder) {
    makeSkin();
    ASSERT_NE(skin->iconSource, nullptr);
    EXPECT_EQ(skin->iconSource->getAscendingIcon(), media("media/ascending.png"));
    EXPECT_EQ(skin->iconSource->getDescendingIcon(), media("media/descending.png"));
    EXPECT_EQ(skin->iconSource->getMkdirIcon(), media("media/mkdir.png"));
    EXPECT_EQ(skin->iconSource->getItemIcon(IItemOrganizer::Item{}), media("media/file.png"));
    EXPECT_EQ(skin->iconSource->getFolderIcon(), media("media/folder.png"));
    EXPECT_NE(skin->iconSource->getFolderIcon(), nullptr);
}

TEST_F(SkinTest, MissingMediaIsReportedOnceAndDrawsWithoutTextures) {
    TempDir empty;
    const std::string root = empty.path();
    testing::internal::CaptureStderr();
    makeSkin(1280, 800, Skin::Dark, [root](const std::string& p) { return root + "/" + p; });
    skin->setMode(Skin::Light);
    skin->setMode(Skin::Dark);

    // Every primitive still runs, twice: flat rectangles stand in for the
    // images, which are asked for when first drawn.
    gui::IGUIButton* button = holder->env->addButton(core::rect<s32>(10, 10, 200, 60), nullptr, 0, L"OK");
    const core::rect<s32> r(10, 10, 200, 60);
    core::rect<s32> client;
    for (int frame = 0; frame < 2; ++frame) {
        button->setID(skin->getButtonStyle("stdNormal"));
        skin->draw3DButtonPaneStandard(button, r, &r);
        skin->draw3DButtonPanePressed(button, r, &r);
        button->setID(skin->getButtonStyle("blueRow"));
        skin->draw3DButtonPaneStandard(button, r, &r);
        button->setID(skin->getButtonStyle("binTransparent"));
        skin->draw3DButtonPaneStandard(button, r, &r);
        skin->draw3DSunkenPane(nullptr, SColor(0xff00ff00), true, true, r, nullptr);
        skin->draw3DWindowBackground(nullptr, false, SColor(0), r, nullptr, &client);
        skin->draw3DWindowBackground(nullptr, true, SColor(0), r, nullptr, nullptr);
        skin->drawIcon(nullptr, gui::EGDI_CHECK_BOX_CHECKED, core::position2di(30, 30));
        skin->draw2DRectangle(nullptr, SColor(0xff0000ff), r, nullptr);
        holder->env->drawAll();
    }
    EXPECT_EQ(client, r);
    const std::string log = testing::internal::GetCapturedStderr();

    for (const char* file : {"media/button_normal_bright.png", "media/windowShadow.png", "media/tick.png",
                             "media/sunkenPaneBgAlphaLight.png", "media/bin.png", "media/folder.png"}) {
        const std::string path = root + "/" + file;
        const size_t first = log.find(path + "\"");
        EXPECT_NE(first, std::string::npos) << file << " not reported";
        EXPECT_EQ(log.find(path + "\"", first + 1), std::string::npos) << file << " reported twice";
    }
    EXPECT_EQ(skin->getButtonTexture("bNormal")->getTexture(), nullptr);
    EXPECT_EQ(skin->getButtonStyleCount(), 57u);
    EXPECT_EQ(skin->getButtonStyle(45u)->texture, nullptr);
}

// ---------------------------------------------------------------------------
// Engine colours

TEST_F(SkinTest, TransparencyChangesOnlyTheAlphaOfAllEngineColours) {
    makeSkin();
    FontManagerHolder fonts(device);
    FlexibleFont* font = fonts.manager->getFont(fontFixturePath("test.fnt").c_str());
    ASSERT_NE(font, nullptr);
    gui::IGUIFont* builtIn = skin->getFont();
    builtIn->grab();
    skin->setFont(font);
    BeautifulGUIText* text = new BeautifulGUIText(L"A", 0.0f, nullptr, false, false, holder->env, 1.0f, -1, 1.0f,
                                                  nullptr, nullptr, core::rect<s32>(0, 0, 100, 50));
    std::vector<SColor> before;
    for (s32 i = 0; i < gui::EGDC_COUNT; ++i) before.push_back(parent->getColor(static_cast<gui::EGUI_DEFAULT_COLOR>(i)));

    skin->setGUITransparency(128);
    for (s32 i = 0; i < gui::EGDC_COUNT; ++i) {
        const SColor c = parent->getColor(static_cast<gui::EGUI_DEFAULT_COLOR>(i));
        EXPECT_EQ(c.getAlpha(), 128u) << "colour " << i;
        EXPECT_EQ(c.color & 0xffffffu, before[i].color & 0xffffffu) << "colour " << i;
    }
    // The standard text colour keeps its alpha.
    EXPECT_EQ(text->getMeshBuffer()->Vertices[0].Color.color, 0xffffffffu);
    text->remove();
    text->drop();
    skin->setFont(builtIn);
    builtIn->drop();
}

TEST_F(SkinTest, BrightnessScalesTheColoursTheParentHadAtConstruction) {
    gui::IGUISkin* classic = device->getGUIEnvironment()->createSkin(gui::EGST_WINDOWS_CLASSIC);
    makeSkin();
    skin->setGUITransparency(200);
    skin->setGUIBrightness(0.5f);
    for (s32 i = 0; i < gui::EGDC_COUNT; ++i) {
        const auto which = static_cast<gui::EGUI_DEFAULT_COLOR>(i);
        // At construction the skin had only the classic colours; GRAY_TEXT and
        // HIGH_LIGHT were set afterwards.
        const SColor original = classic->getColor(which);
        const SColor c = parent->getColor(which);
        EXPECT_EQ(c.getAlpha(), 200u) << "colour " << i;
        EXPECT_EQ(c.getRed(), original.getRed() / 2) << "colour " << i;
        EXPECT_EQ(c.getGreen(), original.getGreen() / 2) << "colour " << i;
        EXPECT_EQ(c.getBlue(), original.getBlue() / 2) << "colour " << i;
    }
    // Results above 255 keep their low 8 bits.
    skin->setGUIBrightness(2.0f);
    const SColor face = classic->getColor(gui::EGDC_3D_FACE);
    EXPECT_EQ(parent->getColor(gui::EGDC_3D_FACE).getRed(), (face.getRed() * 2) & 0xffu);
    classic->drop();
}

TEST_F(SkinTest, StandardColourTextsFollowTheMode) {
    makeSkin();
    FontManagerHolder fonts(device);
    FlexibleFont* font = fonts.manager->getFont(fontFixturePath("test.fnt").c_str());
    ASSERT_NE(font, nullptr);
    gui::IGUIFont* builtIn = skin->getFont();
    builtIn->grab();
    skin->setFont(font);
    const core::rect<s32> r(0, 0, 200, 50);
    auto* standard = new BeautifulGUIText(L"AB", 0.0f, nullptr, false, false, holder->env, 1.0f, -1, 1.0f, nullptr,
                                          nullptr, r);
    auto* white = new BeautifulGUIText(L"AB", SColor(0xffffffff), 0.0f, nullptr, false, false, holder->env, 1.0f, -1,
                                       1.0f, nullptr, nullptr, r);
    const auto colorOf = [](BeautifulGUIText* t) { return t->getMeshBuffer()->Vertices[0].Color.color; };
    EXPECT_EQ(colorOf(standard), 0xffffffffu);

    skin->setMode(Skin::Light);
    EXPECT_EQ(colorOf(standard), 0xff000000u);
    EXPECT_EQ(colorOf(white), 0xffffffffu);  // its own colour, though equal to the old standard
    auto* lateText = new BeautifulGUIText(L"B", 0.0f, nullptr, false, false, holder->env, 1.0f, -1, 1.0f, nullptr,
                                          nullptr, r);
    EXPECT_EQ(colorOf(lateText), 0xff000000u);

    skin->setMode(Skin::Dark);
    EXPECT_EQ(colorOf(standard), 0xffffffffu);
    EXPECT_EQ(colorOf(lateText), 0xffffffffu);

    // Setting the button-text colour on the skin recolours at once; on the parent it does not.
    skin->setColor(gui::EGDC_BUTTON_TEXT, SColor(0xff00ff00));
    EXPECT_EQ(colorOf(standard), 0xff00ff00u);
    parent->setColor(gui::EGDC_BUTTON_TEXT, SColor(0xffff0000));
    EXPECT_EQ(colorOf(standard), 0xff00ff00u);

    for (BeautifulGUIText* t : {standard, white, lateText}) {
        t->remove();
        t->drop();
    }
    skin->setFont(builtIn);
    builtIn->drop();
}

// ---------------------------------------------------------------------------
// Text colours of engine buttons

class SkinButtonTextTest : public SkinTest {
protected:
    gui::IGUIButton* addButton(const char* style) {
        gui::IGUIButton* b = holder->env->addButton(core::rect<s32>(10, 10, 200, 60), nullptr, -1, L"Go");
        b->setID(skin->getButtonStyle(style));
        return b;
    }
    void drawPane(gui::IGUIButton* b) {
        const core::rect<s32> clip = b->getAbsoluteClippingRect();
        skin->draw3DButtonPaneStandard(b, b->getAbsolutePosition(), &clip);
    }
    static ButtonTextColorFont* colorFont(gui::IGUIButton* b) {
        return dynamic_cast<ButtonTextColorFont*>(b->getOverrideFont());
    }
};

TEST_F(SkinButtonTextTest, StylesWithATextColourGiveItToTheButton) {
    makeSkin();
    struct Case {
        const char* style;
        Skin::Mode mode;
        u32 color;  // 0: none
    };
    const Case cases[] = {
        {"blueVis", Skin::Dark, 0xff000000},  {"blueVis", Skin::Light, 0},       {"greyVis", Skin::Dark, 0xffffffff},
        {"stdVis", Skin::Dark, 0xffffffff},   {"stdVis", Skin::Light, 0},        {"stdRow", Skin::Light, 0xffffffff},
        {"yellowRow", Skin::Light, 0xff000000}, {"binTransparent", Skin::Dark, 0xffffffff},
        {"stdNormal", Skin::Dark, 0},         {"confirmation", Skin::Light, 0},  {"gearNormal", Skin::Dark, 0},
        {"lightNormal", Skin::Dark, 0xff000000}, {"menuRow", Skin::Dark, 0xff000000},
    };
    for (const Case& c : cases) {
        skin->setMode(c.mode);
        gui::IGUIButton* b = addButton(c.style);
        drawPane(b);
        if (c.color) {
            ASSERT_NE(colorFont(b), nullptr) << c.style;
            EXPECT_EQ(colorFont(b)->getColor().color, c.color) << c.style;
        } else {
            EXPECT_EQ(b->getOverrideFont(), nullptr) << c.style;
        }
        b->remove();
    }
}

TEST_F(SkinButtonTextTest, TheColourFollowsTheLookOfTheCurrentMode) {
    makeSkin();
    gui::IGUIButton* b = addButton("stdVis");  // white text on dark blue, none (black) on white
    drawPane(b);
    ASSERT_NE(colorFont(b), nullptr);
    EXPECT_EQ(colorFont(b)->getColor().color, 0xffffffffu);
    skin->setMode(Skin::Light);
    drawPane(b);
    EXPECT_EQ(b->getOverrideFont(), nullptr);  // the skin's black button text again
    skin->setMode(Skin::Dark);
    drawPane(b);
    ASSERT_NE(colorFont(b), nullptr);
    EXPECT_EQ(colorFont(b)->getColor().color, 0xffffffffu);
    // Another style with another colour.
    b->setID(skin->getButtonStyle("blueVis"));
    drawPane(b);
    EXPECT_EQ(colorFont(b)->getColor().color, 0xff000000u);
}

TEST_F(SkinButtonTextTest, PressedPanesColourTheTextToo) {
    makeSkin();
    gui::IGUIButton* b = addButton("greyVis");
    skin->draw3DButtonPanePressed(b, b->getAbsolutePosition(), nullptr);
    ASSERT_NE(colorFont(b), nullptr);
    EXPECT_EQ(colorFont(b)->getColor().color, 0xffffffffu);
}

TEST_F(SkinButtonTextTest, OtherElementsGetNoColour) {
    makeSkin();
    gui::IGUIStaticText* label = holder->env->addStaticText(L"x", core::rect<s32>(0, 0, 10, 10));
    label->setID(skin->getButtonStyle("blueVis"));
    skin->draw3DButtonPaneStandard(label, label->getAbsolutePosition(), nullptr);
    skin->draw3DButtonPanePressed(label, label->getAbsolutePosition(), nullptr);
    EXPECT_EQ(label->getOverrideFont(), nullptr);
    skin->draw3DButtonPaneStandard(nullptr, core::rect<s32>(0, 0, 10, 10), nullptr);
}

TEST_F(SkinButtonTextTest, AButtonsOwnFontIsKeptAndDrawsInTheColour) {
    makeSkin();
    FontManagerHolder fonts(device);
    FlexibleFont* font = fonts.manager->getFont(fontFixturePath("test.fnt").c_str());
    ASSERT_NE(font, nullptr);
    gui::IGUIButton* b = addButton("stdVis");
    b->setOverrideFont(font);
    drawPane(b);
    ButtonTextColorFont* colored = colorFont(b);
    ASSERT_NE(colored, nullptr);
    EXPECT_EQ(colored->getColor().color, 0xffffffffu);
    EXPECT_EQ(colored->getWrapped(), font);
    EXPECT_EQ(colored->getDimension(L"AB"), font->getDimension(L"AB"));
    // A look without text colour gives the button its own font back.
    skin->setMode(Skin::Light);
    drawPane(b);
    EXPECT_EQ(b->getOverrideFont(), font);
    b->remove();
}

TEST_F(SkinButtonTextTest, WithoutItsOwnFontTheButtonUsesTheSkinsButtonFont) {
    makeSkin();
    FontManagerHolder fonts(device);
    FlexibleFont* font = fonts.manager->getFont(fontFixturePath("test.fnt").c_str());
    ASSERT_NE(font, nullptr);
    gui::IGUIButton* b = addButton("stdVis");
    drawPane(b);
    ASSERT_NE(colorFont(b), nullptr);
    gui::IGUIFont* builtIn = skin->getFont(gui::EGDF_BUTTON);
    EXPECT_EQ(colorFont(b)->getDimension(L"AB"), builtIn->getDimension(L"AB"));
    skin->setFont(font, gui::EGDF_BUTTON);
    EXPECT_EQ(colorFont(b)->getDimension(L"AB"), font->getDimension(L"AB"));
    EXPECT_NE(font->getDimension(L"AB"), builtIn->getDimension(L"AB"));
    skin->setFont(builtIn, gui::EGDF_BUTTON);
}

TEST_F(SkinButtonTextTest, WithoutAnyFontNothingIsDrawn) {
    ButtonTextColorFont lone(nullptr, nullptr, SColor(0xffff0000));
    EXPECT_EQ(lone.getDimension(L"AB"), core::dimension2d<u32>(0, 0));
    EXPECT_EQ(lone.getCharacterFromPos(L"AB", 3), -1);
    EXPECT_EQ(lone.getKerningHeight(), 0);
    lone.draw(L"AB", core::rect<s32>(0, 0, 10, 10), SColor(0));
}

TEST_F(SkinButtonTextTest, AnAlreadyColouredButtonKeepsItsColour) {
    makeSkin();
    gui::IGUIButton* b = addButton("blueVis");
    ButtonTextColorFont* red = new ButtonTextColorFont(holder->env, nullptr, SColor(0xffff0000));
    b->setOverrideFont(red);
    red->drop();
    drawPane(b);
    EXPECT_EQ(b->getOverrideFont(), red);
    EXPECT_EQ(colorFont(b)->getColor().color, 0xffff0000u);
}
