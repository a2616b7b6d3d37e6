// Reading a text file that the program keeps for the pilot (the settings, the
// saved flight plans) without trusting it: a file that cannot be read, is no
// regular file or too large to be one, or holds binary bytes is reported in
// words, so that the caller can leave it for the pilot instead of replacing it.
#pragma once

#include <string>

// Opens the file for reading, without blocking, only when it is a regular
// file of at most maxBytes; `kind` names what it should be ("a flight log")
// in the refusal. A pipe or a device in its place (/dev/zero) is refused
// before a byte is read, so it can neither hold the reader nor fill memory.
// The descriptor, which the caller closes; or -1 with `damage` (to follow the
// file's name in a sentence) and `missing` set for no file at the path.
int openBoundedFile(const std::string& path, unsigned long long maxBytes, const std::string& kind,
                    std::string& damage, bool* missing = nullptr);
// The same for a descriptor already open: empty when it is such a file.
std::string boundedFileDamage(int fd, unsigned long long maxBytes, const std::string& kind);

struct TextFileRead {
    bool missing = false;  // no file at the path: not damage
    std::string damage;    // why the bytes cannot be used, to follow the file's name in a sentence
    std::string bytes;     // the file's bytes when it could be read
};

// Reads the file whole, refusing one larger than maxBytes. Neither a pipe nor
// a device in its place blocks or reads without end. The bytes' own check
// (textDamage) is left to the caller, which knows whether empty is fine.
TextFileRead readTextFile(const std::string& path, unsigned long long maxBytes);

// What the text's bytes say against its being a settings file: empty, or
// binary bytes; an empty text when it may be one.
std::string textDamage(const std::string& bytes);
