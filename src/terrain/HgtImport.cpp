#include "terrain/HgtImport.h"

#include <zlib.h>

#include <cctype>
#include <memory>

#include "terrain/MMTerrainNode.h"
#include "terrain/TerrainManager.h"
#include "util/IniFile.h"

namespace {

constexpr int kSide3 = 1201;
constexpr int kSide1 = 3601;

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool digits(const std::string& s, size_t from, size_t count, int& value) {
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The whole (inflated) file, at most `limit` + 1 bytes so an oversized file is seen as such.
bool readAll(const std::string& path, std::vector<unsigned char>& bytes, size_t limit) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return false;
    bytes.resize(limit + 1);
    size_t got = 0;
    while (got < bytes.size()) {
        const int n = gzread(file, bytes.data() + got, static_cast<unsigned>(bytes.size() - got));
        if (n < 0) {
            gzclose(file);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    gzclose(file);
    bytes.resize(got);
    return true;
}

short bigEndianAt(const std::vector<unsigned char>& bytes, size_t sample) {
    return static_cast<short>(static_cast<uint16_t>(bytes[2 * sample] << 8 | bytes[2 * sample + 1]));
}

} // namespace

bool parseHgtName(const std::string& path, int& latitude, int& longitude) {
    const std::string name = lower(baseName(path));
    if (name != name.substr(0, 7) + ".hgt" && name != name.substr(0, 7) + ".hgt.gz") return false;
    int lat = 0, lon = 0;
    if ((name[0] != 'n' && name[0] != 's') || !digits(name, 1, 2, lat)) return false;
    if ((name[3] != 'e' && name[3] != 'w') || !digits(name, 4, 3, lon)) return false;
    if (name[0] == 's') lat = -lat;
    if (name[3] == 'w') lon = -lon;
    if (lat < -90 || lat > 89 || lon < -180 || lon > 179) return false;
    latitude = lat;
    longitude = lon;
    return true;
}

HgtImportReport importHgtFiles(const std::vector<std::string>& files, TerrainManager& manager) {
    HgtImportReport report;
    const std::string& folder = manager.getTerrainPath();
    for (const std::string& file : files) {
        int lat = 0, lon = 0;
        if (!parseHgtName(file, lat, lon)) {
            report.refused.push_back(file + ": not a tile name like N47E011.hgt or N47E011.hgt.gz");
            continue;
        }
        std::vector<unsigned char> bytes;
        if (!readAll(file, bytes, static_cast<size_t>(kSide1) * kSide1 * 2)) {
            report.refused.push_back(file + ": cannot be read");
            continue;
        }
        int side = 0;
        if (bytes.size() == static_cast<size_t>(kSide3) * kSide3 * 2) side = kSide3;
        if (bytes.size() == static_cast<size_t>(kSide1) * kSide1 * 2) side = kSide1;
        if (!side) {
            report.refused.push_back(file + ": " + std::to_string(bytes.size()) +
                                     " bytes, neither a 1201 x 1201 nor a 3601 x 3601 tile");
            continue;
        }
        const double west = lon < 0 ? lon + 360.0 : lon;
        ITerrainNode* node = findFittingNode(manager.getTerrainTree(), ChartPosition{west, lat + 1.0},
                                             ChartPosition{west + 1.0, static_cast<double>(lat)});
        if (!node || node->getChildrenCount() != 0) {
            report.refused.push_back(file + ": no leaf of the terrain tree");
            continue;
        }
        // A 1-arc-second tile shares every third sample with the 3-arc-second grid.
        const int step = side == kSide1 ? 3 : 1;
        MMData data(new short[kTerrainGridSamples]);
        for (int r = 0; r < kTerrainGridSide; ++r)
            for (int c = 0; c < kTerrainGridSide; ++c)
                data.data[r * kTerrainGridSide + c] =
                    bigEndianAt(bytes, static_cast<size_t>(r * step) * side + static_cast<size_t>(c * step));
        if (!static_cast<MMTerrainNode*>(node)->saveTile(folder.c_str(), &data)) {
            report.refused.push_back(file + ": the tile " + std::to_string(node->getId()) + ".terr could not be written");
            continue;
        }
        report.written.push_back(node->getId());
    }
    if (!report.written.empty()) {
        IniFile dirty(folder + "dirty.ini");
        dirty.set("", "dirty", "1");
        if (!dirty.save(folder + "dirty.ini")) report.refused.push_back(folder + "dirty.ini: cannot be written");
    }
    return report;
}
