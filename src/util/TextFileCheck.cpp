#include "util/TextFileCheck.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string tooLarge(unsigned long long maxBytes, const std::string& kind) {
    return "is larger than the " + std::to_string(maxBytes / (1024 * 1024)) + " MB that " + kind + " can have";
}

// Reads a regular file of at most maxBytes (openBoundedFile checked it) to
// its end. Empty when the file's bytes were read.
std::string readBounded(int fd, unsigned long long maxBytes, std::string& bytes) {
    struct stat st;
    if (::fstat(fd, &st) == 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "cannot be read to its end";
        if (n == 0) return std::string();
        bytes.append(buffer, static_cast<size_t>(n));
        // It may be growing while it is read.
        if (bytes.size() > maxBytes) return tooLarge(maxBytes, "a settings file");
    }
}

}  // namespace

std::string boundedFileDamage(int fd, unsigned long long maxBytes, const std::string& kind) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "is no regular file (a device, a pipe or a socket)";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge(maxBytes, kind);
    return std::string();
}

int openBoundedFile(const std::string& path, unsigned long long maxBytes, const std::string& kind,
                    std::string& damage, bool* missing) {
    if (missing) *missing = false;
    // Not blocking: a pipe put in the file's place must not stop the reader
    // before it is seen to be one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && missing) *missing = true;
        damage = errno == ENOENT ? "does not exist" : std::string("cannot be read (") + std::strerror(errno) + ")";
        return -1;
    }
    damage = boundedFileDamage(fd, maxBytes, kind);
    if (damage.empty()) return fd;
    ::close(fd);
    return -1;
}

TextFileRead readTextFile(const std::string& path, unsigned long long maxBytes) {
    TextFileRead read;
    const int fd = openBoundedFile(path, maxBytes, "a settings file", read.damage, &read.missing);
    if (fd < 0) {
        if (read.missing) read.damage.clear();
        return read;
    }
    read.damage = readBounded(fd, maxBytes, read.bytes);
    ::close(fd);
    if (!read.damage.empty()) read.bytes.clear();
    return read;
}

std::string textDamage(const std::string& bytes) {
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return "is empty";
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Settings are text: control bytes other than tab and line ends mean binary data.
        if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7f) return "holds binary data, not settings";
    }
    return std::string();
}
