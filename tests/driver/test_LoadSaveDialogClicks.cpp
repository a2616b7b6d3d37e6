// Real clicks with xdotool on the record store dialog of the test driver: a
// folder entered, a record opened by a double tap, a record moved into a new
// folder typed in the name dialog, the store exported through the file
// browser, then Cancel; and a double tap in a dialog that can only save. The
// driver saves the store when it is reported as changed. Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The section names of an INI file, in file order (the names here need no escapes).
std::vector<std::string> sectionsOf(const std::string& path) {
    std::vector<std::string> names;
    const std::string text = TempDir::read(path);
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text[at] == '[') names.push_back(text.substr(at + 1, text.find(']', at) - at - 1));
        if (text.find('\n', at) == std::string::npos) break;
    }
    return names;
}

class LoadSaveDialogClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(missingClickTools(), "");
        storePath = dir.write("fpl.ini", "[/Home]\nwp = 1\n\n[/Trips/Alpha]\nwp = 2\n\n[/Trips/Beta]\nwp = 3\n\n");
        exportPath = dir.path("exports/plans.ini");
        dir.write("exports/older.ini", "");
    }
    void TearDown() override {
        if (run.pid > 0) waitFor(run, 5);
    }

    std::string awaitLine(const std::string& prefix, int seconds = 30) { return awaitDriverLine(run, prefix, seconds); }
    // The position said in the line that starts with the prefix.
    std::string at(const std::string& prefix) {
        const std::string line = awaitLine(prefix + " ");
        EXPECT_FALSE(line.empty()) << prefix << "\n" << TempDir::read(run.outFile);
        int x = -1, y = -1;
        std::sscanf(line.c_str() + prefix.size(), "%d %d", &x, &y);
        return std::to_string(x) + " " + std::to_string(y);
    }
    // Starts the scene over the store, with the extra arguments, and finds its window once the rows are shown.
    void launch(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--size", "1024", "600", "LoadSaveDialog", storePath, exportPath};
        args.insert(args.end(), extra.begin(), extra.end());
        run = start(QUARVEN_TEST_DRIVER, args, {{"LP_NUM_THREADS", "0"}}, dir);
        ASSERT_FALSE(awaitLine("list 1", 60).empty()) << TempDir::read(run.errFile);
        std::string id;
        ASSERT_EQ(driverCommand("xdotool search --sync --name 'Quarven test driver: LoadSaveDialog' | head -1", &id),
                  0);
        window = id.substr(0, id.find('\n'));
        ASSERT_FALSE(window.empty());
        xdo("windowraise " + window);
    }
    // Until the dialog has handled the steps' last input.
    void xdo(const std::string& steps) { ASSERT_TRUE(xdotoolHandled(run, steps)) << steps << "\n" << TempDir::read(run.outFile); }
    void clickAt(const std::string& prefix, const std::string& clicks = "click 1") {
        const std::string position = at(prefix);
        xdo("windowfocus --sync " + window + " mousemove --window " + window + " " + position + " " + clicks);
    }

    TempDir dir;
    ProgramRun run;
    std::string storePath, exportPath, window;
};

} // namespace

TEST_F(LoadSaveDialogClicksTest, OpenMoveExportAndCancelAsThePilotWould) {
    launch({});
    if (HasFatalFailure()) return;

    clickAt("row 1 Trips");
    ASSERT_FALSE(awaitLine("list 2").empty()) << "the folder was entered";
    EXPECT_FALSE(awaitLine("row 2 .. ", 1).empty());
    clickAt("row 2 Alpha", "click --repeat 2 --delay 200 1");
    EXPECT_EQ(awaitLine("report "), "report open /Trips/Alpha modified 0") << TempDir::read(run.outFile);

    // The dialog opens again at the top level: move Home into a new folder.
    ASSERT_FALSE(awaitLine("list 3").empty());
    // The name dialog's box may take the focus as the dialog opens: "ready" is awaited from before the tap on
    // the move button, and no key comes before it (a key before the tap's own marking of the text is replaced).
    const size_t beforeMove = driverLines(run).size();
    clickAt("move 3 Home");
    clickAt("namebox");
    ASSERT_NE(awaitNewDriverLine(run, "ready namebox", beforeMove, 30), "") << TempDir::read(run.outFile);
    xdo("key --window " + window + " End BackSpace BackSpace BackSpace BackSpace BackSpace");
    ASSERT_EQ(driverCommand("xdotool type --window " + window + " --delay 100 /Archive/Home"), 0);
    ASSERT_NE(awaitNewDriverLine(run, "text namebox /Archive/Home", beforeMove, 30), "") << TempDir::read(run.outFile);
    clickAt("nameok");
    ASSERT_FALSE(awaitLine("list 4").empty()) << "the rows were rebuilt after the move";
    EXPECT_FALSE(awaitLine("row 4 Archive ", 1).empty()) << TempDir::read(run.outFile);

    clickAt("button 4 bexport");
    clickAt("browserok"); // the browser offers plans.ini in the exports folder
    // The dialog's Cancel only once the browser over it has gone.
    ASSERT_FALSE(awaitLine("browser closed").empty()) << TempDir::read(run.outFile);
    clickAt("button 4 bcancel");
    EXPECT_FALSE(awaitLine("report cancelled - modified 1").empty()) << TempDir::read(run.outFile);
    EXPECT_FALSE(awaitLine("store saved", 5).empty());
    const std::string cwd = awaitLine("cwd ");
    EXPECT_EQ(waitFor(run, 30), 0);
    run.pid = -1;

    const std::vector<std::string> expected = {"/Archive/Home", "/Trips/Alpha", "/Trips/Beta"};
    EXPECT_EQ(sectionsOf(storePath), expected);
    EXPECT_EQ(sectionsOf(exportPath), expected) << "the export wrote the whole store";
    EXPECT_NE(TempDir::read(storePath).find("[/Archive/Home]\nwp = 1\n"), std::string::npos) << "its keys went along";
    EXPECT_EQ(cwd, "cwd " + awaitLine("started in ").substr(11)) << "the browser returned to where the driver started";
}

TEST_F(LoadSaveDialogClicksTest, ADoubleTapInADialogThatCanOnlySaveOpensNothing) {
    launch({"save"});
    if (HasFatalFailure()) return;

    clickAt("row 1 Home", "click --repeat 2 --delay 200 1");
    EXPECT_TRUE(awaitLine("report ", 2).empty()) << TempDir::read(run.outFile);
    clickAt("button 1 bcancel");
    EXPECT_EQ(awaitLine("report "), "report cancelled - modified 0") << "the first and only report";
    EXPECT_EQ(waitFor(run, 30), 0);
    run.pid = -1;
    EXPECT_NE(TempDir::read(storePath).find("[/Home]\nwp = 1\n"), std::string::npos);
}
