// The 2D map on a real OpenGL device (run under Xvfb): symbols at their
// projected pixels, the own ship at the centre, label boxes, and the same
// picture whether drawn directly or through the render texture tiles.
#include "ContractFixtures.h"
#include "PlaceholderKinds.h"

#include "chart/render/ChartLook.h"
#include "chart/render/PlaceholderChartRenderer.h"
#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"
#include "panels/Skin.h"
#include "sensors/Traffic_Data.h"
#include "util/utf8.h"
#include "support/OwnTargetFrame.h"

#include "PlaceholderMapPixelTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

class Map2DPixelTest : public PlaceholderMapPixelTest {
protected:
    void SetUp() override {
        PlaceholderMapPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Asymmetric, so that a mirrored tile shows.
        source.addElement(1, 11.12, 47.08);
        source.addElement(2, 10.85, 46.93);
        source.addLeaf({{1, 3}, {2, 3}});
    }
    void TearDown() override {
        map.reset();
        store.reset();
        PlaceholderMapPixelTest::TearDown();
    }

    void createMap(bool rtt) { MapPixelTest::createMap(&source, rtt, 0.5); }

    void draw(const char* name) {
        renderFrame([&] { map->render(whole); }, map->getPageColour());
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name + ".png");
    }

    // The waypoints' dot colour (cyan).
    static bool lit(irr::video::SColor c) { return c.getGreen() > 120 && c.getBlue() > 120 && c.getRed() < 120; }
    static bool gold(irr::video::SColor c) { return c.getRed() > 200 && c.getGreen() > 150 && c.getBlue() < 100; }

    int near(int x, int y, int reach, bool (*pred)(irr::video::SColor)) const {
        return countPixels(std::max(0, x - reach), std::max(0, y - reach), std::min<int>(kWidth, x + reach + 1),
                           std::min<int>(kHeight, y + reach + 1), pred);
    }

    // Pixels of the last frame that no pixel of the other picture one step
    // around it comes close to: the two pictures within a pixel.
    int unmatchedPixels(const std::vector<irr::video::SColor>& other,
                        const std::function<bool(irr::video::SColor, irr::video::SColor)>& close,
                        irr::core::rect<int> within = irr::core::rect<int>(0, 0, int(kWidth), int(kHeight))) const {
        int different = 0;
        for (int y = within.UpperLeftCorner.Y; y < within.LowerRightCorner.Y; ++y)
            for (int x = within.UpperLeftCorner.X; x < within.LowerRightCorner.X; ++x) {
                bool matched = false;
                for (int dy = -1; dy <= 1 && !matched; ++dy)
                    for (int dx = -1; dx <= 1 && !matched; ++dx) {
                        int u = std::clamp(x + dx, 0, int(kWidth) - 1), v = std::clamp(y + dy, 0, int(kHeight) - 1);
                        matched = close(pixels[size_t(y) * kWidth + x], other[size_t(v) * kWidth + u]);
                    }
                different += matched ? 0 : 1;
            }
        return different;
    }

    // The demo chart package (real airports around the demo flight) through the chart store.
    ExtendedChart& openDemoStore() {
        namespace fs = std::filesystem;
        const std::string charts = home.path("charts");
        fs::create_directories(charts + "/ChartData/DemoAlps");
        const std::string demo = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/charts/";
        fs::copy_file(demo + "Elements.dat", charts + "/ChartData/DemoAlps/Elements.dat");
        fs::copy_file(demo + "DemoAlps.sci", charts + "/ChartData/DemoAlps.sci");
        std::ofstream(charts + "/ChartData/DemoAlps/dirty.ini") << "dirty=1\n";
        ChartStoreSetup setup;
        setup.home = charts;
        setup.factories = factories.get();
        store = std::make_unique<ExtendedChart>(setup);
        return *store;
    }

    const irr::core::rect<irr::s32> whole{0, 0, int(kWidth), int(kHeight)};
    ChartElementFactorySet factories;
    std::unique_ptr<ExtendedChart> store;
};

TEST_F(Map2DPixelTest, SymbolsOwnShipAndLabelsWhereProjected) {
    createMap(false);
    draw("map-direct");
    ASSERT_FALSE(map->isDrawingIntoTiles());
    EXPECT_GT(near(160, 120, 4, gold), 10) << "own ship at the centre";
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        ChartPosition p = source.getChartElement(id)->getPosition();
        irr::core::vector2d<int> at = map->calcScreenCoordinates(p.longitude, p.latitude, false);
        EXPECT_GT(near(at.X, at.Y, 3, lit), 4) << "the dot";
        EXPECT_EQ(near(at.X, at.Y + 25, 3, lit), 0) << "nothing below it";
    }
    // The labels were placed (above their dots) and drawn in their boxes.
    int placed = 0;
    for (const auto& c : map->getLabels().getItems()) {
        if (!c.placed) continue;
        ++placed;
        irr::core::rect<int> r = c.rect;
        EXPECT_GT(countPixels(r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y,
                              [this](irr::video::SColor c) { return drawnOverThePage(c); }),
                  10);
    }
    EXPECT_EQ(placed, 2);
}

TEST_F(Map2DPixelTest, TilesGiveTheSamePictureAsDirectDrawing) {
    createMap(false);
    draw("map-direct");
    std::vector<irr::video::SColor> direct = pixels;
    map.reset();
    createMap(true);
    drawUntilComplete("map-tiles");
    ASSERT_TRUE(map->isDrawingIntoTiles()) << "the driver gives render targets";
    draw("map-tiles");
    // Within a pixel: a pixel differs only when no pixel of the other picture
    // one step around it matches it.
    auto close = [](irr::video::SColor a, irr::video::SColor b) {
        return std::abs(int(a.getRed()) - int(b.getRed())) + std::abs(int(a.getGreen()) - int(b.getGreen())) +
                   std::abs(int(a.getBlue()) - int(b.getBlue())) <=
               90;
    };
    EXPECT_LT(unmatchedPixels(direct, close), 40) << "pixels that differ between the two modes";
}

TEST_F(Map2DPixelTest, TilesCarryThePageColourOfTheSkinsMode) {
    // With no background below them the tiles are filled with the page colour,
    // and drawn afresh when the skin's mode changes it.
    createMap(true);
    drawUntilComplete("map-page-dark");
    ASSERT_TRUE(map->isDrawingIntoTiles());
    const irr::video::SColor dark = map->getPageColour();
    EXPECT_TRUE(colorNear(pixel(5, 5), dark, 6));
    context->skin()->setMode("Light");
    const irr::video::SColor light = map->getPageColour();
    ASSERT_FALSE(colorNear(light, dark, 60));
    // A frame cleared in the old colour: only the tiles can show the new one.
    renderFrame([&] { map->render(whole); }, dark);
    while (map->isRedrawingTiles()) renderFrame([&] { map->render(whole); }, dark);
    EXPECT_TRUE(colorNear(pixel(5, 5), light, 6));
    EXPECT_GT(near(160, 120, 4, gold), 10) << "the own ship over the tiles";
}

TEST_F(Map2DPixelTest, TileRedrawSpreadOverFrames) {
    createMap(true);
    // Every clock reading takes 10 ms: a frame's budget of 30 ms holds a pass or two.
    double now = 0;
    map->setClock([&now] { return now += 0.01; });
    int frames = drawUntilComplete("map-spread");
    ASSERT_TRUE(map->isDrawingIntoTiles());
    EXPECT_GT(frames, 1);
    EXPECT_FALSE(map->isRedrawingTiles());
    ChartPosition p = source.getChartElement(1)->getPosition();
    irr::core::vector2d<int> at = map->calcScreenCoordinates(p.longitude, p.latitude, false);
    EXPECT_GT(near(at.X, at.Y, 3, lit), 4);
    // A pan within the tiles draws nothing again.
    std::unordered_map<std::string, std::string> go{{"longitude", "11.01"}, {"latitude", "47.0"}};
    std::string name = "gotoPos";
    map->processPanelEvent(name, go);
    draw("map-spread-panned");
    EXPECT_FALSE(map->isRedrawingTiles());
}

// The map drawn with a texture of the test's own bound in the middle of a
// frame: not named as the frame's target, the tiles wait and the texture
// receives the map and what is drawn after it while the fixture's frame keeps
// its pixels; named, the tiles are drawn and the same holds.
TEST_F(Map2DPixelTest, TilesAreDrawnOnlyWhileTheFramesTargetIsBound) {
    const irr::u32 side = 256;  // not the fixture frame's size
    irr::video::ITexture* own = driver->addRenderTargetTexture(irr::core::dimension2d<irr::u32>(side, side),
                                                               "ownTarget", irr::video::ECF_A8R8G8B8);
    ASSERT_NE(own, nullptr);
    const irr::video::SColor frameColour(255, 10, 140, 30), ownColour(255, 50, 70, 90), marker(255, 250, 20, 200);
    const irr::core::rect<irr::s32> after(200, 200, 210, 210);
    struct Case {
        const char* name;
        irr::video::ITexture* named;
        bool redrawing;  // after the frames
    };
    const Case cases[] = {{"notNamed", nullptr, true}, {"namedAsTheFrames", own, false}};
    for (const Case& c : cases) {
        map.reset();
        createMap(true);
        // Both sets of tiles made (the engine binds the window when it makes a
        // render target), then a pan that draws them again.
        std::string name = "gotoPos";
        for (const char* longitude : {"13.5", "11.0"}) {
            drawUntilComplete("map-own-target");
            std::unordered_map<std::string, std::string> go{{"longitude", longitude}, {"latitude", "47.0"}};
            map->processPanelEvent(name, go);
        }
        // Every frame's: the marker where it belongs, the fixture's frame untouched.
        int markerMissing = 0, frameTouched = 0, mapShown = 0;
        for (int frame = 0; frame < 100 && (frame < 5 || (c.named && map->isRedrawingTiles())); ++frame) {
            const std::vector<irr::video::SColor> got =
                drawIntoOwnTarget(driver, target, frameColour, own, ownColour, c.named, [&] {
                    map->render(whole);
                    driver->draw2DRectangle(marker, after);
                });
            ASSERT_EQ(got.size(), static_cast<size_t>(side * side)) << c.name;
            markerMissing += got[static_cast<size_t>(205 * side + 205)] != marker ? 1 : 0;
            const std::vector<irr::video::SColor> fixtureFrame = readTexels(driver, target);
            frameTouched += std::count_if(fixtureFrame.begin(), fixtureFrame.end(),
                                          [&](irr::video::SColor p) { return p != frameColour; }) > 0
                                ? 1
                                : 0;
            // Waiting tiles leave the map's symbols and own ship alone to show.
            mapShown = static_cast<int>(std::count_if(
                got.begin(), got.end(), [&](irr::video::SColor p) { return p != ownColour && p != marker; }));
        }
        ASSERT_TRUE(map->isDrawingIntoTiles()) << c.name;
        EXPECT_EQ(map->isRedrawingTiles(), c.redrawing) << c.name;
        EXPECT_EQ(markerMissing, 0) << c.name << ": frames whose marker went elsewhere";
        EXPECT_EQ(frameTouched, 0) << c.name << ": frames that drew into the fixture's frame";
        EXPECT_GT(mapShown, 200) << c.name << ": the map in the own texture";
    }
    driver->removeTexture(own);
}

TEST_F(Map2DPixelTest, RedrawShowsThePreviousPictureUntilEachTileIsReady) {
    // A zoom step redraws the tiles over several frames. Where a tile is not
    // ready yet, the last complete picture shows, scaled and moved to the new
    // view, instead of nothing.
    ChartPosition p = source.getChartElement(1)->getPosition();
    for (double span : {0.25, 1.0}) {
        SCOPED_TRACE(span);
        createMap(true);
        drawUntilComplete("map-before-zoom");
        ASSERT_TRUE(map->isDrawingIntoTiles());
        const irr::core::vector2d<int> before = map->calcScreenCoordinates(p.longitude, p.latitude, false);
        ASSERT_GT(near(before.X, before.Y, 3, lit), 4) << "the dot before the zoom";
        // Every clock reading a second later: each frame's slice ends after its
        // first step, so the first frame finishes no tile.
        double now = 0;
        map->setClock([&now] { return now += 1.0; });
        map->setLatitudeSpan(span);
        draw(span < 0.5 ? "map-zooming-in" : "map-zooming-out");
        ASSERT_TRUE(map->isRedrawingTiles());
        ASSERT_EQ(map->getReadyTileCount(), 0);
        const irr::core::vector2d<int> after = map->calcScreenCoordinates(p.longitude, p.latitude, false);
        ASSERT_GT((after - before).getLength(), 15.0);
        EXPECT_GT(near(after.X, after.Y, 3, lit), 4) << "the dot where the new view puts it";
        EXPECT_EQ(near(before.X, before.Y, 2, lit), 0) << "and not where it was";
        // The tiles become ready one by one and end with the new picture.
        map->setClock([] { return 0.0; });
        drawUntilComplete("map-after-zoom");
        EXPECT_FALSE(map->isRedrawingTiles());
        EXPECT_GT(near(after.X, after.Y, 3, lit), 4);
    }
}

TEST_F(Map2DPixelTest, TileLabelsFollowTheViewTheOptionsAndTheElements) {
    // The tiles' labels are laid out once per set of labels; between layouts
    // they move with the view. What changes the set lays them out again.
    createMap(true);
    drawUntilComplete("labels-first");
    ASSERT_TRUE(map->isDrawingIntoTiles());
    auto labelOf = [this](const wchar_t* text) {
        for (const Map2D::RGDContent* c : map->getAllLabels())
            if (c->placed && c->text == text) return c->rect;
        ADD_FAILURE() << "no placed label " << convertWStringToUtf8String(text);
        return irr::core::rect<int>();
    };
    auto anchorOf = [this](int id) {
        ChartPosition p = source.getChartElement(id)->getPosition();
        return map->calcScreenCoordinates(p.longitude, p.latitude, false);
    };
    const irr::core::rect<int> first = labelOf(L"W1");
    const irr::core::vector2d<int> firstAnchor = anchorOf(1);
    // A pan within the tiles: no redraw, the label moves as its element does.
    std::unordered_map<std::string, std::string> go{{"longitude", "11.03"}, {"latitude", "46.99"}};
    std::string name = "gotoPos";
    map->processPanelEvent(name, go);
    draw("labels-panned");
    ASSERT_FALSE(map->isRedrawingTiles());
    const irr::core::vector2d<int> moved = anchorOf(1) - firstAnchor;
    ASSERT_GT(std::abs(moved.X) + std::abs(moved.Y), 10);
    const irr::core::rect<int> panned = labelOf(L"W1");
    EXPECT_NEAR(panned.UpperLeftCorner.X - first.UpperLeftCorner.X, moved.X, 1);
    EXPECT_NEAR(panned.UpperLeftCorner.Y - first.UpperLeftCorner.Y, moved.Y, 1);
    EXPECT_EQ(panned.getSize(), first.getSize());
    // A larger text size: the same label, larger.
    Map2D::Options larger = map->getOptions();
    larger.textSize = 2.0;
    map->setOptions(larger);
    drawUntilComplete("labels-larger");
    EXPECT_GT(labelOf(L"W1").getWidth(), first.getWidth() * 3 / 2);
    // A zoom step: laid out again around the element's new place.
    map->setLatitudeSpan(0.25);
    drawUntilComplete("labels-zoomed");
    const irr::core::rect<int> zoomed = labelOf(L"W1");
    const irr::core::vector2d<int> at = anchorOf(1);
    EXPECT_LE(std::abs(zoomed.getCenter().X - at.X), zoomed.getWidth()) << "beside its element";
    EXPECT_LE(std::abs(zoomed.getCenter().Y - at.Y), 2 * zoomed.getHeight());
    // A new element: its label joins the others.
    source.addElement(7, 11.02, 46.98);
    source.addLeaf({{7, 3}});
    map->OnChartChanged();
    drawUntilComplete("labels-new-element");
    labelOf(L"W7");
    labelOf(L"W1");
}

// The tiles reach half a tile past the panel, and their labels were laid
// out as if the panel did too: names stood cut at every edge of the map
// ("Agathazell.." at x 0). Each tile label stands wholly inside the panel or
// is left out, also after a pan has carried the kept layout towards an edge.
TEST_F(Map2DPixelTest, TileLabelsStandWholeInsideThePanelAtEveryEdge) {
    createMap(true);
    map->setCentre({11.0, 47.0});
    const irr::core::rect<int> panel(0, 0, int(kWidth), int(kHeight));
    const int w = int(kWidth), h = int(kHeight);
    const struct {
        int id;
        float x, y;
        bool onPanel;
    } symbols[] = {
        {11, 3, 120, true},       {12, 160, 3, true},      {13, 160, h - 3.0f, true}, {14, w - 3.0f, 60, true},
        {15, 40, h + 6.0f, false}, {16, -8, 60, false},    {17, 250, -6, false},
    };
    std::vector<std::pair<int, int>> leaf;
    for (const auto& s : symbols) {
        const ChartPosition p = map->calcChartPositionFromScreenCoordinates({s.x, s.y}, false);
        source.addElement(s.id, p.longitude, p.latitude);
        leaf.push_back({s.id, 3});
    }
    source.addLeaf(leaf);
    auto checkInside = [&](const char* when) {
        int placed = 0;
        for (const Map2D::RGDContent* c : map->getAllLabels()) {
            if (!c->placed) continue;
            ++placed;
            const irr::core::rect<int>& r = c->rect;
            EXPECT_TRUE(r.UpperLeftCorner.X >= 0 && r.UpperLeftCorner.Y >= 0 && r.LowerRightCorner.X <= w &&
                        r.LowerRightCorner.Y <= h)
                << when << ": " << convertWStringToUtf8String(c->text) << " cut at (" << r.UpperLeftCorner.X << ","
                << r.UpperLeftCorner.Y << ")-(" << r.LowerRightCorner.X << "," << r.LowerRightCorner.Y << ")";
        }
        return placed;
    };
    drawUntilComplete("tile-labels-edges");
    ASSERT_TRUE(map->isDrawingIntoTiles());
    checkInside("laid out");
    // A symbol on the panel keeps its name, moved inside beside it.
    for (const auto& s : symbols) {
        if (!s.onPanel) continue;
        const std::wstring name = L"W" + std::to_wstring(s.id);
        bool found = false;
        for (const Map2D::RGDContent* c : map->getAllLabels()) found |= c->placed && c->text == name;
        EXPECT_TRUE(found) << "the name of the symbol at (" << s.x << "," << s.y << ") is left out";
    }
    // Pans within the tiles (no redraw) that take the kept layout towards each edge in turn.
    const struct {
        const char* what;
        float dx, dy;  // the view's centre moves by these panel pixels
    } pans[] = {{"east", 6, 0}, {"south", 0, 7}, {"west", -14, 0}, {"north", 0, -15}};
    for (const auto& pan : pans) {
        const ChartPosition to = map->calcChartPositionFromScreenCoordinates(
            {float(w) / 2 + pan.dx, float(h) / 2 + pan.dy}, false);
        std::unordered_map<std::string, std::string> go{{"longitude", std::to_string(to.longitude)},
                                                        {"latitude", std::to_string(to.latitude)}};
        std::string event = "gotoPos";
        map->processPanelEvent(event, go);
        draw(pan.what);
        ASSERT_FALSE(map->isRedrawingTiles()) << pan.what;
        EXPECT_GT(checkInside(pan.what), 0) << pan.what;
    }
}

// A long press on an airport's name offered only "Direct to this position":
// the name label belongs to its element, in the tiles and drawn directly.
TEST_F(Map2DPixelTest, ALongPressOnANameLabelOffersItsElement) {
    for (bool rtt : {true, false}) {
        SCOPED_TRACE(rtt ? "tiles" : "direct");
        createMap(rtt);
        // Large names reach beyond the symbol's own touch area, as an airport's long name does.
        Map2D::Options large = map->getOptions();
        large.textSize = 3.0;
        map->setOptions(large);
        drawUntilComplete(rtt ? "label-press-tiles" : "label-press-direct");
        irr::core::rect<int> label;
        for (const Map2D::RGDContent* c : map->getAllLabels())
            if (c->placed && c->text == L"W1") label = c->rect;
        ASSERT_GT(label.getArea(), 0) << "no placed label W1";
        const ChartPosition p = source.getChartElement(1)->getPosition();
        const irr::core::vector2d<int> anchor = map->calcScreenCoordinates(p.longitude, p.latitude, false);
        // The label's corner farthest from the symbol, a pixel inside.
        const irr::core::vector2d<int> corners[] = {
            label.UpperLeftCorner + irr::core::vector2d<int>(1, 1),
            {label.LowerRightCorner.X - 2, label.UpperLeftCorner.Y + 1},
            {label.UpperLeftCorner.X + 1, label.LowerRightCorner.Y - 2},
            label.LowerRightCorner - irr::core::vector2d<int>(2, 2)};
        irr::core::vector2d<int> far = corners[0];
        for (const auto& c : corners)
            if ((c - anchor).getLengthSQ() > (far - anchor).getLengthSQ()) far = c;
        auto ids = [&](irr::core::vector2d<int> at) {
            std::vector<int> found;
            for (const auto& entry : map->getLongTapEntries(at)) found.push_back(entry.first);
            return found;
        };
        EXPECT_EQ(ids(far), std::vector<int>{1}) << "on the label";
        // As far from the symbol on its other side, where no label lies, the symbol is not hit:
        // the label, not the symbol's reach, gave the element.
        EXPECT_EQ(ids(anchor * 2 - far), std::vector<int>{});
        EXPECT_EQ(ids(anchor), std::vector<int>{1}) << "on the symbol itself";
        map.reset();
    }
}

TEST_F(Map2DPixelTest, KeptLabelLayoutGivesTheSamePictureAsAFreshOne) {
    // The demo package's labels over Innsbruck, panned a little after the
    // tiles were drawn: the kept layout moved by the pan draws what laying
    // everything out afresh in that frame draws, away from the edges. Near an
    // edge a fresh layout may differ: labels keep inside the panel, so where
    // one stands there depends on where the edge was when it was laid out.
    ExtendedChart& store = openDemoStore();
    createMap(true);
    map->setChartSource(store);
    map->setCentre({11.35, 47.26});
    map->setLatitudeSpan(0.4);
    std::unordered_map<std::string, std::string> go{{"longitude", "11.35"}, {"latitude", "47.26"}};
    std::string name = "gotoPos";
    map->processPanelEvent(name, go);
    drawUntilComplete("kept-first");
    ASSERT_TRUE(map->isDrawingIntoTiles());
    int placed = 0;
    for (const Map2D::RGDContent* c : map->getAllLabels()) placed += c->placed && c->drawBox;
    ASSERT_GE(placed, 3) << "labels in boxes to compare";
    go = {{"longitude", "11.3712"}, {"latitude", "47.2537"}};
    map->processPanelEvent(name, go);
    draw("kept-moved");
    ASSERT_FALSE(map->isRedrawingTiles());
    const std::vector<irr::video::SColor> kept = pixels;
    // The edges' reach: the widest and the tallest label, and the layout's air inside the edges.
    int reachX = 8, reachY = 8;
    for (const Map2D::RGDContent* c : map->getAllLabels())
        if (c->placed) {
            reachX = std::max(reachX, c->rect.getWidth() + 8);
            reachY = std::max(reachY, c->rect.getHeight() + 8);
        }
    Map2D::setTileLabelLayoutKept(false);
    draw("fresh-moved");
    Map2D::setTileLabelLayoutKept(true);
    const irr::core::rect<int> middle(reachX, reachY, int(kWidth) - reachX, int(kHeight) - reachY);
    ASSERT_GE(middle.getArea(), int(kWidth * kHeight) / 4) << "the compared middle is most of the map";
    auto close = [](irr::video::SColor a, irr::video::SColor b) { return colorNear(a, b, 24); };
    EXPECT_LT(unmatchedPixels(kept, close, middle), 20) << "pixels that differ between the kept and the fresh layout";
}

// Draws as the kinds' own renderers do: nothing for a position outside the
// area being drawn, else the dot, and in the text pass an ident in a box on it.
struct BoxedRenderer : PlaceholderChartRenderer {
    static constexpr irr::u32 kBox = 0xff882858;
    explicit BoxedRenderer(const ChartLook& look) : PlaceholderChartRenderer(look, 800, 0, 0xff40d0d0) {}
    void render2D(IChartElement* e, const MapPass& pass, int id, bool highlighted) override {
        if (pass.isInside(e->getPosition(), 0.0, 0.0)) PlaceholderChartRenderer::render2D(e, pass, id, highlighted);
    }
    void render2DText(IChartElement* e, const MapPass& pass, int, bool) override {
        ChartPosition p = e->getPosition();
        if (!pass.isInside(p, 0.0, 0.0)) return;
        irr::core::vector2d<int> at = pass.calcScreenCoordinates(p.longitude, p.latitude);
        irr::video::SColor back(kBox);
        pass.drawText("BOX", at.X, at.Y, irr::video::SColor(0xffffffff), {0.5f, 0.5f}, &back);
    }
};

// One element of the boxed renderer at a panel pixel (the fixture's two left out).
class Map2DTileEdgeTest : public Map2DPixelTest {
protected:
    void SetUp() override {
        Map2DPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer = std::make_unique<BoxedRenderer>(*context->chartKinds().look());
        kept = context->getChartElementRenderer()[3];
        context->getChartElementRenderer()[3] = renderer.get();
        source.forget(1);
        source.forget(2);
    }
    void TearDown() override {
        if (renderer) context->getChartElementRenderer()[3] = kept;
        Map2DPixelTest::TearDown();
    }
    void placeAt(bool rtt, irr::core::vector2d<float> pixel) {
        createMap(rtt);
        map->setCentre({11.0, 47.0});
        ChartPosition p = map->calcChartPositionFromScreenCoordinates(pixel, false);
        source.addElement(10, p.longitude, p.latitude);
        if (!leafAdded) source.addLeaf({{10, 3}});
        leafAdded = true;
    }
    static bool boxed(irr::video::SColor c) { return colorNear(c, irr::video::SColor(BoxedRenderer::kBox), 24); }

    std::unique_ptr<BoxedRenderer> renderer;
    IChartElementRenderer* kept = nullptr;
    bool leafAdded = false;
};

TEST_F(Map2DTileEdgeTest, TextPassBoxReachesTheTiles) {
    // Far into the first tile (which starts half a tile out): beyond the small screen's size there.
    for (bool rtt : {false, true}) {
        placeAt(rtt, {100.0f, 60.0f});
        drawUntilComplete(rtt ? "box-rtt" : "box-direct");
        ASSERT_EQ(map->isDrawingIntoTiles(), rtt);
        EXPECT_GT(near(100, 60, 6, boxed), 10) << "the ident box, rtt " << rtt;
    }
}

TEST_F(Map2DTileEdgeTest, SymbolAcrossATileBorderIsWhole) {
    // Just west of the border between the first two tile columns (panel x 256):
    // its east side lies in the second tile.
    for (bool rtt : {false, true}) {
        placeAt(rtt, {252.5f, 200.5f});
        drawUntilComplete(rtt ? "edge-rtt" : "edge-direct");
        ASSERT_EQ(map->isDrawingIntoTiles(), rtt);
        auto drawn = [this](irr::video::SColor c) { return drawnOverThePage(c); };
        EXPECT_GT(countPixels(257, 197, 261, 204, drawn), 8) << "east of the border, rtt " << rtt;
        EXPECT_GT(countPixels(245, 197, 255, 204, drawn), 8) << "west of the border, rtt " << rtt;
    }
}

} // namespace

namespace {

TEST_F(Map2DPixelTest, TheOwnShipStaysAboveTheSelection) {
    // The aircraft over the element the pilot selected: the selection's ring
    // is drawn first, the arrow over it.
    source.addElement(3, 11.0, 47.0);
    source.addLeaf({{3, 3}});
    createMap(false);
    draw("map-own-ship-unselected");
    const int unselected = near(160, 120, 4, gold);
    ASSERT_GT(unselected, 10);
    map->setSelectedId(3);
    draw("map-own-ship-over-selection");
    EXPECT_GE(near(160, 120, 4, gold), unselected - 2) << "the arrow is not covered";
}

TEST_F(Map2DPixelTest, AStaleOwnShipIsDimmedAndSaysItsAge) {
    double now = 100.0;
    createMap(false);
    map->getOwnShipSources().clock = [&] { return now; };
    auto& position = sensor->record<Position_Data>(ISensorData::POSITION);
    position.timeStamp += 1; // seen at 100 s
    draw("map-own-ship-live");
    auto grey = [](irr::video::SColor c) {
        return std::abs(int(c.getRed()) - 0x8c) < 12 && std::abs(int(c.getGreen()) - 0x8c) < 12 &&
               std::abs(int(c.getBlue()) - 0x8c) < 12;
    };
    auto red = [](irr::video::SColor c) { return c.getRed() > 150 && c.getGreen() < 60 && c.getBlue() < 60; };
    // The arrow is planeSize 0.1 of the 240 pixels: the marking starts 17 pixels below its centre.
    auto marking = [&] { return countPixels(130, 137, 191, 175, red); };
    EXPECT_GT(near(160, 120, 4, gold), 10);
    EXPECT_EQ(marking(), 0);
    now += 12.0;
    draw("map-own-ship-stale");
    EXPECT_FALSE(map->isOwnShipLive());
    EXPECT_EQ(near(160, 120, 4, gold), 0) << "no live colour";
    EXPECT_GT(near(160, 120, 4, grey), 10) << "a dimmed arrow where the aircraft was last";
    EXPECT_GT(marking(), 30) << "the red box with the age below it";
    position.timeStamp += 1;
    draw("map-own-ship-live-again");
    EXPECT_GT(near(160, 120, 4, gold), 10);
    EXPECT_EQ(marking(), 0);
}

TEST_F(Map2DPixelTest, TrafficOfALostReceiverIsGrey) {
    auto& traffic = sensor->record<Traffic_Data>(ISensorData::TRAFFIC);
    auto e = std::make_unique<TrafficElement>();
    e->longitude = 11.0;
    e->latitude = 46.9; // 48 pixels below the own ship
    e->track = 0;
    traffic.traffic[7] = std::move(e);
    createMap(false);
    auto cyan = [](irr::video::SColor c) { return c.getRed() < 60 && c.getGreen() > 190 && c.getBlue() > 220; };
    auto grey = [](irr::video::SColor c) {
        return std::abs(int(c.getRed()) - 0x8c) < 12 && std::abs(int(c.getGreen()) - 0x8c) < 12 &&
               std::abs(int(c.getBlue()) - 0x8c) < 12;
    };
    draw("map-traffic-live");
    EXPECT_GT(near(160, 168, 4, cyan), 10);
    sensor->warning = ISensor::WRONG;
    draw("map-traffic-lost");
    EXPECT_EQ(near(160, 168, 4, cyan), 0);
    EXPECT_GT(near(160, 168, 4, grey), 10);
}

// The demo chart package (real airports around the demo flight) through the
// chart store, with the own ship parked at Innsbruck's airport.
TEST_F(Map2DPixelTest, DemoPackageShowsTheOwnShipAtInnsbruck) {
    ExtendedChart& store = openDemoStore();
    std::vector<int> found = store.getMatchingChartElements("LOWI", 1);
    ASSERT_EQ(found.size(), 1u) << "Innsbruck is in the demo package";
    ChartPosition lowi = store.getChartElement(found[0])->getPosition();
    auto& p = sensor->record<Position_Data>(ISensorData::POSITION);
    p.longitude = lowi.longitude;
    p.latitude = lowi.latitude;

    createMap(false);
    map->setChartSource(store);
    map->setLatitudeSpan(0.3);
    draw("map-demo-innsbruck");
    EXPECT_GT(near(160, 120, 4, gold), 10) << "own ship at the centre, over the airport";
    bool labelled = false;
    for (const auto& c : map->getLabels().getItems())
        labelled |= c.placed && c.text.find(L"LOWI") != std::wstring::npos;
    EXPECT_TRUE(labelled) << "the airport's label was placed";
}

} // namespace
