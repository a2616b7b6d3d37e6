// The renderer contract, checked on every renderer while the 2D map drives
// it: a spy takes the renderer's place in the context's table, passes every
// call on and notes each breach of the shared rules, with a counting canvas
// in the renderer that tells it whether a call drew anything:
// - an id is drawn at most once per pass (by renderers that keep the pass's
//   id set; the suite's source lists every leaf twice), unless highlighted;
// - a label is queued at most once per redraw, and never by a highlighted draw;
// - the highlighted draw of an element the passes drew is never blocked;
// - after every call the Drawer2D's tint is white and its material type and
//   anti-aliasing value are those it had before;
// - nothing the pre-test rejected is drawn or hit.
// A renderer joins the suite with one line in contractLines(). Whether a call
// drew is measured by the test: the canvas's count, and on the null driver
// also the engine's primitive count around the call (symbols the map draws
// for the renderer never pass the canvas).
#pragma once

#include "chart/render/AirspaceRenderer.h"
#include "chart/render/ShapeCanvas.h"
#include "chart/store/ExtendedChart.h"
#include "chart/store/IChartElementSource.h"
#include "core/Context.h"
#include "gui/draw/Drawer2D.h"
#include "map2d/Map2D.h"
#include "util/IniFile.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace contract {

// Counts the draws and passes them on to the drawer, so the pass looks as it
// would. The most derived canvas a renderer takes, so that it fits every renderer.
class CountingCanvas : public AirspaceCanvas {
public:
    explicit CountingCanvas(Context* context) : AirspaceCanvas(context) {}

    void draw(irr::video::ITexture* t, irr::core::vector2d<int> p, irr::core::dimension2d<int> s, float r,
              irr::core::vector2d<float> pivot) override {
        ++draws;
        AirspaceCanvas::draw(t, p, s, r, pivot);
    }
    void drawLine(irr::video::ITexture* t, irr::core::vector2d<int> from, irr::core::vector2d<int> to, int width,
                  float pivot) override {
        ++draws;
        AirspaceCanvas::drawLine(t, from, to, width, pivot);
    }
    void drawPolygon(const Drawer2D::PointList& points, irr::video::SColor c, float width, float u,
                     irr::video::ITexture* t, bool closed, float offset, bool continuous) override {
        ++draws;
        AirspaceCanvas::drawPolygon(points, c, width, u, t, closed, offset, continuous);
    }
    void drawFilledPolygon(const Drawer2D::PointList& points, irr::video::SColor c, irr::core::vector2d<float> a,
                           irr::core::vector2d<float> b, irr::video::ITexture* t, float scale) override {
        ++draws;
        AirspaceCanvas::drawFilledPolygon(points, c, a, b, t, scale);
    }
    void drawMapLine(Map2D* map, irr::core::line2d<float> line, irr::video::ITexture* t, irr::video::SColor c,
                     float pivot, bool intoRTT, int width, bool arrow) override {
        ++draws;
        AirspaceCanvas::drawMapLine(map, line, t, c, pivot, intoRTT, width, arrow);
    }

    int draws = 0;
};

// One renderer of the suite.
struct Line {
    const char* name;
    int type;
    // Puts the canvas into the context's renderer; false when the table holds another class.
    std::function<bool(IChartElementRenderer*, ShapeCanvas*)> attach;
    // Saves the kind's fixture around `centre` into the store; the ids.
    std::function<std::vector<int>(ExtendedChart&, ChartPosition centre, double spread)> fixture;
    // Map settings under which the fixture shows.
    IniFile::Section options;
    // Map settings under which the pre-test rejects some of it (empty: none).
    IniFile::Section hiding;
    // The renderer keeps the pass's id set (an element found twice in a pass is drawn once).
    bool oncePerPass;
    // Some view or the hiding settings make the pre-test reject part of the fixture.
    bool rejects = true;
};

template <class R, class C = ChartCanvas>
bool attachCanvas(IChartElementRenderer* renderer, ShapeCanvas* canvas) {
    R* kind = dynamic_cast<R*>(renderer);
    if (kind) kind->setCanvas(static_cast<C*>(canvas));
    return kind != nullptr;
}

// A chart source that lists every leaf twice, so each element is found twice
// in every pass, as an element spanning two leaves is.
class DoublingSource : public IChartElementSource {
public:
    explicit DoublingSource(IChartElementSource* inner) : inner(inner) {}
    IChartElement* getChartElement(int id) override { return inner->getChartElement(id); }
    IArea* getArea(int index) override { return inner->getArea(index); }
    std::vector<int> getOverlappingLeafes(const ChartPosition& a, const ChartPosition& b) override {
        std::vector<int> leaves = inner->getOverlappingLeafes(a, b);
        const size_t n = leaves.size();
        for (size_t i = 0; i < n; ++i) leaves.push_back(leaves[i]);
        return leaves;
    }

private:
    IChartElementSource* inner;
};

// Runs a call and tells how many draws it made.
using Measure = std::function<int(const std::function<void()>&)>;

class Spy : public IChartElementRenderer {
public:
    Spy(IChartElementRenderer* real, CountingCanvas* canvas, Drawer2D* drawer, bool oncePerPass)
        : real(real), drawer(drawer), oncePerPass(oncePerPass) {
        measure = [canvas](const std::function<void()>& run) {
            const int before = canvas->draws;
            run();
            return canvas->draws - before;
        };
    }

    void renderSketch(IChartElement* e, irr::core::rect<int> r) override { real->renderSketch(e, r); }
    void render3D(IChartElement* e, Map3D* m, int id) override { real->render3D(e, m, id); }
    void render2D(IChartElement* e, Map2D* map, int id, bool rtt, bool highlighted) override {
        if (!highlighted && rejected.count(id)) breach(id, "drawn although its pre-test rejected it");
        bool drew = false;
        const int labels = watched(map, id, "render2D", [&] {
            drew = measure([&] { real->render2D(e, map, id, rtt, highlighted); }) > 0;
        });
        if (highlighted) {
            ++highlightedDraws;
            if (labels > 0) breach(id, "labelled a highlighted draw");
            if (!drew && drawnThisRedraw.count(id)) breach(id, "the highlighted draw was blocked");
            return;
        }
        ++calls;
        mostCallsInAPass = std::max(mostCallsInAPass, ++passCalls[id]);
        if (passCalls[id] == 1) mostPassesInARedraw = std::max(mostPassesInARedraw, ++redrawPasses[id]);
        if (drew) {
            ++drawn;
            drawnThisRedraw.insert(id);
            if (++passDraws[id] > 1 && oncePerPass) breach(id, "drawn twice in one pass");
        }
    }
    void render2DText(IChartElement* e, Map2D* map, int id, bool rtt, bool highlighted) override {
        watched(map, id, "render2DText", [&] { real->render2DText(e, map, id, rtt, highlighted); });
    }
    bool isMouseOver2D(Map2D* map, IChartElement* e, int id, irr::core::vector2d<int> const& p) override {
        const bool hit = real->isMouseOver2D(map, e, id, p);
        if (hit && rejected.count(id)) breach(id, "hit although its pre-test rejected it");
        return hit;
    }
    int getPriority(IChartElement* e) override { return real->getPriority(e); }
    int getSelectPriority(IChartElement* e) override { return real->getSelectPriority(e); }
    void OnPreRender2D() override {
        passDraws.clear();
        passCalls.clear();
        real->OnPreRender2D();
    }
    void OnPreRTTRender2D() override {
        redrawLabels.clear();
        redrawPasses.clear();
        drawnThisRedraw.clear();
        real->OnPreRTTRender2D();
    }
    void OnPostRender2D() override { real->OnPostRender2D(); }
    void OnPostPriority2D(Map2D* map, int priority) override {
        watched(map, 0, "OnPostPriority2D", [&] { real->OnPostPriority2D(map, priority); }, false);
    }
    bool will2DMapChange(Map2D* m, IChartElement* e, double r, double c) override {
        return real->will2DMapChange(m, e, r, c);
    }
    bool may2DMapPotentiallyChange(Map2D* m, char* d, double r, double c) override {
        return real->may2DMapPotentiallyChange(m, d, r, c);
    }
    bool isPotentiallyRenderable(int id, Map2D* map, char* staticData) override {
        const bool pass = real->isPotentiallyRenderable(id, map, staticData);
        if (pass) {
            rejected.erase(id);
        } else {
            rejected.insert(id);
            everRejected.insert(id);
        }
        return pass;
    }
    bool isPotentiallyRenderable3D(int id, Map3D* m, char* d) override { return real->isPotentiallyRenderable3D(id, m, d); }
    std::string getSelectionListLabel(IChartElement* e, units::UnitConverter* c) override {
        return real->getSelectionListLabel(e, c);
    }
    std::vector<std::string> getSelectionListDetails(IChartElement* e, units::UnitConverter* c, bool cur) override {
        return real->getSelectionListDetails(e, c, cur);
    }
    void getTitles(std::wstring& t, std::wstring& s, IChartElement* e, units::UnitConverter* c) override {
        real->getTitles(t, s, e, c);
    }

    bool isRejected(int id) const { return rejected.count(id) != 0; }
    const std::set<int>& drawnInThisRedraw() const { return drawnThisRedraw; }

    IChartElementRenderer* real;
    std::vector<std::string> breaches;
    std::set<int> everRejected;
    // render2D calls (not highlighted), those that drew, highlighted ones.
    int calls = 0, drawn = 0, highlightedDraws = 0;
    // The most passes of one redraw that drew one id (tiles: the tiles it lay in).
    int mostPassesInARedraw = 0;
    // The most render2D calls one id got in one pass (an element found twice).
    int mostCallsInAPass = 0;
    Measure measure;

private:
    // Runs the call; checks the drawer after it and counts the labels it
    // queued against the id (at most one per redraw when `labelled`).
    int watched(Map2D* map, int id, const char* call, const std::function<void()>& run, bool labelled = true) {
        const irr::video::E_MATERIAL_TYPE material = drawer->getMaterialType();
        const float aa = drawer->getDefaultPolygonAAValue();
        const size_t before = map->getLabels().getItems().size();
        run();
        const int labels = int(map->getLabels().getItems().size() - before);
        for (irr::u32 corner = 0; corner < 4; ++corner)
            if (drawer->getColor(corner) != irr::video::SColor(0xffffffff)) {
                breach(id, std::string(call) + " left a tint");
                break;
            }
        if (drawer->getMaterialType() != material) breach(id, std::string(call) + " changed the material type");
        if (drawer->getDefaultPolygonAAValue() != aa) breach(id, std::string(call) + " changed the anti-aliasing value");
        if (labelled && labels > 0 && (redrawLabels[id] += labels) > 1) breach(id, "labelled twice in one redraw");
        return labels;
    }
    void breach(int id, const std::string& what) { breaches.push_back("id " + std::to_string(id) + ": " + what); }

    Drawer2D* drawer;
    bool oncePerPass;
    std::map<int, int> passDraws, passCalls, redrawLabels, redrawPasses;
    std::set<int> rejected, drawnThisRedraw;
};

// Swaps a spy in for the line's renderer for the life of the object.
class SpyInTable {
public:
    SpyInTable(Context* context, const Line& line)
        : context(context), type(line.type), attach(line.attach), canvas(context),
          spy(context->getChartElementRenderer()[line.type], &canvas, context->getDrawer(), line.oncePerPass) {
        attached = line.attach(spy.real, &canvas);
        context->getChartElementRenderer()[type] = &spy;
    }
    ~SpyInTable() {
        context->getChartElementRenderer()[type] = spy.real;
        attach(spy.real, nullptr);
    }
    SpyInTable(const SpyInTable&) = delete;
    SpyInTable& operator=(const SpyInTable&) = delete;

    Context* context;
    int type;
    std::function<bool(IChartElementRenderer*, ShapeCanvas*)> attach;
    CountingCanvas canvas;
    Spy spy;
    bool attached = false;
};

} // namespace contract
