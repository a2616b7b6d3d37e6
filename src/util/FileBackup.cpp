#include "util/FileBackup.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Copies the file at source to copy as std::filesystem::copy_file does, and
// again when a signal interrupted the copy: the standard library gives up then
// and leaves an empty file where the copy was to be, so that a timer's or a
// child process's signal at the wrong moment would cost the pilot's file its
// backup and the save that waits for it. A copy that fails for another reason
// leaves no part behind either; a file that was there before is left alone.
bool copyWhole(const std::string& source, const std::string& copy, std::filesystem::copy_options options,
               std::error_code& error) {
    constexpr int kMostTries = 1000;
    for (int attempt = 0;; ++attempt) {
        std::error_code ignored;
        const bool existed = std::filesystem::exists(copy, ignored);
        if (std::filesystem::copy_file(source, copy, options, error)) return true;
        if (!existed && error != std::errc::file_exists) std::filesystem::remove(copy, ignored);
        if (error != std::errc::interrupted || attempt + 1 >= kMostTries) return false;
    }
}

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
        if (copyWhole(source, copy, std::filesystem::copy_options::none, error)) return copy;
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
    copyWhole(path, backup, std::filesystem::copy_options::overwrite_existing, error);
    return error ? error.message() : std::string();
}

std::string keepAside(const std::string& path, std::string& failure) {
    return keepUnderFreeName(path, path + ".bak", 0, failure);
}
