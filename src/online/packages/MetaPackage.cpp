#include "online/packages/MetaPackage.h"

#include <iostream>

#include "util/IniFile.h"

MetaPackage::MetaPackage(const IniFile* file) { readFromIni(file); }

IPackage* MetaPackage::getChild(unsigned index) const {
    return index < children.size() ? children[index] : nullptr;
}

bool MetaPackage::readFromIni(const IniFile* file) {
    IPackage::readFromIni(file);
    childNames = splitPackageList(file->get("", "Children"));
    children.clear();
    return true;
}

void MetaPackage::writeToIni(IniFile* file) const {
    IPackage::writeToIni(file);
    file->set("", "Children", joinPackageList(childNames));
}

void MetaPackage::link(const std::map<std::string, IPackage*>& packages) {
    // Earlier slots' parents are reset by the new link only when they point here.
    for (IPackage* child : children)
        if (child && child->getParent() == this) child->setParent(nullptr);
    children.assign(childNames.size(), nullptr);
    for (size_t i = 0; i < childNames.size(); ++i) {
        auto found = packages.find(childNames[i]);
        if (found == packages.end() || !found->second) continue;
        IPackage* child = found->second;
        // The parent links form a forest; adding child -> this keeps it one
        // unless the child is this group or one of its ancestors.
        bool cycle = false;
        for (const IPackage* up = this; up; up = up->getParent())
            if (up == child) {
                cycle = true;
                break;
            }
        if (cycle) {
            std::cout << "Package group \"" << name << "\": member \"" << childNames[i]
                      << "\" refused, it would contain itself" << std::endl;
            continue;
        }
        children[i] = child;
        child->setParent(this);
    }
}
