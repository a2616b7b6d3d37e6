// The 3D view's services to the renderers without a picture: the frame's
// label queue (keyed by whole feet, farthest first, a later label at the same
// key replacing the earlier), the category options by their settings keys,
// the visible area's edges and the immediate drawing of a scene node.
#include "support/EngineFixtures.h"

#include "chart/view/Map3DView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using irr::video::SColor;

TEST(Map3DLabels, QueuedFarthestFirstOneLabelPerWholeFoot) {
    Map3DView map;
    map.renderLabel("near", {11.0, 47.0}, 500.0, 400.0, 0, false, nullptr, false, nullptr, 200.0);
    map.renderLabel("first", {11.1, 47.0}, 500.0, 400.0, 0, false, nullptr, false, nullptr, 1000.0);
    // 1000.1 m is 3281 ft as 1000.0 m is: it takes the earlier one's place.
    SColor text(0xff112233), box(0xff445566);
    map.renderLabel("second", {11.2, 47.1}, 600.0, 450.0, -4, true, &text, true, &box, 1000.1);
    map.renderLabel("far", {11.3, 47.0}, 500.0, 400.0, 0, false, nullptr, false, nullptr, 20000.0);

    std::vector<std::string> order;
    for (const auto& entry : map.getLabels()) order.push_back(entry.second.text);
    EXPECT_EQ(order, (std::vector<std::string>{"far", "second", "near"}));

    const Map3DView::SortedLabel& l = map.getLabels().at(-3281);
    EXPECT_DOUBLE_EQ(l.position.longitude, 11.2);
    EXPECT_DOUBLE_EQ(l.height, 600.0);
    EXPECT_DOUBLE_EQ(l.stickHeight, 450.0);
    EXPECT_EQ(l.offsetY, -4);
    EXPECT_TRUE(l.drawStick && l.drawBox && l.hasTextColor && l.hasBoxColor);
    EXPECT_EQ(l.textColor, text);
    EXPECT_EQ(l.boxColor, box);
    EXPECT_DOUBLE_EQ(l.distance, 1000.1);

    // A replacement without colours drops the replaced label's colours.
    map.renderLabel("third", {11.2, 47.1}, 600.0, 450.0, 0, false, nullptr, false, nullptr, 1000.0);
    EXPECT_FALSE(map.getLabels().at(-3281).hasTextColor);
    EXPECT_FALSE(map.getLabels().at(-3281).hasBoxColor);

    map.clearLabels();
    EXPECT_TRUE(map.getLabels().empty());
}

TEST(Map3DLabels, KeysRoundHalvesAwayFromZero) {
    const struct {
        double metres;
        int key;
    } cases[] = {{0.0, 0}, {0.1524, -1}, {0.15, 0}, {1000.0, -3281}, {0.3048 * 2.5, -3}, {-0.3048 * 2.5, 3}};
    for (const auto& c : cases) EXPECT_EQ(Map3DView::labelKey(c.metres), c.key) << c.metres << " m";
}

TEST(Map3DOptions, TheNineCategoriesByTheirSettingsKeys) {
    Map3DView map;
    EXPECT_TRUE(map.getOption("terrain")) << "terrain and obstacles are shown by default";
    for (int i = 1; i < 9; ++i) EXPECT_FALSE(map.getOption(Map3DView::optionKeys[i])) << Map3DView::optionKeys[i];
    const bool Map3DCategories::*flags[9] = {
        &Map3DCategories::terrain, &Map3DCategories::lowObstacles, &Map3DCategories::privateAirports,
        &Map3DCategories::heliports, &Map3DCategories::glider, &Map3DCategories::closed,
        &Map3DCategories::lowIFR, &Map3DCategories::highIFR, &Map3DCategories::standAlone};
    for (int i = 0; i < 9; ++i) {
        Map3DCategories before = map.shownCategories;
        ASSERT_TRUE(map.setOption(Map3DView::optionKeys[i], !(before.*flags[i])));
        for (int j = 0; j < 9; ++j)
            EXPECT_EQ(map.shownCategories.*flags[j], j == i ? !(before.*flags[j]) : before.*flags[j])
                << Map3DView::optionKeys[i] << " set " << Map3DView::optionKeys[j];
    }
    EXPECT_FALSE(map.setOption("marks", true));
    EXPECT_FALSE(map.getOption("marks"));
    EXPECT_DOUBLE_EQ(Map3DView::labelRange, 25000.0);
}

TEST(Map3DArea, WesternEdgeOutsideEasternEdgeInsideAcrossLongitudeZero) {
    Map3DView map;
    map.areaWest = 350.0, map.areaEast = 10.0, map.areaSouth = 40.0, map.areaNorth = 50.0;
    const struct {
        ChartPosition p;
        bool inside;
    } cases[] = {{{350.0, 45.0}, false}, {{10.0, 45.0}, true}, {{355.0, 45.0}, true}, {{-5.0, 45.0}, true},
                 {{5.0, 45.0}, true},    {{20.0, 45.0}, false}, {{5.0, 50.0}, true},   {{5.0, 50.01}, false},
                 {{5.0, 39.99}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(map.isInside(c.p), c.inside) << c.p.longitude << ", " << c.p.latitude;
}

TEST(Map3DArea, TheSquareOfTwiceTheViewRangeAroundTheOwnShip) {
    Map3DView map(nullptr, 10000.0);
    map.position = {11.0, 60.0};
    map.updateArea();
    EXPECT_NEAR(map.areaLatSpan, 20000.0 / 111120.0, 1e-9);
    EXPECT_NEAR(map.areaLonSpan, 2.0 * map.areaLatSpan, 1e-9) << "a longitude degree is half as long at 60 N";
    EXPECT_TRUE(map.isInside({11.0, 60.0}));
    EXPECT_FALSE(map.isInside({11.0, 60.1}));
}

// Counts what the view asks of the node.
class CountingNode : public irr::scene::ISceneNode {
public:
    CountingNode(irr::scene::ISceneManager* manager) : ISceneNode(manager->getRootSceneNode(), manager, -1) {}
    void OnAnimate(irr::u32 time) override {
        animatedAt.push_back(time);
        ISceneNode::OnAnimate(time);
    }
    void OnRegisterSceneNode() override { ++registered; }
    void render() override { ++rendered; }
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return box; }

    std::vector<irr::u32> animatedAt;
    int registered = 0, rendered = 0;
    irr::core::aabbox3d<irr::f32> box;
};

class Map3DNodeTest : public NullDeviceTest {};

TEST_F(Map3DNodeTest, ANodeIsAnimatedAndDrawnAtOnceEveryTime) {
    Map3DView map(device);
    auto* node = new CountingNode(device->getSceneManager());
    device->getTimer()->setTime(1234);
    map.renderNode(node);
    map.renderNode(node);
    EXPECT_EQ(node->rendered, 2) << "one node drawn at two places in one frame";
    EXPECT_EQ(node->registered, 0) << "drawn at once, never put on the scene manager's render list";
    ASSERT_EQ(node->animatedAt.size(), 2u);
    EXPECT_GE(node->animatedAt[0], 1234u);
    map.renderNode(nullptr);
    node->remove();
    node->drop();

    Map3DView withoutDevice;
    CountingNode* other = new CountingNode(device->getSceneManager());
    withoutDevice.renderNode(other);
    EXPECT_EQ(other->rendered, 0);
    other->remove();
    other->drop();
}

// A node drawn at once and hidden again, as the renderers do, is not drawn a
// second time by the scene manager's next drawAll (the null driver counts the
// primitives of the last finished frame).
TEST_F(Map3DNodeTest, TheNextDrawAllDoesNotDrawTheNodeAgain) {
    Map3DView map(device);
    irr::scene::ISceneManager* scene = device->getSceneManager();
    irr::scene::IMeshSceneNode* cube = scene->addCubeSceneNode(10.0f);
    ASSERT_NE(cube, nullptr);
    cube->setVisible(false);

    driver->beginScene(true, true);
    cube->setVisible(true);
    map.renderNode(cube);
    cube->setVisible(false);
    driver->endScene();
    ASSERT_GT(driver->getPrimitiveCountDrawn(), 0u) << "renderNode draws the cube at once";

    driver->beginScene(true, true);
    scene->drawAll();
    driver->endScene();
    EXPECT_EQ(driver->getPrimitiveCountDrawn(), 0u) << "the hidden cube drawn again by drawAll";
}

} // namespace
