// The renderer contract, checked on every renderer while the 2D map's passes
// drive it: a spy takes the renderer's place in the table the passes walk,
// passes every call on and notes each breach of the shared rules, with a
// counting canvas in the renderer that tells it whether a call drew anything:
// - an id is drawn at most once per pass (by renderers that keep the pass's
//   id set; the suite's source lists every leaf twice), unless highlighted;
// - a label is queued at most once per redraw, and never by a highlighted draw;
// - the highlighted draw of an element the passes drew is never blocked;
// - after every call the Drawer2D's tint is white and its material type and
//   anti-aliasing value are those it had before;
// - nothing the pre-test rejected is drawn or hit.
// A renderer joins the suite with one line in contractLines(). Whether a call
// drew is measured by the test: the canvas's count, and what the pass's
// painter drew for the renderer (symbols the map draws never pass the canvas).
#pragma once

#include "chart/render/AirspaceRenderer.h"
#include "chart/render/ChartLook.h"
#include "chart/render/ShapeCanvas.h"
#include "chart/store/ExtendedChart.h"
#include "chart/store/IChartElementSource.h"
#include "gui/draw/Drawer2D.h"
#include "chart/view/MapPass.h"
#include "util/IniFile.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace contract {

// Counts the draws and passes them on to the drawer, so the pass looks as it
// would. The most derived canvas a renderer takes, so that it fits every renderer.
class CountingCanvas : public AirspaceCanvas {
public:
    explicit CountingCanvas(const ChartLook* look) : AirspaceCanvas(look) {}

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
    void drawMapLine(const MapPass& pass, irr::core::line2d<float> line, irr::video::ITexture* t, irr::video::SColor c,
                     float pivot, int width, bool arrow) override {
        ++draws;
        AirspaceCanvas::drawMapLine(pass, line, t, c, pivot, width, arrow);
    }

    int draws = 0;
};

// One renderer of the suite.
struct Line {
    const char* name;
    int type;
    // The renderer of the kind, with its look.
    std::unique_ptr<IChartElementRenderer> (*make)(const ChartLook& look);
    // Puts the canvas into the renderer; false when the table holds another class.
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

template <class R>
std::unique_ptr<IChartElementRenderer> makeRenderer(const ChartLook& look) {
    return std::make_unique<R>(look);
}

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
    void render3D(IChartElement* e, Map3DView* m, int id) override { real->render3D(e, m, id); }
    void render2D(IChartElement* e, const MapPass& pass, int id, bool highlighted) override {
        if (!highlighted && rejected.count(id)) breach(id, "drawn although its pre-test rejected it");
        bool drew = false;
        const int labels = watched(pass, id, "render2D", [&] {
            drew = measure([&] { real->render2D(e, pass, id, highlighted); }) > 0;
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
    void render2DText(IChartElement* e, const MapPass& pass, int id, bool highlighted) override {
        watched(pass, id, "render2DText", [&] { real->render2DText(e, pass, id, highlighted); });
    }
    bool isMouseOver2D(const MapPass& pass, IChartElement* e, int id, irr::core::vector2d<int> const& p) override {
        const bool hit = real->isMouseOver2D(pass, e, id, p);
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
    void OnPostPriority2D(const MapPass& pass, int priority) override {
        watched(pass, 0, "OnPostPriority2D", [&] { real->OnPostPriority2D(pass, priority); }, false);
    }
    bool will2DMapChange(const MapPass& m, IChartElement* e, double r, double c) override {
        return real->will2DMapChange(m, e, r, c);
    }
    bool may2DMapPotentiallyChange(const MapPass& m, char* d, double r, double c) override {
        return real->may2DMapPotentiallyChange(m, d, r, c);
    }
    bool isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) override {
        const bool pass2D = real->isPotentiallyRenderable(id, pass, staticData);
        if (pass2D) {
            rejected.erase(id);
        } else {
            rejected.insert(id);
            everRejected.insert(id);
        }
        return pass2D;
    }
    bool isPotentiallyRenderable3D(int id, Map3DView* m, char* d) override { return real->isPotentiallyRenderable3D(id, m, d); }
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
    int watched(const MapPass& pass, int id, const char* call, const std::function<void()>& run,
                bool labelled = true) {
        const irr::video::E_MATERIAL_TYPE material = drawer->getMaterialType();
        const float aa = drawer->getDefaultPolygonAAValue();
        auto queued = [&pass] { return pass.labels ? pass.labels->getQueue().getItems().size() : size_t(0); };
        const size_t before = queued();
        run();
        const int labels = int(queued() - before);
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

// Swaps a spy in for the line's renderer of the table for the life of the
// object; the counting canvas draws with the look's drawer.
class SpyInTable {
public:
    SpyInTable(IChartElementRenderer** table, const ChartLook* look, const Line& line)
        : table(table), type(line.type), attach(line.attach), canvas(look),
          spy(table[line.type], &canvas, look->drawer, line.oncePerPass) {
        attached = line.attach(spy.real, &canvas);
        table[type] = &spy;
    }
    ~SpyInTable() {
        table[type] = spy.real;
        attach(spy.real, nullptr);
    }
    SpyInTable(const SpyInTable&) = delete;
    SpyInTable& operator=(const SpyInTable&) = delete;

    IChartElementRenderer** table;
    int type;
    std::function<bool(IChartElementRenderer*, ShapeCanvas*)> attach;
    CountingCanvas canvas;
    Spy spy;
    bool attached = false;
};

} // namespace contract
