// Every renderer held to the contract on the null driver, driven by the 2D
// map's passes (Map2DContract, as the map runs them for a frame drawn
// directly: a redraw, one pass over the panel, the selection on top) over its
// fixture kind (the tile passes are drawn by the map under Xvfb in
// test_RendererContractPixels.cpp), at a near, a wide and a far view, with
// and without the settings that hide part of it, a highlighted selection
// drawn on top; then taps and hit tests where the rules keep an element off
// the map.
#include "OwnElementStore.h"
#include "RendererContractLines.h"
#include "RendererTestSupport.h"

#include "chart/render/MarkRenderer.h"
#include "map2d/Map2DContract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr double kFoot = 0.3048;
constexpr int kNone = 0x7fffffff;
const ChartPosition kCentre{11.0, 47.0};

class RendererContractTest : public rendertest::RendererTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        own = std::make_unique<rendertest::OwnElementStore>(home.path("charts"));
        doubled = std::make_unique<contract::DoublingSource>(own->get());
        setAltitude(3500 * kFoot);
    }
    void TearDown() override {
        spy.reset();
        real.reset();
        doubled.reset();
        own.reset();
        RendererTest::TearDown();
    }
    const contract::Line& line() const { return contract::contractLines()[GetParam()]; }
    // The line's renderer in the table the passes walk.
    void useRenderer(const contract::Line& l) {
        real = l.make(look());
        table[l.type] = real.get();
    }

    // What the map does for a frame drawn directly: labels and labelled ids
    // start afresh, a redraw, one whole pass over the panel, the selection on top.
    void frame() {
        labels.clear();
        labelled.clear();
        passes.setSource(doubled.get());
        passes.startRedraw();
        passes.beginPass(Map2DContract::passOver(pass));
        passes.continuePass(pass, 300.0);
        if (selected != kNone) passes.drawHighlighted(selected, pass);
    }
    // What a tap at the panel pixel lists.
    std::vector<int> tapAt(irr::core::vector2d<int> point) {
        passes.setSource(doubled.get());
        const ChartPosition at =
            pass.calcChartPositionFromScreenCoordinates(irr::core::vector2d<float>(float(point.X), float(point.Y)));
        return passes.select(at, point, pass);
    }
    // Two frames of the view, the second with the first element drawn selected.
    void show(const IniFile::Section& settings, double latitudeSpan) {
        useMap(settings, latitudeSpan);
        selected = kNone;
        frame();
        const std::set<int>& drawn = spy->spy.drawnInThisRedraw();
        selected = drawn.empty() ? ids.front() : *drawn.begin();
        frame();
        frame();
    }
    // Where the renderer draws nothing of an element, neither a tap nor its
    // hit test finds it; an element its pre-test rejects is never selected.
    void expectNoHitWhereNotDrawn() {
        IChartElementRenderer* drawing = spy->spy.real;
        const int reach = pass.getElementSize() / 2;
        for (int id : ids) {
            IChartElement* element = own->get()->getChartElement(id);
            ASSERT_NE(element, nullptr);
            const irr::core::vector2d<int> at = screen(element->getPosition());
            if (spy->spy.isRejected(id)) {
                const std::vector<int> list = tapAt(at);
                EXPECT_EQ(std::find(list.begin(), list.end(), id), list.end()) << "rejected id " << id << " selected";
            }
            drawing->OnPreRender2D();
            if (spy->spy.measure([&] { drawing->render2D(element, pass, id, false); }) > 0) continue;
            for (irr::core::vector2d<int> offset : {irr::core::vector2d<int>{0, 0}, {0, -1}, {reach, 0}, {0, -reach}})
                EXPECT_FALSE(drawing->isMouseOver2D(pass, element, id, at + offset))
                    << "id " << id << " hit at offset " << offset.X << "," << offset.Y << " though not drawn";
        }
    }

    std::unique_ptr<rendertest::OwnElementStore> own;
    std::unique_ptr<contract::DoublingSource> doubled;
    std::unique_ptr<IChartElementRenderer> real;
    IChartElementRenderer* table[Map2DContract::kRendererCount] = {};
    Map2DContract passes{table};
    int selected = kNone;
    std::unique_ptr<contract::SpyInTable> spy;
    std::vector<int> ids;
};

TEST_P(RendererContractTest, DirectPassesKeepTheContract) {
    useRenderer(line());
    spy = std::make_unique<contract::SpyInTable>(table, &look(), line());
    ASSERT_TRUE(spy->attached) << "the table holds another class for " << line().name;
    // A call drew when the canvas drew, or the map drew for it.
    contract::CountingCanvas* canvas = &spy->canvas;
    rendertest::RecordingPainter* mapDrawing = &painter;
    spy->spy.measure = [canvas, mapDrawing](const std::function<void()>& run) {
        const int before = canvas->draws + int(mapDrawing->calls.size());
        run();
        return canvas->draws + int(mapDrawing->calls.size()) - before;
    };
    ids = line().fixture(*own->get(), kCentre, 0.01);
    ASSERT_FALSE(ids.empty());

    struct View {
        const IniFile::Section* settings;
        double span;
    };
    const View views[] = {{&line().options, 0.1}, {&line().options, 1.0}, {&line().options, 8.0},
                          {&line().hiding, 0.1}};
    for (const View& view : views) {
        SCOPED_TRACE("latitude span " + std::to_string(view.span));
        show(*view.settings, view.span);
        expectNoHitWhereNotDrawn();
    }
    EXPECT_GT(spy->spy.drawn, 0) << "the fixture was never drawn: the suite tested nothing";
    EXPECT_GT(spy->spy.highlightedDraws, 0) << "no highlighted draw happened";
    EXPECT_GE(spy->spy.mostCallsInAPass, 2) << "no element was found twice in a pass";
    if (line().rejects) {
        EXPECT_FALSE(spy->spy.everRejected.empty()) << "no view made the pre-test reject part of the fixture";
    }
    for (const std::string& breach : spy->spy.breaches) ADD_FAILURE() << line().name << ": " << breach;
}

// A mark renderer that breaks the shared rules: the suite must see each breach.
class CarelessMarks : public MarkRenderer {
public:
    explicit CarelessMarks(const ChartLook& look) : MarkRenderer(look), drawer(look.drawer) {}
    // Labels every draw, highlighted or not, once more, and leaves a red tint.
    void render2D(IChartElement* e, const MapPass& pass, int id, bool highlighted) override {
        MarkRenderer::render2D(e, pass, id, highlighted);
        pass.addRGDText(L"again", e->getPosition(), 0.0, irr::video::SColor(0xffffffff), 1, 1, nullptr, false, 1.0f,
                        true, false, 1.0f);
        drawer->setColor(irr::video::SColor(0xffff0000));
    }
    bool isPotentiallyRenderable(int id, const MapPass& pass, char* data) override {
        return id != rejectedId && MarkRenderer::isPotentiallyRenderable(id, pass, data);
    }
    void render2DText(IChartElement*, const MapPass&, int, bool) override { drawer->setMaterialType(irr::video::EMT_SOLID); }
    Drawer2D* drawer;
    int rejectedId = 0;
};

TEST_F(RendererContractTest, TheSpyReportsEveryBreachOfABrokenRenderer) {
    CarelessMarks careless(look());
    Drawer2D* drawer = look().drawer;
    const irr::video::E_MATERIAL_TYPE material = drawer->getMaterialType();
    table[4] = &careless;
    {
        contract::Line line = contract::contractLines()[0];
        spy = std::make_unique<contract::SpyInTable>(table, &look(), line);
        ids = line.fixture(*own->get(), kCentre, 0.01);
        careless.rejectedId = ids[1];
        show(line.options, 0.1);
        // The map never draws what the pre-test rejects, so the spy is told once by hand.
        spy->spy.render2D(own->get()->getChartElement(ids[1]), pass, ids[1], false);
    }
    std::string all;
    for (const std::string& b : spy->spy.breaches) all += b + "\n";
    for (const char* expected : {"render2D left a tint", "render2DText changed the material type",
                                 "labelled a highlighted draw", "labelled twice in one redraw",
                                 "drawn although its pre-test rejected it"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " not reported in\n" << all;
    drawer->setColor(irr::video::SColor(0xffffffff));
    drawer->setMaterialType(material);
    spy.reset();
    table[4] = nullptr;
}

INSTANTIATE_TEST_SUITE_P(EveryRenderer, RendererContractTest,
                         ::testing::Range(size_t(0), contract::contractLines().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(contract::contractLines()[info.param].name);
                         });

} // namespace
