// Whole folder trees and single files: walking a tree through the engine's file
// system, counting and copying it (used when data moves to another storage
// location), creating paths, writing small files and formatting sizes.
#pragma once

#include <irrString.h>

#include "util/HumanReadableSpace.h"

#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace irr {
class IrrlichtDevice;
namespace io { class IFileSystem; }
}

// The visitor of visitFiles.
class IFileOperator {
public:
    // Every entry of every folder walked, folders and the parent entry ".." included.
    virtual void OnFileRead(const irr::core::stringc& fullPath, const irr::core::stringc& name, irr::u32 size,
                            bool isFolder) = 0;
    // With the name of a sub-folder before the walk enters it, with ".." when a folder is done.
    virtual void OnDirChange(const std::string& name);

protected:
    ~IFileOperator() = default;
};

class FileSizeCounter : public IFileOperator {
public:
    void OnFileRead(const irr::core::stringc& fullPath, const irr::core::stringc& name, irr::u32 size,
                    bool isFolder) override;

    uint64_t bytes = 0;
    uint64_t entries = 0;
};

// Collects (source, destination) pairs for every file and creates the
// destination folders while the walk goes down.
class FileCopier : public IFileOperator {
public:
    explicit FileCopier(const std::string& destinationRoot);

    void OnFileRead(const irr::core::stringc& fullPath, const irr::core::stringc& name, irr::u32 size,
                    bool isFolder) override;
    void OnDirChange(const std::string& name) override;

    std::string currentFolder;
    std::list<std::pair<std::string, std::string>> copies;
    // False once a destination folder could not be created or a name was unusable.
    bool ok = true;
};

// Walks the folder tree with the engine's working directory (restored
// afterwards). Every folder is entered at most once, so links that loop end.
// False when the folder or one of its sub-folders could not be entered; the
// calls of the operator stay balanced all the same.
bool visitFiles(irr::io::IFileSystem* fileSystem, IFileOperator* fileOperator, std::string folder);

// Entries below the folder as the engine lists them (parent entries included);
// bytes receives the sum of their sizes.
uint64_t countFileSize(irr::io::IFileSystem* fileSystem, const std::string& folder, uint64_t& bytes);

using FileCopyList = std::list<std::pair<std::string, std::string>>;

// Copies the tree below source into destination (created as needed), drawing
// a progress frame between files. Returns the (source, destination) pairs of
// every copied file in walk order; an empty list when nothing was copied or
// anything failed (a folder that could not be read, a failed read or write, a
// copy of the wrong size), so that no original is scheduled for deletion after
// a failed copy. ok, when given, tells a failure from an empty source.
FileCopyList copyFiles(irr::IrrlichtDevice* device, const std::string& source, const std::string& destination,
                       bool* ok = nullptr);

// Creates every missing folder of the path (mode 0770). True when the whole
// path is a folder afterwards.
bool makePath(const std::string& path);

// Replaces the file with the text. False when it could not be written completely.
bool writeStringToFile(const std::string& fileName, const std::string& text);
// The same for a file that holds a secret: readable and writable by its owner only,
// an existing file included.
bool writeStringToPrivateFile(const std::string& fileName, const std::string& text);

// Up to length characters from start; empty when start is at or behind the end.
std::string safeSubstr(const std::string& text, size_t start, size_t length);
