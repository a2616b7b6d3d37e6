#include "chart/store/ExtendedChart.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "chart/store/ChartIndexBuilder.h"
#include "chart/store/ChartPackage.h"
#include "chart/store/IArea.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"

namespace fs = std::filesystem;

struct ExtendedChart::Package {
    std::string name;
    std::unique_ptr<ChartPackage> data;
    int firstId = 0;
    int firstArea = 0;
    bool readFailureLogged = false;
};

namespace {

// The ".sci" descriptors in file name order with their file stems.
std::vector<fs::path> descriptors(const std::string& home) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(home) / "ChartData", ec))
        if (e.path().extension() == ".sci") found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

ExtendedChart::ExtendedChart(Context* context, bool, IProgressCallback*, int elementCacheSize, int textureCacheSize)
    : context(context),
      textureCacheSize(textureCacheSize) {
    setup.elementCacheSize = elementCacheSize;
}

ExtendedChart::ExtendedChart(const ChartStoreSetup& setup) : setup(setup) {
    const IniFile data(setup.home + "/data/data.ini");
    const std::string& v = data.get("", "Vendor");
    if (!v.empty()) vendor = v;
    if (setup.nextStep) setup.nextStep(); // descriptors
    synced = true;
    rebuildDirtyIndexes();
    openPackages();
    if (setup.nextStep) setup.nextStep(); // packages
    if (setup.nextStep) setup.nextStep(); // user elements
}

ExtendedChart::~ExtendedChart() = default;

void ExtendedChart::log(const std::string& line) const {
    if (setup.log)
        setup.log(line);
    else
        std::cerr << line << '\n';
}

void ExtendedChart::dirtyCheckAndSync(bool force) {
    if (synced && !force) return;
    synced = true;
    if (!rebuildDirtyIndexes()) return;
    openPackages();
    if (setup.chartChanged) setup.chartChanged();
}

bool ExtendedChart::rebuildDirtyIndexes() {
    if (setup.home.empty()) return false;
    bool tookIn = false;
    for (const fs::path& sci : descriptors(setup.home)) {
        const std::string folder = (sci.parent_path() / sci.stem()).string();
        const std::string marker = folder + "/dirty.ini";
        IniFile dirty(marker);
        if (std::atoi(dirty.get("", "dirty").c_str()) == 0) continue;
        std::string reason;
        if (!ChartIndexBuilder::build(folder, setup.factories, reason)) {
            log("Chart package " + sci.stem().string() + " skipped: " + reason);
            refusedFolders.insert(folder);
            continue;
        }
        refusedFolders.erase(folder);
        dirty.set("", "dirty", "0");
        dirty.save(marker);
        tookIn = true;
    }
    return tookIn;
}

void ExtendedChart::openPackages() {
    cache.clear();
    packages.clear();
    areas.clear();
    areas.push_back(std::make_unique<AreaNode>()); // the world
    int nextId = 0;
    for (const fs::path& sci : descriptors(setup.home)) {
        const IniFile descriptor(sci.string());
        if (descriptor.get("", "Vendor") != vendor) continue;
        const std::string folder = (sci.parent_path() / sci.stem()).string();
        if (refusedFolders.count(folder) != 0) continue; // logged when its index did not build
        auto package = std::make_unique<Package>();
        package->name = sci.stem().string();
        std::string reason;
        package->data = ChartPackage::open(folder, reason);
        const int areaRoom = static_cast<int>(0x7FFFFFFF - areas.size());
        if (package->data && (package->data->getElementCount() > static_cast<uint32_t>(0x7FFFFFFF - nextId) ||
                              package->data->getNodes().size() > static_cast<size_t>(areaRoom))) {
            package->data.reset();
            reason = "too many elements";
        }
        if (!package->data) {
            log("Chart package " + package->name + " skipped: " + reason);
            continue;
        }
        const ChartPackage& p = *package->data;
        package->firstId = nextId;
        package->firstArea = static_cast<int>(areas.size());
        nextId += static_cast<int>(p.getElementCount());
        static_cast<AreaNode&>(*areas[0]).children.push_back(package->firstArea);
        for (const ChartPackage::Node& n : p.getNodes()) {
            if (n.leaf) {
                auto leaf = std::make_unique<AreaLeaf>();
                for (uint32_t e = n.first; e < n.first + n.count; ++e) {
                    leaf->elements.push_back(package->firstId + static_cast<int>(p.getEntryRecord(e)));
                    const char* bytes = p.getEntryStaticData(e);
                    leaf->staticData.insert(leaf->staticData.end(), bytes, bytes + IChartElement::kStaticDataSize);
                }
                areas.push_back(std::move(leaf));
            } else {
                auto node = std::make_unique<AreaNode>();
                for (uint32_t k = 0; k < n.count; ++k)
                    node->children.push_back(package->firstArea + static_cast<int>(n.first + k));
                areas.push_back(std::move(node));
            }
        }
        log("Chart package " + package->name + ": " + std::to_string(p.getElementCount()) + " elements");
        packages.push_back(std::move(package));
    }
}

ExtendedChart::Package* ExtendedChart::packageOfId(int id) {
    for (const std::unique_ptr<Package>& p : packages)
        if (id >= p->firstId && id - p->firstId < static_cast<int>(p->data->getElementCount())) return p.get();
    return nullptr;
}

IChartElement* ExtendedChart::getChartElement(int id) {
    const auto cached = cache.find(id);
    if (cached != cache.end()) return cached->second.get();
    Package* p = packageOfId(id);
    if (!p) return nullptr;
    std::string reason;
    std::unique_ptr<IChartElement> element = p->data->readElement(static_cast<uint32_t>(id - p->firstId),
                                                                  setup.factories, reason);
    if (!element) {
        if (!p->readFailureLogged) log("Chart package " + p->name + ": " + reason);
        p->readFailureLogged = true;
        return nullptr;
    }
    return (cache[id] = std::move(element)).get();
}

IArea* ExtendedChart::getArea(int index) {
    if (index < 0 || index >= static_cast<int>(areas.size())) return nullptr;
    return areas[static_cast<size_t>(index)].get();
}

std::vector<int> ExtendedChart::getOverlappingLeafes(const ChartPosition& corner1, const ChartPosition& corner2) {
    const double west = Angle0to360(corner1.longitude);
    const double east = Angle0to360(corner2.longitude);
    const double lat1 = Latitudinize(corner1.latitude);
    const double lat2 = Latitudinize(corner2.latitude);
    const double south = std::min(lat1, lat2), north = std::max(lat1, lat2);
    std::vector<int> result;
    std::vector<uint32_t> leaves;
    for (const std::unique_ptr<Package>& p : packages) {
        leaves.clear();
        if (west > east) {
            p->data->findOverlappingLeaves(west, south, 360.0, north, leaves);
            p->data->findOverlappingLeaves(0.0, south, east, north, leaves);
        } else {
            p->data->findOverlappingLeaves(west, south, east, north, leaves);
        }
        for (uint32_t leaf : leaves) result.push_back(p->firstArea + static_cast<int>(leaf));
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

std::vector<int> ExtendedChart::getMatchingChartElements(const std::string& text, int max) {
    std::vector<int> result;
    if (max <= 0) return result;
    const std::string prefix = convertStringToUpper(text);
    std::vector<std::pair<std::string, int>> candidates; // (name, id)
    std::vector<std::pair<std::string, uint32_t>> found;
    for (const std::unique_ptr<Package>& p : packages) {
        // An element may match under several names: widen the window until it
        // holds `max` distinct records or the names run out.
        size_t limit = static_cast<size_t>(max);
        for (;;) {
            found.clear();
            p->data->findNames(prefix, limit, found);
            std::set<uint32_t> distinct;
            for (const auto& f : found) distinct.insert(f.second);
            if (distinct.size() >= static_cast<size_t>(max) || found.size() < limit) break;
            limit *= 2;
        }
        for (auto& f : found) candidates.emplace_back(std::move(f.first), p->firstId + static_cast<int>(f.second));
    }
    std::sort(candidates.begin(), candidates.end());
    std::set<int> seen;
    for (const auto& c : candidates) {
        if (static_cast<int>(result.size()) >= max) break;
        if (seen.insert(c.second).second) result.push_back(c.second);
    }
    return result;
}

std::vector<int> ExtendedChart::findChartElementsInVicinity(const ChartPosition& position, double radiusNM,
                                                            bool airportsOnly, bool sorted) {
    const double radius = radiusNM * 1852.0;
    ChartPosition northWest, southEast;
    calcRectangleAround(northWest, southEast, position, 2.0 * radius);
    std::vector<std::pair<double, int>> hits; // (distance, id)
    std::set<int> seen;
    for (int index : getOverlappingLeafes(northWest, southEast)) {
        const AreaLeaf* leaf = static_cast<const AreaLeaf*>(areas[static_cast<size_t>(index)].get());
        for (size_t i = 0; i < leaf->elements.size(); ++i) {
            const int id = leaf->elements[i];
            if (airportsOnly && (leaf->staticData[i * IChartElement::kStaticDataSize] & 0x3F) != IChartElement::AIRPORT)
                continue;
            if (!seen.insert(id).second) continue;
            IChartElement* element = getChartElement(id);
            if (!element) continue;
            const double d = calcDistance2(position, element->getPosition());
            if (d <= radius) hits.emplace_back(d, id);
        }
    }
    if (sorted)
        std::stable_sort(
            hits.begin(), hits.end(),
            [](const std::pair<double, int>& a, const std::pair<double, int>& b) { return a.first < b.first; });
    std::vector<int> ids;
    for (const auto& h : hits) ids.push_back(h.second);
    return ids;
}

int ExtendedChart::getStaticElementCount() const {
    int count = 0;
    for (const std::unique_ptr<Package>& p : packages) count += static_cast<int>(p->data->getElementCount());
    return count;
}

IChartElementFactory* ExtendedChart::getChartElementFactory(int type) const {
    if (!setup.factories || type < 0 || type >= IChartElement::kKindCount) return nullptr;
    return setup.factories[type];
}

void ExtendedChart::Update() {
    if (static_cast<int>(cache.size()) > setup.elementCacheSize) cache.clear();
}

void ExtendedChart::OnMustFreeMemory() { cache.clear(); }
