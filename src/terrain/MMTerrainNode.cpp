#include "terrain/MMTerrainNode.h"

#include <irrlicht/IImage.h>
#include <irrlicht/IVideoDriver.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "chart/store/CompressedFile.h"
#include "terrain/OceanTable.h"
#include "terrain/TerrainManager.h"
#include "util/mathUtils.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "tiles hold little-endian heights, read in place");

ArrayAllocationCollector<short, kTerrainGridSamples> mmDataCollector("mmDataCollector");
ObjectAllocationCollector<MMData> mmObjCollector("mmObjCollector");

namespace {

constexpr double kFitTolerance = 1e-4;
constexpr int kLastSample = kTerrainGridSide - 1;

double clampTo(double v, double low, double high) { return std::min(std::max(v, low), high); }
int clampIndex(long v) { return static_cast<int>(std::min<long>(std::max<long>(v, 0), kLastSample)); }

// Two weights that sum to 1; on a sample (both near 0) the first takes it all.
void normaliseWeights(float& first, float& second) {
    const float sum = first + second;
    if (sum < 0.01f) {
        first = 1.0f;
        second = 0.0f;
    } else {
        first /= sum;
        second /= sum;
    }
}

std::string tileName(const char* path, int id) { return std::string(path) + std::to_string(id) + ".terr"; }

} // namespace

MMTerrainNode::MMTerrainNode(TerrainManager* manager, ChartPosition nw, ChartPosition se, std::list<int> lonSplits,
                             std::list<int> latSplits, int* idCounter, MMTerrainNode* parent)
    : manager(manager), nw(nw), se(se), id(*idCounter), parent(parent) {
    const ChartPosition cnw{clampTo(nw.longitude, 0, 360), clampTo(nw.latitude, -90, 90)};
    const ChartPosition cse{clampTo(se.longitude, 0, 360), clampTo(se.latitude, -90, 90)};
    const double clampedArea = std::fabs(cse.longitude - cnw.longitude) * std::fabs(cnw.latitude - cse.latitude);
    if (clampedArea >= 1e-4) {
        // The tile's samples that fall inside the world, per km² of the world it covers.
        const double fullArea = std::fabs(nw.latitude - se.latitude) * std::fabs(se.longitude - nw.longitude);
        density = (clampedArea * kTerrainGridSamples / fullArea) / calcConstrainedArea(cnw, cse);
    }
    if (lonSplits.empty() || latSplits.empty()) return;
    columns = lonSplits.front();
    lonSplits.pop_front();
    rows = latSplits.front();
    latSplits.pop_front();
    children.reserve(static_cast<size_t>(rows * columns));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            ++*idCounter;
            const double c = columns, r = rows;
            const ChartPosition childNW{(1 - j / c) * nw.longitude + j * se.longitude / c,
                                        (1 - i / r) * nw.latitude + i * se.latitude / r};
            const ChartPosition childSE{(1 - (j + 1) / c) * nw.longitude + (j + 1) * se.longitude / c,
                                        (1 - (i + 1) / r) * nw.latitude + (i + 1) * se.latitude / r};
            children.push_back(new MMTerrainNode(manager, childNW, childSE, lonSplits, latSplits, idCounter, this));
        }
    }
}

MMTerrainNode::~MMTerrainNode() {
    for (MMTerrainNode* child : children) delete child;
}

ITerrainNode* MMTerrainNode::getChild(int index) {
    return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<size_t>(index)] : nullptr;
}

int MMTerrainNode::countChildren() const {
    int count = 0;
    for (const MMTerrainNode* child : children) count += 1 + child->countChildren();
    return count;
}

void MMTerrainNode::resetLoadable() {
    loadable = true;
    for (MMTerrainNode* child : children) child->resetLoadable();
}

float MMTerrainNode::getHeight(const ChartPosition& position, const double& requested, bool interpolate,
                               bool missingAsZero) {
    if (isAllOcean(static_cast<unsigned>(id))) return 0.0f;
    const short h = getRawHeight(position, requested, interpolate);
    // A void or a node without data is unknown ground, never sea level.
    if (h == kTerrainVoid || h == kTerrainNotAvailable)
        return missingAsZero ? 0.0f : std::numeric_limits<float>::infinity();
    return h;
}

short MMTerrainNode::getRawHeight(const ChartPosition& position, const double& requested, bool interpolate) {
    const ChartPosition normalised{Angle0to360(position.longitude), Latitudinize(position.latitude)};
    return hlp_getHeight(normalised, requested, interpolate);
}

short MMTerrainNode::hlp_getHeight(const ChartPosition& p, const double& requested, bool interpolate) {
    for (MMTerrainNode* child : children) {
        if (child->nw.longitude <= p.longitude && p.longitude <= child->se.longitude &&
            child->se.latitude <= p.latitude && p.latitude <= child->nw.latitude && requested > child->density) {
            const short r = child->hlp_getHeight(p, requested, interpolate);
            // A void or a missing tile below: this node's coarser grid answers.
            if (r != kTerrainVoid && r != kTerrainNotAvailable) return r;
            break;
        }
    }
    return answer(p, interpolate);
}

short MMTerrainNode::answer(const ChartPosition& p, bool interpolate) {
    const MMData* data = static_cast<const MMData*>(manager->requestCachedTerrainData(this));
    if (!data || !data->data) return kTerrainNotAvailable;
    const short* grid = data->data;
    const float x = static_cast<float>((p.longitude - nw.longitude) / (se.longitude - nw.longitude)) * 1200.0f;
    const float y = 1200.0f * static_cast<float>((p.latitude - nw.latitude) / (se.latitude - nw.latitude));
    if (!interpolate) return sample(grid, clampIndex(std::lround(y)), clampIndex(std::lround(x)));

    const int x0 = clampIndex(static_cast<long>(x));
    const int x1 = clampIndex(static_cast<long>(std::ceil(x) + 0.25f));
    const int y0 = clampIndex(static_cast<long>(y));
    const int y1 = clampIndex(static_cast<long>(std::ceil(y) + 0.25f));
    const short tl = sample(grid, y0, x0), tr = sample(grid, y0, x1);
    const short bl = sample(grid, y1, x0), br = sample(grid, y1, x1);
    if (tl == kTerrainVoid) return tr != kTerrainVoid ? tr : bl != kTerrainVoid ? bl : br;
    if (tr == kTerrainVoid || bl == kTerrainVoid || br == kTerrainVoid) return tl;

    float wL = std::fabs(static_cast<float>(x1) - x), wR = std::fabs(x - static_cast<float>(x0));
    normaliseWeights(wL, wR);
    const float top = tr * wR + tl * wL;
    const float bottom = br * wR + bl * wL;
    float wT = std::fabs(static_cast<float>(y1) - y), wB = std::fabs(y - static_cast<float>(y0));
    normaliseWeights(wT, wB);
    const float value = bottom * wB + top * wT;
    return static_cast<short>(std::lround(static_cast<double>(value)));
}

irr::video::IImage* MMTerrainNode::calculateTestImage(irr::video::IVideoDriver* driver) {
    const MMData* data = static_cast<const MMData*>(manager->requestCachedTerrainData(this));
    irr::video::IImage* image =
        driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(kTerrainGridSide, kTerrainGridSide));
    if (!image) return nullptr;
    const irr::video::SColor red(255, 255, 0, 0), black(255, 0, 0, 0);
    for (int r = 0; r < kTerrainGridSide; ++r) {
        for (int c = 0; c < kTerrainGridSide; ++c) {
            irr::video::SColor colour = red;
            if (data && data->data) {
                const short h = sample(data->data, r, c);
                if (h == kTerrainVoid)
                    colour = red;
                else if (h < 0)
                    colour = black;
                else
                    colour = irr::video::SColor(255, 0, static_cast<irr::u32>(h / 256), static_cast<irr::u32>(h % 256));
            }
            image->setPixel(static_cast<irr::u32>(c), static_cast<irr::u32>(r), colour, false);
        }
    }
    return image;
}

ITerrainData* MMTerrainNode::loadCorrespondingData(const char* path) {
    return loadCorrespondingData(path, new MMData(), nullptr);
}

MMData* MMTerrainNode::loadCorrespondingData(const char* path, MMData* data, short* array) {
    if (!loadable) return data;
    const std::string name = tileName(path, id);
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        loadable = false;
        return data;
    }
    short* grid = array ? array : new short[kTerrainGridSamples];
    int size = 0;
    if (compressedFileToBuffer(in, size, reinterpret_cast<unsigned char*>(grid), kTerrainGridBytes)) {
        if (data->data != grid) delete[] data->data;
        data->data = grid;
    } else {
        // Wrong size field, damaged or cut-off stream: the node has no grid this time.
        manager->log("Corrupted file: " + name);
        if (!array) delete[] grid;
    }
    return data;
}

void MMTerrainNode::saveCorrespondingData(const char* path, ITerrainData* data) {
    saveTile(path, static_cast<const MMData*>(data));
}

bool MMTerrainNode::saveTile(const char* path, const MMData* data) {
    if (!data || !data->data) return true;
    const std::string name = tileName(path, id);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (!out) {
        manager->log("Error writing file: " + name);
        return false;
    }
    const int result = compressBufferToFile(out, reinterpret_cast<unsigned char*>(data->data), kTerrainGridBytes);
    out.close();
    if (result == Z_ERRNO || !out) {
        manager->log("Error writing file: " + name);
        return false;
    }
    if (result != 0) {
        manager->log("Error compressing: " + name);
        return false;
    }
    return true;
}

ITerrainNode* findFittingNode(ITerrainNode* tree, const ChartPosition& nw, const ChartPosition& se) {
    double east = se.longitude;
    while (nw.longitude > east) east += 360.0;
    ITerrainNode* current = tree;
    for (;;) {
        ITerrainNode* found = nullptr;
        for (int k = 0; k < current->getChildrenCount() && !found; ++k) {
            ITerrainNode* c = current->getChild(k);
            const ChartPosition cnw = c->getNWEdge(), cse = c->getSEEdge();
            if (nw.longitude >= cnw.longitude - kFitTolerance && cnw.latitude + kFitTolerance >= nw.latitude &&
                cse.longitude + kFitTolerance >= east && se.latitude >= cse.latitude - kFitTolerance)
                found = c;
        }
        if (!found) return nullptr;
        const ChartPosition cnw = found->getNWEdge(), cse = found->getSEEdge();
        if (std::fabs(cnw.longitude - nw.longitude) <= kFitTolerance &&
            std::fabs(cnw.latitude - nw.latitude) <= kFitTolerance &&
            std::fabs(cse.longitude - east) <= kFitTolerance && std::fabs(cse.latitude - se.latitude) <= kFitTolerance)
            return found;
        current = found;
    }
}

MMData* loadMMDataWithCollector(MMTerrainNode* node, const char* path) {
    short* grid = mmDataCollector.obtain();
    MMData* data = mmObjCollector.obtain();
    data->data = nullptr;
    node->loadCorrespondingData(path, data, grid);
    // The reader never frees a lent grid: without a tile it goes back to the pool.
    if (!data->data) mmDataCollector.giveBack(grid);
    return data;
}

void returnMMGarbage(MMData* data) {
    if (data->data) mmDataCollector.giveBack(data->data);
    data->data = nullptr;
    mmObjCollector.giveBack(data);
}
