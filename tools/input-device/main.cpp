// quarven-input-device DEVICE [KEYS]: plays the external input device on a
// serial line. With KEYS it sends what each key means (see DeviceKeys.h),
// 150 ms apart, shows the lighting sentences that arrive meanwhile and ends;
// without, it reads keys from the terminal until "q" or end of input.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "input-device/DeviceKeys.h"

namespace {

// Shows each complete line from the cockpit.
struct LineReader {
    std::string pending;
    void take(int fd) {
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::string line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const int level = lightingLevel(line);
            if (level >= 0) std::printf("lighting level %d (%s)\n", level, line.c_str());
            else std::printf("unknown line: %s\n", line.c_str());
            std::fflush(stdout);
        }
    }
};

bool sendKey(int fd, char key) {
    const std::string bytes = sentencesForKey(key);
    return bytes.empty() || write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Waits up to ms for the cockpit's lines, showing them.
void drain(int fd, LineReader& reader, int ms) {
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) reader.take(fd);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s DEVICE [KEYS]\n"
                             "keys: n/p next/previous element, +/- large ring, >/< small ring,\n"
                             "      0-9 buttons F1-F10, r or Return the Return button, q quits\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDWR | O_NOCTTY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    termios line{};
    if (tcgetattr(fd, &line) == 0) {
        cfmakeraw(&line);
        cfsetspeed(&line, B9600);
        tcsetattr(fd, TCSANOW, &line);
    }
    LineReader reader;
    if (argc == 3) {
        for (const char key : std::string(argv[2])) {
            if (!sendKey(fd, key)) return 1;
            drain(fd, reader, 150);
        }
        drain(fd, reader, 300);
        close(fd);
        return 0;
    }
    // Keys as they are typed, without waiting for a line end.
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    std::printf("n/p walk, +/- large ring, >/< small ring, 0-9 buttons, r Return, q quit\n");
    std::fflush(stdout);
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {fd, POLLIN, 0}};
    for (bool running = true; running && poll(fds, 2, -1) > 0;) {
        if (fds[1].revents & POLLIN) reader.take(fd);
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char key = 0;
            if (read(STDIN_FILENO, &key, 1) != 1 || key == 'q') running = false;
            else if (!sendKey(fd, key)) running = false;
        }
    }
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    close(fd);
    return 0;
}
