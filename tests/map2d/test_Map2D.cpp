// The 2D map panel on a null device: following the own ship, panning, the
// "gotoPos" event, the published values, traffic, the renderers' services,
// labels, selection, profiles and writing the configuration back.
#include "Map2DTestSupport.h"

#include "chart/render/ChartLook.h"
#include "chart/render/PlaceholderChartRenderer.h"
#include "core/EventReceiver.h"
#include "core/StartUp.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/widgets/GUI.h"
#include "map2d/Map2DFactory.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "navigation/ProceduresDialog.h"
#include "panels/PanelManager.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Traffic_Data.h"
#include "sensors/TrafficElement.h"
#include "util/mathUtils.h"
#include "util/units.h"
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

TEST_F(Map2DTest, FollowsTheOwnShipUntilDragged) {
    EXPECT_EQ(map->getView().getCentre().longitude, 0.0) << "no position: the view stays at 0, 0";
    EXPECT_EQ(map->getView().getCentre().latitude, 0.0);
    setPosition(11.35, 47.26);
    frame();
    EXPECT_EQ(map->getOrientationMode(), 1);
    EXPECT_DOUBLE_EQ(map->getView().getCentre().longitude, 11.35);
    EXPECT_DOUBLE_EQ(map->getView().getCentre().latitude, 47.26);

    // The symbols move with the pointer: what lay at the start lies under the end.
    ChartPosition under = map->calcChartPositionFromScreenCoordinates({200, 100}, false);
    drag(200, 100, 260, 140);
    EXPECT_EQ(map->getOrientationMode(), 0);
    irr::core::vector2d<float> now = map->calcScreenCoordinatesf32(under.longitude, under.latitude, false);
    EXPECT_NEAR(now.X, 260, 0.5);
    EXPECT_NEAR(now.Y, 140, 0.5);

    setPosition(12.0, 48.0);
    frame();
    EXPECT_NE(map->getView().getCentre().longitude, 12.0) << "mode 0 does not follow";
}

TEST_F(Map2DTest, DragIsRefusedWhileLocked) {
    setPosition(11.35, 47.26);
    frame();
    context->panelManager()->setAccidentalChangeLock(true);
    drag(200, 100, 260, 140);
    frame();
    EXPECT_DOUBLE_EQ(map->getView().getCentre().longitude, 11.35);
    double span = map->getView().getLatitudeSpan();
    irr::SEvent wheel = mouse(irr::EMIE_MOUSE_WHEEL, 100, 100);
    wheel.MouseInput.Wheel = 1;
    event(wheel);
    EXPECT_EQ(map->getView().getLatitudeSpan(), span);
    context->panelManager()->setAccidentalChangeLock(false);
    event(wheel);
    EXPECT_EQ(map->getView().getLatitudeSpan(), span / 2);
}

TEST_F(Map2DTest, GotoPosCentresAndMarksTheInterestingPoint) {
    setPosition(11.35, 47.26);
    frame();
    struct Case {
        const char* what;
        std::unordered_map<std::string, std::string> parameters;
        bool moves;
    } cases[] = {
        {"not a number", {{"longitude", "abc"}, {"latitude", "47"}}, false},
        {"trailing text", {{"longitude", "10x"}, {"latitude", "47"}}, false},
        {"out of range of a double", {{"longitude", "1e999"}, {"latitude", "47"}}, false},
        {"a key missing", {{"longitude", "10"}}, false},
        {"both numbers", {{"longitude", "10.5"}, {"latitude", "46.5"}}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "gotoPos";
        map->processPanelEvent(name, c.parameters);
        const std::optional<ChartPosition>& point = context->panelManager()->getViewState().interestingPoint;
        if (!c.moves) {
            EXPECT_EQ(map->getOrientationMode(), 1);
            EXPECT_FALSE(point);
            continue;
        }
        EXPECT_EQ(map->getOrientationMode(), 0);
        ASSERT_TRUE(point);
        EXPECT_EQ(point->longitude, 10.5);
        EXPECT_EQ(point->latitude, 46.5);
        EXPECT_EQ(map->getView().getCentre().longitude, 10.5);
    }
    std::string other = "somethingElse";
    std::unordered_map<std::string, std::string> none;
    map->processPanelEvent(other, none);
    EXPECT_EQ(map->getView().getCentre().longitude, 10.5);
}

TEST_F(Map2DTest, PublishesRangeNoseAndIFR) {
    const SharedViewState& shared = context->panelManager()->getViewState();
    frame();
    EXPECT_EQ(shared.viewRangeEnd, 0.0) << "no position";
    EXPECT_EQ(shared.noseLength, 0.0);

    setPosition(11.0, 47.0);
    setValue(ISensorData::HEADING, 90.0);
    setValue(ISensorData::GROUND_SPEED, 100.0);
    frame();
    // East along the track: half the view's width.
    ChartPosition edge{map->getView().getFrame().east, 47.0};
    EXPECT_NEAR(shared.viewRangeEnd, calcDistance2({11.0, 47.0}, edge), 1.0);
    EXPECT_EQ(shared.viewRangeStart, 0.0);
    // Ten minutes at 100 kt, with the exact knot.
    EXPECT_NEAR(shared.noseLength, 10 * 60 * 100 * kMetresPerSecondPerKnot, 1e-6);
    EXPECT_TRUE(shared.map2DIFR);

    struct Case {
        const char* what;
        IniFile::Section keys;
        bool ifr;
        bool nose;
    } cases[] = {
        {"no nose", {{"drawNose", "0"}}, true, false},
        {"no IFR layers", {{"lowIFR", "0"}, {"highIFR", "0"}}, false, true},
        {"high IFR only", {{"lowIFR", "0"}, {"highIFR", "1"}}, true, true},
        {"no chart elements", {{"chartElements", "0"}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createMap(c.keys);
        frame();
        EXPECT_EQ(shared.map2DIFR, c.ifr);
        EXPECT_EQ(shared.noseLength > 0, c.nose);
    }
}

TEST_F(Map2DTest, TrafficWithinTheFilterIsLabelled) {
    setPosition(11.0, 47.0);
    setValue(ISensorData::ALTITUDE, 3000 * 0.3048);
    auto& traffic = sensor->record<Traffic_Data>(ISensorData::TRAFFIC);
    struct Target {
        const char* name;
        double lon;
        int altitude;
    } targets[] = {{"NEAR", 10.9, 3500}, {"HIGH", 11.1, 6000}, {"LOW", 11.05, 1000}};
    uint32_t address = 1;
    for (const Target& t : targets) {
        auto e = std::make_unique<TrafficElement>();
        e->name = t.name;
        e->longitude = t.lon;
        e->latitude = 47.0;
        e->altitude = t.altitude;
        e->track = 90;
        traffic.traffic[address++] = std::move(e);
    }
    auto labelTexts = [this] {
        std::vector<std::wstring> texts;
        for (const auto& c : map->getLabels().getItems()) texts.push_back(c.text);
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    frame();
    EXPECT_EQ(labelTexts(), (std::vector<std::wstring>{L"HIGH +30", L"LOW -20", L"NEAR +05"}));
    createMap({{"trafficFilterAlt", "1000"}});
    frame();
    EXPECT_EQ(labelTexts(), (std::vector<std::wstring>{L"NEAR +05"}));
}

TEST_F(Map2DTest, TheOwnShipIsJudgedLiveAsTheGaugesJudgeTheirValues) {
    double now = 100.0;
    map->getOwnShipSources().clock = [&] { return now; };
    setPosition(11.0, 47.0);
    frame();
    EXPECT_TRUE(map->isOwnShipLive());
    // The receiver stops renewing the position: marked once it is no longer current.
    now += LiveSources::kRecordLifetime;
    frame();
    EXPECT_TRUE(map->isOwnShipLive());
    now += 8.5;
    frame();
    EXPECT_FALSE(map->isOwnShipLive());
    EXPECT_DOUBLE_EQ(map->getOwnShipSources().getAge(), LiveSources::kRecordLifetime + 8.5);
    EXPECT_TRUE(map->hasOwnPosition()) << "still drawn where it was last, dimmed";
    // A new report: live again.
    sensor->record<Position_Data>(ISensorData::POSITION).timeStamp += 1000;
    frame();
    EXPECT_TRUE(map->isOwnShipLive());
    EXPECT_EQ(map->getOwnShipSources().getAge(), 0.0);
    // A source that reports WRONG is not live, however fresh its record.
    sensor->warning = ISensor::WRONG;
    frame();
    EXPECT_FALSE(map->isOwnShipLive());
}

TEST(Map2DOwnShip, TheMarkingSaysHowOldThePositionIs) {
    const struct {
        double age;
        const wchar_t* text;
    } cases[] = {
        {-1.0, L"NO DATA"},          {std::nan(""), L"NO DATA"},    {0.0, L"NO DATA 0 s"},
        {12.7, L"NO DATA 12 s"},     {99.9, L"NO DATA 99 s"},       {100.0, L"NO DATA 1 min"},
        {5999.0, L"NO DATA 99 min"}, {6000.0, L"NO DATA 1 h"},      {1e12, L"NO DATA 999 h"},
    };
    for (const auto& c : cases) EXPECT_EQ(Map2D::staleOwnShipText(c.age), c.text) << c.age;
}

TEST_F(Map2DTest, TrafficOfAReceiverThatLostItsDeviceIsGrey) {
    setPosition(11.0, 47.0);
    auto e = std::make_unique<TrafficElement>();
    e->name = "D-EXYZ";
    e->longitude = 11.05;
    e->latitude = 47.0;
    e->track = 90;
    sensor->record<Traffic_Data>(ISensorData::TRAFFIC).traffic[1] = std::move(e);
    auto labelColour = [this] {
        for (const auto& c : map->getLabels().getItems())
            if (c.text == L"D-EXYZ") return c.textColor;
        ADD_FAILURE() << "the target is not labelled";
        return irr::video::SColor(0);
    };
    frame();
    EXPECT_TRUE(map->isTrafficLive());
    EXPECT_EQ(labelColour(), irr::video::SColor(0xff00e0ff));
    sensor->warning = ISensor::WRONG;
    frame();
    EXPECT_FALSE(map->isTrafficLive());
    EXPECT_EQ(labelColour(), irr::video::SColor(0xff8c8c8c));
    sensor->warning = ISensor::GOOD;
    frame();
    EXPECT_TRUE(map->isTrafficLive());
}

TEST_F(Map2DTest, IsMouseOverLine) {
    // Element size: round(0.05 * sqrt(1280 * 720)) = 48, so the reach is 24.
    ASSERT_EQ(map->getElementSize(), 48);
    irr::core::line2d<float> line({100, 100}, {300, 100});
    struct Case {
        const char* what;
        irr::core::line2d<float> line;
        int x, y;
        bool over;
    } cases[] = {
        {"on the line", line, 200, 100, true},
        {"24 pixels beside", line, 200, 124, true},
        {"25 pixels beside", line, 200, 125, false},
        {"past the end, near the end point", line, 320, 100, true},
        {"past the end, too far", line, 325, 100, false},
        {"a line of length 0 counts as its start", {{50, 50}, {50, 50}}, 60, 60, true},
        {"left of the panel", {{-10, 10}, {10, 10}}, -1, 10, false},
        {"below the panel", {{10, 359}, {10, 400}}, 10, 360, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(map->panelPass().isMouseOverLine(c.line, {c.x, c.y}), c.over);
    }
}

TEST_F(Map2DTest, OneTimeRenderLock) {
    // Every pass of the map marks the map's one set of labelled ids.
    EXPECT_FALSE(map->panelPass().handleOneTimeRenderLock(5, false));
    EXPECT_TRUE(map->mapPass(map->getFrame(false), true).handleOneTimeRenderLock(5, false));
    EXPECT_TRUE(map->panelPass().handleOneTimeRenderLock(6, true)) << "highlighted: always true";
    EXPECT_FALSE(map->panelPass().handleOneTimeRenderLock(6, false)) << "and not recorded";
    map->clearOneTimeRenderLocks();
    EXPECT_FALSE(map->panelPass().handleOneTimeRenderLock(5, false));
}

TEST_F(Map2DTest, AddRGDTextGates) {
    irr::video::SColor white(0xffffffff);
    auto queued = [&](const std::wstring& text, bool forced) {
        size_t before = map->getLabels().getItems().size();
        map->getLabelSink().addRGDText(text, {0, 0}, 0, white, 10, 10, nullptr, forced, 1, true, true, 1);
        return map->getLabels().getItems().size() - before;
    };
    map->setLatitudeSpan(0.5); // a quarter of the screen: zoom measure 0.25 * 16/9 / 0.25
    ASSERT_LE(map->currentDegAreaOverScreenArea, 6.0);
    EXPECT_EQ(queued(L"", true), 0u);
    EXPECT_EQ(queued(L"A", false), 1u);
    map->setLatitudeSpan(10.0);
    ASSERT_GT(map->currentDegAreaOverScreenArea, 6.0);
    EXPECT_EQ(queued(L"A", false), 0u);
    EXPECT_EQ(queued(L"A", true), 1u);
    // Without a box colour the box is the text colour at a quarter.
    EXPECT_EQ(map->getLabels().getItems().back().boxColor, irr::video::SColor(0xff3f3f3f));
    createMap({{"descriptions", "0"}});
    EXPECT_EQ(queued(L"A", true), 0u);
}

TEST_F(Map2DTest, LabelSizesFollowThePanelFont) {
    // Sizes of repeated texts come from a cache: they must still follow the
    // font's scale and tab size as measuring afresh does.
    FlexibleFont* font = context->panelManager()->getFlexibleFont();
    if (!font) GTEST_SKIP() << "no panel font";
    const irr::core::vector2d<irr::f32> keptScale = font->getDefaultScale();
    const irr::s32 keptTabs = font->getDefaultTabSize();
    map->setLatitudeSpan(0.5);
    const struct {
        float scaleX, scaleY;
        int tabSize;
        bool drawBox;
    } cases[] = {{1, 1, 4, false}, {1, 1, 4, true}, {2, 3, 4, false}, {0.5f, 0.5f, 4, true}, {1, 1, 9, false}};
    for (const auto& c : cases) {
        font->setDefaultScale({c.scaleX, c.scaleY});
        font->setDefaultTabSize(c.tabSize);
        for (const std::wstring text : {L"KMIC TWR:\n120.700", L"Code:\t7000", L"KMIC TWR:\n120.700"}) {
            map->getLabelSink().addRGDText(text, {0, 0}, 0, irr::video::SColor(0xff000000), 0, 0, nullptr, false,
                                           0.5f, c.drawBox, false, 1);
            const irr::core::dimension2d<irr::u32> measured = font->getDimension(text.c_str());
            const double scale = 0.5 * map->getOptions().textSize;
            const unsigned padX = c.drawBox ? 2 * Map2D::kLabelPadX : 0, padY = c.drawBox ? 2 * Map2D::kLabelPadY : 0;
            EXPECT_EQ(map->getLabels().getItems().back().size,
                      irr::core::dimension2d<unsigned>(unsigned(std::lround(measured.Width * scale)) + padX,
                                                       unsigned(std::lround(measured.Height * scale)) + padY))
                << c.scaleX << " x " << c.scaleY << ", tab size " << c.tabSize << ", text of " << text.size();
        }
    }
    font->setDefaultScale(keptScale);
    font->setDefaultTabSize(keptTabs);
}

class RecordingCallout : public Map2D::IRGDCallback {
public:
    void render(Map2D::RGDContent const& content, const MapPass& pass, irr::core::rect<int> const*) override {
        rects.push_back(content.rect);
        ids.push_back(content.id);
        onThePanel.push_back(!pass.intoRTT && pass.frame.width == pass.panel.width);
        events.push_back("render " + std::to_string(content.id));
    }
    void finishCallouts() override { events.push_back("finish"); }
    std::vector<irr::core::rect<int>> rects;
    std::vector<std::string> events; // renders and the ends of passes, in order
    std::vector<long> ids;
    std::vector<bool> onThePanel; // the pass it was drawn with was the panel's
};

// Every field of a queued item, so that nothing an earlier frame left in a slot goes unseen.
auto fieldsOf(const Map2D::RGDContent& c) {
    return std::make_tuple(c.kind, c.id, c.callback, c.anchor.longitude, c.anchor.latitude, c.direction, c.symbolWidth,
                           c.symbolHeight, c.text, c.textColor.color, c.boxColor.color, c.textScale, c.drawBox,
                           c.centerLines, c.borderFactor, c.size.Width, c.size.Height, c.placed,
                           c.rect.UpperLeftCorner.X, c.rect.UpperLeftCorner.Y, c.rect.LowerRightCorner.X,
                           c.rect.LowerRightCorner.Y);
}

TEST_F(Map2DTest, ReusedLabelSlotsCarryNothingOfAnEarlierFrame) {
    // The queue keeps its slots (and their texts' buffers) from frame to
    // frame. A frame with fewer and shorter labels, a label where a callout
    // was and a callout where a label was must queue and place exactly what a
    // new map queues and places, in the same order.
    RecordingCallout callout;
    irr::video::SColor box(0xff102030);
    struct Item {
        const wchar_t* text; // null: a callout
        double lon, lat, direction;
        irr::video::SColor* boxColor;
        bool drawBox, centerLines;
        float textScale, border;
    };
    const std::vector<Item> earlier = {
        {L"EARLIER FRAME TWR:\n118.950 and more", 11.0, 47.0, 90, &box, true, true, 2.0f, 3.0f},
        {nullptr, 11.02, 47.01, 45, nullptr, false, false, 1, 1},
        {L"A LONG LABEL OF THE EARLIER FRAME", 10.98, 46.99, 0, &box, true, false, 1.5f, 2.0f},
        {L"Code: 7000", 11.01, 46.98, 180, nullptr, true, true, 1, 1},
        {L"FIFTH", 11.03, 47.02, 270, &box, false, true, 1, 1},
    };
    const std::vector<Item> later = {
        {nullptr, 11.0, 47.0, 135, nullptr, false, false, 1, 1},
        {L"B", 11.02, 47.01, 0, nullptr, false, false, 1, 1},
        {L"C2", 10.98, 46.99, 180, nullptr, false, false, 0.5f, 1},
    };
    auto queueFrame = [&](const std::vector<Item>& items) {
        LabelPlacement<Map2D::RGDContent>& labels = map->getLabels();
        labels.clear();
        long id = 40;
        for (const Item& i : items) {
            if (!i.text)
                map->getLabelSink().addRGDCallback(&callout, ++id, {i.lon, i.lat}, i.direction, 12, 8, {30, 20});
            else
                map->getLabelSink().addRGDText(i.text, {i.lon, i.lat}, i.direction, irr::video::SColor(0xffe0d0c0), 10,
                                               6, i.boxColor, true, i.textScale, i.drawBox, i.centerLines, i.border);
        }
        labels.place([this](const Map2D::RGDContent& c) {
            return map->calcScreenCoordinatesf32(c.anchor.longitude, c.anchor.latitude, false);
        });
        const auto queued = labels.getItems();
        return std::vector<Map2D::RGDContent>(queued.begin(), queued.end());
    };
    map->setCentre({11.0, 47.0});
    map->setLatitudeSpan(0.5);
    ASSERT_EQ(queueFrame(earlier).size(), earlier.size());
    const std::vector<Map2D::RGDContent> reused = queueFrame(later);
    createMap({});
    map->setCentre({11.0, 47.0});
    map->setLatitudeSpan(0.5);
    const std::vector<Map2D::RGDContent> fresh = queueFrame(later);
    ASSERT_EQ(reused.size(), later.size()) << "no item of the earlier frame is left over";
    ASSERT_EQ(fresh.size(), later.size());
    for (size_t i = 0; i < later.size(); ++i) EXPECT_EQ(fieldsOf(reused[i]), fieldsOf(fresh[i])) << "item " << i;

    // Copies into kept slots (the tile pass's labels queued again each frame) keep their order too.
    LabelPlacement<Map2D::RGDContent> queue;
    for (const Map2D::RGDContent& c : reused) queue.add(c);
    queue.clear();
    queue.add(fresh[2]);
    queue.add(fresh[0]);
    ASSERT_EQ(queue.getItems().size(), 2u);
    EXPECT_EQ(fieldsOf(queue.getItems()[0]), fieldsOf(fresh[2]));
    EXPECT_EQ(fieldsOf(queue.getItems()[1]), fieldsOf(fresh[0]));
}

TEST(LabelPlacement, ReusedSlotsOfAContentWithoutRenewStartAsNewItems) {
    struct Plain {
        double direction = 0, symbolWidth = 0, symbolHeight = 0;
        irr::core::dimension2d<unsigned> size;
        irr::core::rect<int> rect;
        bool placed = false;
        int tag = 0;
    };
    LabelPlacement<Plain> labels;
    Plain p;
    p.tag = 5, p.direction = 90, p.size = {4, 4};
    labels.add(p);
    labels.add(p);
    labels.clear();
    labels.emplace().tag = 1;
    ASSERT_EQ(labels.getItems().size(), 1u);
    EXPECT_EQ(labels.getItems()[0].tag, 1);
    EXPECT_EQ(labels.getItems()[0].direction, 0.0);
    EXPECT_EQ(labels.getItems()[0].size, (irr::core::dimension2d<unsigned>(0, 0)));
    EXPECT_EQ(labels.emplace().tag, 0) << "the second kept slot is renewed too";
}

TEST_F(Map2DTest, LabelsNeverOverlapAndCalloutsGetTheirRectangle) {
    LabelPlacement<Map2D::RGDContent> labels;
    // Twenty labels on one anchor: eight directions twice give sixteen places.
    for (int i = 0; i < 20; ++i) {
        Map2D::RGDContent c;
        c.size = irr::core::dimension2d<unsigned>(40, 12);
        c.symbolWidth = c.symbolHeight = 10;
        labels.add(c);
    }
    labels.place([](const Map2D::RGDContent&) { return irr::core::vector2d<float>(300, 200); });
    std::vector<irr::core::rect<int>> placed;
    for (const auto& c : labels.getItems())
        if (c.placed) placed.push_back(c.rect);
    ASSERT_GE(placed.size(), 4u);
    ASSERT_LT(placed.size(), 20u) << "labels without room are dropped";
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t k = i + 1; k < placed.size(); ++k) {
            irr::core::rect<int> a = placed[i], b = placed[k];
            bool overlap = a.UpperLeftCorner.X < b.LowerRightCorner.X && b.UpperLeftCorner.X < a.LowerRightCorner.X &&
                           a.UpperLeftCorner.Y < b.LowerRightCorner.Y && b.UpperLeftCorner.Y < a.LowerRightCorner.Y;
            EXPECT_FALSE(overlap) << i << " and " << k;
        }
    // The first takes the start offset: straight above, half the symbol plus half its height away.
    EXPECT_EQ(labels.getItems()[0].rect, irr::core::rect<int>(280, 183, 320, 195));

    // A renderer that registers a callout for every element it draws.
    RecordingCallout callout;
    struct CalloutRenderer : PlaceholderChartRenderer {
        CalloutRenderer(const ChartLook& look, RecordingCallout* callout)
            : PlaceholderChartRenderer(look, 1, 1, 0), callout(callout) {}
        void render2D(IChartElement* e, const MapPass& pass, int id, bool) override {
            pass.addRGDCallback(callout, id, e->getPosition(), 180, 10, 10, {30, 20});
        }
        RecordingCallout* callout;
    } renderer(*context->chartKinds().look(), &callout);
    IChartElementRenderer* previous = context->getChartElementRenderer()[3];
    context->getChartElementRenderer()[3] = &renderer;
    setPosition(11.0, 47.0);
    source.addElement(9, 11.0, 47.0);
    source.addLeaf({{9, 3}});
    frame();
    context->getChartElementRenderer()[3] = previous;
    ASSERT_EQ(callout.ids, std::vector<long>{9});
    // Below the anchor at the panel's centre: half the symbol plus half the box.
    EXPECT_EQ(callout.rects[0], irr::core::rect<int>(305, 185, 335, 205));
    EXPECT_EQ(callout.onThePanel, std::vector<bool>{true});
    // The callback is told once that the frame's callouts are all handed over, after them.
    EXPECT_EQ(callout.events, (std::vector<std::string>{"render 9", "finish"}));
}

TEST_F(Map2DTest, TapListsTheElementAndItsRows) {
    setPosition(11.0, 47.0);
    source.addElement(1, 11.01, 47.01);
    source.addElement(2, 11.3, 47.3);
    source.addLeaf({{1, 3}, {2, 3}});
    frame();
    irr::core::vector2d<int> at = map->calcScreenCoordinates(11.01, 47.01, false);
    tap(at.X + 3, at.Y - 2);
    EXPECT_EQ(map->getSelectionList(), std::vector<int>{1});
    EXPECT_EQ(map->getSelectedId(), 1);
    EXPECT_EQ(map->getSelectionRows(), std::vector<std::wstring>{L"W1"});
    tap(5, kPanelH - 5);
    EXPECT_TRUE(map->getSelectionList().empty());
    EXPECT_EQ(map->getSelectedId(), Map2D::kNoSelection);
}

TEST_F(Map2DTest, TheSelectionFollowsItsElementsWhenTheStoreRenumbersThem) {
    setPosition(11.0, 47.0);
    source.addElement(1, 11.01, 47.01);
    source.addElement(2, 11.01, 47.01);
    source.addElement(3, 11.3, 47.3);
    source.addLeaf({{1, 3}, {2, 3}, {3, 3}});
    frame();
    irr::core::vector2d<int> at = map->calcScreenCoordinates(11.01, 47.01, false);
    tap(at.X, at.Y);
    ASSERT_EQ(map->getSelectionList(), (std::vector<int>{1, 2}));
    map->setSelectedId(2);

    // A package taken in or removed: W1 is gone, W2 moved to id 7, and its old
    // id 2 now names W3, far away.
    source.forget(1);
    source.renumber(2, 7);
    source.renumber(3, 2);
    source.addLeaf({{7, 3}, {2, 3}});
    map->OnChartChanged();
    EXPECT_EQ(map->getSelectionList(), std::vector<int>{7});
    EXPECT_EQ(map->getSelectedId(), 7);
    EXPECT_EQ(map->getSelectionRows(), std::vector<std::wstring>{L"W2"});
    frame();

    source.forget(7);
    map->OnChartChanged();
    EXPECT_TRUE(map->getSelectionList().empty());
    EXPECT_EQ(map->getSelectedId(), Map2D::kNoSelection);
    EXPECT_TRUE(map->getSelectionRows().empty());
}

TEST_F(Map2DTest, SelectedOwnElementsAreDrawnHighlighted) {
    // The pilot's own elements have ids from -1 down: -1 is an element, not "none".
    struct HighlightLog : PlaceholderChartRenderer {
        explicit HighlightLog(const ChartLook& look) : PlaceholderChartRenderer(look, 800, 0, 0xff40d0d0) {}
        void render2D(IChartElement* e, const MapPass& pass, int id, bool highlighted) override {
            if (highlighted) ids.push_back(id);
            PlaceholderChartRenderer::render2D(e, pass, id, highlighted);
        }
        std::vector<int> ids;
    } renderer(*context->chartKinds().look());
    IChartElementRenderer* previous = context->getChartElementRenderer()[3];
    context->getChartElementRenderer()[3] = &renderer;
    setPosition(11.0, 47.0);
    source.addElement(-1, 11.01, 47.01);
    source.addElement(-2, 11.1, 47.1);
    source.addLeaf({{-1, 3}, {-2, 3}});
    frame();
    EXPECT_TRUE(renderer.ids.empty()) << "nothing selected yet";
    for (int id : {-1, -2}) {
        renderer.ids.clear();
        ChartPosition p = source.getChartElement(id)->getPosition();
        irr::core::vector2d<int> at = map->calcScreenCoordinates(p.longitude, p.latitude, false);
        tap(at.X, at.Y);
        EXPECT_EQ(map->getSelectedId(), id);
        frame();
        EXPECT_EQ(renderer.ids, std::vector<int>{id});
    }
    renderer.ids.clear();
    tap(5, kPanelH - 5);
    frame();
    EXPECT_TRUE(renderer.ids.empty()) << "a tap on nothing clears the selection";
    context->getChartElementRenderer()[3] = previous;
}

TEST_F(Map2DTest, ProfilesSwitchLayersAndCustomRestores) {
    createMap({{"heliports", "1"}, {"lowObstacles", "1"}});
    struct Case {
        IPanel::OptimizedSettings profile;
        std::vector<const char*> on;
    } cases[] = {
        {IPanel::VFR, {"terrainEnable"}},
        {IPanel::IFR, {"terrainEnable", "lowIFR"}},
        {IPanel::IFR_HIGH, {"terrainEnable", "highIFR"}},
        {IPanel::UL_GLIDER, {"terrainEnable", "privateAirports", "glider"}},
        {IPanel::CUSTOM, {"terrainEnable", "lowObstacles", "heliports", "lowIFR"}},
    };
    const char* flags[] = {"terrainEnable", "lowObstacles", "privateAirports", "heliports",
                           "glider",        "closed",       "lowIFR",          "highIFR"};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.profile));
        map->applyOptimizedSettings(c.profile);
        std::map<std::string, std::string> keys;
        for (const auto& k : map->getOptions().toKeys()) keys[k.first] = k.second;
        for (const char* flag : flags) {
            bool expected = std::find_if(c.on.begin(), c.on.end(), [&](const char* f) {
                                return std::string(f) == flag;
                            }) != c.on.end();
            EXPECT_EQ(keys[flag], expected ? "1" : "0") << flag;
        }
    }
}

TEST_F(Map2DTest, ApplyCurrentConfigurationKeepsOtherKeys) {
    std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/src/core/data/standardConfig.ini");
    std::stringstream text;
    text << in.rdbuf();
    IniFile standard;
    standard.setFromString(text.str().c_str());
    int checked = 0;
    for (const auto& entry : standard.sections) {
        auto kind = entry.second.find("FactoryName");
        if (kind == entry.second.end() || kind->second != "2D-Map") continue;
        std::string name = entry.first;
        IniFile::Section before = entry.second;
        before["unknownKey"] = " kept \\as is";
        IniFile file;
        file.setSection(name, before);
        createMap(before);
        map->applyOptimizedSettings(IPanel::IFR);
        map->applyCurrentConfiguration(&file, name);
        const IniFile::Section& after = file.getSection(name);
        std::map<std::string, std::string> written;
        for (const auto& k : map->getOptions().toKeys()) written[k.first] = k.second;
        for (const auto& k : before)
            if (!written.count(k.first)) {
                EXPECT_EQ(after.at(k.first), k.second) << name << " " << k.first;
            }
        for (const auto& k : written) EXPECT_EQ(after.at(k.first), k.second) << name << " " << k.first;
        EXPECT_EQ(after.at("lowIFR"), "1");
        EXPECT_EQ(after.at("heliports"), "0");
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

TEST_F(Map2DTest, MissingKeysTakeTheirDefaults) {
    Map2D::Options options;
    options.read({{"airspacesBelow", "not a number"}, {"noseLength", "nan"}, {"pois", "yes"}, {"textSize", "1.5"}});
    EXPECT_EQ(options.airspacesBelow, 9999);
    EXPECT_EQ(options.noseLength, 10.0);
    EXPECT_TRUE(options.pois);
    EXPECT_EQ(options.textSize, 1.5);
    Map2D::Options none;
    none.read({});
    EXPECT_EQ(none.airspacesBelow, 9999) << "the map's own default, not the standard configuration's";
    EXPECT_TRUE(none.pois && none.cities && none.peaks);
}

TEST_F(Map2DTest, BackgroundTypes) {
    struct Case {
        const char* word;
        IArea::BgType type;
    } cases[] = {{"none", IArea::BG_NONE}, {"ifr", IArea::BG_IFR}, {"ifrh", IArea::BG_IFRH},
                 {"auto", IArea::BG_AUTO}, {"vfr", IArea::BG_VFR}, {"whatever", IArea::BG_VFR}};
    for (const Case& c : cases) {
        createMap({{"bgType", c.word}});
        EXPECT_EQ(map->getBgType(), c.type) << c.word;
    }
}

} // namespace

namespace {

TEST_F(Map2DTest, LongTapMenuEntriesInSelectionOrder) {
    setPosition(11.0, 47.0);
    source.addElement(1, 11.001, 47.0);    // waypoint: select priority 0 in its placeholder
    source.addElement(2, 11.0, 47.001, 6); // VOR: 102410
    source.addElement(3, 11.4, 47.4);      // far away
    source.addLeaf({{1, 3}, {2, 6}, {3, 3}});
    frame();
    irr::core::vector2d<int> at = map->calcScreenCoordinates(11.0, 47.0, false);
    auto entries = map->getLongTapEntries(at);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::pair<int, std::wstring>{2, L"V2"}));
    EXPECT_EQ(entries[1], (std::pair<int, std::wstring>{1, L"W1"}));
}

// A kind whose subtitle closes with a line break, as the airport's does.
class TitledRenderer : public PlaceholderChartRenderer {
public:
    using PlaceholderChartRenderer::PlaceholderChartRenderer;
    void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement*, units::UnitConverter*) override {
        title = L"LOWI Innsbruck Airport";
        subtitle = L"126.025 ATIS\n";
    }
};

TEST_F(Map2DTest, ALongTapEntryIsItsTitleAndSubtitleWithoutAnEmptyLastLine) {
    TitledRenderer titled(*context->chartKinds().look(), 1000, 102410, irr::video::SColor(0xff40a0ff));
    IChartElementRenderer* kept = context->getChartElementRenderer()[6];
    context->getChartElementRenderer()[6] = &titled;
    setPosition(11.0, 47.0);
    source.addElement(2, 11.0, 47.001, 6);
    source.addLeaf({{2, 6}});
    frame();
    const auto entries = map->getLongTapEntries(map->calcScreenCoordinates(11.0, 47.0, false));
    context->getChartElementRenderer()[6] = kept;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].second, L"LOWI Innsbruck Airport\n126.025 ATIS");
}

} // namespace

namespace {

TEST_F(Map2DTest, LongTapMenuOffersADirectToEachElementItCanFlyToThenThePressedPosition) {
    ProcedureManager* plan = context->procedureManager();
    registerProcedureFactories(plan);
    setPosition(11.0, 47.0);
    setValue(ISensorData::ALTITUDE, 1500.0);
    source.addElement(1, 11.1, 47.0);     // waypoint
    source.addElement(2, 11.1, 47.001, 6); // VOR: listed first
    source.addLeaf({{1, 3}, {2, 6}});
    frame();
    LongTapMenu* menu = map->getLongTapMenu();
    ASSERT_NE(menu, nullptr);
    auto longPress = [&](irr::core::vector2d<int> at) {
        event(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y));
        millis += 1200;
        event(mouse(irr::EMIE_LMOUSE_LEFT_UP, at.X, at.Y));
    };
    struct Case {
        const char* what;
        irr::core::vector2d<int> at;
        std::vector<std::wstring> entries;
    } cases[] = {
        {"over the elements", map->calcScreenCoordinates(11.1, 47.0005, false),
         {L"V2", L"W1", L"Direct to V2", L"Direct to W1", L"Procedures\u2026\nV2", L"Procedures\u2026\nW1",
          L"Direct to this position"}},
        {"where nothing lies", map->calcScreenCoordinates(10.9, 47.05, false), {L"Direct to this position"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        longPress(c.at);
        ASSERT_TRUE(menu->isOpen());
        EXPECT_EQ(buttonTexts(menu->getButtons()), c.entries);
        const ChartPosition pressed = map->calcChartPositionFromScreenCoordinates(
            irr::core::vector2d<float>(float(c.at.X), float(c.at.Y)), false);
        // The own ship flies on while the menu is open: the map follows it, the pressed position stays.
        setPosition(11.01, 47.01);
        frame();
        irr::SEvent chosen;
        chosen.EventType = irr::EET_GUI_EVENT;
        chosen.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
        chosen.GUIEvent.Caller = menu->getButtons().back();
        chosen.GUIEvent.Element = nullptr;
        event(chosen);
        EXPECT_FALSE(menu->isOpen());
        ASSERT_EQ(plan->getProcedureCount(), 1);
        IProcedure* direct = plan->getCurrentProcedure();
        EXPECT_EQ(direct->getType(), IProcedure::DIRECT);
        EXPECT_EQ(direct->getName(), "Direct: User Position");
        EXPECT_NEAR(direct->locationPosition.longitude, pressed.longitude, 1e-9);
        EXPECT_NEAR(direct->locationPosition.latitude, pressed.latitude, 1e-9);
        // Its course from the own ship's present position to the pressed one.
        const std::list<CourseElement> course = direct->getCourseList();
        ASSERT_GE(course.size(), 2u);
        EXPECT_NEAR(course.front().position.longitude, 11.01, 1e-9);
        EXPECT_NEAR(course.front().position.latitude, 47.01, 1e-9);
        EXPECT_NEAR(course.back().position.longitude, pressed.longitude, 1e-9);
        EXPECT_NEAR(course.back().position.latitude, pressed.latitude, 1e-9);
        plan->deleteAllProcedures();
        setPosition(11.0, 47.0);
        frame();
    }
}

TEST_F(Map2DTest, TheLongTapMenusProceduresEntryOpensTheProceduresDialogForItsElement) {
    ProcedureManager* plan = context->procedureManager();
    registerProcedureFactories(plan);
    ProceduresDialog* dialog = plan->getProceduresDialog();
    ASSERT_NE(dialog->getLayout(), nullptr) << "the context's dialog is built";
    setPosition(11.0, 47.0);
    source.addElement(2, 11.1, 47.001, 6);
    source.addLeaf({{2, 6}});
    frame();
    LongTapMenu* menu = map->getLongTapMenu();
    const irr::core::vector2d<int> at = map->calcScreenCoordinates(11.1, 47.001, false);
    event(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y));
    millis += 1200;
    event(mouse(irr::EMIE_LMOUSE_LEFT_UP, at.X, at.Y));
    ASSERT_TRUE(menu->isOpen());
    const std::vector<std::wstring> texts = buttonTexts(menu->getButtons());
    const auto entry = std::find(texts.begin(), texts.end(), L"Procedures\u2026\nV2");
    ASSERT_NE(entry, texts.end());
    // The pilot cancels the dialog as soon as it runs.
    irr::SEvent cancel{};
    cancel.EventType = irr::EET_GUI_EVENT;
    cancel.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
    cancel.GUIEvent.Caller = dialog->getLayout()->getElement("bcancel");
    context->getEventReceiver()->OnEvent(cancel);
    irr::SEvent chosen = cancel;
    chosen.GUIEvent.Caller = menu->getButtons()[size_t(entry - texts.begin())];
    event(chosen);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FALSE(plan->isProcedureWindowVisible()) << "closed again by Cancel";
    EXPECT_EQ(plan->getProcedureCount(), 0);
    EXPECT_FALSE(context->getEventReceiver()->isEventAvailable()) << "the dialog's loop took the click";
    // The search was bound to the element: its name is in the dialog's search box.
    EXPECT_STREQ(dialog->getLayout()->getElement("edest")->getText(), L"V2");
}

// A map shortened by a vertical profile below it made its square buttons too
// small for "Centre" and "Options": every word stands whole in its button.
TEST_F(Map2DTest, EveryButtonWordFitsItsButtonOnAShortenedMap) {
    // The cockpit's own font, as the demo and the standard set-up choose it.
    IniFile fontSettings;
    fontSettings.setFromString("font = Ubuntu\\ (Regular)\n");
    context->panelManager()->loadFontSettingsFromIni(&fontSettings);
    ASSERT_NE(context->panelManager()->getFlexibleFont(), nullptr);
    irr::gui::IGUIFont* font = context->getIrrlichtDevice()->getGUIEnvironment()->getSkin()->getFont(irr::gui::EGDF_BUTTON);
    ASSERT_NE(font, nullptr);
    for (const int height : {kPanelH, kPanelH * 72 / 100, kPanelH / 2}) {
        SCOPED_TRACE(height);
        panel = irr::core::rect<irr::s32>(0, 0, kPanelW, height);
        tap(100, 20);
        frame();
        for (int i = 0; i < Map2D::BUTTON_COUNT; ++i) {
            irr::gui::IGUIButton* button = map->getButton(Map2D::Button(i));
            ASSERT_TRUE(button->isVisible());
            const irr::core::rect<irr::s32> r = button->getAbsolutePosition();
            const irr::core::dimension2d<irr::u32> word = font->getDimension(button->getText());
            EXPECT_GE(r.getWidth(), int(word.Width) + 4) << convertWStringToUtf8String(button->getText());
            EXPECT_GE(r.getHeight(), int(word.Height)) << convertWStringToUtf8String(button->getText());
            EXPECT_EQ(r.LowerRightCorner.X, kPanelW) << "along the map's right edge";
        }
    }
}

TEST_F(Map2DTest, ButtonsShowOnATapAndHideWhenIdle) {
    setPosition(11.0, 47.0);
    frame();
    irr::gui::IGUIButton* zoomIn = map->getButton(Map2D::ZOOM_IN);
    ASSERT_NE(zoomIn, nullptr);
    EXPECT_FALSE(zoomIn->isVisible());
    tap(100, 100);
    frame();
    EXPECT_TRUE(zoomIn->isVisible());
    EXPECT_LE(zoomIn->getAbsolutePosition().LowerRightCorner.X, kPanelW);

    double span = map->getView().getLatitudeSpan();
    EXPECT_FALSE(press(Map2D::ZOOM_IN)) << "consumed";
    EXPECT_EQ(map->getView().getLatitudeSpan(), span / 2);
    press(Map2D::ZOOM_OUT);
    press(Map2D::ZOOM_OUT);
    EXPECT_EQ(map->getView().getLatitudeSpan(), span * 2);
    drag(100, 100, 200, 150);
    EXPECT_EQ(map->getOrientationMode(), 0);
    press(Map2D::CENTRE);
    EXPECT_EQ(map->getOrientationMode(), 1);
    EXPECT_DOUBLE_EQ(map->getView().getCentre().longitude, 11.0);
    press(Map2D::LOCK);
    EXPECT_TRUE(context->panelManager()->isAccidentalChangeLocked());
    press(Map2D::LOCK);
    EXPECT_FALSE(context->panelManager()->isAccidentalChangeLocked());

    millis += Map2D::kButtonsIdleMs - 1;
    frame();
    EXPECT_TRUE(zoomIn->isVisible());
    millis += 2;
    frame();
    EXPECT_FALSE(zoomIn->isVisible()) << "hidden after 5 s without use";
}

} // namespace

namespace {

TEST_F(Map2DTest, AppliedOptionsMarkTheProfileCustom) {
    home.write("data/preferences.ini", "settings = 3\nstyle = 1\n");
    Map2D::Options changed = map->getOptions();
    changed.heliports = true;
    changed.lowIFR = false;
    map->setOptions(changed);
    IniFile preferences(context->getPath("data/preferences.ini"));
    EXPECT_EQ(preferences.get("", "settings"), "0");
    EXPECT_EQ(preferences.get("", "style"), "1") << "nothing else changes";
    // The applied options are what profile Custom brings back.
    map->applyOptimizedSettings(IPanel::VFR);
    EXPECT_FALSE(map->getOptions().heliports);
    map->applyOptimizedSettings(IPanel::CUSTOM);
    EXPECT_TRUE(map->getOptions().heliports);
    EXPECT_FALSE(map->getOptions().lowIFR);
}

} // namespace

namespace {

TEST_F(Map2DTest, ARowOfTheListBecomesTheSelection) {
    setPosition(11.0, 47.0);
    source.addElement(1, 11.0005, 47.0, 6); // VOR first (higher select priority)
    source.addElement(2, 11.0, 47.0005);
    source.addLeaf({{1, 6}, {2, 3}});
    frame();
    irr::core::vector2d<int> at = map->calcScreenCoordinates(11.0, 47.0, false);
    tap(at.X, at.Y);
    ASSERT_EQ(map->getSelectionList(), (std::vector<int>{1, 2}));
    EXPECT_EQ(map->getSelectedId(), 1);
    frame();
    const auto& rows = map->getSelectionRects();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].second, 2);
    irr::core::vector2d<int> inside = rows[1].first.getCenter();
    tap(inside.X, inside.Y);
    EXPECT_EQ(map->getSelectedId(), 2);
    EXPECT_EQ(map->getSelectionList(), (std::vector<int>{1, 2})) << "the list stays";
}

TEST_F(Map2DTest, LongRowsOfTheListAreWrappedToItsWidth) {
    setPosition(11.0, 47.0);
    source.addElement(1, 11.0, 47.0);
    source.addElement(2, 11.0, 47.0);
    std::string name;
    for (int i = 0; i < 5; ++i) name += "Innsbruck control zone ";
    static_cast<WaypointElement*>(source.getChartElement(1))->ident = name;
    source.addLeaf({{1, 3}, {2, 3}});
    frame();
    irr::core::vector2d<int> at = map->calcScreenCoordinates(11.0, 47.0, false);
    tap(at.X, at.Y);
    ASSERT_EQ(map->getSelectionList(), (std::vector<int>{1, 2}));
    frame();
    const auto& blocks = map->getSelectionRects();
    ASSERT_EQ(blocks.size(), 2u);
    const int row = blocks[1].first.getHeight();  // "W2": one row
    EXPECT_EQ(blocks[0].first.getWidth(), kPanelW / 3) << "the list keeps its width";
    EXPECT_GE(blocks[0].first.getHeight(), 4 * row) << "the long name takes as many rows as it needs";
    EXPECT_EQ(blocks[1].first.UpperLeftCorner.Y, blocks[0].first.LowerRightCorner.Y);
    EXPECT_EQ(map->getSelectionRows().front(), convertUtf8ToWString(name)) << "the rows themselves stay whole";
}

TEST_F(Map2DTest, ElementLimitKeepsTheStoreUnasked) {
    source.addElement(1, 0.0, 0.0);
    source.addLeaf({{1, 3}});
    frame();
    EXPECT_GT(source.queries, 0);
    createMap({{"maxElementDrawArea", "0.01"}});
    source.queries = 0;
    frame();
    EXPECT_EQ(source.queries, 0);
    createMap({{"chartElements", "0"}});
    frame();
    EXPECT_EQ(source.queries, 0);
}

} // namespace

namespace {

TEST_F(Map2DTest, ASectionWithoutTheKeyBelowTakesTheMapsDefault) {
    IniFile layout;
    layout.setFromString("[P0]\nFactoryName = 2D-Map\n");
    Map2DFactory factory(context->panelEnvironment(), map2DHostOf(context));
    factory.loadSetupFromIni(&layout, "P0");
    std::unique_ptr<IPanel> panel(factory.Create());
    EXPECT_EQ(static_cast<Map2D*>(panel.get())->getOptions().airspacesBelow, 9999);
}

} // namespace

namespace {

TEST_F(Map2DTest, ALongPressWithoutMovingOpensTheMenu) {
    irr::core::vector2d<int> at = vorByTheOwnShip();
    LongTapMenu* menu = map->getLongTapMenu();
    ASSERT_NE(menu, nullptr);
    struct Case {
        const char* what;
        std::uint32_t held;
        int moved;
        bool menu;
    } cases[] = {
        {"a short tap", 999, 0, false},
        {"held a second", 1000, 0, true},
        {"held a second, a few pixels of jitter", 1500, 3, true},
        {"held but dragged", 1500, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPosition(11.0, 47.0);
        event(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y));
        millis += c.held;
        event(mouse(irr::EMIE_MOUSE_MOVED, at.X + c.moved, at.Y));
        event(mouse(irr::EMIE_LMOUSE_LEFT_UP, at.X + c.moved, at.Y));
        EXPECT_EQ(menu->isOpen(), c.menu);
        if (c.menu) {
            EXPECT_EQ(buttonTexts(menu->getButtons()), std::vector<std::wstring>{L"V2"});
        }
        map->OnHideGUI(); // closes the menu
        EXPECT_FALSE(menu->isOpen());
        press(Map2D::CENTRE); // back to the own ship for the next case
        at = map->calcScreenCoordinates(11.0, 47.0, false);
    }
}

// The buttons go after 5 s without use, which a long press does not count as:
// a menu opened just before that must stay up until the pilot chooses or taps
// outside it (on a slow machine the start-up alone takes those 5 s).
TEST_F(Map2DTest, TheButtonsIdleTimeLeavesAnOpenLongTapMenuOpen) {
    const irr::core::vector2d<int> at = vorByTheOwnShip();
    LongTapMenu* menu = map->getLongTapMenu();
    ASSERT_NE(menu, nullptr);
    tap(at.X + 150, at.Y + 100);
    frame();
    irr::gui::IGUIButton* zoomIn = map->getButton(Map2D::ZOOM_IN);
    ASSERT_TRUE(zoomIn->isVisible());
    millis += Map2D::kButtonsIdleMs - 500;
    event(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y));
    millis += 1000;
    event(mouse(irr::EMIE_LMOUSE_LEFT_UP, at.X, at.Y));
    ASSERT_TRUE(menu->isOpen());
    frame();
    EXPECT_FALSE(zoomIn->isVisible()) << "the buttons idled out";
    EXPECT_TRUE(menu->isOpen()) << "the menu stays with them gone";
    map->OnPageChange();
    EXPECT_FALSE(menu->isOpen()) << "a page change takes the menu away";
}

} // namespace
