// For tests that open the menu's windows as the pilot does: runs the test
// driver's "MenuWindows" scene over a home with the cockpit, and taps with
// xdotool on the places the scene says ("<part> x y"; "gone <part>" once it is
// hidden). Needs an X display and xdotool; the caller checks both.
#pragma once

#include "DriverTestSupport.h"
#include "support/WindowClicks.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class MenuWindowsRun {
public:
    struct Place {
        int x = -1, y = -1;
        bool valid() const { return x >= 0 && y >= 0; }
    };

    ~MenuWindowsRun() { stop(); }

    // Starts the scene (1280 x 720) over the home; true once its window is found.
    bool launch(const TempDir& home, const std::vector<std::string>& sceneArguments,
                const std::map<std::string, std::string>& extraEnvironment = {}) {
        std::vector<std::string> arguments{"--full", "--home", home.path(""), "--size", "1280", "720",
                                           "--timeout", "150", "MenuWindows"};
        arguments.insert(arguments.end(), sceneArguments.begin(), sceneArguments.end());
        std::map<std::string, std::string> environment = {{"LP_NUM_THREADS", "0"},
                                                          {"QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1"}};
        for (const auto& v : extraEnvironment) environment[v.first] = v.second;
        // A run before in the same home said its lines into the same file: they are not this run's.
        std::filesystem::remove(home.path("stdout.txt"));
        run = start(QUARVEN_TEST_DRIVER, arguments, environment, home);
        const std::string line = awaitNew("window ", 0, 90);
        if (line.empty()) return false;
        window = line.substr(7);
        return driverCommand("xdotool windowfocus --sync " + window) == 0;
    }

    std::vector<std::string> lines() const { return driverLines(run); }
    // The number of lines said so far: awaitNew from here looks only at what comes after.
    size_t mark() const { return lines().size(); }
    // The first line from number `from` on that starts with the prefix; empty after the timeout.
    std::string awaitNew(const std::string& prefix, size_t from, int seconds = 30) const {
        return awaitNewDriverLine(run, prefix, from, seconds);
    }
    // Where the part is now: the newest "<part> x y", invalid when none was said or it is gone since.
    Place placeOf(const std::string& part) const {
        Place p;
        for (const std::string& line : lines()) {
            if (line == "gone " + part) p = Place();
            if (line.rfind(part + " ", 0) != 0) continue;
            int x = -1, y = -1, end = 0;
            if (std::sscanf(line.c_str() + part.size(), " %d %d%n", &x, &y, &end) == 2 &&
                line.size() == part.size() + size_t(end))
                p = Place{x, y};
        }
        return p;
    }
    // Waits until the part is on the screen, then taps it as a finger does; false when it never showed.
    bool tap(const std::string& part, int seconds = 30) {
        Place p;
        if (!awaitCondition([&] { return (p = placeOf(part)).valid(); }, seconds)) return false;
        return driverCommand("xdotool mousemove --window " + window + " " + std::to_string(p.x) + " " +
                             std::to_string(p.y) + " mousedown 1 sleep 0.2 mouseup 1") == 0;
    }
    // One notch of the wheel (button 4 up, 5 down) over the place.
    bool wheel(Place at, int button) {
        return driverCommand("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " " +
                             std::to_string(at.y) + " click " + std::to_string(button)) == 0;
    }
    // Keys and text as from the hardware keyboard, to the focused box.
    bool type(const std::string& text) {
        return driverCommand("xdotool type --window " + window + " --delay 100 '" + text + "'") == 0;
    }
    bool key(const std::string& keys) { return driverCommand("xdotool key --window " + window + " " + keys) == 0; }

    // The pilot's way out: the menu, the gear, "Exit" and "Yes"; the exit status, -1 when a step failed.
    int exitThroughSetupList() {
        if (!openSetupEntry("Exit")) return -1;
        const size_t before = mark();
        if (awaitNew("message Do you wish to exit", before).empty() || !tap("messageOk")) return -1;
        const int status = waitFor(run, 60);
        run.pid = -1;
        return status;
    }
    // A flight log started as the pilot starts it: "Forwarding", the LogFile
    // method and Add; the dialog comes with the on-screen keyboard up, the name is
    // typed over its preset and confirmed by the dialog's Ok (tapped where it
    // stands above the keyboard) or by Enter. Empty when the recorder runs, else
    // the step that failed.
    std::string startFlightLog(const std::string& name, bool tapOk) {
        if (!openSetupEntry("Forwarding") || !tap("method LogFile")) return "no LogFile method";
        size_t before = mark();
        if (!tap("forwarding add")) return "no Add";
        if (awaitNew("keyboard shown", before).empty()) return "no keyboard with the name dialog";
        if (!key("ctrl+a BackSpace") || !type(name)) return "cannot type";
        if (awaitNew("text namebox " + name, before).empty()) return "the name did not arrive";
        before = mark();
        if (!(tapOk ? tap("nameok") : key("Return"))) return "cannot confirm";
        if (awaitNew("forwarders 1 ", before).empty()) return "no recorder runs";
        return "";
    }
    // The menu, the gear and the setup list's entry of that text.
    bool openSetupEntry(const std::string& entry) {
        return tap("bar menu") && tap("setup gear") && tap("entry " + entry);
    }

    void stop() {
        if (run.pid <= 0) return;
        kill(run.pid, SIGTERM);
        waitFor(run, 20);
        run.pid = -1;
    }
    std::string transcript() const { return TempDir::read(run.outFile) + TempDir::read(run.errFile); }

    ProgramRun run;
    std::string window;
};
