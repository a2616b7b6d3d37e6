#include "chart/store/ChartIndexBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "chart/store/ChartPackageFormat.h"
#include "util/PackedReader.h"
#include "util/PackedWriter.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"

using namespace chartpackage;

namespace {

using Rect = ChartAreaTree::Node;

bool pointIn(const ChartPosition& p, const Rect& r) {
    return p.longitude >= r.west && p.longitude <= r.east && p.latitude >= r.south && p.latitude <= r.north;
}

// Liang-Barsky clipping of the segment against the closed rectangle.
bool segmentCrosses(double x0, double y0, double x1, double y1, const Rect& r) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - r.west, r.east - x0, y0 - r.south, r.north - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// The segment runs the shorter way round, so one across longitude 0 is also
// tested against the rectangle shifted by a full turn.
bool segmentCrosses(const ChartPosition& a, const ChartPosition& b, const Rect& r) {
    const double bx = a.longitude + AngleDiff(b.longitude, a.longitude);
    for (double shift : {-360.0, 0.0, 360.0}) {
        Rect s = r;
        s.west += shift;
        s.east += shift;
        if (segmentCrosses(a.longitude, a.latitude, bx, b.latitude, s)) return true;
    }
    return false;
}

bool itemTouches(const ChartAreaItem& item, const Rect& r) {
    const std::vector<ChartPosition>& p = item.points;
    for (const ChartPosition& q : p)
        if (pointIn(q, r)) return true;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        if (segmentCrosses(p[i], p[i + 1], r)) return true;
    return p.size() > 2 && segmentCrosses(p.back(), p.front(), r);
}

// The outline's longitudes unwrapped from its first point: each edge runs the
// shorter way round, as the edges are filed.
std::vector<double> unwrappedLongitudes(const std::vector<ChartPosition>& points) {
    std::vector<double> x(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        x[i] = i == 0 ? points[0].longitude : x[i - 1] + AngleDiff(points[i].longitude, points[i - 1].longitude);
    return x;
}

// Even-odd rule; the point is taken a full turn either way too, since an
// unwrapped outline may reach past 0 or 360.
bool encloses(const std::vector<double>& x, const std::vector<ChartPosition>& points, double lon, double lat) {
    for (double shift : {0.0, -360.0, 360.0}) {
        const double px = lon + shift;
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const double yi = points[i].latitude, yj = points[j].latitude;
            if ((yi > lat) != (yj > lat) && px < x[j] + (x[i] - x[j]) * (lat - yj) / (yi - yj)) inside = !inside;
        }
        if (inside) return true;
    }
    return false;
}

class TreeBuilder {
public:
    TreeBuilder(const std::vector<ChartAreaItem>& items, ChartAreaTree& tree) : items(items), tree(tree) {}

    void build() {
        std::vector<uint32_t> all;
        outlines.resize(items.size());
        for (uint32_t i = 0; i < items.size(); ++i) {
            if (items[i].points.empty()) continue;
            all.push_back(i);
            if (enclosesArea(items[i])) outlines[i] = unwrappedLongitudes(items[i].points);
        }
        tree.nodes.push_back(Rect{0.0, -90.0, 360.0, 90.0, true, 0, 0});
        fill(0, all, {});
    }

private:
    static bool enclosesArea(const ChartAreaItem& item) { return item.enclosesArea && item.points.size() > 2; }

    // `touching`: the items with a point in the node or an edge across it;
    // `covering`: the areas the node lies wholly inside. Both ascending.
    // Children are reserved as a block right after their parent was filled,
    // so every child comes after its parent and siblings are contiguous.
    void fill(uint32_t nodeIndex, const std::vector<uint32_t>& touching, const std::vector<uint32_t>& covering) {
        const Rect r = tree.nodes[nodeIndex];
        const double halfWidth = (r.east - r.west) / 2.0;
        if (touching.size() <= static_cast<size_t>(kMaxLeafEntries) || halfWidth < kSmallestCellWidth) {
            Rect& n = tree.nodes[nodeIndex];
            n.leaf = true;
            n.first = static_cast<uint32_t>(tree.entries.size());
            n.count = static_cast<uint32_t>(touching.size() + covering.size());
            std::merge(touching.begin(), touching.end(), covering.begin(), covering.end(),
                       std::back_inserter(tree.entries));
            return;
        }
        const double midLon = r.west + halfWidth;
        const double midLat = (r.south + r.north) / 2.0;
        const Rect quarters[4] = {{r.west, r.south, midLon, midLat, true, 0, 0},
                                  {midLon, r.south, r.east, midLat, true, 0, 0},
                                  {r.west, midLat, midLon, r.north, true, 0, 0},
                                  {midLon, midLat, r.east, r.north, true, 0, 0}};
        const uint32_t first = static_cast<uint32_t>(tree.nodes.size());
        tree.nodes[nodeIndex].leaf = false;
        tree.nodes[nodeIndex].first = first;
        tree.nodes[nodeIndex].count = 4;
        for (const Rect& q : quarters) tree.nodes.push_back(q);
        for (uint32_t k = 0; k < 4; ++k) {
            const Rect& q = quarters[k];
            std::vector<uint32_t> inside, newlyCovering;
            for (uint32_t m : touching) {
                if (itemTouches(items[m], q))
                    inside.push_back(m);
                // Neither a point nor an edge in the cell: it lies wholly
                // inside the outline or wholly outside, as its centre does.
                else if (enclosesArea(items[m]) &&
                         encloses(outlines[m], items[m].points, (q.west + q.east) / 2, (q.south + q.north) / 2))
                    newlyCovering.push_back(m);
            }
            std::vector<uint32_t> within;
            within.reserve(covering.size() + newlyCovering.size());
            std::merge(covering.begin(), covering.end(), newlyCovering.begin(), newlyCovering.end(),
                       std::back_inserter(within));
            fill(first + k, inside, within);
        }
    }

    const std::vector<ChartAreaItem>& items;
    ChartAreaTree& tree;
    std::vector<std::vector<double>> outlines; // unwrapped longitudes of the areas, by item
};

bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}


ChartAreaItem chartAreaItemOf(const IChartElement& element) {
    ChartAreaItem item;
    element.writeStaticData(item.staticData);
    // Ground geometry marks its lines in static byte 2, bit 6; its surfaces are areas.
    item.enclosesArea = element.getType() == IChartElement::AIRSPACE ||
                        (element.getType() == IChartElement::GROUNDGEOMETRY && (item.staticData[2] & 0x40) == 0);
    const int pointCount = element.getAreaDefiningPointCount();
    for (int i = 0; i < pointCount; ++i) {
        ChartPosition p = element.getAreaDefiningPoint(i);
        if (!std::isfinite(p.longitude) || !std::isfinite(p.latitude)) continue;
        p.longitude = Angle0to360(p.longitude);
        p.latitude = std::max(-90.0, std::min(90.0, p.latitude));
        item.points.push_back(p);
    }
    return item;
}

std::vector<std::string> chartSearchNamesOf(const IChartElement& element) {
    std::vector<std::string> names;
    const int count = element.getTrieInsertionNameCount();
    for (int i = 0; i < count; ++i) {
        std::string name = convertStringToUpper(element.getTrieInsertionName(i));
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

ChartAreaTree buildChartAreaTree(const std::vector<ChartAreaItem>& items) {
    ChartAreaTree tree;
    TreeBuilder(items, tree).build();
    return tree;
}

void ChartAreaTree::findOverlappingLeaves(const std::vector<Node>& nodes, double west, double south, double east,
                                          double north, std::vector<uint32_t>& leaves) {
    if (nodes.empty()) return;
    std::vector<uint32_t> pending{0};
    while (!pending.empty()) {
        const uint32_t i = pending.back();
        pending.pop_back();
        const Node& n = nodes[i];
        if (n.west > east || n.east < west || n.south > north || n.north < south) continue;
        if (n.leaf) {
            leaves.push_back(i);
            continue;
        }
        for (uint32_t k = n.count; k-- > 0;) pending.push_back(n.first + k);
    }
}

bool ChartIndexBuilder::build(const std::string& folder, ChartFactoryTable factories, std::string& reason) {
    std::string elements;
    if (!readWholeFile(folder + "/" + kElements, elements)) {
        reason = std::string(kElements) + " is missing";
        return false;
    }
    std::vector<uint64_t> offsets;
    std::vector<ChartAreaItem> items;
    std::vector<std::pair<std::string, uint32_t>> names;
    unsigned offset = 0;
    if (elements.size() > 0xFFFFFFF0u) {
        reason = std::string(kElements) + " is too large";
        return false;
    }
    const unsigned length = static_cast<unsigned>(elements.size());
    while (offset < length) {
        const uint32_t index = static_cast<uint32_t>(offsets.size());
        offsets.push_back(offset);
        PackedReader typeReader(elements.data(), length, offset);
        const int32_t type = typeReader.i32();
        std::unique_ptr<IChartElement> element = createElementOfType(factories, type);
        if (!typeReader.ok() || !element) {
            reason = std::string(kElements) + ": record " + std::to_string(index) + " has no known type";
            return false;
        }
        unsigned payload = offset + 4;
        if (!element->readFromBuffer(elements.data(), payload, length)) {
            reason = std::string(kElements) + ": record " + std::to_string(index) + " does not read";
            return false;
        }
        offset = payload;
        items.push_back(chartAreaItemOf(*element));
        for (std::string& name : chartSearchNamesOf(*element)) names.emplace_back(std::move(name), index);
    }
    offsets.push_back(length);
    const uint64_t recordCount = items.size();

    std::string offsetBytes = makeHeader(kOffsetsMagic, recordCount);
    {
        PackedWriter w(offsetBytes);
        for (uint64_t o : offsets) w.u64(o);
    }

    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string nameBytes = makeHeader(kNamesMagic, names.size());
    {
        PackedWriter w(nameBytes);
        uint32_t start = 0;
        for (const auto& n : names) {
            w.u32(start);
            w.u32(static_cast<uint32_t>(n.first.size()));
            w.u32(n.second);
            start += static_cast<uint32_t>(n.first.size());
        }
        for (const auto& n : names) w.bytes(n.first.data(), n.first.size());
    }

    const ChartAreaTree tree = buildChartAreaTree(items);
    std::string treeBytes = makeHeader(kTreeMagic, tree.nodes.size());
    {
        PackedWriter w(treeBytes);
        for (const ChartAreaTree::Node& n : tree.nodes) {
            w.f64(n.west);
            w.f64(n.south);
            w.f64(n.east);
            w.f64(n.north);
            w.u8(n.leaf ? 1 : 0);
            w.u32(n.first);
            w.u32(n.count);
        }
    }
    std::string entryBytes = makeHeader(kLeafEntriesMagic, tree.entries.size());
    {
        PackedWriter w(entryBytes);
        for (uint32_t e : tree.entries) {
            w.u32(e);
            w.bytes(items[e].staticData, IChartElement::kStaticDataSize);
        }
    }

    const std::pair<const char*, const std::string*> files[] = {
        {kOffsets, &offsetBytes}, {kNames, &nameBytes}, {kTree, &treeBytes}, {kLeafEntries, &entryBytes}};
    for (const auto& f : files) {
        if (!writeFileAtomically(folder + "/" + f.first, *f.second)) {
            reason = std::string("cannot write ") + f.first;
            return false;
        }
    }
    return true;
}
