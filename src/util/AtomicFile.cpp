#include "util/AtomicFile.h"
#include "util/misc.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A symbolic link stays a link: its target is what gets replaced, followed
// link by link, so a link whose target does not exist yet gets that file
// created rather than being replaced itself. Relative targets count from the
// link's folder. Empty for a loop of links, which cannot be written through.
std::string resolveLink(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {  // the kernel's own limit of links in a row
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096, '\0');
        const ssize_t length = ::readlink(current.c_str(), &target[0], target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::string();
        target.resize(static_cast<size_t>(length));
        if (target[0] != '/') {
            const size_t slash = current.rfind('/');
            if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
        }
        current = target;
    }
    return std::string();
}

// Devices and pipes cannot be replaced by a rename; they are written in place.
bool writeInPlace(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = writeAll(fd, text.data(), text.size());
    return ::close(fd) == 0 && written;
}

void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // best effort: not every file system supports it
    ::close(fd);
}

constexpr const char* kTempMark = ".tmp";

// The process id in a temporary save's name ".<base>.tmp<pid>.<n>"; 0 when
// the name is no such name.
long tempSaveOwner(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos || mark < 2) return 0;
    size_t p = mark + std::strlen(kTempMark);
    long pid = 0;
    const size_t digits = p;
    while (p < name.size() && std::isdigit(static_cast<unsigned char>(name[p])) && pid < 100000000L)
        pid = pid * 10 + (name[p++] - '0');
    if (p == digits || p >= name.size() || name[p] != '.' || p + 1 >= name.size()) return 0;
    for (++p; p < name.size(); ++p)
        if (!std::isdigit(static_cast<unsigned char>(name[p]))) return 0;
    return pid;
}

} // namespace

bool replaceFileAtomically(const std::string& path, const std::string& text) {
    if (path.empty()) return false;
    const std::string target = resolveLink(path);
    if (target.empty()) return false;
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return false;
    if (exists && !S_ISREG(old.st_mode)) return writeInPlace(target, text);

    const size_t slash = target.rfind('/');
    const std::string dirPrefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = target.substr(dirPrefix.size());
    if (base.empty()) return false;

    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // Hidden, and short enough to stay within the file-name limit.
        temp = dirPrefix + "." + base.substr(0, 200) + kTempMark + std::to_string(::getpid()) + "." +
               std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    if (exists) {
        // Keep the old file's permissions and, where allowed, its owner.
        if (::fchmod(fd, old.st_mode & 07777) != 0) {}
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {}
    }
    bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(dirPrefix.empty() ? std::string(".") : dirPrefix);
    return true;
}

int removeAtomicSaveLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long pid = tempSaveOwner(name);
        if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
        // A process of that id that still runs may be saving right now.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
        struct stat st;
        if (::lstat((prefix + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink((prefix + name).c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}
