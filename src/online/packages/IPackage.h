// One package described by its information file: the keys every package has
// (name, version, type, vendor, sizes) and the link to the group it belongs
// to. LeafPackage adds the files and their servers, MetaPackage the member
// packages. The caller owns the descriptors; a parent or child pointer never
// owns what it points to.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class IniFile;

class IPackage {
public:
    enum Type : int { TERRAIN = 0, BACKGROUND = 1, DATA = 2, META = 3 };

    IPackage() = default;
    virtual ~IPackage() = default;
    IPackage(const IPackage&) = delete;
    IPackage& operator=(const IPackage&) = delete;

    virtual std::string getName() const { return name; }
    virtual unsigned getVersion() const { return version; }
    virtual Type getType() const { return type; }
    virtual std::string getVendor() const { return vendor; }
    virtual IPackage* getParent() const { return parent; }
    virtual void setParent(IPackage* newParent) { parent = newParent; }

    // An index at or past the matching count gives null or the empty text.
    virtual IPackage* getChild(unsigned index) const = 0;
    virtual unsigned getChildrenCount() const = 0;
    virtual std::string getMirror(int index) const = 0;
    virtual std::string getPrefixForMirror(int index) const = 0;
    virtual unsigned getMirrorCount() const = 0;
    virtual std::string getFileName(unsigned index) const = 0;
    virtual std::string getChecksum(unsigned index) const = 0;
    virtual unsigned getFileNameCount() const = 0;

    // Reads or writes the keys of the unnamed section. False when the file's
    // keys describe no usable package (the reason is printed).
    virtual bool readFromIni(const IniFile* file);
    virtual void writeToIni(IniFile* file) const;

    // Points this package's members at the descriptors of the map; the map
    // is neither changed nor owned.
    virtual void link(const std::map<std::string, IPackage*>& packages) = 0;

    virtual uint64_t getDownloadSize() const { return downloadSize; }
    virtual uint64_t getRequiredSpace() const { return downloadSize * sizeMultiplier; }

protected:
    std::string name;
    uint32_t version = 0;
    Type type = TERRAIN;
    IPackage* parent = nullptr;
    std::string vendor;
    uint64_t downloadSize = 0;
    uint64_t sizeMultiplier = 0;
};

// "TERRAIN", "BACKGROUND", "DATA" (exact); every other text is a group.
IPackage::Type StringToPkgType(const std::string& text);
std::string PkgTypeToString(IPackage::Type type);

// Links every descriptor of the map, in ascending name order.
void linkPackages(const std::map<std::string, IPackage*>& packages);

// "January" .. "December" for 1 .. 12, "???" for any other value.
const char* getNameOfMonth(int month);

// The items of a "$" list, and the list text of items.
std::vector<std::string> splitPackageList(const std::string& value);
std::string joinPackageList(const std::vector<std::string>& items);
