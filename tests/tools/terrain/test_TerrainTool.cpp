// quarven-terrain levels: the start's terrain level update from the command
// line, with Ctrl-C as its Cancel.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/CommandOutput.h"
#include "terrain/TerrainFixture.h"
#include "util/IniFile.h"

namespace {

std::string tool(const std::string& args) { return "'" + std::string(QUARVEN_TERRAIN_TOOL) + "' " + args; }

// A terrain folder with one Alpine leaf of 1000 m that an import left dirty.
struct DirtyFolder : TerrainHome {
    DirtyFolder() {
        EXPECT_TRUE(writeTile(27869, patterned([](int, int) { return 1000; })));
        std::ofstream(dir.path("dirty.ini")) << "dirty=1\n";
    }
    std::string coarseHeight() const { return commandOutput(tool("height '" + dir.path() + "' 10.5 46.5 1")); }
    std::string dirty() const { return IniFile(dir.path("dirty.ini")).get("", "dirty"); }
};

TEST(TerrainTool, LevelsMakesTheCoarseLevelsAnswerAndClearsDirty) {
    DirtyFolder folder;
    EXPECT_EQ(folder.coarseHeight(), "unknown\n");
    const std::string out = commandOutput(tool("levels '" + folder.dir.path() + "' 2>&1; echo rc=$?"));
    EXPECT_NE(out.find("cpuMaxThreads: "), std::string::npos) << out;
    EXPECT_NE(out.find("Synchronizing terrain data."), std::string::npos) << "the progress line";
    EXPECT_NE(out.find("terrain levels computed in"), std::string::npos);
    EXPECT_NE(out.find("rc=0"), std::string::npos);
    EXPECT_EQ(folder.coarseHeight(), "1000 m\n");
    EXPECT_EQ(folder.dirty(), "0");
}

TEST(TerrainTool, CtrlCCancelsAndKeepsDirty) {
    DirtyFolder folder;
    const std::string out = folder.dir.path("out"), err = folder.dir.path("err");
    // Ctrl-C as soon as the level calculation reports itself.
    const std::string script = tool("levels '" + folder.dir.path() + "' >'" + out + "' 2>'" + err + "' & p=$!; " +
                                    "until grep -q nodeCounter '" + out + "'; do sleep 0.02; done; kill -INT $p; " +
                                    "wait $p; echo rc=$?");
    EXPECT_EQ(commandOutput(script), "rc=1\n");
    EXPECT_NE(TempDir::read(err).find("the levels were not completed"), std::string::npos);
    EXPECT_EQ(folder.dirty(), "1");
}

TEST(TerrainTool, ImportTellsWhenTheLevelsAreComputed) {
    TerrainHome folder;
    // An SRTM-sized file of zeros is a valid leaf for the import.
    const std::string hgt = folder.dir.path("N46E010.hgt");
    std::ofstream(hgt, std::ios::binary) << std::string(1201 * 1201 * 2, '\0');
    const std::string out = commandOutput(tool("import '" + hgt + "' '" + folder.dir.path() + "'"));
    EXPECT_NE(out.find("the coarser terrain levels are computed at the next start of quarven, or now by: "
                       "quarven-terrain levels"),
              std::string::npos)
        << out;
}

} // namespace
