// Real clicks with xdotool on the move-data screen of the test driver: the
// terrain data of the home moved to another storage location (the pilot's
// home folder, on a file system of its own where /dev/shm is one), and a
// location that lies inside the terrain folder refused. The package list
// comes from the local account server. Needs an X display (xvfb-run -a -s
// "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"
#include "core/StartedHome.h"
#include "support/AccountServer.h"
#include "support/WindowClicks.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kAccount = "pilot@example.org";
constexpr const char* kPassword = "rightHorse7";

// The terrain files of the home, by their path below the terrain folder.
const std::map<std::string, std::string> kTerrain = {
    {"N47E011.terr", std::string(70000, 'a')}, {"N47E012.terr", std::string(1, 'b')}, {"deep/N48E011.terr", "ccc"}};

// A folder of its own on /dev/shm, removed with its contents at the end.
class SharedMemoryDir {
public:
    SharedMemoryDir() {
        std::string pattern = "/dev/shm/quarven-move-XXXXXX";
        if (mkdtemp(pattern.data())) root = pattern;
    }
    ~SharedMemoryDir() {
        std::error_code error;
        if (!root.empty()) fs::remove_all(root, error);
    }
    const std::string& path() const { return root; }

private:
    std::string root;
};

class MoveDataClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        const std::string account = files.write(
            "account.json", std::string("{\"accounts\": {\"") + kAccount + "\": [\"DataDemoAlps\"]}, \"passwords\": {\"" + kAccount +
                                "\": \"" + kPassword + "\"}, \"info\": \"" + files.path("info") + "\"}");
        // The account holds the package the started home has installed, in the same version: nothing to ask.
        files.write("info/DataDemoAlps.ini", TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/DataDemoAlps.ini"));
        server = std::make_unique<AccountServer>("", false, std::vector<std::string>{"--account", account});
        ASSERT_TRUE(server->ready()) << server->log();
        prepareStartedFolder(home, "");
    }
    void TearDown() override {
        if (run.pid > 0) {
            kill(run.pid, SIGTERM);
            waitFor(run, 20);
        }
    }
    // Starts the scene with the pilot's home folder at `pilotHome`; fills the terrain folder it names.
    void startScene(const std::string& pilotHome) {
        run = start(QUARVEN_TEST_DRIVER,
                    {"--home", home.path(""), "--size", "1280", "720", "--timeout", "100", "MoveData", kAccount, kPassword},
                    {{"LP_NUM_THREADS", "0"},
                     {"HOME", pilotHome},
                     {"QUARVEN_ACCOUNT_URL", server->url()},
                     {"QUARVEN_CA_FILE", testcerts::caFile()}},
                    home);
        std::string id;
        ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: MoveData' | head -1", &id), 0);
        window = id.substr(0, id.find('\n'));
        ASSERT_FALSE(window.empty());
        ASSERT_NE(awaitDriverLine(run, "move open", 60), "") << output();
        // The package list asked for and answered before the first tap: no box of its own comes in between.
        ASSERT_TRUE(awaitCondition(
            [&] {
                const std::string out = TempDir::read(run.outFile);
                const size_t asked = out.find("move state 1\n");
                return asked != std::string::npos && out.rfind("move state 0\n") > asked &&
                       out.rfind("move state 0\n") != std::string::npos;
            },
            60))
            << output() << server->log();
    }
    std::string source() const {
        const std::string line = awaitDriverLine(run, "move source ", 1);
        return line.empty() ? "" : line.substr(12);
    }
    // The last line said that starts with the prefix.
    std::string lastDriverLine(const std::string& prefix) const {
        std::string last;
        std::istringstream out(TempDir::read(run.outFile));
        for (std::string line; std::getline(out, line);)
            if (line.rfind(prefix, 0) == 0) last = line;
        return last;
    }
    std::string output() const { return TempDir::read(run.outFile) + TempDir::read(run.errFile); }
    void clickAt(std::pair<int, int> p) {
        ASSERT_GT(p.first, 0) << output();
        ASSERT_EQ(driverCommand("xdotool windowfocus --sync " + window + " mousemove --window " + window + " " +
                                std::to_string(p.first) + " " + std::to_string(p.second) + " click 1"),
                  0);
    }
    // Terrain ticked, the named location chosen from the opened list, "Move" pressed; the box that answers.
    std::string moveTerrainTo(const std::string& location) {
        clickAt(lastDriverPlace(run, "move terrain "));
        clickAt(lastDriverPlace(run, "move list "));
        EXPECT_NE(awaitDriverLine(run, "move location ", 30), "") << output();
        std::pair<int, int> at{-1, -1};
        int index = 0, x = 0, y = 0, name = 0;
        const std::string out = TempDir::read(run.outFile);
        for (size_t from = out.find("move location "); from != std::string::npos; from = out.find("move location ", from + 1)) {
            const std::string line = out.substr(from, out.find('\n', from) - from);
            if (std::sscanf(line.c_str(), "move location %d %d %d %n", &index, &x, &y, &name) == 3 &&
                line.substr(size_t(name)) == location)
                at = {x, y};
        }
        EXPECT_GT(at.first, 0) << "no row " << location << "\n" << output();
        if (at.first <= 0) return "";
        clickAt(at);
        // Only the wanted location is moved to: another is a folder of the machine, not of this test.
        const std::string chosen = "move chosen " + location;
        EXPECT_TRUE(awaitCondition([&] { return lastDriverLine("move chosen ") == chosen; }, 30)) << output();
        if (lastDriverLine("move chosen ") != chosen) return "";
        const size_t before = TempDir::read(run.outFile).size();
        clickAt(lastDriverPlace(run, "move button Move "));
        return awaitBoxAfter(before);
    }
    // The text of the first box said after `offset` bytes of the output; empty after the timeout.
    std::string awaitBoxAfter(size_t offset, int seconds = 30) const {
        std::string text;
        awaitCondition(
            [&] {
                const std::string out = TempDir::read(run.outFile);
                const size_t at = out.find("\nbox text ", offset > 0 ? offset - 1 : 0);
                if (at == std::string::npos) return false;
                const size_t end = out.find('\n', at + 1);
                if (end == std::string::npos) return false;
                text = out.substr(at + 10, end - at - 10);
                return true;
            },
            seconds);
        return text;
    }
    // Presses the open box's button and waits for the next box.
    std::string answer(const std::string& button) {
        const size_t before = TempDir::read(run.outFile).size();
        clickAt(lastDriverPlace(run, "box button " + button + " "));
        return awaitBoxAfter(before, 60);
    }
    std::map<std::string, std::string> filesBelow(const std::string& folder) const {
        std::map<std::string, std::string> found;
        if (!fs::is_directory(folder)) return found;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                found[fs::relative(entry.path(), folder).string()] = TempDir::read(entry.path().string());
        return found;
    }
    void fillTerrain(const std::string& folder) {
        for (const auto& file : kTerrain) {
            fs::create_directories(fs::path(folder + file.first).parent_path());
            FILE* out = std::fopen((folder + file.first).c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fwrite(file.second.data(), 1, file.second.size(), out);
            std::fclose(out);
        }
    }
    std::string terrainSetting() const { return IniFile(home.path("data/data.ini")).get("", "Terrain"); }

    TempDir files, home;
    std::unique_ptr<AccountServer> server;
    ProgramRun run;
    std::string window;
};

// The pilot's home folder on /dev/shm lies on another file system than the
// application home where the machine has one: the move copies after its
// space question, every file arrives whole, the terrain path switches and the
// old files wait in the removal list.
TEST_F(MoveDataClicksTest, TerrainMovesWholeToThePilotsHomeFolder) {
    SharedMemoryDir shared;
    struct stat sharedState {}, homeState {};
    const bool otherFileSystem = !shared.path().empty() && ::stat(shared.path().c_str(), &sharedState) == 0 &&
                                 ::stat(home.path().c_str(), &homeState) == 0 && sharedState.st_dev != homeState.st_dev;
    TempDir sameFileSystem;
    const std::string pilot = otherFileSystem ? shared.path() : sameFileSystem.path();
    const std::string before = terrainSetting();
    startScene(pilot);
    const std::string from = source();
    ASSERT_FALSE(from.empty()) << output();
    fillTerrain(from);

    std::string box = moveTerrainTo("User home: " + pilot);
    ASSERT_EQ(box.rfind("Do you really want to move terrain data to:", 0), 0) << box << "\n" << output();
    box = answer("Yes");
    if (otherFileSystem) {
        ASSERT_EQ(box.rfind("Moving accross filesystems may take a long time.", 0), 0) << box << "\n" << output();
        box = answer("Yes");
        EXPECT_EQ(box, "Files successfully copied.\\nOld files will be deleted on next start.") << output();
        EXPECT_EQ(filesBelow(from).size(), kTerrain.size()) << "the old files stay until the next start";
        const std::string removals = TempDir::read(home.path("data/remList.txt"));
        for (const auto& file : kTerrain) EXPECT_NE(removals.find(file.first), std::string::npos) << removals;
    } else {
        EXPECT_EQ(box, "Files successfully moved.") << output();
    }
    EXPECT_EQ(filesBelow(pilot + "/.Quarven/Terrain/"), kTerrain) << output();
    EXPECT_NE(terrainSetting(), before);
    // The setting names the location; its ".Quarven" folder holds the data.
    EXPECT_EQ(fs::path(terrainSetting() + "/").lexically_normal(), fs::path(pilot + "/").lexically_normal())
        << terrainSetting();
}

// A location inside the terrain folder (the pilot's home folder below it) is
// refused: nothing copied, the path kept.
TEST_F(MoveDataClicksTest, ALocationInsideTheTerrainFolderIsRefused) {
    // The terrain folder of the started home, as the scene will say it: made first so that the pilot's home
    // folder can lie inside it.
    const std::string before = terrainSetting();
    const std::string terrain = home.path(".Quarven/Terrain/");
    const std::string pilot = terrain + "card";
    fs::create_directories(pilot);
    startScene(pilot);
    ASSERT_EQ(source(), terrain) << output();
    fillTerrain(terrain);

    const std::string box = moveTerrainTo("User home: " + pilot);
    EXPECT_EQ(box, "Error: The chosen location lies inside the data folder.") << output();
    EXPECT_EQ(filesBelow(pilot), (std::map<std::string, std::string>{})) << "nothing copied";
    EXPECT_EQ(terrainSetting(), before);
}

}  // namespace
