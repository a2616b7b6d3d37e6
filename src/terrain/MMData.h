// One node's height grid: 1201 × 1201 heights in metres, row 0 on the north
// edge, column 0 on the west edge; -32768 marks a void.
#pragma once

#include "terrain/ITerrainNode.h"

constexpr int kTerrainGridSide = 1201;
constexpr int kTerrainGridSamples = kTerrainGridSide * kTerrainGridSide;
constexpr int kTerrainGridBytes = kTerrainGridSamples * 2;
constexpr short kTerrainVoid = -32768;
// Never stored: the lookup's mark for a node that has no data.
constexpr short kTerrainNotAvailable = -32767;

class MMData : public ITerrainData {
public:
    explicit MMData(short* grid = nullptr) : data(grid) {}
    ~MMData() override { delete[] data; }
    MMData(const MMData&) = delete;
    MMData& operator=(const MMData&) = delete;

    short* data; // owned, kTerrainGridSamples values, or null
};
