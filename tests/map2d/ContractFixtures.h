// An in-memory chart source with hand-made leaves (so tests fix the walk
// order, duplicates and static bytes exactly) and ten recording renderers
// that write every call into one log.
#pragma once

#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/store/IArea.h"
#include "chart/store/IChartElementSource.h"
#include "chart/view/MapPass.h"

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace map2dtest {

class FakeSource : public IChartElementSource {
public:
    // A waypoint (type 3) unless a type is given; the static type defaults to the element's.
    void addElement(int id, double lon, double lat, int type = 3) {
        std::unique_ptr<IChartElement> e;
        if (type == 6) {
            auto v = std::make_unique<VORElement>();
            v->ident = "V" + std::to_string(id);
            v->position = {lon, lat};
            e = std::move(v);
        } else {
            auto w = std::make_unique<WaypointElement>();
            w->ident = "W" + std::to_string(id);
            w->position = {lon, lat};
            e = std::move(w);
        }
        ids[e.get()] = id;
        elements[id] = std::move(e);
    }
    // A leaf listing (id, static type) pairs in walk order.
    int addLeaf(const std::vector<std::pair<int, int>>& entries) {
        auto leaf = std::make_unique<AreaLeaf>();
        for (const auto& entry : entries) {
            leaf->elements.push_back(entry.first);
            leaf->staticData.push_back(char(entry.second));
            leaf->staticData.push_back(0);
            leaf->staticData.push_back(0);
        }
        areas.push_back(std::move(leaf));
        return int(areas.size()) - 1;
    }
    int idOf(IChartElement* element) const { return ids.at(element); }
    void forget(int id) { elements.erase(id); }
    // The element moves to another id, as a store renumbers its elements.
    void renumber(int from, int to) {
        auto moved = std::move(elements.at(from));
        elements.erase(from);
        ids[moved.get()] = to;
        elements[to] = std::move(moved);
    }

    IChartElement* getChartElement(int id) override {
        ++loads;
        auto found = elements.find(id);
        return found == elements.end() ? nullptr : found->second.get();
    }
    IArea* getArea(int index) override {
        return index >= 0 && index < int(areas.size()) ? areas[size_t(index)].get() : nullptr;
    }
    std::vector<int> getOverlappingLeafes(const ChartPosition&, const ChartPosition&) override {
        ++queries;
        std::vector<int> all;
        for (int i = 0; i < int(areas.size()); ++i) all.push_back(i);
        return all;
    }

    int loads = 0;
    int queries = 0;

private:
    std::map<int, std::unique_ptr<IChartElement>> elements;
    std::map<IChartElement*, int> ids;
    std::vector<std::unique_ptr<IArea>> areas;
};

using Log = std::vector<std::string>;

class RecordingRenderer : public IChartElementRenderer {
public:
    RecordingRenderer(int index, FakeSource* source, Log* log) : index(index), source(source), log(log) {}

    void render3D(IChartElement*, Map3DView*, int) override {}
    void render2D(IChartElement* e, const MapPass& pass, int id, bool highlighted) override {
        handed(pass, (highlighted ? "highlight " : "draw ") + std::to_string(id));
        if (onDraw) onDraw(source->idOf(e));
    }
    void render2DText(IChartElement*, const MapPass& pass, int id, bool) override {
        handed(pass, "text " + std::to_string(id));
    }
    bool isMouseOver2D(const MapPass& pass, IChartElement* e, int, irr::core::vector2d<int> const&) override {
        passes.push_back(&pass);
        return hits.count(source->idOf(e)) != 0;
    }
    int getPriority(IChartElement* e) override { return priorities.count(source->idOf(e)) ? priorities[source->idOf(e)] : 0; }
    int getSelectPriority(IChartElement* e) override {
        return selectPriorities.count(source->idOf(e)) ? selectPriorities[source->idOf(e)] : 0;
    }
    void OnPreRender2D() override { note("pre"); }
    void OnPreRTTRender2D() override { note("preRTT"); }
    void OnPostRender2D() override { note("post"); }
    void OnPostPriority2D(const MapPass& pass, int priority) override {
        handed(pass, "priority " + std::to_string(priority));
    }
    bool will2DMapChange(const MapPass& pass, IChartElement* e, double, double) override {
        handed(pass, "will " + std::to_string(source->idOf(e)));
        return changes.count(source->idOf(e)) != 0;
    }
    bool may2DMapPotentiallyChange(const MapPass& pass, char*, double, double) override {
        handed(pass, "may");
        return mayChange;
    }
    bool isPotentiallyRenderable(int id, const MapPass& pass, char*) override {
        handed(pass, "pretest " + std::to_string(id));
        return rejected.count(id) == 0;
    }
    bool isPotentiallyRenderable3D(int, Map3DView*, char*) override { return true; }

    void note(const std::string& what) { log->push_back("r" + std::to_string(index) + " " + what); }
    // A call that got a map pass: noted, and the pass kept.
    void handed(const MapPass& pass, const std::string& what) {
        passes.push_back(&pass);
        note(what);
    }

    int index;
    FakeSource* source;
    Log* log;
    std::map<int, int> priorities, selectPriorities;
    std::set<int> rejected, hits, changes;
    bool mayChange = false;
    std::function<void(int)> onDraw;
    // The pass each call that takes one was handed, in call order.
    std::vector<const MapPass*> passes;
};

} // namespace map2dtest
