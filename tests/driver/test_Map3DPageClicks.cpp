// Real clicks with xdotool on the demo layout's 3D page (the test driver's
// "Map3DPage" scene over scripts/demo/config.ini, 1280 x 720), reached with
// the menu bar's next-page button: a click shows the view's buttons; "+"
// twice zooms the cockpit view to 60 and 50 degrees, "-" back to 60; two more
// "-" give the chase view, where a drag turns the camera and "Center" turns
// it back; "QNH / Alt." opens the menu's altimeter window.
// Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "SceneClicks.h"

#include "core/StartedHome.h"
#include "support/LoopbackPorts.h"

#include <csignal>
#include <sstream>

namespace {

class Map3DPageClicksTest : public SceneClicksTest {
protected:
    void TearDown() override {
        // The scene runs until its time-out: it ends here.
        if (run.pid > 0) kill(run.pid, SIGTERM);
        SceneClicksTest::TearDown();
    }
    size_t lineCount() const {
        std::istringstream out(TempDir::read(run.outFile));
        size_t n = 0;
        for (std::string line; std::getline(out, line);) ++n;
        return n;
    }
    // The first line from number `from` on that starts with the prefix; empty after the timeout.
    std::string awaitFrom(const std::string& prefix, size_t from, int seconds = 20) const {
        std::string found;
        awaitCondition(
            [&] {
                std::istringstream out(TempDir::read(run.outFile));
                size_t i = 0;
                for (std::string line; std::getline(out, line); ++i)
                    if (i >= from && line.rfind(prefix, 0) == 0) {
                        found = line;
                        return true;
                    }
                return false;
            },
            seconds);
        return found;
    }
    void clickAt(int x, int y) {
        xdo("windowfocus --sync " + window + " mousemove --window " + window + " " + std::to_string(x) + " " +
            std::to_string(y) + " mousedown 1 sleep 0.15 mouseup 1");
    }
    // Shows the view's buttons (a click on the view when they are hidden) and clicks the named one.
    void press(const std::string& button) {
        const size_t before = lineCount();
        if (lastSaid("3d buttons ") != "3d buttons shown") {
            clickAt(centre.first, centre.second);
            ASSERT_NE(awaitFrom("3d buttons shown", before), "") << TempDir::read(run.outFile);
        }
        clickOn("3d button " + button);
    }
    std::string lastSaid(const std::string& prefix) const {
        std::istringstream out(TempDir::read(run.outFile));
        std::string last;
        for (std::string line; std::getline(out, line);)
            if (line.rfind(prefix, 0) == 0) last = line;
        return last;
    }
    // To the 3D page with the menu bar's next-page button.
    void toThe3DPage() {
        for (int page = 0; page < 8 && lastSaid("3d panel ").empty(); ++page) {
            const size_t before = lineCount();
            clickOn("bar next");
            ASSERT_NE(awaitFrom("page ", before), "") << TempDir::read(run.outFile);
        }
        const std::string panel = awaitFrom("3d panel ", 0, 5);
        ASSERT_NE(panel, "") << "no 3D page\n" << TempDir::read(run.outFile);
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::sscanf(panel.c_str(), "3d panel %d %d %d %d", &x1, &y1, &x2, &y2);
        centre = {(x1 + x2) / 2, (y1 + y2) / 2};
    }

    std::pair<int, int> centre; // the view's middle, window pixels
};

} // namespace

TEST_F(Map3DPageClicksTest, ZoomDragCentreAndQnhOnTheDemos3DPage) {
    prepareStartedFolder(dir, "");
    ASSERT_TRUE(writeDemoPage(dir, freeUdpPort()));
    startScene("Map3DPage", {}, "bar next", {"--full", "--home", dir.path("")});
    toThe3DPage();
    ASSERT_EQ(lastSaid("3d view "), "3d view 1 fov 70") << "the cockpit view at the start";

    struct Step {
        const char* button;
        const char* view;
    } steps[] = {{"+", "3d view 2 fov 60"}, {"+", "3d view 2 fov 50"}, {"-", "3d view 2 fov 60"},
                 {"-", "3d view 1 fov 70"}, {"-", "3d view 0 fov 70"}};
    for (const Step& s : steps) {
        const size_t before = lineCount();
        press(s.button);
        EXPECT_NE(awaitFrom(s.view, before, 10), "") << "after " << s.button << "\n" << TempDir::read(run.outFile);
    }

    // A drag to the right in the chase view turns the camera by 45 degrees per panel width.
    const size_t beforeDrag = lineCount();
    const int x = centre.first, y = centre.second;
    xdo("windowfocus --sync " + window + " mousemove --window " + window + " " + std::to_string(x - 300) + " " +
        std::to_string(y) + " mousedown 1 sleep 0.1 mousemove --window " + window + " " + std::to_string(x - 200) +
        " " + std::to_string(y) + " sleep 0.1 mousemove --window " + window + " " + std::to_string(x) + " " +
        std::to_string(y) + " sleep 0.2 mouseup 1");
    const std::string turned = awaitFrom("3d yaw ", beforeDrag, 10);
    ASSERT_NE(turned, "") << TempDir::read(run.outFile);
    double yaw = 0.0;
    std::sscanf(turned.c_str(), "3d yaw %lf", &yaw);
    EXPECT_GT(yaw, 5.0) << turned;

    const size_t beforeCentre = lineCount();
    press("Center");
    EXPECT_NE(awaitFrom("3d yaw 0.0", beforeCentre, 10), "") << TempDir::read(run.outFile);

    const size_t beforeQnh = lineCount();
    press("QNH");
    EXPECT_NE(awaitFrom("altimeter open", beforeQnh, 10), "") << TempDir::read(run.outFile);
}
