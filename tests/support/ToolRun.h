// A command-line tool of the project run by a test: started with its
// standard output and error in files of its own folder and standard input
// from /dev/null; waited for with a bound, killed when it runs past it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

struct ToolRun {
    ToolRun() = default;
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;
    ~ToolRun() {
        if (pid > 0 && !ended) wait(0);
    }

    pid_t pid = -1;
    bool ended = false;
    int status = -1; // once ended
    TempDir dir;
    std::string out() const { return TempDir::read(dir.path("out.txt")); }
    std::string err() const { return TempDir::read(dir.path("err.txt")); }

    // Starts program with the arguments; false when it cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, dir.path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, dir.path("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        return started;
    }

    // True while it runs; once it has ended, its status is kept.
    bool running() {
        if (ended || pid <= 0) return false;
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) != pid) return true;
        ended = true;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return false;
    }

    // The exit status (128 + signal when a signal ended it), or -1 when it was
    // still running after `seconds` and had to be killed.
    int wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (running()) {
            if (std::chrono::steady_clock::now() >= end) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                ended = true;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status;
    }
    // Asks it to stop (SIGTERM) and waits.
    int stop(double seconds) {
        if (pid > 0 && !ended) kill(pid, SIGTERM);
        return wait(seconds);
    }
};
