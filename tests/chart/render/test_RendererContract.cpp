// Every renderer held to the contract on the null driver, driven by the 2D
// map's own direct passes over its fixture kind (the null driver gives no
// render targets; the tile passes are drawn under Xvfb in
// test_RendererContractPixels.cpp), at a near, a wide and a far view, with
// and without the settings that hide part of it, a highlighted selection
// drawn on top; then taps and hit tests where the rules keep an element off
// the map.
#include "OwnElementStore.h"
#include "RendererContractLines.h"
#include "RendererTestSupport.h"

#include "chart/render/MarkRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr double kFoot = 0.3048;
const ChartPosition kCentre{11.0, 47.0};

class RendererContractTest : public rendertest::RendererTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kinds.reset();  // the context's own renderers throughout
        own = std::make_unique<rendertest::OwnElementStore>(home.path("charts"));
        doubled = std::make_unique<contract::DoublingSource>(own->get());
        setPosition(kCentre.longitude, kCentre.latitude);
        setValue(ISensorData::ALTITUDE, 3500 * kFoot);
    }
    void TearDown() override {
        map.reset();
        spy.reset();
        doubled.reset();
        own.reset();
        RendererTest::TearDown();
    }
    const contract::Line& line() const { return contract::contractLines()[GetParam()]; }

    // Two frames of the view, the second with the first element drawn selected.
    void show(const IniFile::Section& settings, double latitudeSpan) {
        IniFile::Section s = settings;
        s["useRTT"] = "0";
        useMap(s, latitudeSpan);
        map->setChartSource(doubled.get());
        frame();
        const std::set<int>& drawn = spy->spy.drawnInThisRedraw();
        map->setSelectedId(drawn.empty() ? ids.front() : *drawn.begin());
        frame();
        frame();
    }
    // Where the renderer draws nothing of an element, neither a tap nor its
    // hit test finds it; an element its pre-test rejects is never selected.
    void expectNoHitWhereNotDrawn() {
        IChartElementRenderer* real = spy->spy.real;
        const int reach = map->getElementSize() / 2;
        for (int id : ids) {
            IChartElement* element = own->get()->getChartElement(id);
            ASSERT_NE(element, nullptr);
            const irr::core::vector2d<int> at = screen(element->getPosition());
            if (spy->spy.isRejected(id)) {
                map->selectAt(at);
                const std::vector<int>& list = map->getSelectionList();
                EXPECT_EQ(std::find(list.begin(), list.end(), id), list.end()) << "rejected id " << id << " selected";
            }
            real->OnPreRender2D();
            if (spy->spy.measure([&] { real->render2D(element, map.get(), id, false, false); }) > 0) continue;
            for (irr::core::vector2d<int> offset : {irr::core::vector2d<int>{0, 0}, {0, -1}, {reach, 0}, {0, -reach}})
                EXPECT_FALSE(real->isMouseOver2D(map.get(), element, id, at + offset))
                    << "id " << id << " hit at offset " << offset.X << "," << offset.Y << " though not drawn";
        }
    }

    std::unique_ptr<rendertest::OwnElementStore> own;
    std::unique_ptr<contract::DoublingSource> doubled;
    std::unique_ptr<contract::SpyInTable> spy;
    std::vector<int> ids;
};

TEST_P(RendererContractTest, DirectPassesKeepTheContract) {
    spy = std::make_unique<contract::SpyInTable>(context, line());
    ASSERT_TRUE(spy->attached) << "the context's table holds another class for " << line().name;
    // The null driver counts the primitives of a scene: one scene per call.
    irr::video::IVideoDriver* driver = context->device->getVideoDriver();
    contract::CountingCanvas* canvas = &spy->canvas;
    spy->spy.measure = [driver, canvas](const std::function<void()>& run) {
        const int before = canvas->draws;
        driver->beginScene(false, false);
        run();
        driver->endScene();
        return int(driver->getPrimitiveCountDrawn(0)) + canvas->draws - before;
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
    explicit CarelessMarks(Context* context) : MarkRenderer(context), drawer(context->drawer) {}
    // Labels every draw, highlighted or not, once more, and leaves a red tint.
    void render2D(IChartElement* e, Map2D* map, int id, bool rtt, bool highlighted) override {
        MarkRenderer::render2D(e, map, id, rtt, highlighted);
        map->addRGDText(L"again", e->getPosition(), 0.0, irr::video::SColor(0xffffffff), 1, 1, nullptr, false, 1.0f,
                        true, false, 1.0f);
        drawer->setColor(irr::video::SColor(0xffff0000));
    }
    bool isPotentiallyRenderable(int id, Map2D* map, char* data) override {
        return id != rejectedId && MarkRenderer::isPotentiallyRenderable(id, map, data);
    }
    void render2DText(IChartElement*, Map2D*, int, bool, bool) override { drawer->setMaterialType(irr::video::EMT_SOLID); }
    Drawer2D* drawer;
    int rejectedId = 0;
};

TEST_F(RendererContractTest, TheSpyReportsEveryBreachOfABrokenRenderer) {
    CarelessMarks careless(context);
    const irr::video::E_MATERIAL_TYPE material = context->drawer->getMaterialType();
    IChartElementRenderer* kept = context->chartElementRenderers[4];
    context->chartElementRenderers[4] = &careless;
    {
        contract::Line line = contract::contractLines()[0];
        spy = std::make_unique<contract::SpyInTable>(context, line);
        ids = line.fixture(*own->get(), kCentre, 0.01);
        careless.rejectedId = ids[1];
        show(line.options, 0.1);
        // The map never draws what the pre-test rejects, so the spy is told once by hand.
        spy->spy.render2D(own->get()->getChartElement(ids[1]), map.get(), ids[1], false, false);
    }
    std::string all;
    for (const std::string& b : spy->spy.breaches) all += b + "\n";
    for (const char* expected : {"render2D left a tint", "render2DText changed the material type",
                                 "labelled a highlighted draw", "labelled twice in one redraw",
                                 "drawn although its pre-test rejected it"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " not reported in\n" << all;
    context->drawer->setColor(irr::video::SColor(0xffffffff));
    context->drawer->setMaterialType(material);
    spy.reset();
    context->chartElementRenderers[4] = kept;
}

INSTANTIATE_TEST_SUITE_P(EveryRenderer, RendererContractTest,
                         ::testing::Range(size_t(0), contract::contractLines().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(contract::contractLines()[info.param].name);
                         });

} // namespace
