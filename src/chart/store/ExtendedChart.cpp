#include "chart/store/ExtendedChart.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <unordered_set>

#include "chart/store/ChartPackage.h"
#include "chart/store/ChartPackageFormat.h"
#include "chart/store/IArea.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/units.h"

namespace fs = std::filesystem;

struct ExtendedChart::Package {
    std::string name;
    std::unique_ptr<ChartPackage> data;
    int firstId = 0;
    int firstArea = 0;
    bool readFailureLogged = false;
};

namespace {

// The files of the folder with the extension, in file name order.
std::vector<fs::path> filesWithExtension(const std::string& folder, const char* extension) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(folder), ec))
        if (e.path().extension() == extension) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

int64_t millisecondsNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

ExtendedChart::ExtendedChart(const ChartStoreSetup& setup) : setup(setup) {
    if (!setup.home.empty()) {
        const IniFile data(setup.home + "/data/data.ini");
        const std::string& v = data.get("", "Vendor");
        if (!v.empty()) vendor = v;
    }
    textureCache.setCapacity(static_cast<size_t>(std::max(setup.textureCacheSize, 0)));
    loadBackgrounds(vendor);
    if (setup.nextStep) setup.nextStep(); // descriptors
    synced = true;
    rebuildDirtyIndexes();
    openPackages();
    if (setup.nextStep) setup.nextStep(); // packages
    loadCustomElements();
    indexCustomElements();
    if (setup.nextStep) setup.nextStep(); // custom elements
}

ExtendedChart::~ExtendedChart() = default;

void ExtendedChart::log(const std::string& line) const {
    if (setup.log)
        setup.log(line);
    else
        std::cerr << line << '\n';
}

std::string ExtendedChart::chartDataFolder() const {
    if (!setup.chartData.empty() || setup.home.empty()) return setup.chartData;
    return setup.home + "/ChartData";
}

std::string ExtendedChart::customFolder() const { return setup.home + "/customElements"; }

void ExtendedChart::announceChange() const {
    if (setup.chartChanged) setup.chartChanged();
}

void ExtendedChart::dirtyCheckAndSync(bool force) {
    if (synced && !force) return;
    synced = true;
    if (!rebuildDirtyIndexes()) return;
    openPackages();
    indexCustomElements();
    announceChange();
}

bool ExtendedChart::rebuildDirtyIndexes() {
    bool tookIn = false;
    for (const fs::path& sci : filesWithExtension(chartDataFolder(), ".sci")) {
        const std::string folder = (sci.parent_path() / sci.stem()).string();
        const std::string marker = folder + "/dirty.ini";
        IniFile dirty(marker);
        const bool marked = std::atoi(dirty.get("", "dirty").c_str()) != 0;
        // An index of an older version still opens, but is built anew from the records when it can be.
        const uint32_t version = marked ? chartpackage::kVersion : chartpackage::areaTreeVersion(folder);
        const bool older = version != 0 && version < chartpackage::kVersion;
        if (!marked && !older) continue;
        std::string reason;
        if (!ChartIndexBuilder::build(folder, setup.factories, reason)) {
            if (older) {
                log("Chart package " + sci.stem().string() + ": its index of version " + std::to_string(version) +
                    " is kept, since a new one cannot be built: " + reason);
                continue;
            }
            log("Chart package " + sci.stem().string() + " skipped: " + reason);
            refusedFolders.insert(folder);
            continue;
        }
        refusedFolders.erase(folder);
        if (older) {
            log("Chart package " + sci.stem().string() + ": its index of version " + std::to_string(version) +
                " was built anew");
        } else {
            dirty.set("", "dirty", "0");
            dirty.save(marker);
        }
        tookIn = true;
    }
    return tookIn;
}

void ExtendedChart::appendAreas(const std::vector<ChartAreaTree::Node>& nodes, const EntryOf& entryOf) {
    const int firstArea = static_cast<int>(areas.size());
    for (const ChartAreaTree::Node& n : nodes) {
        std::unique_ptr<IArea> area;
        if (n.leaf) {
            auto leaf = std::make_unique<AreaLeaf>();
            for (uint32_t e = n.first; e < n.first + n.count; ++e) {
                const std::pair<int, const char*> entry = entryOf(e);
                leaf->elements.push_back(entry.first);
                leaf->staticData.insert(leaf->staticData.end(), entry.second,
                                        entry.second + IChartElement::kStaticDataSize);
            }
            area = std::move(leaf);
        } else {
            auto node = std::make_unique<AreaNode>();
            for (uint32_t k = 0; k < n.count; ++k) node->children.push_back(firstArea + static_cast<int>(n.first + k));
            area = std::move(node);
        }
        area->west = n.west;
        area->south = n.south;
        area->east = n.east;
        area->north = n.north;
        areas.push_back(std::move(area));
    }
    static_cast<AreaNode&>(*areas[0]).children.push_back(firstArea);
}

void ExtendedChart::openPackages() {
    cache.clear();
    packages.clear();
    areas.clear();
    areas.push_back(std::make_unique<AreaNode>()); // the world
    int nextId = 0;
    for (const fs::path& sci : filesWithExtension(chartDataFolder(), ".sci")) {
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
        const int firstId = package->firstId;
        appendAreas(p.getNodes(), [&p, firstId](uint32_t e) {
            return std::make_pair(firstId + static_cast<int>(p.getEntryRecord(e)), p.getEntryStaticData(e));
        });
        log("Chart package " + package->name + ": " + std::to_string(p.getElementCount()) + " elements");
        packages.push_back(std::move(package));
    }
    customAreaStart = areas.size();
}

void ExtendedChart::loadCustomElements() {
    customElements.clear();
    if (setup.home.empty()) return;
    for (const fs::path& path : filesWithExtension(customFolder(), ".ini")) {
        IniFile ini(path.string());
        const std::string& type = ini.get("", "Type");
        std::unique_ptr<IChartElement> element;
        // The first factory whose name is the type word makes the element.
        for (int kind = 0; kind < IChartElement::kKindCount && !element; ++kind) {
            IChartElementFactory* factory = getChartElementFactory(kind);
            if (factory && !type.empty() && factory->getName() == convertStringToWString(type))
                element.reset(factory->createChartElement());
        }
        if (!element) {
            log("Custom chart element " + path.filename().string() + " skipped: no element kind \"" + type + "\"");
            continue;
        }
        const std::string fault = element->iniFormFault(&ini);
        if (!fault.empty()) {
            log("Custom chart element " + path.filename().string() + " skipped: " + fault);
            continue;
        }
        element->setFromIni(&ini);
        customElements.push_back(CustomElement{path.filename().string(), std::move(element)});
    }
}

void ExtendedChart::indexCustomElements() {
    areas.resize(customAreaStart);
    static_cast<AreaNode&>(*areas[0]).children.resize(packages.size());
    std::vector<ChartAreaItem> items;
    customNames.clear();
    for (size_t i = 0; i < customElements.size(); ++i) {
        const IChartElement& e = *customElements[i].element;
        items.push_back(chartAreaItemOf(e));
        const int id = -static_cast<int>(i + 1);
        for (std::string& name : chartSearchNamesOf(e)) customNames.emplace_back(std::move(name), id);
    }
    std::sort(customNames.begin(), customNames.end());
    customNames.erase(std::unique(customNames.begin(), customNames.end()), customNames.end());
    customTree = buildChartAreaTree(items);
    appendAreas(customTree.nodes, [this, &items](uint32_t e) {
        const uint32_t item = customTree.entries[e];
        return std::make_pair(-static_cast<int>(item + 1), items[item].staticData);
    });
    // Entries ascend by item, so a leaf's ids descend: turn them round.
    for (size_t a = customAreaStart; a < areas.size(); ++a) {
        if (!areas[a]->isLeaf()) continue;
        AreaLeaf& leaf = static_cast<AreaLeaf&>(*areas[a]);
        std::reverse(leaf.elements.begin(), leaf.elements.end());
        const size_t n = leaf.elements.size();
        std::vector<char> bytes(leaf.staticData.size());
        for (size_t i = 0; i < n; ++i)
            std::copy_n(&leaf.staticData[(n - 1 - i) * IChartElement::kStaticDataSize], IChartElement::kStaticDataSize,
                        &bytes[i * IChartElement::kStaticDataSize]);
        leaf.staticData.swap(bytes);
    }
}

int ExtendedChart::saveCustomChartElement(const IChartElement& element, int id) {
    if (setup.home.empty()) return 0;
    const bool replace = id < 0;
    if (replace && -static_cast<int64_t>(id) > static_cast<int64_t>(customElements.size())) return 0;
    IniFile ini;
    element.writeToIni(&ini);
    // Two kinds leave the type out of their form; the store needs it to read the file back.
    if (ini.get("", "Type").empty()) ini.set("", "Type", elementTypeName(element.getType()));
    std::error_code ec;
    fs::create_directories(customFolder(), ec);
    std::string file;
    if (replace) {
        file = customElements[static_cast<size_t>(-id - 1)].file;
    } else {
        // Named by the creation time, so file name order is creation order.
        for (int64_t ms = millisecondsNow();; ++ms) {
            file = "ce" + std::to_string(ms) + ".ini";
            if (!fs::exists(fs::path(customFolder()) / file, ec)) break;
        }
    }
    if (!ini.save(customFolder() + "/" + file)) {
        log("Custom chart element " + file + " cannot be written");
        return 0;
    }
    loadCustomElements();
    indexCustomElements();
    announceChange();
    for (size_t i = 0; i < customElements.size(); ++i)
        if (customElements[i].file == file) return -static_cast<int>(i + 1);
    return 0;
}

bool ExtendedChart::deleteCustomChartElement(int id) {
    if (id >= 0 || -static_cast<int64_t>(id) > static_cast<int64_t>(customElements.size())) return false;
    const size_t index = static_cast<size_t>(-id - 1);
    const std::string path = customFolder() + "/" + customElements[index].file;
    if (std::remove(path.c_str()) != 0) {
        log("Custom chart element " + customElements[index].file + " cannot be removed");
        return false;
    }
    customElements.erase(customElements.begin() + static_cast<std::ptrdiff_t>(index));
    indexCustomElements();
    announceChange();
    return true;
}

bool ExtendedChart::editCustomChartElement(IChartElementFactory& factory, bool createNew, int id,
                                          const ChartPosition* position) {
    if (!setup.editForm) return false;
    std::unique_ptr<IChartElement> element(factory.createChartElement());
    if (!element) return false;
    IniFile form;
    if (createNew) {
        element->setDefaults();
        element->writeToIni(&form);
    } else {
        IChartElement* existing = id < 0 ? getChartElement(id) : nullptr;
        if (!existing || existing->getType() != element->getType()) return false;
        existing->writeToIni(&form);
    }
    if (position) {
        form.set("", "Long", convertToString(position->longitude));
        form.set("", "Lat", convertToString(position->latitude));
    }
    if (!setup.editForm(form)) return false;
    const std::string fault = element->iniFormFault(&form);
    if (!fault.empty()) {
        log("Custom chart element not stored: " + fault);
        return false;
    }
    element->setFromIni(&form);
    return saveCustomChartElement(*element, createNew ? 0 : id) != 0;
}

ExtendedChart::Package* ExtendedChart::packageOfId(int id) {
    for (const std::unique_ptr<Package>& p : packages)
        if (id >= p->firstId && id - p->firstId < static_cast<int>(p->data->getElementCount())) return p.get();
    return nullptr;
}

IChartElement* ExtendedChart::getChartElement(int id) {
    if (id < 0) {
        if (-static_cast<int64_t>(id) > static_cast<int64_t>(customElements.size())) return nullptr;
        return customElements[static_cast<size_t>(-id - 1)].element.get();
    }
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

void ExtendedChart::collectLeaves(double west, double south, double east, double north,
                                  std::vector<int>& result) const {
    std::vector<uint32_t> leaves;
    for (const std::unique_ptr<Package>& p : packages) {
        leaves.clear();
        p->data->findOverlappingLeaves(west, south, east, north, leaves);
        for (uint32_t leaf : leaves) result.push_back(p->firstArea + static_cast<int>(leaf));
    }
    leaves.clear();
    ChartAreaTree::findOverlappingLeaves(customTree.nodes, west, south, east, north, leaves);
    for (uint32_t leaf : leaves) result.push_back(static_cast<int>(customAreaStart + leaf));
}

std::vector<int> ExtendedChart::getOverlappingLeafes(const ChartPosition& corner1, const ChartPosition& corner2) {
    const double west = Angle0to360(corner1.longitude);
    const double east = Angle0to360(corner2.longitude);
    const double lat1 = Latitudinize(corner1.latitude);
    const double lat2 = Latitudinize(corner2.latitude);
    const double south = std::min(lat1, lat2), north = std::max(lat1, lat2);
    std::vector<int> result;
    if (west > east) {
        collectLeaves(west, south, 360.0, north, result);
        collectLeaves(0.0, south, east, north, result);
    } else {
        collectLeaves(west, south, east, north, result);
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

std::vector<int> ExtendedChart::getMatchingChartElements(const std::string& text, int max) {
    std::vector<int> result;
    if (max <= 0) return result;
    const std::string prefix = convertStringToUpper(text);
    std::vector<std::pair<std::string_view, int>> candidates; // (name, id); views live as long as the call
    std::vector<std::pair<std::string_view, uint32_t>> found;
    for (const std::unique_ptr<Package>& p : packages) {
        found.clear();
        p->data->findNames(prefix, static_cast<size_t>(max), found);
        for (const auto& f : found) candidates.emplace_back(f.first, p->firstId + static_cast<int>(f.second));
    }
    for (auto it = std::lower_bound(customNames.begin(), customNames.end(), std::make_pair(prefix, INT32_MIN));
         it != customNames.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        candidates.emplace_back(it->first, it->second);
    std::sort(candidates.begin(), candidates.end());
    std::unordered_set<int> seen(2 * candidates.size());
    for (const auto& c : candidates) {
        if (static_cast<int>(result.size()) >= max) break;
        if (seen.insert(c.second).second) result.push_back(c.second);
    }
    return result;
}

std::vector<int> ExtendedChart::findChartElementsInVicinity(const ChartPosition& position, double radiusNM,
                                                            bool airportsOnly, bool sorted) {
    const double radius = radiusNM * kMetresPerNM;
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

void ExtendedChart::findChartElementsInCartesianCorridor(std::map<int, CorridorDistances>& result,
                                                         const ChartPosition& from, const ChartPosition& to,
                                                         double widthNM, const CorridorFilter& filter) {
    constexpr double kFrameHalfSize = 10000.0; // only fixes the scale of the local frame
    const double halfWidth = std::fabs(widthNM) * kMetresPerNM / 2.0;
    if (!std::isfinite(halfWidth) || !std::isfinite(from.longitude) || !std::isfinite(from.latitude) ||
        !std::isfinite(to.longitude) || !std::isfinite(to.latitude))
        return;
    const irr::core::vector3d<double> b = ChartPosition2Vector3df64(from, to, 0.0, kFrameHalfSize);
    const double length = std::hypot(b.X, b.Z);
    // Unit direction of the line; a line of no length keeps only its point.
    const double ux = length > 0.0 ? b.X / length : 1.0, uz = length > 0.0 ? b.Z / length : 0.0;

    // The box around both ends, widened by the half width (degrees grow
    // toward the poles, so the widening takes the higher latitude).
    const double lonSpan = AngleDiff(to.longitude, from.longitude);
    const double maxLat = std::min(89.0, std::max(std::fabs(from.latitude), std::fabs(to.latitude)) +
                                             halfWidth / 111120.0);
    const double latMargin = halfWidth / 111120.0;
    const double lonMargin = std::min(180.0, latMargin / std::cos(maxLat * kRadiansPerDegree));
    const double west = from.longitude + std::min(0.0, lonSpan) - lonMargin;
    const double east = from.longitude + std::max(0.0, lonSpan) + lonMargin;
    // Clamped, not folded: past a pole the box simply ends there.
    const ChartPosition northWest{east - west >= 360.0 ? 0.0 : west,
                                  std::min(90.0, std::max(from.latitude, to.latitude) + latMargin)};
    const ChartPosition southEast{east - west >= 360.0 ? std::nextafter(360.0, 0.0) : east,
                                  std::max(-90.0, std::min(from.latitude, to.latitude) - latMargin)};

    std::set<int> seen;
    for (int index : getOverlappingLeafes(northWest, southEast)) {
        const AreaLeaf* leaf = static_cast<const AreaLeaf*>(areas[static_cast<size_t>(index)].get());
        for (size_t i = 0; i < leaf->elements.size(); ++i) {
            const int id = leaf->elements[i];
            if (!seen.insert(id).second) continue;
            if (filter && !filter(id, &leaf->staticData[i * IChartElement::kStaticDataSize])) continue;
            IChartElement* element = getChartElement(id);
            if (!element) continue;
            const irr::core::vector3d<double> p =
                ChartPosition2Vector3df64(from, element->getPosition(), 0.0, kFrameHalfSize);
            const double along = p.X * ux + p.Z * uz;
            const double across = p.Z * ux - p.X * uz; // positive left of the line
            if (along >= 0.0 && along <= length && std::fabs(across) <= halfWidth)
                result[id] = CorridorDistances(along, across);
        }
    }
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

void ExtendedChart::OnMustFreeMemory() {
    cache.clear();
    textureCache.clear();
}
