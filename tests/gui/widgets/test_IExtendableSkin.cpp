#include "gui/widgets/IExtendableSkin.h"

#include "WidgetTestSupport.h"
#include "gui/widgets/AggregateSkinExtension.h"
#include "gui/widgets/ScrollBarSkinExtension.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;

namespace {

// Counts its destruction.
class CountedExtension : public ISkinExtension {
public:
    CountedExtension(int* deaths, std::string name = "AggregatableSkin") : deaths(deaths), name(std::move(name)) {}
    ~CountedExtension() override { ++*deaths; }
    const std::string& getName() override { return name; }

private:
    int* deaths;
    std::string name;
};

}  // namespace

class ExtendableSkinTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        if (HasFatalFailure()) return;
        Drawer2D::initStaticVars();
        drawer = new Drawer2D(device);
        parent = device->getGUIEnvironment()->createSkin(gui::EGST_WINDOWS_METALLIC);
        skin = new IExtendableSkin(parent, drawer, device);
    }
    void TearDown() override {
        if (skin) skin->drop();
        if (parent) parent->drop();
        delete drawer;
        NullDeviceTest::TearDown();
    }

    Drawer2D* drawer = nullptr;
    gui::IGUISkin* parent = nullptr;
    IExtendableSkin* skin = nullptr;
    int deaths = 0;  // outlives the skin, which may die in TearDown
};

TEST_F(ExtendableSkinTest, ForwardsEngineOperationsToTheParentSkin) {
    EXPECT_EQ(skin->getType(), gui::EGST_UNKNOWN);
    EXPECT_EQ(parent->getType(), gui::EGST_WINDOWS_METALLIC);
    EXPECT_EQ(skin->getParentSkin(), parent);
    EXPECT_EQ(skin->getDevice(), device);
    EXPECT_EQ(skin->getDrawer2D(), drawer);

    skin->setColor(gui::EGDC_HIGH_LIGHT, video::SColor(255, 1, 2, 3));
    EXPECT_EQ(parent->getColor(gui::EGDC_HIGH_LIGHT), video::SColor(255, 1, 2, 3));
    parent->setColor(gui::EGDC_3D_FACE, video::SColor(255, 9, 8, 7));
    EXPECT_EQ(skin->getColor(gui::EGDC_3D_FACE), video::SColor(255, 9, 8, 7));
    skin->setSize(gui::EGDS_SCROLLBAR_SIZE, 33);
    EXPECT_EQ(parent->getSize(gui::EGDS_SCROLLBAR_SIZE), 33);
    skin->setDefaultText(gui::EGDT_MSG_BOX_OK, L"Okay");
    EXPECT_STREQ(parent->getDefaultText(gui::EGDT_MSG_BOX_OK), L"Okay");
    skin->setIcon(gui::EGDI_CURSOR_UP, 7);
    EXPECT_EQ(parent->getIcon(gui::EGDI_CURSOR_UP), 7u);
    EXPECT_EQ(skin->getFont(), parent->getFont());
    EXPECT_EQ(skin->getSpriteBank(), parent->getSpriteBank());
    // The window background answers with the parent's title rectangle.
    const core::rect<s32> r(10, 10, 200, 150);
    core::rect<s32> clientA, clientB;
    EXPECT_EQ(skin->draw3DWindowBackground(nullptr, true, video::SColor(0), r, nullptr, &clientA),
              parent->draw3DWindowBackground(nullptr, true, video::SColor(0), r, nullptr, &clientB));
    EXPECT_EQ(clientA, clientB);
}

TEST_F(ExtendableSkinTest, KnowsWhichSkinsAreExtendableWhileTheyLive) {
    EXPECT_TRUE(isExtendableSkin(skin));
    EXPECT_TRUE(isExtendableSkin(static_cast<gui::IGUISkin*>(skin)));
    EXPECT_FALSE(isExtendableSkin(parent));
    EXPECT_FALSE(isExtendableSkin(nullptr));
    IExtendableSkin* second = new IExtendableSkin(parent, drawer, device);
    void* address = second;
    EXPECT_TRUE(isExtendableSkin(address));
    second->drop();
    EXPECT_FALSE(isExtendableSkin(address));
    EXPECT_TRUE(isExtendableSkin(skin));
}

TEST_F(ExtendableSkinTest, LooksExtensionsUpByExactNameAndId) {
    auto* a = new CountedExtension(&deaths);
    auto* b = new CountedExtension(&deaths);
    auto* other = new CountedExtension(&deaths, "Other");
    skin->registerExtension(a, 1);
    skin->registerExtension(b, 3);
    skin->registerExtension(other, 2);
    skin->registerExtension(nullptr, 2);  // ignored

    EXPECT_EQ(skin->getExtension("AggregatableSkin", 1), a);
    EXPECT_EQ(skin->getExtension("AggregatableSkin", 3), b);
    EXPECT_EQ(skin->getExtension("AggregatableSkin", 2), nullptr);  // no fallback to a neighbour
    EXPECT_EQ(skin->getExtension("Other", 2), other);
    EXPECT_EQ(skin->getExtension("Other", 1), nullptr);
    EXPECT_EQ(skin->getExtension("Missing", 1), nullptr);
    EXPECT_EQ(deaths, 0);
    skin->drop();
    skin = nullptr;
    EXPECT_EQ(deaths, 3);  // the skin owned all three
}

TEST_F(ExtendableSkinTest, ReplacingAnExtensionDeletesTheEarlierOne) {
    auto* first = new CountedExtension(&deaths);
    auto* second = new CountedExtension(&deaths);
    skin->registerExtension(first, 5);
    skin->registerExtension(second, 5);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(skin->getExtension("AggregatableSkin", 5), second);
}

TEST_F(ExtendableSkinTest, RegisteringTheFiledObjectAgainChangesNothing) {
    auto* e = new CountedExtension(&deaths);
    skin->registerExtension(e, 4);
    skin->registerExtension(e, 4);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(skin->getExtension("AggregatableSkin", 4), e);
    EXPECT_EQ(e->getName(), "AggregatableSkin");  // still alive (ASan would object otherwise)
    skin->drop();
    skin = nullptr;
    EXPECT_EQ(deaths, 1);
}

TEST_F(ExtendableSkinTest, AnObjectFiledUnderTwoIdsIsDeletedOnce) {
    auto* shared = new CountedExtension(&deaths);
    skin->registerExtension(shared, 1);
    skin->registerExtension(shared, 2);
    // Replacing one filing keeps the object alive for the other.
    skin->registerExtension(new CountedExtension(&deaths), 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(skin->getExtension("AggregatableSkin", 2), shared);
    skin->drop();
    skin = nullptr;
    EXPECT_EQ(deaths, 2);
}

// ---------------------------------------------------------------------------
// The toolkit's extensions, drawn through a recording skin.

class SkinExtensionTest : public WidgetTest {};

TEST_F(SkinExtensionTest, HighlightsUseTheSkinColoursWhenEnabled) {
    skin->setColor(gui::EGDC_HIGH_LIGHT, video::SColor(255, 10, 20, 30));
    skin->setColor(gui::EGDC_ICON_HIGH_LIGHT, video::SColor(255, 40, 50, 60));
    const core::rect<s32> r(1, 2, 30, 40), clip(0, 0, 20, 20);
    IAggregatableSkinExtension both(skin, true, true), none(skin, false, false);
    EXPECT_EQ(both.getName(), "AggregatableSkin");

    both.drawHighlight(root, r, &clip);
    both.drawPressedHighlight(root, r, nullptr);
    none.drawHighlight(root, r, &clip);
    none.drawPressedHighlight(root, r, &clip);
    ASSERT_EQ(skin->calls.size(), 2u);
    EXPECT_EQ(skin->calls[0].color, video::SColor(255, 10, 20, 30));
    EXPECT_EQ(skin->calls[0].rect, r);
    EXPECT_TRUE(skin->calls[0].clipped);
    EXPECT_EQ(skin->calls[1].color, video::SColor(255, 40, 50, 60));
    EXPECT_FALSE(skin->calls[1].clipped);
}

TEST_F(SkinExtensionTest, PaneDrawsFillThenTheParentSunkenPane) {
    skin->setColor(gui::EGDC_3D_HIGH_LIGHT, video::SColor(255, 7, 7, 7));
    const video::SColor fill(255, 200, 100, 0);
    const core::rect<s32> r(10, 10, 100, 60);
    struct Case {
        bool sunken;
        const video::SColor* fill;
        std::vector<DrawCall::Kind> expected;
    } cases[] = {
        {true, nullptr, {DrawCall::SunkenPane}},
        {true, &fill, {DrawCall::Rectangle, DrawCall::SunkenPane}},
        {false, &fill, {DrawCall::Rectangle}},
        {false, nullptr, {}},
    };
    for (const Case& c : cases) {
        skin->calls.clear();
        AggregateSkinExtension pane(skin, false, c.sunken, nullptr, c.fill, false);
        pane.drawSunkenPane(root, r, nullptr);
        ASSERT_EQ(skin->calls.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(skin->calls[i].kind, c.expected[i]);
            EXPECT_EQ(skin->calls[i].rect, r);
            const video::SColor want = c.expected[i] == DrawCall::Rectangle ? fill : video::SColor(255, 7, 7, 7);
            EXPECT_EQ(skin->calls[i].color, want);
        }
    }
}

TEST_F(SkinExtensionTest, ModeChangeReplacesTheListStyles) {
    ISkinExtension* before = skin->getExtension("AggregatableSkin", kStyleListPane);
    ISkinExtension* bar = skin->getExtension("AggregatableSkin", kStyleModeScrollBar);
    ISkinExtension* fixed = skin->getExtension("AggregatableSkin", kStyleImageScrollBar);
    skin->setMode(true);
    EXPECT_NE(skin->getExtension("AggregatableSkin", kStyleListPane), before);
    EXPECT_NE(skin->getExtension("AggregatableSkin", kStyleModeScrollBar), bar);
    EXPECT_EQ(skin->getExtension("AggregatableSkin", kStyleImageScrollBar), fixed);
    for (s32 id = kStyleItem; id <= kStyleImageScrollBar; ++id) {
        EXPECT_NE(skin->getExtension("AggregatableSkin", static_cast<u32>(id)), nullptr) << id;
    }
    EXPECT_NE(dynamic_cast<AggregateSkinExtension*>(skin->getExtension("AggregatableSkin", kStyleOwnSunken)),
              nullptr);
    EXPECT_NE(dynamic_cast<ScrollBarImageSkinExtension*>(skin->getExtension("AggregatableSkin", kStyleModeScrollBar)),
              nullptr);
}
