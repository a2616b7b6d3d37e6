#include "fusion/Ransac.h"

#include <chrono>
#include <cmath>

namespace {
constexpr unsigned int kIndexMask = 0x3FF;

unsigned int indexOf(double value, double cellSize) {
    const double i = std::trunc(value / cellSize);
    // Far outside any field a magnetometer measures: the outermost cells.
    const double clamped = i < -1e6 ? -1e6 : (i > 1e6 ? 1e6 : i);
    return static_cast<unsigned int>(static_cast<long>(clamped) + 1023) & kIndexMask;
}

uint32_t timeSeed() {
    return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}
} // namespace

Ransac::Ransac(double resolution, unsigned int maxCells) : Ransac(resolution, maxCells, timeSeed()) {}

Ransac::Ransac(double resolution, unsigned int maxCells, uint32_t seed)
    : mMaxCells(maxCells), mCellSize(std::sqrt(resolution * resolution / 3.0)), mResolution(resolution),
      random(seed) {}

unsigned int Ransac::calcId(const Vec& s) const {
    return (indexOf(s.X, mCellSize) << 20) | (indexOf(s.Y, mCellSize) << 10) | indexOf(s.Z, mCellSize);
}

void Ransac::calcNeighborGridIds(unsigned int id) {
    const int x = static_cast<int>((id >> 20) & kIndexMask), y = static_cast<int>((id >> 10) & kIndexMask),
              z = static_cast<int>(id & kIndexMask);
    int n = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            for (int dz = -2; dz <= 2; ++dz) {
                if (dx == 0 && dy == 0 && dz == 0) continue;
                mNeighbourIds[n++] = ((static_cast<unsigned int>(x + dx) & kIndexMask) << 20) |
                                     ((static_cast<unsigned int>(y + dy) & kIndexMask) << 10) |
                                     (static_cast<unsigned int>(z + dz) & kIndexMask);
            }
}

void Ransac::addSample(Vec s) {
    if (!std::isfinite(s.X) || !std::isfinite(s.Y) || !std::isfinite(s.Z)) return;
    const unsigned int id = calcId(s);
    auto cell = mCells.find(id);
    if (cell != mCells.end()) {
        cell->second.second = s;
        mAgeList.splice(mAgeList.end(), mAgeList, cell->second.first);
        return;
    }
    mAgeList.push_back(id);
    mCells.emplace(id, std::make_pair(std::prev(mAgeList.end()), s));
    if (++mCellCount <= mMaxCells) return;
    --mCellCount;
    unsigned int candidate = mAgeList.front();
    double best = 2.0 * mResolution;
    calcNeighborGridIds(id);
    for (unsigned int neighbour : mNeighbourIds) {
        auto other = mCells.find(neighbour);
        if (other == mCells.end() || neighbour == id) continue;
        const double d = (s - other->second.second).getLength();
        if (d < best && d <= mResolution) {
            candidate = neighbour;
            best = d;
        }
    }
    auto evicted = mCells.find(candidate);
    mAgeList.erase(evicted->second.first);
    mCells.erase(evicted);
}

std::vector<Ransac::Vec> Ransac::detectModel(IRansacModel* model, double threshold, unsigned int iterations) {
    const unsigned int n = model->getRequiredSamples();
    std::vector<Vec> best(n);
    if (mCellCount < n || n == 0) return {};
    std::vector<const Vec*> cells;
    cells.reserve(mCellCount);
    for (unsigned int id : mAgeList) cells.push_back(&mCells.find(id)->second.second);
    unsigned int bestCount = 0;
    std::vector<unsigned int> drawn(n);
    std::vector<Vec> set(n);
    for (unsigned int iteration = 0; iteration < iterations; ++iteration) {
        for (unsigned int k = 0; k < n; ++k) {
            bool taken;
            do {
                drawn[k] = random() % mCellCount;
                taken = false;
                for (unsigned int j = 0; j < k; ++j) taken = taken || drawn[j] == drawn[k];
            } while (taken);
            set[k] = *cells[drawn[k]];
        }
        if (!model->calculateParameters(&set)) continue;
        unsigned int count = 0;
        for (const Vec* p : cells) count += model->isInsideConsensusSet(*p, threshold) ? 1 : 0;
        if (count > bestCount) {
            bestCount = count;
            best = set;
        }
    }
    model->calculateParameters(&best);
    return best;
}

std::vector<Ransac::Vec> Ransac::getMeasurements() const {
    std::vector<Vec> out;
    out.reserve(mCells.size());
    for (const auto& cell : mCells) out.push_back(cell.second.second);
    return out;
}
