// The application home (the folder that holds the program) and file tests.
#pragma once

#include <string>

namespace irr { namespace io { class IFileSystem; } }

// The folder of the program named by the first command-line argument, resolved
// against the working directory; always ends with "/".
std::string getAppHomePathFromArgV0(const char* argv0);

// True when the path can be opened for reading.
bool fileExist(std::string path);

// Creates the folder, readable and writable by its owner and group; false
// when it was not made (it may exist already).
bool makeFolder(const std::string& path);

// Where the program's assets are looked for, and what is wrong with them.
struct InstallationHome {
    std::string home;     // ends with "/"
    std::string problem;  // empty when home holds usable assets; else one sentence for the pilot
};

// The folder of the program file itself, every symbolic link resolved and
// ending with "/"; empty when the system cannot tell.
std::string resolvedProgramFolder();

// Empty when home + "media/" holds the assets the start-up reads; otherwise
// what is missing.
std::string mediaProblem(const std::string& home);

// The home is the folder that getAppHomePathFromArgV0 gives when it holds
// the assets (the program was started by its path, or from its folder);
// otherwise the program file's own folder (started through PATH or a link
// that lives elsewhere) when that holds them. With neither, the first one,
// with the problem.
InstallationHome findInstallationHome(const char* argv0, const std::string& programFolder);

// Looks for fileName in startFolder and, depth - 1 levels deep, in its
// subfolders. On success resultFolder receives the folder that holds it. The
// file system's working directory is the same afterwards as before.
bool FileSearch(irr::io::IFileSystem* fileSystem, std::string& resultFolder, const std::string& fileName,
                const std::string& startFolder, int depth, bool flag);
