// Copies of files that are about to be replaced: the settings file, the saved
// flight plans. What the pilot may still need is never overwritten.
#pragma once

#include <string>

// Copies the file to the same name with ".bak" added. An older copy there is
// not lost: it moves to the first free ".bak.N" (N from 1) first, since it may
// be the one copy of a set-up that was found damaged. Empty when it worked,
// otherwise why not (and then nothing was copied or moved).
std::string backUpFile(const std::string& path);

// Keeps the file's present bytes under path + ".bak" or, when that exists,
// the first free path + ".bak.N" (N from 1), never replacing an older copy.
// The name used; empty when none could be made, with why in failure.
std::string keepAside(const std::string& path, std::string& failure);
