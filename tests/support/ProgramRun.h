// Starting the built program from a test: a home folder with a link to the
// program, a run with its output in files, waiting with a timeout, the leak
// reports it may leave, and finding its window on the X display. Test folders
// that use it define QUARVEN_PROGRAM and link X11.
#pragma once

#include "support/AcceptedPreferences.h"
#include "support/ClickTools.h"
#include "support/LoopbackLinks.h"
#include "support/TempDir.h"

// Before the X headers, whose macros (None, Bool ...) would break it.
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

extern char** environ;

// The program with the given home: a link to the built program inside it, so
// the home is that folder.
// With the demo package's information file, as scripts/run.sh installs it,
// the program starts without the first-run package screens.
struct Home {
    explicit Home(const std::string& builtProgram = QUARVEN_PROGRAM, bool withDemoPackage = true) {
        std::filesystem::create_symlink(builtProgram, dir.path("quarven"));
        if (withDemoPackage) {
            std::filesystem::create_directories(dir.path("data/Packages"));
            std::filesystem::copy_file(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/DataDemoAlps.ini",
                                       dir.path("data/Packages/DataDemoAlps.ini"));
        }
        acceptPreferences(dir.path());
    }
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
inline ProgramRun start(const std::string& program, const std::vector<std::string>& args,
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
    // Runs on fresh homes would wait at the sensor presets' offer; a test that
    // shows the offer passes QUARVEN_TEST_KEEP_SENSORS with an empty value.
    vars["QUARVEN_TEST_KEEP_SENSORS"] = "1";
    // A Levil device's autopilot frames go to this machine unless the test aims them itself.
    vars["QUARVEN_LEVIL_TARGET"] = "127.0.0.1:2000";
    // The Dozoze autopilot is looked for on this machine only, never on its own network.
    vars["QUARVEN_DOZOZE_ADDRESSES"] = "127.0.0.1:9876";
    for (const auto& [key, value] : env) {
        if (value.empty()) vars.erase(key);
        else vars[key] = value;
    }
    // Tests send only to loopback: a run whose Levil target is elsewhere fails.
    const auto levil = vars.find("QUARVEN_LEVIL_TARGET");
    if (levil == vars.end() || levil->second.rfind("127.", 0) != 0) {
        ADD_FAILURE() << "Levil target not on loopback: "
                      << (levil == vars.end() ? std::string("(none)") : levil->second);
        vars["QUARVEN_LEVIL_TARGET"] = "127.0.0.1:2000";
    }
    const auto dozoze = vars.find("QUARVEN_DOZOZE_ADDRESSES");
    if (dozoze == vars.end() || !loopbackAddressList(dozoze->second)) {
        ADD_FAILURE() << "Dozoze addresses not on loopback: "
                      << (dozoze == vars.end() ? std::string("(none)") : dozoze->second);
        vars["QUARVEN_DOZOZE_ADDRESSES"] = "127.0.0.1:9876";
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

    // The files are emptied before the start returns: a test that starts a second program in the same
    // folder reads none of the first one's lines as the second's, however late the child runs.
    const int out = open(run.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(run.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    run.pid = fork();
    if (run.pid == 0) {
        dup2(out, 1);
        dup2(err, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    return run;
}

// The exit code, or -1 when the program had to be killed after the timeout.
inline int waitFor(ProgramRun& run, int seconds) {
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

// Whether a leak report's frame is the sanitizer's own allocation function: "__interceptor_malloc", or
// plain "malloc" where the linker (lld) put that name of the same address first in the program's symbols.
inline bool sanitizerAllocator(const std::string& frame) {
    if (frame.find("__interceptor_") != std::string::npos) return true;
    if (frame.rfind("    #0 ", 0) != 0) return false;
    for (const char* name : {" in malloc ", " in calloc ", " in realloc ", " in memalign ", " in posix_memalign ",
                             " in aligned_alloc ", " in valloc ", " in strdup "})
        if (frame.find(name) != std::string::npos) return true;
    return false;
}

// True when no leak report names a function: the only leak left is the one
// of the GL driver module, which is unloaded before the report and so shows as
// bare addresses (attributed to no module or to a wrong one).
inline bool engineOnlyLeaks(const std::string& err) {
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
        if (line.find(" in ") != std::string::npos && !sanitizerAllocator(line)) return false;
    }
    return true;
}

inline int runToEnd(const std::string& program, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env, const TempDir& dir, std::string* out, std::string* err,
             int seconds = 120) {
    ProgramRun run = start(program, args, env, dir);
    const int code = waitFor(run, seconds);
    *out = TempDir::read(run.outFile);
    *err = TempDir::read(run.errFile);
    return code;
}

// The top-level window of the program: named "Quarven..." with the given size.
// Windows of other tests on the same display may vanish while they are being
// looked at: such an X error must not end the test program.
inline int ignoreXError(Display*, XErrorEvent*) { return 0; }

inline Window findProgramWindow(Display* display, unsigned int width, unsigned int height) {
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

// Waits up to `seconds` for the program's window; 0 when it did not appear.
inline Window awaitProgramWindow(Display* display, unsigned int width, unsigned int height, int seconds) {
    XSetErrorHandler(ignoreXError);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Window window = findProgramWindow(display, width, height);
    while (!window && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        window = findProgramWindow(display, width, height);
    }
    return window;
}

// Asks the window to close, as a window manager would.
inline void closeWindow(Display* display, Window window) {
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
}

// Closes the program's window, waits for the program to end, closes the
// display connection, and expects a clean exit that leaked nothing but the
// engine's GL driver.
inline void closeAndExpectCleanExit(Display* display, Window window, ProgramRun& run) {
    closeWindow(display, window);
    const int code = waitFor(run, 60);
    XCloseDisplay(display);
    const std::string err = TempDir::read(run.errFile);
    EXPECT_EQ(code, 0) << err;
    EXPECT_TRUE(engineOnlyLeaks(err)) << err;
}
