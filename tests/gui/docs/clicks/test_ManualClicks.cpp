// Real clicks with xdotool on the manual of a running cockpit (the test
// driver's "ManualPages" scene, full start-up): a link opens its page in the next
// frame, also at a quick click, a drag scrolls, "<" goes back to the index, "+"
// enlarges the text and "Ok" closes the manual and ends its loop. The scene tells where its buttons
// and links are and what the manual shows, a line each.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Point {
    int x = 0, y = 0;
};

class ManualClicksTest : public ::testing::Test {
protected:
    // The driver's own time limit ends it without a word. It outlasts all the
    // waits of a test together (the start's 60 s and 20 s for each later
    // step), so that a slow run fails at the step that was slow, not at
    // whichever step was running when the driver went away.
    static constexpr int kDriverSeconds = 240;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display; run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
        if (run({"xdotool", "version"}) != 0) GTEST_SKIP() << "xdotool is not installed";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> args = {QUARVEN_TEST_DRIVER, "--full", "--size", "1024", "600", "--timeout",
                                          std::to_string(kDriverSeconds), "ManualPages"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&driver, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out = fds[0];
    }
    void TearDown() override {
        if (driver > 0) {
            int status = 0;
            if (waitpid(driver, &status, WNOHANG) == 0) {
                kill(driver, SIGKILL);
                waitpid(driver, &status, 0);
            }
        }
        if (out >= 0) close(out);
    }

    // The next line of the scene that satisfies pred, within the time; empty when none came.
    std::string waitFor(const std::function<bool(const std::string&)>& pred, int seconds = 20) {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                said.push_back(line);
                remember(line);
                if (pred(line)) return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return "";
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) return "";
            char buffer[4096];
            const ssize_t n = read(out, buffer, sizeof(buffer));
            if (n <= 0) {
                driverGone = true;
                return "";
            }
            pending.append(buffer, static_cast<size_t>(n));
        }
    }
    std::string waitForPrefix(const std::string& prefix, int seconds = 20) {
        return waitFor([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, seconds);
    }
    // Button and link places: "button <label> x y", "link <target> x y".
    void remember(const std::string& line) {
        std::istringstream in(line);
        std::string kind, name;
        Point p;
        if (in >> kind >> name >> p.x >> p.y && (kind == "button" || kind == "link")) places[kind + " " + name] = p;
        if (kind == "window") window = name;
        if (kind == "pane") {
            std::istringstream rest(line.substr(5));
            rest >> pane[0] >> pane[1] >> pane[2] >> pane[3];
        }
    }
    // A click as a hand makes it: the button is held for several frames.
    void click(Point p) {
        EXPECT_EQ(run({"xdotool", "mousemove", "--window", window, std::to_string(p.x), std::to_string(p.y),
                       "mousedown", "--window", window, "1", "sleep", "0.6", "mouseup", "--window", window, "1"}),
                  0);
    }
    // A quick click: press and release together, so that both usually arrive between two frames.
    void quickClick(Point p) {
        EXPECT_EQ(run({"xdotool", "mousemove", "--window", window, std::to_string(p.x), std::to_string(p.y), "sleep",
                       "0.3", "click", "--window", window, "1"}),
                  0);
    }
    // The first link that the pane shows without scrolling; empty when none.
    std::string firstLinkInView() const {
        for (const auto& [name, p] : places) {
            if (name.rfind("link ", 0) == 0 && p.y > pane[1] + 10 && p.y < pane[3] - 10) return name.substr(5);
        }
        return "";
    }
    std::string transcript() const {
        std::string all;
        for (const std::string& l : said) all += l + "\n";
        if (driverGone) all += "(the driver ended here)\n";
        return all;
    }
    static int heightOf(const std::string& zoomLine) {
        return std::atoi(zoomLine.substr(zoomLine.find("height ") + 7).c_str());
    }

    pid_t driver = 0;
    int out = -1;
    bool driverGone = false;
    std::string pending;
    std::vector<std::string> said;
    std::map<std::string, Point> places;
    std::string window;
    int pane[4] = {0, 0, 0, 0};
};

TEST_F(ManualClicksTest, LinkDragBackZoomAndOk) {
    ASSERT_NE(waitForPrefix("page index.hti heading Quarven manual", 60), "") << transcript();
    const std::string plain = waitForPrefix("zoom 0 height ");
    ASSERT_NE(plain, "") << transcript();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(places.count("button <") && places.count("button +") && places.count("button Ok")) << transcript();
    const std::string target = firstLinkInView();
    ASSERT_FALSE(target.empty()) << transcript();

    click(places["link " + target]);
    const std::string opened = waitForPrefix("page " + target + " heading ");
    EXPECT_NE(opened, "") << transcript();
    EXPECT_EQ(opened.find("heading (none)"), std::string::npos) << "the linked page shows its heading";

    // Drag the page 200 px up from low in the pane, at its left, where no link is.
    const int x = pane[0] + 20, y = pane[3] - 40;
    EXPECT_EQ(run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "mousedown", "1",
                   "sleep", "0.2", "mousemove", "--window", window, std::to_string(x), std::to_string(y - 100),
                   "sleep", "0.2", "mousemove", "--window", window, std::to_string(x), std::to_string(y - 200),
                   "sleep", "0.2", "mouseup", "1"}),
              0);
    EXPECT_NE(waitFor([](const std::string& l) { return l.rfind("scroll ", 0) == 0 && std::atof(l.c_str() + 7) > 0; }),
              "")
        << transcript();

    click(places["button <"]);
    EXPECT_NE(waitForPrefix("page index.hti heading Quarven manual"), "") << transcript();

    click(places["button +"]);
    const int plainHeight = heightOf(plain);
    EXPECT_NE(waitFor([plainHeight](const std::string& l) {
                  return l.rfind("zoom 1 height ", 0) == 0 && heightOf(l) > plainHeight;
              }),
              "")
        << "larger text makes the page taller\n" << transcript();

    click(places["button Ok"]);
    EXPECT_NE(waitForPrefix("manual closed"), "") << transcript();
    int status = 0;
    waitpid(driver, &status, 0);
    driver = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << transcript();
}

TEST_F(ManualClicksTest, AQuickClickOnALinkOpensItsPage) {
    ASSERT_NE(waitForPrefix("page index.hti heading Quarven manual", 60), "") << transcript();
    ASSERT_NE(waitForPrefix("zoom 0 height "), "") << transcript();
    const std::string target = firstLinkInView();
    ASSERT_FALSE(target.empty()) << transcript();
    quickClick(places["link " + target]);
    EXPECT_NE(waitForPrefix("page " + target + " heading "), "") << transcript();
    click(places["button Ok"]);
    EXPECT_NE(waitForPrefix("manual closed"), "") << transcript();
}

}  // namespace
