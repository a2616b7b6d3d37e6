// A small chart store for the airspace fill: an area tree of a root and three
// one-by-ten-degree leaves (0..10 E, 10..20 E, 350..360 E, all 40..50 N),
// airspaces put into every leaf their box touches, and path requests along
// lines of latitude. Counts the elements it hands out.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/elements/AirspaceElement.h"
#include "chart/store/IArea.h"
#include "chart/store/IChartElementSource.h"
#include "terrain/PointCall.h"

struct FillChart : IChartElementSource {
    FillChart() {
        auto root = std::make_unique<AreaNode>();
        root->children = {1, 2, 3};
        areas[0] = std::move(root);
        addLeaf(1, 0, 10);
        addLeaf(2, 10, 20);
        addLeaf(3, 350, 360);
    }
    void addLeaf(int index, double west, double east) {
        auto leaf = std::make_unique<AreaLeaf>();
        leaf->west = west, leaf->east = east, leaf->south = 40, leaf->north = 50;
        areas[index] = std::move(leaf);
    }
    AreaLeaf& leaf(int index) { return static_cast<AreaLeaf&>(*areas.at(index)); }
    // Leaf indices in use, below the root.
    std::vector<int> leafIndices() const { return static_cast<const AreaNode&>(*areas.at(0)).children; }

    // Adds an airspace read elsewhere (ownership moves here) to the leaves its box overlaps.
    void addElement(int id, std::unique_ptr<AirspaceElement> a) {
        char bytes[3];
        a->writeStaticData(bytes);
        for (int index : leafIndices()) {
            AreaLeaf& l = leaf(index);
            const ChartPosition nw = a->bbNorthWest, se = a->bbSouthEast;
            const double west = std::fmod(nw.longitude + 360.0, 360.0), east = std::fmod(se.longitude + 360.0, 360.0);
            if (east < l.west - 1 || west > l.east + 1 || se.latitude > l.north + 1 || nw.latitude < l.south - 1) continue;
            l.elements.push_back(id);
            l.staticData.insert(l.staticData.end(), bytes, bytes + 3);
        }
        elements[id] = std::move(a);
    }

    // Adds the airspace to the store and to the leaves its box overlaps.
    AirspaceElement& add(int id, const std::string& cls, const std::vector<ChartPosition>& vertices) {
        auto a = std::make_unique<AirspaceElement>();
        a->airspaceClass = cls;
        a->vertices = vertices;
        a->top = AirspaceElement::kUnlimited;
        a->bottom = 0;
        a->recalculateBoundingBox();
        char bytes[3];
        a->writeStaticData(bytes);
        for (int index : leafIndices()) {
            AreaLeaf& l = leaf(index);
            bool touches = false;
            for (const ChartPosition& v : vertices) {
                double lon = std::fmod(v.longitude + 360.0, 360.0);
                if (lon >= l.west - 1 && lon <= l.east + 1) touches = true;
            }
            if (!touches) continue;
            l.elements.push_back(id);
            l.staticData.insert(l.staticData.end(), bytes, bytes + 3);
        }
        AirspaceElement& ref = *a;
        elements[id] = std::move(a);
        return ref;
    }
    // An axis-aligned box airspace.
    AirspaceElement& box(int id, const std::string& cls, double west, double east, double south, double north) {
        return add(id, cls, {{west, north}, {east, north}, {east, south}, {west, south}});
    }

    IChartElement* getChartElement(int id) override {
        ++loads;
        auto it = elements.find(id);
        return it == elements.end() ? nullptr : it->second.get();
    }
    IArea* getArea(int index) override {
        auto it = areas.find(index);
        return it == areas.end() ? nullptr : it->second.get();
    }
    std::vector<int> getOverlappingLeafes(const ChartPosition&, const ChartPosition&) override { return {}; }

    std::map<int, std::unique_ptr<IArea>> areas;
    std::map<int, std::unique_ptr<IChartElement>> elements;
    int loads = 0;
};

// A request along latitude `lat` from `west` eastward in steps of `step` degrees.
inline std::unique_ptr<PointCall> pathAlong(double lat, double west, double step, unsigned n) {
    auto call = std::make_unique<PointCall>(nullptr, n, 1.0, 1000.0);
    for (unsigned i = 0; i < n; ++i) call->points[i] = ChartPosition{west + step * i, lat};
    return call;
}
