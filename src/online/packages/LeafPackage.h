// A package made of files: their names and checksums (paired lists), the
// download servers with their path prefixes (paired lists) and the suffix
// every file name gets.
#pragma once

#include "online/packages/IPackage.h"

class LeafPackage : public IPackage {
public:
    LeafPackage() = default;
    // Reads the file at once; see readFromIni.
    explicit LeafPackage(const IniFile* file);

    IPackage* getChild(unsigned) const override { return nullptr; }
    unsigned getChildrenCount() const override { return 0; }
    std::string getMirror(int index) const override;
    std::string getPrefixForMirror(int index) const override;
    unsigned getMirrorCount() const override { return static_cast<unsigned>(mirrors.size()); }
    std::string getFileName(unsigned index) const override; // with the suffix
    std::string getChecksum(unsigned index) const override;
    unsigned getFileNameCount() const override { return static_cast<unsigned>(fileNames.size()); }

    // Paired lists of unequal length are refused: the message names the
    // keys, all four lists stay empty and the result is false, so a download
    // never walks one list past the end of the other.
    bool readFromIni(const IniFile* file) override;
    void writeToIni(IniFile* file) const override;
    void link(const std::map<std::string, IPackage*>&) override {}

    std::string getSuffix() const { return suffix; }

private:
    std::vector<std::string> mirrors;
    std::vector<std::string> mirrorPrefixes;
    std::vector<std::string> fileNames;
    std::vector<std::string> checksums;
    std::string suffix;
};
