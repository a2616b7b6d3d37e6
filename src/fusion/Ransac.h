// A spatially even set of recent samples on a grid, and a model fitted to
// them by random sample consensus. Each grid cell holds one sample; a new
// sample replaces the one in its cell, and when the grid is full it evicts
// the nearest sample within the resolution, else the least recently written
// cell. So the set stays spread over the sphere while the aircraft flies
// straight: repeated samples from one orientation replace each other.
//
// It draws from a random generator of its own, seeded at construction, so
// two fits never disturb each other and a fixed seed reproduces a fit.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include <irrlicht/vector3d.h>

#include "fusion/IRansacModel.h"

class Ransac {
public:
    using Vec = irr::core::vector3d<double>;

    // `resolution`: the distance within which two samples count as redundant;
    // at most `maxCells` cells are occupied. Seeded from the time.
    Ransac(double resolution, unsigned int maxCells);
    // Seeded with `seed`: a reproducible fit.
    Ransac(double resolution, unsigned int maxCells, uint32_t seed);

    // The cell of a sample: per axis the cell index trunc(value / cell size)
    // less one, modulo 1024, in ten bits each (x highest).
    unsigned int calcId(const Vec& sample) const;
    // The 124 cells around a cell (two cells each way, itself excluded), in
    // the order x outermost, then y, then z, each ascending. The indices wrap
    // within their ten bits: index 1023 (around zero) lies next to index 0.
    void calcNeighborGridIds(unsigned int id);
    const unsigned int* getNeighbourIds() const { return mNeighbourIds; }

    // Stores the sample in its cell, evicting one cell when full. A sample
    // that is not finite is ignored.
    void addSample(Vec sample);
    // The best set of samples that defines the model (the model is left
    // fitted to it), or an empty set when fewer cells are occupied than the
    // model needs. Thresholds and counts as IRansacModel has them.
    std::vector<Vec> detectModel(IRansacModel* model, double threshold, unsigned int iterations);
    // The samples of all occupied cells, in ascending cell id order.
    std::vector<Vec> getMeasurements() const;

    unsigned int getCellCount() const { return mCellCount; }
    double getCellSize() const { return mCellSize; }
    // Cell ids, least recently written first.
    const std::list<unsigned int>& getAgeList() const { return mAgeList; }

private:
    unsigned int mMaxCells;
    std::list<unsigned int> mAgeList;
    unsigned int mCellCount = 0;
    std::map<unsigned int, std::pair<std::list<unsigned int>::iterator, Vec>> mCells;
    double mCellSize;
    double mResolution;
    unsigned int mNeighbourIds[124] = {};
    std::mt19937 random;
};
