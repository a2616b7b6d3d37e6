// Starts the built program. Runs that open a window need an X display (ctest
// runs under xvfb-run) and skip without one.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// The program with the given home: a link to the built program inside it, so
// the home is that folder.
struct Home {
    Home() { std::filesystem::create_symlink(QUARVEN_PROGRAM, dir.path("quarven")); }
    std::string program() const { return dir.path("quarven"); }
    // The program's log files, wherever the storage locations put its log folder.
    std::vector<std::string> logFiles() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file() && entry.path().filename() == "log.txt") found.push_back(entry.path());
        return found;
    }
    TempDir dir;
};

struct ProgramRun {
    pid_t pid = -1;
    std::string outFile;
    std::string errFile;
};

// Starts the program; env entries replace (or, with an empty value, remove) variables.
ProgramRun start(const std::string& program, const std::vector<std::string>& args,
          const std::map<std::string, std::string>& env, const TempDir& dir) {
    ProgramRun run;
    run.outFile = dir.path("stdout.txt");
    run.errFile = dir.path("stderr.txt");
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // The engine's window creation leaks a little inside the GL driver, whose
    // module is unloaded before the leak check can name it: reports are
    // checked by the test (engineOnlyLeaks) instead of failing the run.
    std::string lsan = "suppressions=" + std::string(QUARVEN_SOURCE_DIR) + "/tests/support/lsan.supp";
    vars["LSAN_OPTIONS"] = lsan + ":exitcode=0";
    for (const auto& [key, value] : env) {
        if (value.empty()) vars.erase(key);
        else vars[key] = value;
    }
    std::vector<std::string> envStrings;
    for (const auto& [key, value] : vars) envStrings.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    run.pid = fork();
    if (run.pid == 0) {
        const int out = open(run.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(run.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return run;
}

// The exit code, or -1 when the program had to be killed after the timeout.
int waitFor(ProgramRun& run, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(run.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// True when no leak report names a function: the only leak left is the one
// of the GL driver module, which is unloaded before the report and so shows as
// bare addresses (attributed to no module or to a wrong one).
bool engineOnlyLeaks(const std::string& err) {
    std::istringstream in(err);
    std::string line;
    bool inReport = false;
    while (std::getline(in, line)) {
        if (line.find("leak of") != std::string::npos) {
            inReport = true;
            continue;
        }
        if (line.empty()) inReport = false;
        if (!inReport || line.rfind("    #", 0) != 0) continue;
        if (line.find(" in ") != std::string::npos && line.find("__interceptor_") == std::string::npos) return false;
    }
    return true;
}

int runToEnd(const std::string& program, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env, const TempDir& dir, std::string* out, std::string* err,
             int seconds = 120) {
    ProgramRun run = start(program, args, env, dir);
    const int code = waitFor(run, seconds);
    *out = TempDir::read(run.outFile);
    *err = TempDir::read(run.errFile);
    return code;
}

}  // namespace

TEST(Program, WrongArgumentCountsPrintTheUsageAndOpenNoWindow) {
    Home home;
    const std::string p = home.program();
    const std::string usage = "Usage: " + p + " without parameters or " + p +
                              " <resolution width> <resolution height> [<fullscreen 0|1 (optional)>]\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"1024"},
                                                 std::vector<std::string>{"a", "b", "c", "d"}}) {
        std::string out, err;
        // No display: a window attempt would fail with another message.
        EXPECT_EQ(runToEnd(p, args, {{"DISPLAY", ""}}, home.dir, &out, &err), 2);
        EXPECT_EQ(out, usage);
        EXPECT_EQ(err, "");
    }
}

TEST(Program, UnusableSizesEndWithAMessage) {
    Home home;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"abc", "768"}, std::vector<std::string>{"0", "768"},
          std::vector<std::string>{"1024", "-1"}, std::vector<std::string>{"1024", "768", "x"}}) {
        std::string out, err;
        EXPECT_EQ(runToEnd(home.program(), args, {{"DISPLAY", ""}}, home.dir, &out, &err), 2) << args[0];
        EXPECT_NE(err.find("Quarven: "), std::string::npos) << err;
        EXPECT_EQ(out, "");
    }
}

TEST(Program, NoDisplayEndsWithAClearMessage) {
    Home home;
    std::string out, err;
    EXPECT_EQ(runToEnd(home.program(), {"400", "300"}, {{"DISPLAY", ""}}, home.dir, &out, &err), 1);
    EXPECT_NE(err.find("cannot be created"), std::string::npos) << err;
    EXPECT_EQ(runToEnd(home.program(), {}, {{"DISPLAY", ""}}, home.dir, &out, &err), 1);
    EXPECT_NE(err.find("desktop size cannot be read"), std::string::npos) << err;
}

TEST(Program, StartsFromDesktopConfigRunsFramesAndLogs) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    Home home;
    home.dir.write("desktopConfig.ini", "fullscreen = no\nmipmaps = no\ndriver = gl\n");
    std::string out, err;
    EXPECT_EQ(runToEnd(home.program(), {}, {{"QUARVEN_TEST_FRAME_LIMIT", "5"}}, home.dir, &out, &err), 0) << err;
    EXPECT_TRUE(engineOnlyLeaks(err)) << err;
    const std::vector<std::string> logs = home.logFiles();
    ASSERT_EQ(logs.size(), 1u);
    const std::string folder = logs[0].substr(0, logs[0].size() - std::string("log.txt").size());
    const std::string log = TempDir::read(logs[0]);
    EXPECT_EQ(log.rfind(folder, 0), 0u) << "the log starts with its folder: " << log;
    EXPECT_NE(log.find("cpp: Set Up Factories"), std::string::npos) << log;
    EXPECT_NE(out.find(folder + "\n"), std::string::npos) << "the log echoes on the console";
}

TEST(Program, StartsWithAGivenSize) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    Home home;
    std::string out, err;
    EXPECT_EQ(runToEnd(home.program(), {"400", "300"}, {{"QUARVEN_TEST_FRAME_LIMIT", "3"}}, home.dir, &out, &err),
              0)
        << err;
    EXPECT_TRUE(engineOnlyLeaks(err)) << err;
    const std::vector<std::string> logs = home.logFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(TempDir::read(logs[0]).find("cpp: Create Managers"), std::string::npos);
}

namespace {

// The top-level window of the program: named "Quarven..." with the given size.
// Windows of other tests on the same display may vanish while they are being
// looked at: such an X error must not end the test program.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

Window findProgramWindow(Display* display, unsigned int width, unsigned int height) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strncmp(name, "Quarven", 7) == 0 && XGetWindowAttributes(display, children[i], &a) &&
                static_cast<unsigned int>(a.width) == width && static_cast<unsigned int>(a.height) == height)
                found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

TEST(Program, ClosingTheWindowEndsTheProgramCleanly) {
    if (!haveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run";
    Home home;
    // An unusual size tells this program's window from others on the display.
    const unsigned int width = 433, height = 277;
    ProgramRun run = start(home.program(), {std::to_string(width), std::to_string(height)}, {}, home.dir);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(ignoreXError);
    Window window = 0;
    for (int i = 0; i < 1000 && !window; ++i) {
        window = findProgramWindow(display, width, height);
        if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    if (!window) {
        XCloseDisplay(display);
        kill(run.pid, SIGKILL);
        waitFor(run, 10);
        FAIL() << "the program's window did not appear: " << TempDir::read(run.errFile);
    }
    // Give the program a few frames, then close the window as a window manager would.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XEvent close;
    std::memset(&close, 0, sizeof(close));
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
    const int code = waitFor(run, 60);
    XCloseDisplay(display);
    const std::string err = TempDir::read(run.errFile);
    EXPECT_EQ(code, 0) << err;
    EXPECT_TRUE(engineOnlyLeaks(err)) << err;
}
