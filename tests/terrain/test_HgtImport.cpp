#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <memory>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "TerrainFixture.h"
#include "support/CommandOutput.h"
#include "terrain/HgtImport.h"
#include "util/IniFile.h"

namespace {

// Heights that tell their sample: row r, column c of a side-n grid, with a void.
int pattern(int r, int c) { return r == 5 && c == 9 ? kTerrainVoid : (r * 7 + c * 3) % 9000 - 500; }

// A raw little-endian grid with an ESRI header, which GDAL reads (EHdr): samples on whole
// multiples of the spacing from the tile's south-west corner.
std::string writeEhdr(const TempDir& dir, int side, int lat, int lon) {
    std::vector<short> grid(static_cast<size_t>(side) * side);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) grid[static_cast<size_t>(r) * side + c] = static_cast<short>(pattern(r, c));
    const std::string bil = dir.path("grid.bil");
    std::ofstream(bil, std::ios::binary).write(reinterpret_cast<const char*>(grid.data()),
                                               static_cast<std::streamsize>(grid.size() * 2));
    const double step = 1.0 / (side - 1);
    char header[512];
    std::snprintf(header, sizeof header,
                  "BYTEORDER I\nLAYOUT BIL\nNROWS %d\nNCOLS %d\nNBANDS 1\nNBITS 16\nPIXELTYPE SIGNEDINT\n"
                  "ULXMAP %.15f\nULYMAP %.15f\nXDIM %.15f\nYDIM %.15f\nNODATA -32768\n",
                  side, side, static_cast<double>(lon), lat + 1.0, step, step);
    dir.write("grid.hdr", header);
    return bil;
}

// gdal_translate's SRTMHGT writer is the reference: its file must read back with the same heights.
std::string gdalHgt(const TempDir& dir, int side, const std::string& name, int lat, int lon) {
    const std::string bil = writeEhdr(dir, side, lat, lon);
    const std::string out = dir.path(name);
    commandOutput("gdal_translate -q -of SRTMHGT -a_srs EPSG:4326 " + bil + " " + out + " 2>&1");
    return out;
}

bool gzipCopy(const std::string& from, const std::string& to) {
    const std::string bytes = TempDir::read(from);
    gzFile out = gzopen(to.c_str(), "wb6");
    if (!out) return false;
    const bool ok = gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
    return gzclose(out) == Z_OK && ok;
}

TEST(HgtImport, TileNames) {
    const struct {
        const char* name;
        bool ok;
        int lat, lon;
    } cases[] = {{"N47E011.hgt", true, 47, 11},   {"/a/b/N47E011.hgt.gz", true, 47, 11}, {"s01w091.hgt", true, -1, -91},
                 {"N00E000.hgt", true, 0, 0},      {"S90W180.hgt", true, -90, -180},     {"N90E000.hgt", false, 0, 0},
                 {"N47E180.hgt", false, 0, 0},     {"N47E11.hgt", false, 0, 0},          {"N47E011.hgtx", false, 0, 0},
                 {"X47E011.hgt", false, 0, 0},     {"N47E011.tif", false, 0, 0},         {"N47E011", false, 0, 0}};
    for (const auto& c : cases) {
        int lat = 0, lon = 0;
        EXPECT_EQ(parseHgtName(c.name, lat, lon), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(lat, c.lat) << c.name;
            EXPECT_EQ(lon, c.lon) << c.name;
        }
    }
}

TEST(HgtImport, ReadsGdalsSrtmFilesWithTheSameHeights) {
    ASSERT_FALSE(commandOutput("command -v gdal_translate").empty()) << "gdal_translate (gdal-bin, which scripts/install-deps.sh installs)";
    TempDir sources;
    // 3 arc-seconds plain and gzipped, 1 arc-second (every third sample), west of Greenwich and south.
    const std::string n47e011 = gdalHgt(sources, 1201, "N47E011.hgt", 47, 11);
    ASSERT_EQ(TempDir::read(n47e011).size(), 2884802u);
    const std::string s01w091 = sources.path("S01W091.hgt.gz");
    ASSERT_TRUE(gzipCopy(n47e011, s01w091));
    TempDir fine;
    const std::string n46e010 = gdalHgt(fine, 3601, "N46E010.hgt", 46, 10);
    ASSERT_EQ(TempDir::read(n46e010).size(), 3601u * 3601u * 2u);

    TerrainHome home;
    const HgtImportReport report = importHgtFiles({n47e011, s01w091, n46e010}, *home.manager);
    EXPECT_TRUE(report.refused.empty()) << report.refused.front();
    ASSERT_EQ(report.written, (std::vector<int>{27864, findFittingNode(home.manager->getTerrainTree(),
                                                                       ChartPosition{269, 0}, ChartPosition{270, -1})
                                                           ->getId(),
                                                27869}));
    EXPECT_EQ(IniFile(home.dir.path("dirty.ini")).get("", "dirty"), "1");

    // Every sample as written, including the edges and the void, in the leaf tiles.
    const struct {
        int leaf, step;
    } tiles[] = {{report.written[0], 1}, {report.written[1], 1}, {27869, 3}};
    for (const auto& t : tiles) {
        std::unique_ptr<ITerrainData> data(home.node(t.leaf)->loadCorrespondingData(home.manager->getTerrainPath().c_str()));
        const short* grid = static_cast<MMData*>(data.get())->data;
        ASSERT_NE(grid, nullptr) << t.leaf;
        int wrong = 0;
        for (int r = 0; r < kTerrainGridSide; ++r)
            for (int c = 0; c < kTerrainGridSide; ++c) wrong += grid[r * kTerrainGridSide + c] != pattern(r * t.step, c * t.step);
        EXPECT_EQ(wrong, 0) << t.leaf;
    }
    // And through the lookup, inside the tiles (interpolated between samples).
    const double step = 1.0 / 1200;
    EXPECT_EQ(home.height(11 + 317 * step, 48 - 600 * step, kFinest, false), pattern(600, 317));
    EXPECT_EQ(home.height(-91 + 317.5 * step, 0 - 600 * step, kFinest, true),
              std::lround((pattern(600, 317) + pattern(600, 318)) / 2.0));
    EXPECT_EQ(home.height(10 + 2 * step, 47 - step, kFinest, false), pattern(3, 6));
    EXPECT_TRUE(std::isinf(home.height(11 + 9 * step, 48 - 5 * step, kFinest, false))) << "the void";
}

TEST(HgtImport, RefusesBadFilesOneLineEachAndImportsTheRest) {
    TempDir sources;
    std::string good(2884802, '\0');
    good[0] = 0x01; // the first sample 256 m (big-endian)
    const std::string ok = sources.write("N47E011.hgt", good);
    const std::string shortFile = sources.write("N47E012.hgt", good.substr(10));
    const std::string longFile = sources.write("N47E010.hgt", good + "xx");
    const std::string badName = sources.write("Innsbruck.hgt", good);
    const std::string missing = sources.path("N46E011.hgt");
    TerrainHome home;
    const HgtImportReport report = importHgtFiles({shortFile, ok, longFile, badName, missing}, *home.manager);
    EXPECT_EQ(report.written, std::vector<int>{27864});
    ASSERT_EQ(report.refused.size(), 4u);
    const std::string names[] = {shortFile, longFile, badName, missing};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(report.refused[i].rfind(names[i] + ": ", 0), 0u) << report.refused[i];
    std::unique_ptr<ITerrainData> data(home.node(27864)->loadCorrespondingData(home.manager->getTerrainPath().c_str()));
    ASSERT_NE(static_cast<MMData*>(data.get())->data, nullptr);
    EXPECT_EQ(static_cast<MMData*>(data.get())->data[0], 256);
    EXPECT_EQ(home.height(11.5, 47.5, kFinest, false), 0);

    // Nothing imported: no dirty flag.
    TerrainHome none;
    EXPECT_TRUE(importHgtFiles({badName}, *none.manager).written.empty());
    EXPECT_FALSE(std::ifstream(none.dir.path("dirty.ini")).good());
}

// The demo tiles against the check points of their README (bilinear values of the data set).
TEST(HgtImport, DemoTilesAgreeWithTheirCheckPoints) {
    const std::string demo = std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/terrain/";
    TerrainHome home;
    std::vector<std::string> files;
    for (const char* t : {"N46E010", "N46E011", "N47E010", "N47E011", "N47E012"}) files.push_back(demo + t + ".hgt.gz");
    const HgtImportReport report = importHgtFiles(files, *home.manager);
    ASSERT_TRUE(report.refused.empty()) << report.refused.front();
    ASSERT_EQ(report.written, (std::vector<int>{27869, 27870, 27863, 27864, 27873}));
    // The demo start looks for exactly these leaves before it imports.
    const std::string install = TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/install-terrain.sh");
    EXPECT_NE(install.find("([N46E010]=27869 [N46E011]=27870 [N47E010]=27863 [N47E011]=27864 [N47E012]=27873)"),
              std::string::npos);
    const struct {
        const char* name;
        double lon, lat;
        float bilinear;
    } points[] = {{"Innsbruck airport", 11.3439, 47.2603, 578},
                  {"Zugspitze", 10.9853, 47.4211, 2922},
                  {"Grossglockner", 12.6947, 47.0742, 3725},
                  {"Wildspitze", 10.8675, 46.8853, 3712}};
    for (const auto& p : points) EXPECT_NEAR(home.height(p.lon, p.lat), p.bilinear, 3) << p.name;
    // Bavaria north of the border has no source: unknown, never 0 m.
    EXPECT_TRUE(std::isinf(home.height(11.6, 47.8)));
    EXPECT_EQ(home.height(11.6, 47.8, kFinest, true, true), 0);
}

} // namespace
