// The application home (the folder that holds the program) and file tests.
#pragma once

#include <string>

namespace irr { namespace io { class IFileSystem; } }

// The folder of the program named by the first command-line argument, resolved
// against the working directory; always ends with "/".
std::string getAppHomePathFromArgV0(const char* argv0);

// True when the path can be opened for reading.
bool fileExist(std::string path);

// Looks for fileName in startFolder and, depth - 1 levels deep, in its
// subfolders. On success resultFolder receives the folder that holds it. The
// file system's working directory is the same afterwards as before.
bool FileSearch(irr::io::IFileSystem* fileSystem, std::string& resultFolder, const std::string& fileName,
                const std::string& startFolder, int depth, bool flag);
