// The built program started the ways a pilot starts it: through PATH, through
// a link kept in another folder, and from a folder that is no installation.
// The installation is a folder of its own here, with its own (hard-linked)
// program file, so that the program's resolved path leads there.
#include "StartedHome.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// A program file in the folder: a hard link to the built program (a copy
// where the file system has none).
void placeProgram(const std::string& file) {
    fs::create_directories(fs::path(file).parent_path());
    std::error_code error;
    fs::create_hard_link(QUARVEN_PROGRAM, file, error);
    if (error) fs::copy_file(QUARVEN_PROGRAM, file);
}

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path().string());
    return names;
}

// Starts the program by a shell command in work/ and lets it draw a few frames.
int runFromWork(const TempDir& dir, const std::string& command, const std::string& path, std::string* out,
                std::string* err) {
    return runToEnd("/bin/sh", {"-c", "cd '" + dir.path("work") + "' && exec " + command},
                    {{"PATH", path}, {"QUARVEN_TEST_FRAME_LIMIT", "3"}, {"LP_NUM_THREADS", "0"}}, dir, out, err);
}

class ProgramHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path("work"));
        fs::create_directories(dir.path("bin"));
    }
    TempDir dir;
};

}  // namespace

TEST_F(ProgramHomeTest, ThroughPathOrALinkTheInstallationIsTheHomeAndTheLogKeepsOneGeneration) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    // The installation: program, assets, storage inside it, first start done, no settings file yet.
    prepareStartedFolder(dir, "inst");
    const std::string inst = dir.path("inst");
    placeProgram(inst + "/quarven");
    fs::create_symlink(inst + "/quarven", dir.path("bin/quarven"));
    const std::string path = dir.path("bin") + ":/usr/bin:/bin";

    std::string out, err;
    // By name, found through PATH, started from an unrelated folder.
    ASSERT_EQ(runFromWork(dir, "quarven 400 300", path, &out, &err), 0) << err;
    EXPECT_NE(out.find("apphome: " + inst + "/\n"), std::string::npos) << out;
    const std::string log = inst + "/.Quarven/Logs/log.txt";
    const std::string first = TempDir::read(log);
    EXPECT_NE(first.find("was missing"), std::string::npos) << "the settings file of this home was missing: " << first;

    // By a link kept in another folder, given with its path.
    ASSERT_EQ(runFromWork(dir, "'" + dir.path("bin/quarven") + "' 400 300", "/usr/bin:/bin", &out, &err), 0) << err;
    EXPECT_NE(out.find("apphome: " + inst + "/\n"), std::string::npos) << out;
    EXPECT_EQ(TempDir::read(log + ".1"), first) << "the previous start's log, unchanged";
    const std::string second = TempDir::read(log);
    EXPECT_EQ(second.find("was missing"), std::string::npos) << second;
    EXPECT_NE(second.find("cpp: Set Up Factories"), std::string::npos) << second;
    EXPECT_FALSE(fs::exists(log + ".2"));

    // Nothing was written where the program was started from or linked.
    EXPECT_EQ(entriesOf(dir.path("work")), std::set<std::string>());
    EXPECT_EQ(entriesOf(dir.path("bin")), std::set<std::string>{dir.path("bin/quarven")});
}

TEST_F(ProgramHomeTest, WithoutAssetsAnywhereItSaysSoAndWritesNothing) {
    // A program file with no media/ beside it, started from a folder without one either.
    placeProgram(dir.path("bare/quarven"));
    const std::set<std::string> before = entriesOf(dir.path());
    std::string out, err;
    EXPECT_EQ(runFromWork(dir, "../bare/quarven 400 300", "/usr/bin:/bin", &out, &err), 1) << out << err;
    EXPECT_NE(err.find("Quarven: cannot start: " + dir.path("work") + "/../bare/media/ is missing"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find(dir.path("bare") + "/media/ is missing"), std::string::npos) << "the same folder once: " << err;
    EXPECT_NE(err.find("nothing was written"), std::string::npos) << err;
    std::set<std::string> after = entriesOf(dir.path());
    after.erase(dir.path("stdout.txt"));
    after.erase(dir.path("stderr.txt"));
    EXPECT_EQ(after, before) << "no data/, .Quarven/, Screenshots/ or customElements/";
}
