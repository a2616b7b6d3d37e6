// Turns SRTM-format ".hgt" elevation tiles (big-endian 16-bit heights, row 0
// north, -32768 for no data; 1201² samples at 3 arc-seconds or 3601² at 1,
// plain or gzipped) into leaf tiles of the terrain tree. The file name names
// the tile by its south-west corner: N47E011.hgt covers 47..48 N, 11..12 E.
#pragma once

#include <string>
#include <vector>

class TerrainManager;

// The south-west corner in the name (longitude east, -180..179); false for
// another name.
bool parseHgtName(const std::string& path, int& latitude, int& longitude);

struct HgtImportReport {
    std::vector<int> written;         // leaf ids, in the order of the files
    std::vector<std::string> refused; // one line per file that was not imported
};

// Imports the files into the manager's terrain folder and, when any was
// written, sets "dirty" = 1 in its "dirty.ini" so the coarser levels are rebuilt.
HgtImportReport importHgtFiles(const std::vector<std::string>& files, TerrainManager& manager);
