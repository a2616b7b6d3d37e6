// libFuzzer target for opening chart packages. The input is split into the
// five files of one package (four u32 lengths for "Elements.dat" and the
// first three index files, the rest is "AreaLeafes.dat"); the store opens it
// without rebuilding, then runs area, name, vicinity and corridor queries and
// looks up every id. Damaged files must be refused or served without reading
// outside them: the sanitizers catch any read beyond a buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"
#include "chart/store/IArea.h"

namespace {

namespace fs = std::filesystem;

struct Home {
    Home() {
        std::string pattern = (fs::temp_directory_path() / "quarven-fuzz-chart-XXXXXX").string();
        if (!mkdtemp(&pattern[0])) std::abort();
        path = pattern;
        fs::create_directories(path + "/ChartData/P");
        std::ofstream(path + "/ChartData/P.sci") << "Location=P\nVendor=Quarven\n";
    }
    ~Home() { fs::remove_all(path); }
    std::string path;
    ChartElementFactorySet factories;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Home home;
    const char* files[] = {"Elements.dat", "ElementOffsets.dat", "Names.dat", "AreaLeafesAcc.dat", "AreaLeafes.dat"};
    size_t at = 0;
    for (int i = 0; i < 5; ++i) {
        size_t length = size - at;
        if (i < 4) {
            uint32_t wanted = 0;
            if (size - at >= 4) std::memcpy(&wanted, data + at, 4);
            at += std::min<size_t>(4, size - at);
            length = std::min<size_t>(wanted, size - at);
        }
        std::ofstream(home.path + "/ChartData/P/" + files[i], std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(length));
        at += length;
    }
    ChartStoreSetup setup;
    setup.home = home.path;
    setup.factories = home.factories.get();
    setup.log = [](const std::string&) {};
    ExtendedChart chart(setup);
    for (int id = -1; id <= chart.getStaticElementCount(); ++id) chart.getChartElement(id);
    for (int a : chart.getOverlappingLeafes({350, -90}, {10, 90})) chart.getArea(a);
    chart.getOverlappingLeafes({0, -90}, {360, 90});
    chart.getMatchingChartElements("A", 20);
    chart.getMatchingChartElements("", 5);
    chart.findChartElementsInVicinity({11, 48}, 50, false, true);
    std::map<int, IChartElementSource::CorridorDistances> corridor;
    chart.findChartElementsInCartesianCorridor(corridor, {350, 40}, {10, 50}, 100, nullptr);
    return 0;
}
