// What a renderer is handed of a map pass, made from a view as the map
// makes it: the panel's geometry and measures, a tile's frame beside the
// panel's, the labelled ids, and the label sink's measuring and gates.
#include "chart/view/MapPass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Map2DView viewOf(int width, int height, double span) {
    Map2DView view;
    view.setScreenSize(1280, 720);
    view.setPanelSize(width, height);
    view.setCentre({11.0, 47.0});
    view.setLatitudeSpan(span);
    return view;
}

TEST(MapPass, OverThePanelItHasTheViewsGeometryAndMeasures) {
    MapOptions options;
    struct Case {
        double factor;
        int elementSize;
    } cases[] = {{0.05, 48}, {0.001, 1}, {0.0001, 1}}; // round(factor x sqrt(1280 x 720)), at least 1
    for (const Case& c : cases) {
        options.mapElementSize = c.factor;
        const Map2DView view = viewOf(640, 360, 0.5);
        const MapPass pass = MapPass::overPanel(view, options);
        EXPECT_EQ(pass.getElementSize(), c.elementSize) << c.factor;
        EXPECT_EQ(pass.currentDegAreaOverScreenArea, view.zoomMeasure());
        EXPECT_EQ(pass.getVerticalResolution(), view.verticalResolution());
        EXPECT_EQ(pass.getVisibleAreaSqm(), view.visibleAreaSqm());
        EXPECT_EQ(pass.getPanelWidth(), 640);
        EXPECT_EQ(pass.getFrameHeight(), 360);
        EXPECT_EQ(pass.getScreenWidth(), 1280);
        EXPECT_EQ(pass.getNorthLatitude(), view.getFrame().north);
        EXPECT_FALSE(pass.intoRTT);
        EXPECT_EQ(&pass.getOptions(), &options);
    }
}

TEST(MapPass, ATilesFrameProjectsWhileThePanelStaysThePanels) {
    MapOptions options;
    MapPass pass = MapPass::overPanel(viewOf(640, 360, 0.5), options);
    MapFrame tile;
    tile.west = 11.0, tile.east = 11.5, tile.north = 47.5, tile.south = 47.0, tile.width = tile.height = 512;
    pass.frame = pass.bounds = tile;
    pass.intoRTT = true;
    const irr::core::vector2d<float> corner = pass.calcScreenCoordinatesf32(11.0, 47.5);
    EXPECT_EQ(corner, irr::core::vector2d<float>(0, 0));
    EXPECT_EQ(pass.calcScreenCoordinates(11.5, 47.0), irr::core::vector2d<int>(512, 512));
    const ChartPosition back = pass.calcChartPositionFromScreenCoordinates({256, 256});
    EXPECT_DOUBLE_EQ(back.longitude, 11.25);
    EXPECT_DOUBLE_EQ(back.latitude, 47.25);
    EXPECT_EQ(pass.getFrameWidth(), 512);
    EXPECT_EQ(pass.getPanelWidth(), 640);
    EXPECT_TRUE(pass.isInside({11.1, 47.1}, 0, 0));
    EXPECT_FALSE(pass.isInside({10.9, 47.1}, 0, 0));
    EXPECT_TRUE(pass.isInside({10.9, 47.1}, 0.2, 0)) << "the margins widen the bounds";
}

TEST(MapPass, LabelledIdsAreMarkedOncePerRedraw) {
    MapPass pass;
    EXPECT_FALSE(pass.handleOneTimeRenderLock(5, false)) << "without a set nothing is ever locked";
    EXPECT_TRUE(pass.handleOneTimeRenderLock(5, true)) << "a highlighted draw never labels";
    IdSet labelled;
    pass.oneTimeRendered = &labelled;
    EXPECT_FALSE(pass.handleOneTimeRenderLock(5, false));
    EXPECT_TRUE(pass.handleOneTimeRenderLock(5, false));
    EXPECT_TRUE(pass.handleOneTimeRenderLock(6, true));
    EXPECT_FALSE(pass.handleOneTimeRenderLock(6, false)) << "the highlighted draw marked nothing";
    // Without a sink or a painter the pass queues and draws nothing, and does not fail.
    pass.addRGDText(L"A", {0, 0}, 0, 0xffffffff, 1, 1, nullptr, true, 1, false, false, 1);
    pass.drawText("A", 0, 0, 0xffffffff, {0, 0}, nullptr);
    pass.drawSingleMapElement(nullptr, {0, 0}, nullptr, 1.0f);
}

TEST(MapLabelSink, MeasuresEachKeptTextAtItsScaleWithTheBoxPadding) {
    LabelPlacement<RGDContent> queue;
    MapOptions options;
    double zoom = 1.0;
    std::vector<std::wstring> measured;
    MapLabelSink sink(queue, options, zoom, [&](const std::wstring& text) {
        measured.push_back(text);
        return irr::core::dimension2d<irr::u32>(irr::u32(10 * text.size()), 20);
    });
    struct Case {
        const wchar_t* text;
        bool forced, box;
        float scale;
        double textSize, zoom;
        bool descriptions;
        bool kept;
        unsigned width, height;
    } cases[] = {
        {L"ABC", false, false, 1.0f, 1.0, 1.0, true, true, 30, 20},
        {L"ABC", false, true, 1.0f, 1.0, 1.0, true, true, 30 + 2 * kMapLabelPadX, 20 + 2 * kMapLabelPadY},
        {L"ABC", false, false, 0.5f, 2.0, 1.0, true, true, 30, 20},
        {L"ABCDE", true, false, 0.5f, 1.0, 1.0, true, true, 25, 10},
        {L"ABC", false, false, 1.0f, 1.0, 6.01, true, false, 0, 0},
        {L"ABC", true, false, 1.0f, 1.0, 6.01, true, true, 30, 20},
        {L"ABC", true, false, 1.0f, 1.0, 1.0, false, false, 0, 0},
        {L"", true, false, 1.0f, 1.0, 1.0, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + (c.forced ? " forced" : "") + (c.box ? " box" : ""));
        queue.clear();
        measured.clear();
        options.textSize = c.textSize;
        options.descriptions = c.descriptions;
        zoom = c.zoom;
        sink.addRGDText(c.text, {11, 47}, 45, 0xff8040c0, 4, 6, nullptr, c.forced, c.scale, c.box, false, 1.0f);
        ASSERT_EQ(queue.getItems().size(), c.kept ? 1u : 0u);
        EXPECT_EQ(measured.size(), c.kept ? 1u : 0u) << "only kept texts are measured";
        if (!c.kept) continue;
        const RGDContent& label = queue.getItems()[0];
        EXPECT_EQ(label.size, (irr::core::dimension2d<unsigned>(c.width, c.height)));
        EXPECT_EQ(label.direction, 45.0);
        EXPECT_EQ(label.boxColor, irr::video::SColor(0xff201030)) << "a quarter of the text colour";
    }
    sink.addRGDCallback(nullptr, 1, {11, 47}, 0, 1, 1, {5, 5});
    EXPECT_TRUE(queue.getItems().empty());
}

} // namespace
