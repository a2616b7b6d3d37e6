// Real clicks with xdotool on the file browser of the test driver, over a
// temporary folder tree: folders entered by a tap and left by a path button,
// sorting by size, a file's name taken into the name field, saving over it
// after the question, and a new folder entered at once. The driver reports
// absolute paths and ends in the folder it started in.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace {

class FileBrowserClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        tree = dir.path("tree");
        std::filesystem::create_directories(tree + "/sub");
        dir.write("tree/small.txt", std::string(5, 's'));
        dir.write("tree/large.txt", std::string(5000, 'l'));
        dir.write("tree/middle.txt", std::string(500, 'm'));
        dir.write("tree/sub/inner.txt", "i");
    }
    void TearDown() override {
        if (run.pid > 0) waitFor(run, 5);
    }

    void startBrowser(const char* mode) {
        run = start(QUARVEN_TEST_DRIVER, {"--size", "1024", "600", "FileBrowser", tree, mode},
                    {{"LP_NUM_THREADS", "0"}}, dir);
        ASSERT_FALSE(awaitLine("end 1").empty()) << TempDir::read(run.outFile) << TempDir::read(run.errFile);
        std::string id;
        ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: FileBrowser' | head -1", &id), 0);
        window = id.substr(0, id.find('\n'));
        ASSERT_FALSE(window.empty());
        xdo("windowraise " + window);
    }

    std::string awaitLine(const std::string& prefix, int seconds = 30) { return awaitDriverLine(run, prefix, seconds); }

    int layoutCount() {
        const std::string out = TempDir::read(run.outFile);
        int newest = 0;
        for (size_t at = out.find("\nend "); at != std::string::npos; at = out.find("\nend ", at + 1)) {
            newest = std::max(newest, std::atoi(out.c_str() + at + 5));
        }
        return newest;
    }
    // The newest layout the driver has said, as "<kind> <name>" -> "x y", plus "pwd", "name", "sort".
    std::map<std::string, std::string> layout() {
        const std::string out = TempDir::read(run.outFile);
        const int newest = layoutCount();
        std::map<std::string, std::string> parts;
        for (size_t start = 0; start < out.size();) {
            const size_t end = out.find('\n', start);
            if (end == std::string::npos) break;
            const std::string line = out.substr(start, end - start);
            start = end + 1;
            // "<kind> <layout> <rest>"
            const size_t a = line.find(' '), b = a == std::string::npos ? a : line.find(' ', a + 1);
            if (b == std::string::npos || std::atoi(line.c_str() + a + 1) != newest) continue;
            const std::string kind = line.substr(0, a), rest = line.substr(b + 1);
            if (kind == "pwd" || kind == "name" || kind == "sort" || kind == "selected") {
                parts[kind] = rest;
                continue;
            }
            const size_t y = rest.rfind(' '), x = y == std::string::npos ? y : rest.rfind(' ', y - 1);
            if (x == std::string::npos) continue;
            parts[kind + " " + rest.substr(0, x)] = rest.substr(x + 1);
        }
        return parts;
    }
    // Clicks a part of the newest layout and waits for the layout after it.
    void tapPart(const std::string& part, bool changes = true) {
        const int before = layoutCount();
        const auto parts = layout();
        auto it = parts.find(part);
        ASSERT_NE(it, parts.end()) << part << " not in the layout\n" << TempDir::read(run.outFile);
        xdo("windowfocus --sync " + window + " mousemove --window " + window + " " + it->second + " click 1");
        if (changes) {
            ASSERT_FALSE(awaitLine("end " + std::to_string(before + 1)).empty())
                << "nothing changed after a tap on " << part << "\n" << TempDir::read(run.outFile);
        }
    }
    // Until the browser has handled the steps' last input.
    void xdo(const std::string& steps) { ASSERT_TRUE(xdotoolHandled(run, steps)) << steps << "\n" << TempDir::read(run.outFile); }

    TempDir dir;
    std::string tree, window;
    ProgramRun run;
};

}  // namespace

TEST_F(FileBrowserClicksTest, SaveOverAFileChosenAfterWalkingAndSorting) {
    startBrowser("save");
    const std::string started = awaitLine("started ").substr(8);
    EXPECT_EQ(layout()["pwd"], tree);
    EXPECT_EQ(layout()["name"], "new.txt");

    tapPart("row sub");
    EXPECT_EQ(layout()["pwd"], tree + "/sub");
    EXPECT_EQ(layout().count("row inner.txt"), 1u);
    // Back by the path button of the tree's folder (the one before the last).
    int paths = 0;
    for (const auto& [key, where] : layout()) paths += key.rfind("path ", 0) == 0;
    tapPart("path " + std::to_string(paths - 2));
    EXPECT_EQ(layout()["pwd"], tree);

    tapPart("header 1");
    EXPECT_EQ(layout()["sort"], "1 1");
    tapPart("header 1");
    EXPECT_EQ(layout()["sort"], "1 0");
    // Largest first under the folder.
    const auto sorted = layout();
    const int sub = std::stoi(sorted.at("row sub").substr(sorted.at("row sub").find(' ')));
    const int large = std::stoi(sorted.at("row large.txt").substr(sorted.at("row large.txt").find(' ')));
    const int small = std::stoi(sorted.at("row small.txt").substr(sorted.at("row small.txt").find(' ')));
    EXPECT_LT(sub, large);
    EXPECT_LT(large, small);

    tapPart("row middle.txt");
    EXPECT_EQ(layout()["name"], "middle.txt");
    tapPart("button ok");
    ASSERT_EQ(layout().count("box yes"), 1u) << "the overwrite question";
    tapPart("box yes", false);
    const std::string saved = awaitLine("save ");
    EXPECT_EQ(saved, "save " + tree + "/middle.txt");
    EXPECT_EQ(awaitLine("cwd "), "cwd " + started);
    EXPECT_EQ(waitFor(run, 30), 0);
    run.pid = -1;
}

TEST_F(FileBrowserClicksTest, ANewFolderWithATypedNameIsEntered) {
    startBrowser("save");
    const std::string started = awaitLine("started ").substr(8);
    tapPart("button mkdir");
    ASSERT_EQ(layout().count("dialog edit"), 1u);
    tapPart("dialog edit", false);
    ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 100 flights"), 0);
    // The program takes the keys before the tap that follows them, whenever it gets to them.
    tapPart("dialog ok");
    for (int i = 0; i < 300 && layout()["pwd"] != tree + "/flights"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(layout()["pwd"], tree + "/flights");
    EXPECT_TRUE(std::filesystem::is_directory(tree + "/flights"));
    tapPart("button cancel", false);
    EXPECT_FALSE(awaitLine("cancel").empty());
    EXPECT_EQ(awaitLine("cwd "), "cwd " + started);
    EXPECT_EQ(waitFor(run, 30), 0);
    run.pid = -1;
}
