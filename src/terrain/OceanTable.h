// One bit per terrain tree node id (bit id % 8 of byte id / 8): set when the
// node holds no land, so its heights read as 0 without a tile.
#pragma once

constexpr unsigned kOceanTableBytes = 16644;
extern const unsigned char isOcean[kOceanTableBytes];

inline bool isAllOcean(unsigned id) {
    return id / 8 < kOceanTableBytes && (isOcean[id / 8] >> (id % 8) & 1) != 0;
}
