#include "util/FileBackup.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Gives the file at source a second name: base, then base + ".N" from N = 1 on
// (first from: 0 tries base itself), the first that is free. The name used;
// empty when none could be made, with why in failure.
std::string keepUnderFreeName(const std::string& source, const std::string& base, int first, std::string& failure) {
    constexpr int kMostCopies = 1000;
    for (int n = first; n < kMostCopies; ++n) {
        const std::string copy = base + (n == 0 ? "" : "." + std::to_string(n));
        // A second name for the same bytes costs nothing whatever their size; saving
        // over the file then gives it new bytes and leaves these. Through a
        // symbolic link the file it points to is kept.
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, copy.c_str(), AT_SYMLINK_FOLLOW) == 0) return copy;
        if (errno == EEXIST) continue;
        // Where the file system takes no second name (or the link leads elsewhere), a copy.
        std::error_code error;
        if (std::filesystem::copy_file(source, copy, std::filesystem::copy_options::none, error)) return copy;
        if (error == std::errc::file_exists) continue;
        failure = error.message();
        return std::string();
    }
    failure = "there are " + std::to_string(kMostCopies) + " copies already";
    return std::string();
}

}  // namespace

std::string backUpFile(const std::string& path) {
    const std::string backup = path + ".bak";
    std::error_code error;
    if (std::filesystem::exists(backup, error)) {
        // The older copy gets a name of its own (a second name for the same
        // bytes), after which the old name may take the new copy.
        std::string failure;
        if (keepUnderFreeName(backup, backup, 1, failure).empty()) return failure;
        std::filesystem::remove(backup, error);
        if (error) return error.message();
    }
    std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, error);
    return error ? error.message() : std::string();
}

std::string keepAside(const std::string& path, std::string& failure) {
    return keepUnderFreeName(path, path + ".bak", 0, failure);
}
