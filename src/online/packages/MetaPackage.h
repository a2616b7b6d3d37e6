// A package group: its members are other packages, named by "Children" and
// found by link.
#pragma once

#include "online/packages/IPackage.h"

class MetaPackage : public IPackage {
public:
    MetaPackage() = default;
    explicit MetaPackage(const IniFile* file);

    IPackage* getChild(unsigned index) const override;
    unsigned getChildrenCount() const override { return static_cast<unsigned>(children.size()); }
    std::string getMirror(int) const override { return std::string(); }
    std::string getPrefixForMirror(int) const override { return std::string(); }
    unsigned getMirrorCount() const override { return 0; }
    std::string getFileName(unsigned) const override { return std::string(); }
    std::string getChecksum(unsigned) const override { return std::string(); }
    unsigned getFileNameCount() const override { return 0; }

    bool readFromIni(const IniFile* file) override;
    void writeToIni(IniFile* file) const override;
    // One slot per child name; a name the map lacks leaves its slot null. A
    // member that would make the group its own ancestor (a cycle, or the
    // group naming itself) is refused with a message and its slot stays null,
    // so walking the tree upward or downward always ends.
    void link(const std::map<std::string, IPackage*>& packages) override;

    const std::vector<std::string>& getChildNames() const { return childNames; }

private:
    std::vector<std::string> childNames;
    std::vector<IPackage*> children;
};
