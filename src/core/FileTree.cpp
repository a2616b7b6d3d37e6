#include "core/FileTree.h"
#include "util/misc.h"

#include "core/Logger.h"
#include "gui/draw/utilities.h"
#include "util/DebugOutput.h"

#include <IFileList.h>
#include <IFileSystem.h>
#include <IrrlichtDevice.h>

#include <cerrno>
#include <cstdio>
#include <iomanip>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace {

using DirectoryKey = std::pair<dev_t, ino_t>;

enum class Walk { Entered, Skipped, Failed };

// Enters the folder, lists it and walks it. Only a folder that was entered
// ends with OnDirChange(".."); incomplete is set when some folder below could
// not be entered.
Walk walk(io::IFileSystem* fs, IFileOperator* op, std::string folder, std::set<DirectoryKey>& visited,
          bool& incomplete) {
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Walk::Failed;
    // A link back to a folder walked before: its files are met there.
    if (!visited.insert(DirectoryKey(st.st_dev, st.st_ino)).second) return Walk::Skipped;

    const io::path before = fs->getWorkingDirectory();
    if (!fs->changeWorkingDirectoryTo(folder.c_str())) return Walk::Failed;
    io::IFileList* list = fs->createFileList();
    for (u32 i = 0; list && i < list->getFileCount(); ++i) {
        const core::stringc full = list->getFullFileName(i);
        const core::stringc name = list->getFileName(i);
        const bool isFolder = list->isDirectory(i);
        op->OnFileRead(full, name, list->getFileSize(i), isFolder);
        if (!isFolder || name == ".." || name == ".") continue;
        op->OnDirChange(name.c_str());
        const Walk result = walk(fs, op, full.c_str(), visited, incomplete);
        if (result == Walk::Failed) incomplete = true;
        // Keep the operator's notion of the current folder right.
        if (result != Walk::Entered) op->OnDirChange("..");
    }
    if (list) list->drop();
    fs->changeWorkingDirectoryTo(before);
    op->OnDirChange("..");
    return Walk::Entered;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Copies one regular file, checking every read and write, the close and the final size.
bool copyOneFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat source;
    if (::fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    uint64_t copied = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!writeAll(out, buffer.data(), static_cast<size_t>(n))) {
            ok = false;
            break;
        }
        copied += static_cast<uint64_t>(n);
    }
    if (::close(out) != 0) ok = false;
    ::close(in);
    struct stat written;
    if (ok && (copied != static_cast<uint64_t>(source.st_size) || ::stat(to.c_str(), &written) != 0 ||
               written.st_size != source.st_size)) {
        ok = false;
    }
    return ok;
}

bool writeFile(const std::string& fileName, const std::string& text, bool ownerOnly) {
    const mode_t mode = ownerOnly ? 0600 : 0666;
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // An existing file keeps its mode on open: tighten it before the secret goes in.
    bool ok = !ownerOnly || ::fchmod(fd, mode) == 0;
    ok = ok && writeAll(fd, text.data(), text.size());
    if (::close(fd) != 0) ok = false;
    return ok;
}

void logCopyFailure(const std::string& what) {
    const std::string text = "Copying files failed: " + what + "\n";
    if (logger) {
        writeLog(text, Logger::kToBoth, 0);
    } else {
        logStringConsole(text);
    }
}

}  // namespace

void IFileOperator::OnDirChange(const std::string&) {}

void FileSizeCounter::OnFileRead(const core::stringc&, const core::stringc&, u32 size, bool) {
    bytes += size;
    ++entries;
}

FileCopier::FileCopier(const std::string& destinationRoot) : currentFolder(destinationRoot) {}

void FileCopier::OnFileRead(const core::stringc& fullPath, const core::stringc& name, u32, bool isFolder) {
    if (isFolder) return;
    const std::string file = name.c_str();
    if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos) {
        ok = false;  // would land outside the destination folder
        return;
    }
    copies.emplace_back(fullPath.c_str(), currentFolder + "/" + file);
    debugPrint("toCopy: %s -> %s\n", fullPath.c_str(), copies.back().second.c_str());
}

void FileCopier::OnDirChange(const std::string& name) {
    if (name == ".") return;
    if (name == "..") {
        if (!currentFolder.empty() && isSeparator(currentFolder.back())) {
            currentFolder.pop_back();
        } else {
            size_t i = currentFolder.size();
            while (i > 0 && !isSeparator(currentFolder[i - 1])) --i;
            currentFolder.resize(i > 0 ? i - 1 : 0);
        }
        debugPrint("prev path: %s\n", currentFolder.c_str());
        return;
    }
    if (name.find('/') != std::string::npos) {
        ok = false;
        return;
    }
    currentFolder += "/" + name;
    if (!makePath(currentFolder)) ok = false;
    debugPrint("makepath: %s\n", currentFolder.c_str());
}

bool visitFiles(io::IFileSystem* fileSystem, IFileOperator* fileOperator, std::string folder) {
    if (!fileSystem || !fileOperator || folder.empty()) return false;
    std::set<DirectoryKey> visited;
    bool incomplete = false;
    return walk(fileSystem, fileOperator, folder, visited, incomplete) == Walk::Entered && !incomplete;
}

uint64_t countFileSize(io::IFileSystem* fileSystem, const std::string& folder, uint64_t& bytes) {
    FileSizeCounter counter;
    visitFiles(fileSystem, &counter, folder);
    bytes = counter.bytes;
    return counter.entries;
}


FileCopyList copyFiles(IrrlichtDevice* device, const std::string& source, const std::string& destination, bool* ok) {
    if (ok) *ok = false;
    if (!device || source.empty() || destination.empty()) return {};
    std::string root = destination;
    if (isSeparator(root.back())) root.pop_back();
    std::string from = source;
    if (from.size() > 1 && isSeparator(from.back())) from.pop_back();
    if (root == from || root.compare(0, from.size() + 1, from + "/") == 0) {
        logCopyFailure("the destination " + destination + " lies inside the source " + source);
        return {};
    }
    if (!makePath(destination)) {
        logCopyFailure("cannot create " + destination);
        return {};
    }
    debugPrint("initpath: %s\n", root.c_str());
    FileCopier copier(root);
    const bool walked = visitFiles(device->getFileSystem(), &copier, source);
    if (!walked || !copier.ok) {
        logCopyFailure("cannot read every folder of " + source + " or create it in " + destination);
        return {};
    }
    const size_t n = copier.copies.size();
    size_t k = 0;
    for (const auto& copy : copier.copies) {
        const double p = static_cast<double>(k) / static_cast<double>(n);
        if (p > 0.01) {
            const std::wstring text = L"Copying files: " + std::to_wstring(static_cast<int>(p * 100.0 + 0.5)) + L"%";
            showState(device, text.c_str());
        }
        if (!copyOneFile(copy.first, copy.second)) {
            logCopyFailure(copy.first + " -> " + copy.second);
            return {};
        }
        ++k;
    }
    if (ok) *ok = true;
    return copier.copies;
}

bool makePath(const std::string& path) {
    for (size_t i = 0; i < path.size(); ++i) {
        if (!isSeparator(path[i]) && i + 1 != path.size()) continue;
        if (i + 1 <= 3) continue;  // the root and the shortest prefixes are never created
        ::mkdir(path.substr(0, i + 1).c_str(), 0770);  // existing folders fail quietly
    }
    // Success means the whole path is a folder now, not merely that some part was created.
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeStringToFile(const std::string& fileName, const std::string& text) {
    return writeFile(fileName, text, false);
}

bool writeStringToPrivateFile(const std::string& fileName, const std::string& text) {
    return writeFile(fileName, text, true);
}

std::string safeSubstr(const std::string& text, size_t start, size_t length) {
    if (text.empty() || start >= text.size()) return std::string();
    return text.substr(start, length);
}
