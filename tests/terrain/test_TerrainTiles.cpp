#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "TerrainFixture.h"
#include "support/CommandOutput.h"
#include "support/EngineFixtures.h"

namespace {

// Row 0 north, column 0 west: every sample tells its own place, and one is a void.
int tellingHeight(int r, int c) { return r == 7 && c == 11 ? kTerrainVoid : r * 10 + c - 3000; }

bool havePython() { return !commandOutput("python3 -c 'import zlib; print(1)'").empty(); }

// Python's reading of a tile: "ok" when its size field and every sample match.
const char* kPythonCheck =
    "import zlib, struct, sys\n"
    "d = open(sys.argv[1], \"rb\").read()\n"
    "n = struct.unpack(\"<i\", d[:4])[0]\n"
    "g = zlib.decompress(d[4:])\n"
    "assert n == 2884802 and len(g) == n, (n, len(g))\n"
    "h = struct.unpack(\"<1442401h\", g)\n"
    "bad = [(r, c) for r in range(1201) for c in range(1201) if h[r * 1201 + c] != "
    "(-32768 if (r, c) == (7, 11) else r * 10 + c - 3000)]\n"
    "print(\"ok\" if not bad else bad[:3])\n";

// Python writes the same grid: whole stream, or ended at a full flush without its final block.
const char* kPythonWrite =
    "import zlib, struct, sys\n"
    "g = struct.pack(\"<1442401h\", *[(-32768 if (r, c) == (7, 11) else r * 10 + c - 3000) "
    "for r in range(1201) for c in range(1201)])\n"
    "z = zlib.compressobj(9)\n"
    "body = zlib.compress(g, 9) if sys.argv[2] == \"whole\" else z.compress(g) + z.flush(zlib.Z_FULL_FLUSH)\n"
    "open(sys.argv[1], \"wb\").write(struct.pack(\"<i\", len(g)) + body)\n";

std::string runPython(const char* script, const std::string& args) {
    TempDir scratch;
    const std::string path = scratch.write("script.py", script);
    return commandOutput("python3 " + path + " " + args + " 2>&1");
}

TEST(TerrainTiles, WrittenTilesReadByPythonsZlib) {
    ASSERT_TRUE(havePython()) << "python3 with zlib, which scripts/install-deps.sh installs";
    TerrainHome home;
    ASSERT_TRUE(home.writeTile(27869, patterned(tellingHeight)));
    EXPECT_EQ(runPython(kPythonCheck, home.tilePath(27869)), "ok\n");
    EXPECT_TRUE(home.logLines.empty());
}

TEST(TerrainTiles, PythonWrittenTilesReadHereRowZeroNorthColumnZeroWest) {
    ASSERT_TRUE(havePython()) << "python3 with zlib, which scripts/install-deps.sh installs";
    for (const char* form : {"whole", "flushed"}) {
        TerrainHome home;
        ASSERT_EQ(runPython(kPythonWrite, home.tilePath(27869) + " " + form), "") << form;
        std::unique_ptr<ITerrainData> loaded(home.node(27869)->loadCorrespondingData(home.manager->getTerrainPath().c_str()));
        const short* grid = static_cast<MMData*>(loaded.get())->data;
        ASSERT_NE(grid, nullptr) << form;
        EXPECT_TRUE(std::equal(grid, grid + kTerrainGridSamples, patterned(tellingHeight).begin())) << form;
        // Row 0 is the north edge, column 0 the west edge: one sample in from the north-west
        // corner (10 E, 47 N; the corner itself belongs to the leaves north and west of it) is
        // (1, 1), and further east and south the columns and rows grow.
        const double step = 1.0 / 1200;
        EXPECT_EQ(home.height(10 + step, 47 - step, kFinest, false), 10 + 1 - 3000) << form;
        EXPECT_EQ(home.height(10 + 2 * step, 47 - step, kFinest, false), 10 + 2 - 3000) << form;
        EXPECT_EQ(home.height(10 + step, 47 - 2 * step, kFinest, false), 20 + 1 - 3000) << form;
        EXPECT_EQ(home.height(11, 46, kFinest, false), 1200 * 10 + 1200 - 3000) << form;
        EXPECT_TRUE(home.logLines.empty()) << form;
    }
}

TEST(TerrainTiles, DamagedTilesAreCorruptedAndAbsent) {
    TerrainHome writer;
    ASSERT_TRUE(writer.writeTile(27869, patterned(tellingHeight)));
    const std::string good = TempDir::read(writer.tilePath(27869));
    auto sizeField = [](int32_t n) {
        return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                           static_cast<char>(n >> 24)};
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"size field 2 bytes short", sizeField(2884800) + good.substr(4)},
        {"size field of gigabytes", sizeField(0x7ffffff0) + good.substr(4)},
        {"negative size field", sizeField(-2884802) + good.substr(4)},
        {"stream cut after a third", good.substr(0, good.size() / 3)},
        {"only the size field", good.substr(0, 4)},
        {"garbled stream", good.substr(0, 4) + std::string(4000, '\x5a')},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        TerrainHome home;
        home.dir.write("27869.terr", c.bytes);
        MMTerrainNode* node = home.node(27869);
        std::unique_ptr<ITerrainData> loaded(node->loadCorrespondingData(home.manager->getTerrainPath().c_str()));
        EXPECT_EQ(static_cast<MMData*>(loaded.get())->data, nullptr) << c.name;
        ASSERT_EQ(home.logLines.size(), 1u) << c.name;
        EXPECT_EQ(home.logLines[0], "Corrupted file: " + home.tilePath(27869)) << c.name;
        // Still loadable: a repaired file is read at the next load.
        EXPECT_TRUE(node->isLoadable()) << c.name;
        // The lookup treats it as absent: unknown, never a height.
        EXPECT_TRUE(std::isinf(home.height(10.5, 46.5))) << c.name;

        // A grid lent from the pool stays whole and goes back to the pool; the previous tile's
        // heights in it never come back as this tile's.
        const unsigned pooled = mmDataCollector.pooledCount();
        MMData* pooledData = loadMMDataWithCollector(node, home.manager->getTerrainPath().c_str());
        EXPECT_EQ(pooledData->data, nullptr) << c.name;
        EXPECT_EQ(mmDataCollector.pooledCount(), std::max(pooled, 1u)) << c.name;
        returnMMGarbage(pooledData);
    }
}

TEST(TerrainTiles, MissingTileIsRememberedWithoutAMessage) {
    TerrainHome home;
    MMTerrainNode* node = home.node(27869);
    std::unique_ptr<ITerrainData> none(node->loadCorrespondingData(home.manager->getTerrainPath().c_str()));
    EXPECT_EQ(static_cast<MMData*>(none.get())->data, nullptr);
    EXPECT_FALSE(node->isLoadable());
    // Not looked for again until the loadable flags are reset.
    ASSERT_TRUE(home.writeTile(27869, patterned(tellingHeight)));
    std::unique_ptr<ITerrainData> still(node->loadCorrespondingData(home.manager->getTerrainPath().c_str()));
    EXPECT_EQ(static_cast<MMData*>(still.get())->data, nullptr);
    static_cast<MMTerrainNode*>(home.manager->getTerrainTree())->resetLoadable();
    std::unique_ptr<ITerrainData> found(node->loadCorrespondingData(home.manager->getTerrainPath().c_str()));
    EXPECT_NE(static_cast<MMData*>(found.get())->data, nullptr);
    EXPECT_TRUE(home.logLines.empty());
}

TEST(TerrainTiles, PoolsAnnounceWhatTheyCreateAndReuseWhatComesBack) {
    TerrainHome home;
    ASSERT_TRUE(home.writeTile(27869, patterned(tellingHeight)));
    mmDataCollector.clear();
    mmObjCollector.clear();
    const unsigned made = mmDataCollector.createdCount();
    testing::internal::CaptureStdout();
    MMData* first = loadMMDataWithCollector(home.node(27869), home.manager->getTerrainPath().c_str());
    const std::string created = testing::internal::GetCapturedStdout();
    EXPECT_NE(created.find("mmDataCollector counter: " + std::to_string(made + 1) + "\n"), std::string::npos) << created;
    EXPECT_NE(created.find("mmDataCollector create Array\n"), std::string::npos) << created;
    EXPECT_NE(created.find("mmObjCollector create Object\n"), std::string::npos) << created;
    ASSERT_NE(first->data, nullptr);
    EXPECT_EQ(first->data[7 * kTerrainGridSide + 11], kTerrainVoid);
    const short* grid = first->data;
    returnMMGarbage(first);

    testing::internal::CaptureStdout();
    MMData* again = loadMMDataWithCollector(home.node(27869), home.manager->getTerrainPath().c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(again->data, grid);
    EXPECT_EQ(again->data[kTerrainGridSamples - 1], 1200 * 10 + 1200 - 3000);
    returnMMGarbage(again);
    EXPECT_EQ(mmDataCollector.createdCount(), made + 1);
    mmDataCollector.clear();
    mmObjCollector.clear();
    EXPECT_EQ(mmDataCollector.pooledCount(), 0u);
}

TEST(TerrainTiles, WriteErrorsReachTheCaller) {
    TerrainHome home;
    // A folder where the tile's file should be: it cannot be opened for writing.
    std::filesystem::create_directories(home.tilePath(27869));
    EXPECT_FALSE(home.writeTile(27869, patterned(tellingHeight)));
    ASSERT_EQ(home.logLines.size(), 1u);
    EXPECT_EQ(home.logLines[0], "Error writing file: " + home.tilePath(27869));

    // A full disk.
    if (std::ofstream("/dev/full")) {
        MMData data(new short[kTerrainGridSamples]());
        // The tile's name is its id: a link by that name leads to the full device.
        TempDir linkHome;
        std::filesystem::create_symlink("/dev/full", linkHome.path("27869.terr"));
        TerrainManager linked(linkHome.path(), TerrainManager::WORLD_TREE, 1,
                              [&](const std::string& l) { home.logLines.push_back(l); });
        EXPECT_FALSE(nodeById(linked.getTerrainTree(), 27869)->saveTile(linked.getTerrainPath().c_str(), &data));
        EXPECT_EQ(home.logLines.back(), "Error writing file: " + linkHome.path("27869.terr"));
    }
}

} // namespace

namespace {

struct TestImage : NullDeviceTest {};

TEST_F(TestImage, ShowsHeightsVoidsAndMissingData) {
    TerrainHome home;
    ASSERT_TRUE(home.writeTile(27869, patterned([](int r, int c) {
        return r == 0 && c == 1 ? kTerrainVoid : r == 0 && c == 2 ? -5 : r * 1000 + c;
    })));
    irr::video::IImage* image = home.node(27869)->calculateTestImage(driver);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getDimension(), (irr::core::dimension2d<irr::u32>(1201, 1201)));
    EXPECT_EQ(image->getColorFormat(), irr::video::ECF_A8R8G8B8);
    // (column, row) → ARGB: a void red, a negative height black, else height / 256 green, height % 256 blue.
    const struct {
        irr::u32 x, y, argb;
    } pixels[] = {{0, 0, 0xFF000000},     {1, 0, 0xFFFF0000},     {2, 0, 0xFF000000},
                  {3, 0, 0xFF000003},     {7, 1, 0xFF0003EF},     // 1007 = 3 × 256 + 239
                  {1200, 30, 0xFF0079E0}};                        // 31200 = 121 × 256 + 224
    for (const auto& p : pixels) EXPECT_EQ(image->getPixel(p.x, p.y).color, p.argb) << p.x << "," << p.y;
    image->drop();

    // Without a tile every pixel is red.
    irr::video::IImage* empty = home.node(27870)->calculateTestImage(driver);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getPixel(600, 600).color, 0xFFFF0000u);
    empty->drop();
}

} // namespace
