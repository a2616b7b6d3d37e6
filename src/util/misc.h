// Hex dump for diagnostics, a directory walk and a complete write to a file descriptor.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

// Writes 8 bytes per line as two-digit hex groups, with showText a column of
// the printable characters; every line ends with a line feed. Returns out.
std::ostream& hex_dump(std::ostream& out, const void* data, std::size_t length, bool showText);

// Calls onFile with the path of every non-directory entry of dir and, with
// recursive, of all its subdirectories. Symbolic links are reported as files,
// never followed, and every directory is walked at most once, so link loops
// end. Directories that cannot be opened are skipped silently.
void runForAllFiles(const std::string& dir, const std::function<void(const std::string&)>& onFile,
                    bool recursive);

// Writes all size bytes to fd, retrying after signals and short writes; false
// on the first failed write (the caller decides what a partial file means).
bool writeAll(int fd, const char* data, std::size_t size);
