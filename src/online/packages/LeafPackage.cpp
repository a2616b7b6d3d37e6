#include "online/packages/LeafPackage.h"

#include <iostream>

#include "util/IniFile.h"

namespace {

std::string itemAt(const std::vector<std::string>& items, size_t index) {
    return index < items.size() ? items[index] : std::string();
}

} // namespace

LeafPackage::LeafPackage(const IniFile* file) { readFromIni(file); }

std::string LeafPackage::getMirror(int index) const {
    return index < 0 ? std::string() : itemAt(mirrors, static_cast<size_t>(index));
}

std::string LeafPackage::getPrefixForMirror(int index) const {
    return index < 0 ? std::string() : itemAt(mirrorPrefixes, static_cast<size_t>(index));
}

std::string LeafPackage::getFileName(unsigned index) const {
    return index < fileNames.size() ? fileNames[index] + suffix : std::string();
}

std::string LeafPackage::getChecksum(unsigned index) const { return itemAt(checksums, index); }

bool LeafPackage::readFromIni(const IniFile* file) {
    IPackage::readFromIni(file);
    suffix = file->get("", "Suffix");
    mirrors = splitPackageList(file->get("", "Mirror"));
    mirrorPrefixes = splitPackageList(file->get("", "MirrorPrefix"));
    fileNames = splitPackageList(file->get("", "FileNames"));
    checksums = splitPackageList(file->get("", "CheckSums"));
    bool sound = true;
    if (mirrors.size() != mirrorPrefixes.size()) {
        std::cout << "ERROR: Prefix and mirror amount must be equal.\n"
                  << "Package \"" << name << "\" refused: " << mirrors.size() << " in \"Mirror\", "
                  << mirrorPrefixes.size() << " in \"MirrorPrefix\"" << std::endl;
        sound = false;
    }
    if (fileNames.size() != checksums.size()) {
        std::cout << "ERROR: FileName and CheckSum amount must be equal.\n"
                  << "Package \"" << name << "\" refused: " << fileNames.size() << " in \"FileNames\", "
                  << checksums.size() << " in \"CheckSums\"" << std::endl;
        sound = false;
    }
    if (!sound) {
        mirrors.clear();
        mirrorPrefixes.clear();
        fileNames.clear();
        checksums.clear();
    }
    return sound;
}

void LeafPackage::writeToIni(IniFile* file) const {
    IPackage::writeToIni(file);
    file->set("", "Suffix", suffix);
    file->set("", "Mirror", joinPackageList(mirrors));
    file->set("", "MirrorPrefix", joinPackageList(mirrorPrefixes));
    file->set("", "FileNames", joinPackageList(fileNames));
    file->set("", "CheckSums", joinPackageList(checksums));
}
