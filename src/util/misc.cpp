#include "util/misc.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <iomanip>
#include <set>
#include <utility>

namespace {

void writeTextColumn(std::ostream& out, const unsigned char* line, std::size_t count) {
    out << " | ";
    for (std::size_t i = 0; i < count; ++i)
        out << (line[i] >= 0x20 && line[i] <= 0x7E ? static_cast<char>(line[i]) : '.');
}

using DirectoryId = std::pair<dev_t, ino_t>;

void walk(const std::string& dir, const std::function<void(const std::string&)>& onFile, bool recursive,
          std::set<DirectoryId>& visited) {
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    struct stat self{};
    if (fstat(dirfd(d), &self) == 0 && !visited.insert({self.st_dev, self.st_ino}).second) {
        closedir(d); // already walked (a bind mount or hard link back up the tree)
        return;
    }
    const std::string prefix = (!dir.empty() && dir.back() == '/') ? dir : dir + "/";
    while (const dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = prefix + name;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            // lstat, not stat: a link is not a directory here either.
            struct stat st{};
            isDirectory = lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDirectory) {
            if (recursive)
                walk(path, onFile, true, visited);
        } else {
            onFile(path);
        }
    }
    closedir(d);
}

} // namespace

std::ostream& hex_dump(std::ostream& out, const void* data, std::size_t length, bool showText) {
    if (!data || length == 0)
        return out;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const char oldFill = out.fill();
    const std::ios_base::fmtflags oldFlags = out.flags();
    for (std::size_t i = 0; i < length; ++i) {
        out << std::setw(2) << std::setfill('0') << std::hex << static_cast<unsigned>(bytes[i]) << ' ';
        if (i % 8 == 7) {
            if (showText)
                writeTextColumn(out, bytes + i - 7, 8);
            out << '\n';
        }
    }
    const std::size_t tail = length % 8;
    if (tail != 0) {
        if (showText) {
            for (std::size_t i = tail; i < 8; ++i)
                out << "   ";
            writeTextColumn(out, bytes + length - tail, tail);
        }
        out << '\n';
    }
    out.fill(oldFill);
    out.flags(oldFlags);
    return out;
}

void runForAllFiles(const std::string& dir, const std::function<void(const std::string&)>& onFile,
                    bool recursive) {
    std::set<DirectoryId> visited;
    walk(dir, onFile, recursive, visited);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
