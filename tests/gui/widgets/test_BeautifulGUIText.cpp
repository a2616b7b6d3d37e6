// The text widget: its glyph mesh, when the mesh is rebuilt, the standard text
// colour, and how it is placed and scaled when drawn.
#include "gui/draw/FontTestSupport.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "support/EngineFixtures.h"

#include "WidgetTestSupport.h"

#include <string>

using namespace irr;
using video::SColor;

namespace {

const core::rect<s32> kRect(10, 20, 310, 120);

// Counts its draws; stands for the children of a text.
class CountingElement : public gui::IGUIElement {
public:
    CountingElement(gui::IGUIEnvironment* env, gui::IGUIElement* parent)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, parent, -1, core::rect<s32>(0, 0, 10, 10)) {}
    void draw() override { ++draws; }
    int draws = 0;
};

struct MeshFacts {
    explicit MeshFacts(BeautifulGUIText* text) {
        const BeautifulGUIText::MeshBuffer* mb = text->getMeshBuffer();
        vertices = mb->Vertices.size();
        for (u32 i = 0; i < vertices; ++i) {
            minX = std::min(minX, mb->Vertices[i].Pos.X);
            sumX += mb->Vertices[i].Pos.X;
            colors.insert(mb->Vertices[i].Color.color);
        }
        texture = mb->Material.getTexture(0);
    }
    u32 vertices = 0;
    f32 minX = 1e9f;
    f32 sumX = 0.0f;
    std::set<u32> colors;
    video::ITexture* texture = nullptr;
};

}  // namespace

class BeautifulGUITextTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        env = device->getGUIEnvironment();
        fonts.reset(new FontManagerHolder(device));
        font = fonts->manager->getFont(fontFixturePath("test.fnt").c_str());
        ASSERT_NE(font, nullptr);
        builtIn = env->getSkin()->getFont();
        builtIn->grab();
        env->getSkin()->setFont(font);
        env->getSkin()->setColor(gui::EGDC_BUTTON_TEXT, SColor(0xff112233));
    }
    void TearDown() override {
        env->clear();
        if (builtIn) {
            env->getSkin()->setFont(builtIn);
            builtIn->drop();
        }
        fonts.reset();
        NullDeviceTest::TearDown();
    }

    BeautifulGUIText* text(const wchar_t* t, SColor color, f32 scale = 1.0f, bool centerH = false,
                           bool centerV = false, const core::matrix4* transform = nullptr) {
        auto* e = new BeautifulGUIText(t, color, 0.0f, transform, centerH, centerV, env, 0.5f, -1, scale, nullptr,
                                       nullptr, kRect);
        e->drop();  // the root element owns it
        return e;
    }
    BeautifulGUIText* standardText(const wchar_t* t, gui::IGUIElement* parent = nullptr) {
        auto* e = new BeautifulGUIText(t, 0.0f, nullptr, false, false, env, 0.5f, -1, 1.0f, nullptr, parent, kRect);
        e->drop();
        return e;
    }

    gui::IGUIEnvironment* env = nullptr;
    std::unique_ptr<FontManagerHolder> fonts;
    FlexibleFont* font = nullptr;
    gui::IGUIFont* builtIn = nullptr;
};

TEST_F(BeautifulGUITextTest, BuildsItsGlyphMeshAtConstruction) {
    BeautifulGUIText* t = text(L"AB", SColor(0xffff0000));
    const MeshFacts m(t);
    EXPECT_EQ(m.vertices, 8u);
    EXPECT_EQ(t->getMeshBuffer()->Indices.size(), 12u);
    EXPECT_EQ(m.colors, std::set<u32>{0xffff0000});
    EXPECT_EQ(m.texture, font->getFontDefintion().texture);
    EXPECT_EQ(m.minX, -2.0f);  // A's x offset
    EXPECT_STREQ(t->getName(), "BeautifulGUIText");
    EXPECT_STREQ(t->getText(), L"AB");
    EXPECT_EQ(t->getMeshBuffer()->getHardwareMappingHint_Vertex(), scene::EHM_STATIC);
    EXPECT_EQ(t->getMeshBuffer()->getHardwareMappingHint_Index(), scene::EHM_STATIC);
    // Its layout share is what its creator gave; no aspect ratio is kept.
    EXPECT_FLOAT_EQ(t->getRecommendedSpace(), 0.5f);
    EXPECT_FLOAT_EQ(t->getAspectRatio(), 1.0f);
    EXPECT_FALSE(t->mustMaintainAspectRatio());
    EXPECT_FALSE(t->getActivableFlag());
}

TEST_F(BeautifulGUITextTest, NullAndEmptyTextsHaveAnEmptyMeshButStillDrawChildrenAndHighlight) {
    Drawer2D::initStaticVars();
    Drawer2D drawer(device);
    TestSkin* skin = new TestSkin(env->createSkin(gui::EGST_WINDOWS_CLASSIC), &drawer, device);
    gui::IGUISkin* engineSkin = env->getSkin();
    engineSkin->grab();
    env->setSkin(skin);
    skin->setFont(font);

    for (const wchar_t* t : {static_cast<const wchar_t*>(nullptr), L""}) {
        BeautifulGUIText* e = text(t, SColor(0xffffffff));
        EXPECT_EQ(e->getMeshBuffer()->Vertices.size(), 0u);
        EXPECT_STREQ(e->getText(), L"");
        auto* child = new CountingElement(env, e);
        child->drop();
        e->setID(kStyleItem);
        e->setActive(true, false);
        skin->calls.clear();
        e->draw();
        EXPECT_EQ(child->draws, 1);
        EXPECT_EQ(skin->callsFor(DrawCall::Rectangle, e).size(), 1u) << "the active highlight";
        e->setVisible(false);
        e->draw();
        EXPECT_EQ(child->draws, 1) << "an invisible text draws no children";
        e->remove();
    }
    env->setSkin(engineSkin);
    engineSkin->drop();
    skin->drop();
}

TEST_F(BeautifulGUITextTest, StandardColourTextsFollowTheRegistryOthersKeepTheirColour) {
    BeautifulGUIText* standard = standardText(L"A");
    BeautifulGUIText* same = text(L"A", SColor(0xff112233));  // own colour, equal to the standard
    BeautifulGUIText* mine = text(L"A", SColor(0xffff0000));
    EXPECT_EQ(MeshFacts(standard).colors, std::set<u32>{0xff112233});

    setAllBeautifulTextStandardColor(SColor(0xff00ff00));
    EXPECT_EQ(MeshFacts(standard).colors, std::set<u32>{0xff00ff00});
    EXPECT_EQ(MeshFacts(same).colors, std::set<u32>{0xff112233});
    EXPECT_EQ(MeshFacts(mine).colors, std::set<u32>{0xffff0000});

    // A later text takes the skin's colour, not the last standard colour.
    BeautifulGUIText* late = standardText(L"B");
    EXPECT_EQ(MeshFacts(late).colors, std::set<u32>{0xff112233});

    // A standard text given its own colour returns to the standard with the next change.
    standard->setColor(SColor(0xff0000ff));
    EXPECT_EQ(MeshFacts(standard).colors, std::set<u32>{0xff0000ff});
    setAllBeautifulTextStandardColor(SColor(0xffffffff));
    EXPECT_EQ(MeshFacts(standard).colors, std::set<u32>{0xffffffff});
    EXPECT_EQ(MeshFacts(late).colors, std::set<u32>{0xffffffff});

    // Destroyed texts leave the registry; the others stay in it.
    mine->remove();
    late->remove();
    setAllBeautifulTextStandardColor(SColor(0xff445566));
    EXPECT_EQ(MeshFacts(standard).colors, std::set<u32>{0xff445566});
    EXPECT_EQ(MeshFacts(same).colors, std::set<u32>{0xff112233});
}

TEST_F(BeautifulGUITextTest, SetTextRebuildsAtTheNextDrawOfAVisibleText) {
    BeautifulGUIText* t = text(L"AB", SColor(0xffffffff));
    t->setVisible(false);
    t->setText(L"ABAB");
    EXPECT_STREQ(t->getText(), L"ABAB");
    EXPECT_EQ(t->getMeshBuffer()->Vertices.size(), 8u);
    t->draw();
    EXPECT_EQ(t->getMeshBuffer()->Vertices.size(), 8u) << "an invisible text is not rebuilt";
    t->setVisible(true);
    t->draw();
    EXPECT_EQ(t->getMeshBuffer()->Vertices.size(), 16u);

    t->setText(L"A");
    t->setText(nullptr);
    EXPECT_STREQ(t->getText(), L"");
    t->draw();
    EXPECT_EQ(t->getMeshBuffer()->Vertices.size(), 0u);
}

TEST_F(BeautifulGUITextTest, ANewSkinFontRebuildsAtTheNextDraw) {
    FlexibleFont* other = fonts->manager->getFont(productFontPath("Roboto/Roboto.fnt").c_str());
    ASSERT_NE(other, nullptr);
    BeautifulGUIText* t = text(L"AB", SColor(0xffffffff));
    env->getSkin()->setFont(other);
    EXPECT_EQ(MeshFacts(t).texture, font->getFontDefintion().texture);
    t->draw();
    EXPECT_EQ(MeshFacts(t).texture, other->getFontDefintion().texture);
    EXPECT_EQ(MeshFacts(t).vertices, 8u);
}

TEST_F(BeautifulGUITextTest, SettersRebuildAtOnce) {
    BeautifulGUIText* t = text(L"A\nAB", SColor(0xffffffff));
    t->setColor(SColor(0xff0000ff));
    EXPECT_EQ(MeshFacts(t).colors, std::set<u32>{0xff0000ff});

    const f32 upright = MeshFacts(t).sumX;
    t->setItalicGradient(0.5f);
    EXPECT_NE(MeshFacts(t).sumX, upright);
    t->setItalicGradient(0.0f);
    EXPECT_EQ(MeshFacts(t).sumX, upright);

    // Centred lines: the short first line moves right, the widest line stays.
    const BeautifulGUIText::MeshBuffer* mb = t->getMeshBuffer();
    const f32 firstLineLeft = mb->Vertices[0].Pos.X;
    const f32 lastLineLeft = mb->Vertices[4].Pos.X;
    t->setCenter(true, false);
    EXPECT_GT(mb->Vertices[0].Pos.X, firstLineLeft);
    EXPECT_EQ(mb->Vertices[4].Pos.X, lastLineLeft);
    t->setCenter(false, true);
    EXPECT_EQ(mb->Vertices[0].Pos.X, firstLineLeft);
}

TEST_F(BeautifulGUITextTest, TheTransformMovesTheGlyphs) {
    core::matrix4 shift;
    shift.setTranslation(core::vector3df(100.0f, 50.0f, 0.0f));
    BeautifulGUIText* moved = text(L"A", SColor(0xffffffff), 1.0f, false, false, &shift);
    shift.setTranslation(core::vector3df(0.0f, 0.0f, 0.0f));  // copied at construction
    moved->setColor(SColor(0xff00ff00));
    EXPECT_EQ(MeshFacts(moved).minX, 98.0f);
    EXPECT_EQ(MeshFacts(text(L"A", SColor(0xffffffff))).minX, -2.0f);
}

TEST_F(BeautifulGUITextTest, DrawingScalesOnlyForItsOwnDraw) {
    font->setDefaultScale(core::vector2d<f32>(0.75f, 0.5f));
    BeautifulGUIText* big = text(L"AB", SColor(0xffffffff), 2.0f);
    BeautifulGUIText* small = text(L"AB", SColor(0xffffffff), 0.5f);
    big->draw();
    EXPECT_EQ(font->getDefaultScale(), core::vector2d<f32>(0.75f, 0.5f));
    small->draw();
    EXPECT_EQ(font->getDefaultScale(), core::vector2d<f32>(0.75f, 0.5f));
}

TEST_F(BeautifulGUITextTest, TooLongTextsShowTheFontsMessage) {
    const std::wstring longest(16384, L'A');  // 65536 vertices: still fits
    EXPECT_EQ(text(longest.c_str(), SColor(0xffffffff))->getMeshBuffer()->Vertices.size(), 65536u);
    const std::wstring tooLong(16385, L'A');
    const std::wstring message = L"Text too long for meshbuffer.";
    EXPECT_EQ(text(tooLong.c_str(), SColor(0xffffffff))->getMeshBuffer()->Vertices.size(), 4 * message.size());
}

TEST_F(BeautifulGUITextTest, WithoutADistanceFieldFontTheTextStaysEmpty) {
    env->getSkin()->setFont(builtIn);
    BeautifulGUIText* t = text(L"AB", SColor(0xffffffff));
    EXPECT_EQ(t->getMeshBuffer()->Vertices.size(), 0u);
    t->setText(L"ABC");
    t->draw();
    EXPECT_EQ(t->getMeshBuffer()->Vertices.size(), 0u);
    env->getSkin()->setFont(font);
    t->draw();
    EXPECT_EQ(t->getMeshBuffer()->Vertices.size(), 12u);
}

// ---------------------------------------------------------------------------
// In pixels: the fixture font's page is opaque exactly inside each glyph.

class BeautifulGUITextPixelTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (!device) return;
        env = device->getGUIEnvironment();
        fonts.reset(new FontManagerHolder(device));
        font = fonts->manager->getFont(fontFixturePath("test.fnt").c_str());
        ASSERT_NE(font, nullptr);
        builtIn = env->getSkin()->getFont();
        builtIn->grab();
        env->getSkin()->setFont(font);
    }
    void TearDown() override {
        if (env) {
            env->clear();
            env->getSkin()->setFont(builtIn);
            builtIn->drop();
        }
        fonts.reset();
        GLDeviceTest::TearDown();
    }

    // Lit pixels and their bounding box.
    struct Lit {
        int count = 0, minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    };
    Lit lit() {
        Lit l;
        for (int y = 0; y < static_cast<int>(kHeight); ++y) {
            for (int x = 0; x < static_cast<int>(kWidth); ++x) {
                if (pixel(x, y).getGreen() < 128) continue;
                ++l.count;
                l.minX = std::min(l.minX, x);
                l.maxX = std::max(l.maxX, x);
                l.minY = std::min(l.minY, y);
                l.maxY = std::max(l.maxY, y);
            }
        }
        return l;
    }

    gui::IGUIEnvironment* env = nullptr;
    std::unique_ptr<FontManagerHolder> fonts;
    FlexibleFont* font = nullptr;
    gui::IGUIFont* builtIn = nullptr;
};

TEST_F(BeautifulGUITextPixelTest, EachTextDrawsAtItsOwnScale) {
    auto* one = new BeautifulGUIText(L"B", SColor(0xffffffff), 0.0f, nullptr, false, false, env, 1.0f, -1, 1.0f,
                                     nullptr, nullptr, core::rect<s32>(20, 20, 300, 220));
    renderFrame([&] { one->draw(); });
    const Lit a = lit();
    one->setVisible(false);
    auto* two = new BeautifulGUIText(L"B", SColor(0xffffffff), 0.0f, nullptr, false, false, env, 1.0f, -1, 2.0f,
                                     nullptr, nullptr, core::rect<s32>(20, 20, 300, 220));
    renderFrame([&] { two->draw(); });
    const Lit b = lit();
    // "B": 20 x 40 at offset (1, 3) from the rectangle's top-left corner.
    EXPECT_NEAR(a.count, 800, 80);
    EXPECT_NEAR(a.minX, 21, 1);
    EXPECT_NEAR(a.minY, 23, 1);
    EXPECT_NEAR(b.count, 3200, 240);
    EXPECT_NEAR(b.minX, 22, 1);
    EXPECT_NEAR(b.minY, 26, 1);
    EXPECT_EQ(font->getDefaultScale(), core::vector2d<f32>(1.0f, 1.0f));
    one->drop();
    two->drop();
}

TEST_F(BeautifulGUITextPixelTest, CentringPlacesTheBlockInTheMiddleAndClipsTheRest) {
    const core::rect<s32> r(40, 40, 240, 200);
    auto* centred = new BeautifulGUIText(L"B", SColor(0xffffffff), 0.0f, nullptr, true, true, env, 1.0f, -1, 1.0f,
                                         nullptr, nullptr, r);
    renderFrame([&] { centred->draw(); });
    const Lit c = lit();
    // The mesh of "B" is 20 x 40; its middle (10, 20) goes to the rectangle's
    // middle, and the glyph lies at (1, 3) to (21, 43) of the mesh.
    EXPECT_NEAR((c.minX + c.maxX + 1) / 2.0, r.getCenter().X + 1, 1.0);
    EXPECT_NEAR((c.minY + c.maxY + 1) / 2.0, r.getCenter().Y + 3, 1.0);
    EXPECT_NEAR(c.count, 800, 80);

    // Only vertical centring: the block's left edge stays at the rectangle's.
    centred->setCenter(false, true);
    renderFrame([&] { centred->draw(); });
    EXPECT_NEAR(lit().minX, 41, 1);

    // A rectangle smaller than the text: cut at the clipping rectangle.
    centred->setCenter(false, false);
    centred->setRelativePosition(core::rect<s32>(40, 40, 55, 60));
    renderFrame([&] { centred->draw(); });
    const Lit cut = lit();
    EXPECT_LE(cut.maxX, 54);
    EXPECT_LE(cut.maxY, 59);
    EXPECT_NEAR(cut.count, 14 * 17, 30);
    centred->drop();
}
