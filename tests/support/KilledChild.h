// A child process killed with SIGKILL in the middle of its work, for tests of
// saves that must survive it: the child runs its loop, tells the parent once
// it is under way, and is killed after a pause of the parent's choosing.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>

// Runs work in a forked child (work never returns; it calls ready() once, when
// its loop is under way, and _exit()s on a fault). The parent waits for ready,
// sleeps pauseNs, kills the child and reaps it. True when the child died of
// the SIGKILL (not of a fault of its own).
inline bool killWhileWorking(const std::function<void(const std::function<void()>& ready)>& work, long pauseNs = 0) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(ready[0]);
        work([&] {
            const char c = 1;
            if (write(ready[1], &c, 1) != 1) _exit(2);
        });
        _exit(0);
    }
    close(ready[1]);
    char c = 0;
    const bool started = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    if (started && pauseNs > 0) {
        const timespec pause{pauseNs / 1000000000L, pauseNs % 1000000000L};
        nanosleep(&pause, nullptr);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
