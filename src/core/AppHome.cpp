#include "core/AppHome.h"

#include <IFileList.h>
#include <IFileSystem.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string workingDirectoryWithSlash() {
    char buffer[2048];
    if (!getcwd(buffer, sizeof(buffer))) return "./";  // unreadable or too long: stay relative to it
    std::string dir(buffer);
    if (!dir.empty() && dir.size() <= 2046 && dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

std::string getAppHomePathFromArgV0(const char* argv0) {
    const std::string cwd = workingDirectoryWithSlash();
    if (!argv0) return cwd;
    const std::string arg(argv0);
    const size_t i = arg.find_last_of("/\\");
    if (i == std::string::npos) return cwd;
    if (arg[0] == '/') return arg.substr(0, i + 1);
    if (arg.size() >= 2 && arg[0] == '.' && (arg[1] == '/' || arg[1] == '\\')) return cwd + arg.substr(2, i - 1);
    return cwd + arg.substr(0, i + 1);
}

bool fileExist(std::string path) {
    std::ifstream in(path);
    return in.is_open();
}

bool makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0770) == 0; }

std::string resolvedProgramFolder() {
    char resolved[PATH_MAX];
    if (!realpath("/proc/self/exe", resolved)) return std::string();
    std::string path(resolved);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string mediaProblem(const std::string& home) {
    const std::string media = home + "media/";
    struct stat st;
    if (::stat((home + "media").c_str(), &st) != 0) return media + " is missing (" + std::strerror(errno) + ")";
    if (!S_ISDIR(st.st_mode)) return media + " is not a folder";
    // What the start-up reads before anything else: without these no window or font can be built.
    for (const char* file : {"sdff/fonts.ini", "GUI/location.gui"}) {
        if (!fileExist(media + file)) return media + " is damaged: " + file + " cannot be read";
    }
    return std::string();
}

InstallationHome findInstallationHome(const char* argv0, const std::string& programFolder) {
    InstallationHome found;
    found.home = getAppHomePathFromArgV0(argv0);
    found.problem = mediaProblem(found.home);
    if (found.problem.empty() || programFolder.empty()) return found;
    char real[PATH_MAX];
    // The same folder by another name says nothing new.
    if (realpath(found.home.c_str(), real) && std::string(real) + "/" == programFolder) return found;
    const std::string besideProgram = mediaProblem(programFolder);
    if (besideProgram.empty()) return InstallationHome{programFolder, std::string()};
    found.problem += "; " + besideProgram;
    return found;
}

namespace {

bool searchBelowWorkingDirectory(irr::io::IFileSystem* fs, std::string& resultFolder, const std::string& fileName,
                                 const std::string& folder, int depth, bool flag) {
    if (depth == 0) return false;
    if (!fs->changeWorkingDirectoryTo(folder.c_str())) return false;
    std::string here = fs->getWorkingDirectory().c_str();
    if (fileExist(here.empty() || here.back() == '/' ? here + fileName : here + "/" + fileName)) {
        resultFolder = here;
        return true;
    }
    irr::io::IFileList* list = fs->createFileList();
    bool found = false;
    for (irr::u32 n = 0; list && n < list->getFileCount() && !found; ++n) {
        if (!list->isDirectory(n)) continue;
        const irr::io::path& name = list->getFileName(n);
        // The parent and the folder itself are not below it.
        if (name == ".." || name == ".") continue;
        found = searchBelowWorkingDirectory(fs, resultFolder, fileName, list->getFullFileName(n).c_str(), depth - 1,
                                            flag);
        fs->changeWorkingDirectoryTo(here.c_str());
    }
    if (list) list->drop();
    return found;
}

}  // namespace

bool FileSearch(irr::io::IFileSystem* fileSystem, std::string& resultFolder, const std::string& fileName,
                const std::string& startFolder, int depth, bool flag) {
    if (depth == 0 || !fileSystem) return false;
    const irr::io::path before = fileSystem->getWorkingDirectory();
    const bool found = searchBelowWorkingDirectory(fileSystem, resultFolder, fileName, startFolder, depth, flag);
    fileSystem->changeWorkingDirectoryTo(before);
    return found;
}
