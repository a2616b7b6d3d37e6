// libFuzzer target for the import of SRTM ".hgt" files: the input is one
// file (plain or gzipped), imported under a valid tile name. Anything but a
// whole 1201² or 3601² grid must be refused with a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzTerrainFolder.h"
#include "terrain/HgtImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzTerrainFolder folder;
    folder.write("N47E011.hgt", data, size);
    const HgtImportReport report = importHgtFiles({folder.path + "N47E011.hgt"}, *folder.manager);
    if (report.written.size() + report.refused.size() != 1) std::abort();
    return 0;
}
