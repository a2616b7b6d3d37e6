// Reading a text file that the program keeps for the pilot (the settings, the
// saved flight plans) without trusting it: a file that cannot be read, is no
// regular file or too large to be one, or holds binary bytes is reported in
// words, so that the caller can leave it for the pilot instead of replacing it.
#pragma once

#include <string>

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
