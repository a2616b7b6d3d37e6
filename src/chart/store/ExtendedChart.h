// The chart store: the installed chart packages of one vendor with their area
// tree and name index, the pilot's own (custom) elements, and the element
// cache. Ids: packages in ".sci" file name order, each a contiguous block
// (id = block start + record index); custom elements -1 ... -n in file name
// order of "customElements/" (the newest is -n). Area 0 is the world node
// whose children are the package roots in order, then the custom elements'
// tree, so package area indices never move when the pilot edits.
//
// An element pointer is valid only within the current frame: Update() (once
// per frame) empties the cache when it has grown past its size,
// OnMustFreeMemory() empties it at once, and a change of the custom elements
// replaces them. Callers keep ids across frames.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "chart/store/ChartBackgrounds.h"
#include "chart/store/ChartIndexBuilder.h"
#include "chart/store/ChartStoreSupport.h"
#include "chart/store/IChart.h"
#include "chart/store/TextureCache.h"

class ChartPackage;
class IniFile;
class IProgressCallback;
class TerrainManager;

// What the store needs from its host, so it can be built without the
// application (tests, tools).
struct ChartStoreSetup {
    std::string home;      // holds "data/data.ini" and "customElements/"
    std::string chartData; // holds the ".sci" descriptors; empty: home + "/ChartData"
    ChartFactoryTable factories = nullptr;
    ChartLogSink log;                   // one line per refused package, unreadable record or user file
    std::function<void()> nextStep;     // one call per loading phase
    std::function<void()> chartChanged; // ids may have moved: a package was taken in or a custom element changed
    // Shows the form's unnamed section to the pilot, every key as text; true
    // when confirmed (the form then holds the pilot's values). Unset: no
    // editor, nothing is edited.
    std::function<bool(IniFile& form)> editForm;
    int elementCacheSize = 100000;
    int textureCacheSize = 80;
    std::string images; // holds the ".bg" files; empty: home + "/Images"
};

class ExtendedChart : public IChart {
public:
    // Rebuilds dirty package indexes, then opens the vendor's packages and the
    // custom elements; one nextStep per phase (descriptors, packages, custom
    // elements).
    explicit ExtendedChart(const ChartStoreSetup& setup);
    ExtendedChart(const ExtendedChart&) = delete;
    ExtendedChart& operator=(const ExtendedChart&) = delete;
    ~ExtendedChart() override;

    IChartElement* getChartElement(int id) override;
    IArea* getArea(int index) override;
    std::vector<int> getOverlappingLeafes(const ChartPosition& corner1, const ChartPosition& corner2) override;
    std::vector<int> getMatchingChartElements(const std::string& text, int max) override;
    std::vector<int> findChartElementsInVicinity(const ChartPosition& position, double radiusNM, bool airportsOnly,
                                                 bool sorted) override;
    void findChartElementsInCartesianCorridor(std::map<int, CorridorDistances>& result, const ChartPosition& from,
                                              const ChartPosition& to, double widthNM,
                                              const CorridorFilter& filter) override;
    std::string getCurrentVendorName() const override { return vendor; }
    void dirtyCheckAndSync(bool force) override;
    TerrainManager* getTerrainManager() const override { return terrainManager; }
    // The running terrain manager (not owned); null while none runs.
    void setTerrainManager(TerrainManager* manager) { terrainManager = manager; }
    void loadBackgrounds(const std::string& vendor) override;
    void deleteBackgrounds() override;
    const ChartBackgrounds::Sets& getBackgroundSets() const { return backgrounds.getSets(); }
    // Map tiles and background pictures; setup.textureCacheSize entries.
    TextureCache& getTextureCache() { return textureCache; }

    // Elements in the open packages.
    int getStaticElementCount() const;
    // Custom elements: they have the ids -1 to -n.
    int getCustomElementCount() const { return static_cast<int>(customElements.size()); }
    // Stores the element as the custom element `id` (replacing its file) or,
    // for an id of 0 or more, as a new one. Gives its id, or 0 when `id`
    // names no custom element or the file cannot be written (nothing changes
    // then). Announces the change.
    int saveCustomChartElement(const IChartElement& element, int id);
    // Removes the custom element and its file; the later ones move up by one.
    // False when the id names none or the file cannot be removed. Announces
    // the change.
    bool deleteCustomChartElement(int id);
    // The editor of the factory's kind (IChartElementFactory::edit): the new
    // element or the custom element `id` (of the factory's kind) as an INI
    // form, "Long"/"Lat" preset from the position; confirmed, the form is read
    // into a new element and saved. True when something was stored.
    bool editCustomChartElement(IChartElementFactory& factory, bool createNew, int id, const ChartPosition* position);
    // The factory of a kind 0 to 9, else null.
    IChartElementFactory* getChartElementFactory(int type) const;

    // Once per frame: empties an overfull cache.
    void Update();
    // Empties the caches.
    void OnMustFreeMemory();

private:
    struct Package;
    struct CustomElement {
        std::string file; // name within the custom elements folder
        std::unique_ptr<IChartElement> element;
    };
    using EntryOf = std::function<std::pair<int, const char*>(uint32_t entry)>; // (id, static bytes)

    void log(const std::string& line) const;
    std::string chartDataFolder() const; // empty without a home or chart folder
    std::string customFolder() const;
    // Builds the index of every package marked dirty or indexed by an older
    // version; true when one was taken in.
    bool rebuildDirtyIndexes();
    void openPackages();
    void appendAreas(const std::vector<ChartAreaTree::Node>& nodes, const EntryOf& entryOf);
    void loadCustomElements();
    // Rebuilds the custom elements' tree and names after the package areas.
    void indexCustomElements();
    void announceChange() const;
    Package* packageOfId(int id);
    // Leaf area indices of all trees overlapping the box (longitudes in [0, 360], west <= east).
    void collectLeaves(double west, double south, double east, double north, std::vector<int>& result) const;

    ChartStoreSetup setup;
    TerrainManager* terrainManager = nullptr;
    std::string vendor = "Quarven";
    bool synced = false;
    std::set<std::string> refusedFolders; // failed their index build
    std::vector<std::unique_ptr<Package>> packages;
    std::vector<std::unique_ptr<IArea>> areas;
    size_t customAreaStart = 1;
    ChartAreaTree customTree;
    std::vector<CustomElement> customElements;                // index i has the id -(i + 1)
    std::vector<std::pair<std::string, int>> customNames;     // (upper-cased name, id), sorted
    std::unordered_map<int, std::unique_ptr<IChartElement>> cache;
    ChartBackgrounds backgrounds;
    TextureCache textureCache;
};
